/*
 * Starts a video ad through the platform interface and stores the text that comes back.
 * StartPlatformRequest guards the start with the request record, and the answer must pass
 * BaseSwitchHead on that same record. Both halves share the stored answer text in MCallSDKData.
 */
#include "platform/requests/MHandlerTalmorSDK.h"

#include <fmt/format.h>

#include "platform/bridge/MInterfaceDefault.h"
#include "platform/requests/MBaseSingleton.h"
#include "platform/requests/MCallSDKAPI.h"
#include "platform/requests/MCallSDKData.h"
#include "platform/requests/MRequestStart.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/PlayerPrefs.h"

namespace GameCenterSDK {

MHandlerTalmorSDK& MHandlerTalmorSDK::getInstance() { return MBaseSingleton<MHandlerTalmorSDK>::getInstance(); }

MHandlerTalmorSDK::MHandlerTalmorSDK() : _statePlayVideoAds(std::make_shared<MBaseState>("PlayVideoAds")) {}

bool MHandlerTalmorSDK::Call_PlayVideoAds(int mAdType, const MText& mAdScene) {
    return StartPlatformRequest(*_statePlayVideoAds, [&] {
        // Clearing inside the callback means a refused start leaves the stored text of the running
        // request alone.
        MCallSDKData::getInstance().SetTalmorInfo("");
        TextMap params{{"adScene", mAdScene.value_or("")}};
        return MInterfaceDefault::mInstance().ExecuteShowAds(mAdType, params);
    });
}

void MHandlerTalmorSDK::From_GetPlayVideoAdsState(const std::string& resultInfo) {
    if (!MCallSDKAPI::BaseSwitchHead(*_statePlayVideoAds)) return;
    engine::Debug::Log(fmt::format("[PellorinSDK]From_GetPlayVideoAdsState Result:{}", resultInfo));
    MCallSDKData::getInstance().SetTalmorInfo(resultInfo);
    // An unset preference reads as 0, so the ad is closed by default.
    if (engine::PlayerPrefs::GetInt("SDK.InfoFlowAdStatus", 0) != 1) MInterfaceDefault::mInstance().ExecuteCloseAds(3);
}

}  // namespace GameCenterSDK
