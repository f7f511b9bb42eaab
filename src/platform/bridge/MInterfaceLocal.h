#pragma once
// Steps shared by the implementations that reach no host application.
#include "platform/bridge/MPlatformTypes.h"

namespace GameCenterSDK {

// Ends the pending sign-in at once with an empty answer (no player).
void CompleteLoginAtOnce();
// Ends the pending sign-out at once.
void CompleteLogoutAtOnce();

}  // namespace GameCenterSDK
