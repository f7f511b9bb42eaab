#pragma once
// The rewarded-video request of the native ad path: its record, start and
// answer operations.
#include <memory>
#include <string>

#include "platform/bridge/MPlatformTypes.h"
#include "platform/requests/MBaseState.h"

namespace GameCenterSDK {

class MHandlerTalmorSDK {
public:
    [[nodiscard]] static MHandlerTalmorSDK& getInstance();
    MHandlerTalmorSDK();

    [[nodiscard]] const std::shared_ptr<MBaseState>& StatePlayVideoAds() const { return _statePlayVideoAds; }

    // Empties the stored answer text and asks the platform to show the ad
    // with {"adScene": scene}.
    bool Call_PlayVideoAds(int mAdType, const MText& mAdScene);
    // Stores the message; closes the information-flow ad (type 3) unless the
    // preference "SDK.InfoFlowAdStatus" is 1.
    void From_GetPlayVideoAdsState(const std::string& resultInfo);

private:
    std::shared_ptr<MBaseState> _statePlayVideoAds;
};

}  // namespace GameCenterSDK
