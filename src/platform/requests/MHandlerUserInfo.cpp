/*
 * Signs the player in and out through the platform and keeps the resulting player record in
 * MCallSDKData. Each operation has its own request record, opened by StartPlatformRequest and
 * checked by BaseSwitchHead when the answer arrives. A sign-in answer is parsed and stored before
 * the facade is told, so listeners that read the stored player find the new one.
 */
#include "platform/requests/MHandlerUserInfo.h"

#include <fmt/format.h>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "framework/Notifications.h"
#include "platform/bridge/MInterfaceDefault.h"
#include "platform/requests/MBaseSingleton.h"
#include "platform/requests/MCallSDKAPI.h"
#include "platform/requests/MCallSDKData.h"
#include "platform/requests/MRequestStart.h"
#include "runtime/engine/Debug.h"
#include "runtime/mvc/Facade.h"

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
    // A message with "error" skips the parsing and still goes on to the announcement below, so
    // listeners hear of a refused sign-in too.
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

void MHandlerUserInfo::AnnounceLoginStatusChange() {
    auto facade = Pellorin::Blackboard::Get<std::shared_ptr<mvc::Facade>>(Pellorin::BBKeys::AppFacade);
    // The facade may not be on the blackboard yet; then nobody is notified and the sign-in result
    // stands.
    if (facade) facade->SendNotification(Pellorin::Notifications::LoginStatusChange);
}

void MHandlerUserInfo::From_GetSDKLogoutState(const std::string&, const std::string&) {
    // Neither text is examined, so a sign-out answer has no reject branch.
    MCallSDKAPI::BaseSwitchHead(*_stateSDKLogout);
}

}  // namespace GameCenterSDK
