/*
 * Finishes login and logout by calling the request handlers directly, so their effects happen
 * before these functions return.
 */
#include "platform/bridge/MInterfaceLocal.h"

#include "platform/requests/MCallSDKAPI.h"
#include "platform/requests/MHandlerUserInfo.h"

namespace GameCenterSDK {

void CompleteLoginAtOnce() { MHandlerUserInfo::getInstance().From_GetSDKLoginState("", ""); }

void CompleteLogoutAtOnce() { MCallSDKAPI::BaseSwitchHead(*MHandlerUserInfo::getInstance().StateSDKLogout()); }

}  // namespace GameCenterSDK
