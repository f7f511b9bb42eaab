#pragma once
// The ad controller every ad request of the game passes through, over the
// native host: loading is answered at once, showing is a request with an
// answer (polled once per frame), closing is sent without waiting. Ad types:
// 0 rewarded video, 1 banner, 2 full-screen video, 3 and 4 information-flow
// ads, 5 interstitial video; only successful rewarded videos (type 0) are
// counted, in the preference "PlayVideoAds_Count".
#include <memory>
#include <string>

#include "platform/bridge/MPlatformTypes.h"
#include "platform/requests/MBaseState.h"
#include "platform/requests/MSingletonBehaviour.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Routine.h"

namespace GameCenterSDK {

class TalmorSDKController : public MSingletonBehaviour<TalmorSDKController> {
public:
    static constexpr const char* SingletonTypeName = "GameCenterSDK.TalmorSDKController";
    static constexpr const char* PlayCountKey = "PlayVideoAds_Count";

    // An error text (null for success).
    using LoadCallback = engine::Delegate<void(const MText& error)>;
    // An error text (null for success) and the result: 1 for a completed play, else 0.
    using ShowCallback = engine::Delegate<void(const MText& error, int result)>;

    // Called once while the platform interface initialises; the native path needs nothing set up.
    void TalmorSDKInit() {}
    // Answers (null) at once when a callback is given; the host is not asked.
    void TalmorSDKLoadAds(const LoadCallback& mCallback, int mAdType);
    // Starts the show request and its waiting routine. The play succeeded
    // when the host's answer message is empty or lacks "ERROR" in any letter
    // case: (null, 1); otherwise, and when the request times out or the host
    // does not take it: ("error!", 0).
    void TalmorSDKShowAds(const ShowCallback& mCallback, int mAdType, const MText& mAdScene);
    // Asks the platform to close the ad type (its answer is not waited for), then answers (null).
    void TalmorSDKCloseAds(const LoadCallback& mCallback, int mAdType);

    // The waiting routine of one show of request `generation`, not started.
    [[nodiscard]] static engine::Routine WaitFor_PlayVideoAdsResult(ShowCallback mAction, int mAdType,
                                                                    std::shared_ptr<MBaseState> record,
                                                                    std::uint64_t generation);

    [[nodiscard]] const std::shared_ptr<MBaseState>& PlayVideoAdsStates() const { return mPlayVideoAdsStates; }

private:
    std::shared_ptr<MBaseState> mPlayVideoAdsStates;
};

}  // namespace GameCenterSDK
