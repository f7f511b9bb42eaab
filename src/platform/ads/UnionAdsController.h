#pragma once
// The ad controller over the ad network's client library inside the program
// (rather than the native host). UnionAdsApi dispatches loads and shows by ad
// type to the client; the client's listeners turn each outcome into a result
// text for MHandlerUnionSDK, exactly as a host answer would be, and the
// controller's waiting routines read the parsed result. Ad types 0 rewarded
// video, 1 banner, 2 full-screen video, 3 information-flow ad; 4 and 5 fail.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bridge/MPlatformTypes.h"
#include "platform/requests/MBaseState.h"
#include "platform/requests/MHandlerUnionSDK.h"
#include "platform/requests/MSingletonBehaviour.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Routine.h"
#include "runtime/services/AdNetworkClient.h"

namespace GameCenterSDK {

// The ids the ad network assigned; configuration, set by the launcher or a test.
struct UnionAdsSettings {
    std::string UNION_APP_ID;
    std::string UNION_APP_NAME;
    std::vector<std::string> REWARDED_UNITID;
    std::vector<std::string> BANNER_UNITID;
    std::vector<std::string> SLOT_UNITID;
    std::vector<std::string> DRAWFEED_ID_0;
    std::vector<std::string> DRAWFEED_ID_1;
};

// Dispatches by ad type to the client and keeps the loaded ad of each type.
class UnionAdsApi : public MUnionAdsPath {
public:
    static constexpr int SPLASH_TIME_OUT = 3000;

    [[nodiscard]] static const std::shared_ptr<UnionAdsApi>& Instance();

    bool LoadAds(int mAdType) override;
    bool ShowAds(int mAdType) override;
    bool CloseAds(int mAdType);

    void SetSettings(UnionAdsSettings settings) { settings_ = std::move(settings); }
    [[nodiscard]] const UnionAdsSettings& Settings() const { return settings_; }

    // The loaded ad of a type 0..3; null when none.
    [[nodiscard]] std::shared_ptr<services::SimulatedAd> LoadedAd(int mAdType) const;

    // Express banner size for a screen width: width by (width / 600) * 90.
    [[nodiscard]] static std::pair<int, int> BannerExpressSize(int screenWidth);

    // "code={c};msg={m};data={{"adType": t,"adAward":a}}": the form with a blank after adType's colon.
    [[nodiscard]] static std::string ResultTextSpaced(int code, const std::string& msg, int adType, int adAward);

    static void ResetForTests();

private:
    void Load(int mAdType, const std::vector<std::string>& slots, services::AdSlotRequest request);
    std::array<std::shared_ptr<services::SimulatedAd>, 4> loaded_{};
    UnionAdsSettings settings_;
};

class UnionAdsController : public MSingletonBehaviour<UnionAdsController> {
public:
    static constexpr const char* SingletonTypeName = "GameCenterSDK.UnionAdsController";
    static constexpr const char* PlayCountKey = "PlayVideoAds_Count";
    static const std::array<const char*, 6> UnionAdsName;

    using LoadCallback = engine::Delegate<void(const MText& error)>;
    using ShowCallback = engine::Delegate<void(const MText& error, int result)>;

    // Installs the ad path in the request handler and initialises the client.
    void UnionSDKInit();
    static void callbackmethod(bool success, const std::string& message);

    // Types outside 0..5 are refused at once with "error!".
    void LoadUnionAds(const LoadCallback& mCallback, int mAdType);
    void ShowUnionAds(const ShowCallback& mCallback, int mAdType, const MText& mAdScene);
    void CloseUnionAds(const LoadCallback& mCallback, int mAdType);

    // The waiting routines of request `generation`, not started.
    [[nodiscard]] static engine::Routine WaitFor_SDKLoadAdsResult(LoadCallback mAction, std::shared_ptr<MBaseState> record,
                                                                  std::uint64_t generation);
    [[nodiscard]] static engine::Routine WaitFor_SDKShowAdsResult(ShowCallback mAction, int mAdType,
                                                                  std::shared_ptr<MBaseState> record,
                                                                  std::uint64_t generation);

private:
    void EnsurePath();
    std::shared_ptr<MBaseState> mSDKLoadAdsStates;
    std::shared_ptr<MBaseState> mSDKShowAdsStates;
};

}  // namespace GameCenterSDK
