#include "platform/requests/MHandlerUserInfo.h"

#include <fmt/format.h>

#include "platform/bridge/MInterfaceDefault.h"
#include "platform/requests/MBaseSingleton.h"
#include "platform/requests/MCallSDKAPI.h"
#include "platform/requests/MCallSDKData.h"
#include "platform/requests/MRequestStart.h"
#include "runtime/engine/Debug.h"

namespace GameCenterSDK {

MHandlerUserInfo& MHandlerUserInfo::getInstance() { return MBaseSingleton<MHandlerUserInfo>::getInstance(); }

MHandlerUserInfo::MHandlerUserInfo()
    : _stateSDKLogin(std::make_shared<MBaseState>("SDKLogin")),
      _stateSDKLogout(std::make_shared<MBaseState>("SDKLogout")) {}

bool MHandlerUserInfo::Call_SDKLogin() {
    return StartPlatformRequest(*_stateSDKLogin, [] { return MInterfaceDefault::mInstance().ExecuteSDKLogin(); });
}

bool MHandlerUserInfo::Call_SDKLogout() {
    return StartPlatformRequest(*_stateSDKLogout, [] { return MInterfaceDefault::mInstance().ExecuteSDKLogout(); });
}

void MHandlerUserInfo::From_GetSDKLoginState(const std::string& resultCode, const std::string& resultInfo) {
    engine::Debug::Log(fmt::format("[PellorinSDK] From_GetSDKLoginState {}:{}", resultCode, resultInfo));
    if (!MCallSDKAPI::BaseSwitchHead(*_stateSDKLogin)) return;
    if (resultCode.find("error") != std::string::npos) {
        _stateSDKLogin->RejectAnswer();
    } else {
        auto player = MDataPlayerInfo::Parse(resultInfo);
        if (!player) {
            _stateSDKLogin->RejectAnswer();
            engine::Debug::LogError("[PellorinSDK] From_GetSDKLoginState: the player record could not be read");
            return;
        }
        MCallSDKData::getInstance().SetPlayerInfo(std::move(*player));
    }
    AnnounceLoginStatusChange();
}

void MHandlerUserInfo::From_GetSDKLogoutState(const std::string&, const std::string&) {
    MCallSDKAPI::BaseSwitchHead(*_stateSDKLogout);
}

}  // namespace GameCenterSDK
