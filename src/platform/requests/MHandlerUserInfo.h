#pragma once
// Sign-in and sign-out requests: their request records, the start operations
// that ask the platform, and the answer operations the answer channel calls.
#include <memory>
#include <string>

#include "platform/requests/MBaseState.h"

namespace GameCenterSDK {

class MHandlerUserInfo {
public:
    [[nodiscard]] static MHandlerUserInfo& getInstance();
    MHandlerUserInfo();

    [[nodiscard]] const std::shared_ptr<MBaseState>& StateSDKLogin() const { return _stateSDKLogin; }
    [[nodiscard]] const std::shared_ptr<MBaseState>& StateSDKLogout() const { return _stateSDKLogout; }

    // Refused (false) while a request of the kind runs; else the platform's answer.
    bool Call_SDKLogin();
    bool Call_SDKLogout();

    // The sign-in answer: `resultCode` carries the answer's message, `resultInfo`
    // its player record text. A message with "error" (exact case) or a record
    // text that cannot be read keeps the stored player and fails this sign-in;
    // otherwise the stored player becomes the record. Either way the facade
    // hears "Garden.LoginStatusChange" when it exists.
    void From_GetSDKLoginState(const std::string& resultCode, const std::string& resultInfo);
    void From_GetSDKLogoutState(const std::string& resultCode, const std::string& resultInfo);

private:
    // Sends "Garden.LoginStatusChange" on the facade "AppFacade" when there is one.
    static void AnnounceLoginStatusChange();

    std::shared_ptr<MBaseState> _stateSDKLogin;
    std::shared_ptr<MBaseState> _stateSDKLogout;
};

}  // namespace GameCenterSDK
