#pragma once
// The ad-network load and show requests: their records, the maps of ad types
// under way, and the answer operations that the ad-network path calls with
// its result texts ("code={..};msg={..};data={{"adType":n,"adAward":n}}").
#include <cstdint>
#include <memory>
#include <string>

#include "platform/requests/MBaseState.h"

namespace GameCenterSDK {

// The ad network's client path that loads and shows ads inside the program
// and answers through MHandlerUnionSDK's answer operations. Installed by the
// code that owns the ad network's client library.
class MUnionAdsPath {
public:
    virtual ~MUnionAdsPath() = default;
    virtual bool LoadAds(int mAdType) = 0;
    virtual bool ShowAds(int mAdType) = 0;
};

class MHandlerUnionSDK {
public:
    static constexpr const char* KEY_ADSTYPE = "AdsType";

    [[nodiscard]] static MHandlerUnionSDK& getInstance();
    MHandlerUnionSDK();

    [[nodiscard]] const std::shared_ptr<MBaseState>& StateLoadAds() const { return _stateLoadAds; }
    [[nodiscard]] const std::shared_ptr<MBaseState>& StateShowAds() const { return _stateShowAds; }

    // The path the requests go to; without one a load or show is answered at
    // once with the failure text of an unsupported ad type.
    void SetAdsPath(std::shared_ptr<MUnionAdsPath> path) { adsPath_ = std::move(path); }
    [[nodiscard]] const std::shared_ptr<MUnionAdsPath>& AdsPath() const { return adsPath_; }

    // Mark the type's map entry 1 and hand the request to the path.
    bool Call_LoadAds(int mAdType);
    bool Call_ShowAds(int mAdType);

    // A text whose message holds "error" (exact case), or that cannot be
    // read, keeps the stored record and fails the request; otherwise the
    // parsed record is stored. A show answer also sets the play entry of the
    // record's ad type back to 0.
    void From_GetLoadAdsState(const std::string& resultInfo);
    void From_GetShowAdsState(const std::string& resultInfo);

    // "AdsType_<type>"
    [[nodiscard]] static std::string KeyOf(int mAdType);
    void SetLoadDict(const std::string& key, std::int32_t value);
    void SetPlayDict(const std::string& key, std::int32_t value);
    // The value under the type's key; 0 when absent.
    [[nodiscard]] std::int32_t GetLoadDict(int mAdType) const;
    [[nodiscard]] std::int32_t GetPlayDict(int mAdType) const;

    // "code={<code>};msg={<msg>};data={{"adType":<t>,"adAward":<a>}}", the text the path answers with.
    [[nodiscard]] static std::string ResultText(int code, const std::string& msg, int adType, int adAward);

private:
    std::shared_ptr<MBaseState> _stateLoadAds;
    std::shared_ptr<MBaseState> _stateShowAds;
    std::shared_ptr<MUnionAdsPath> adsPath_;
};

}  // namespace GameCenterSDK
