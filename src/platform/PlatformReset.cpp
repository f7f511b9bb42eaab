/*
 * Returns the platform layer's shared state to its starting point in one call, by asking each
 * bridge, singleton, clock and helper to reset itself. It keeps no state of its own.
 */
#include "platform/PlatformReset.h"

#include "platform/ads/UmengAnalyticsController.h"
#include "platform/ads/UnionAdsController.h"
#include "platform/bridge/MCallbackManager.h"
#include "platform/bridge/MInterfaceDefault.h"
#include "platform/requests/MBaseSingleton.h"
#include "platform/requests/MCallSDKAPI.h"
#include "platform/requests/MCallSDKData.h"
#include "platform/requests/MHandlerNativeShare.h"
#include "platform/requests/MHandlerTalmorSDK.h"
#include "platform/requests/MHandlerTapSDK.h"
#include "platform/requests/MHandlerUnionSDK.h"
#include "platform/requests/MHandlerUserInfo.h"
#include "platform/requests/MRequestClock.h"
#include "platform/requests/MSingletonBehaviour.h"
#include "platform/requests/MUtilities.h"
#include "platform/util/MCaptureHelper.h"
#include "platform/util/MCipherSettings.h"
#include "platform/util/MLocalClock.h"
#include "platform/util/MUtils.h"

namespace GameCenterSDK {

void ResetPlatformState() {
    MInterfaceDefault::ResetForTests();
    // Each MBaseSingleton<T> is a separate class with its own static members, so resetting one
    // leaves the others untouched. A new singleton type built on this template needs its own line
    // here.
    MBaseSingleton<MCallSDKAPI>::ResetForTests();
    MBaseSingleton<MCallSDKData>::ResetForTests();
    MBaseSingleton<MHandlerUserInfo>::ResetForTests();
    MBaseSingleton<MHandlerNativeShare>::ResetForTests();
    MBaseSingleton<MHandlerTalmorSDK>::ResetForTests();
    MBaseSingleton<MHandlerUnionSDK>::ResetForTests();
    MBaseSingleton<MHandlerTapSDK>::ResetForTests();
    MBaseSingleton<Pellorin::MUtilities>::ResetForTests();
    // One call on the common base, with no line per type as the template above needs.
    MSingletonBehaviourBase::ResetAllForTests();
    MCallbackManager::ResetForTests();
    MUtils::ResetClickGuard();
    MRequestClock::Reset();
    MLocalClock::Reset();
    MCipherSettings::Reset();
    // Null replaces whatever reader was installed, so a callback from earlier use does not stay
    // behind.
    MCaptureHelper::SetScreenReader(nullptr);
    // The dialog opener is set separately, in addition to the MUtilities singleton reset above.
    Pellorin::MUtilities::SetDialogOpener(nullptr);
    UnionAdsApi::ResetForTests();
    UmengController::EnabledLog = false;
}

}  // namespace GameCenterSDK
