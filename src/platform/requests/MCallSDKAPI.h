#pragma once
// The starters of the host requests: each hands the caller the record of its
// kind (also when the start is refused, so the caller can wait on the request
// already under way) and asks the kind's handler to start.
#include <memory>

#include "platform/bridge/MPlatformTypes.h"
#include "platform/requests/MBaseState.h"

namespace GameCenterSDK {

class MCallSDKAPI {
public:
    [[nodiscard]] static MCallSDKAPI& GetInstance();

    // The first step of every answer operation: marks the running request
    // answered and frees its record. False when no request was running: the
    // answer is late or repeated and is dropped (logged).
    static bool BaseSwitchHead(MBaseState& record);

    bool Do_SDKLogin(std::shared_ptr<MBaseState>& state);
    bool Do_SDKLogout(std::shared_ptr<MBaseState>& state);
    bool Do_SDKNativeShare(std::shared_ptr<MBaseState>& state, int mShareType, const MText& mFileName);
    bool Do_TalmorSDKPlayVideoAds(std::shared_ptr<MBaseState>& state, int mAdType, const MText& mAdScene);
    bool Do_LoadUnionAds(std::shared_ptr<MBaseState>& state, int mAdType);
    bool Do_ShowUnionAds(std::shared_ptr<MBaseState>& state, int mAdType);
    bool Do_TapSDKFetchNotification(std::shared_ptr<MBaseState>& state);
};

}  // namespace GameCenterSDK
