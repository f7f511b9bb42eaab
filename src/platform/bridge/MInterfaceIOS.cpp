/*
 * Answers the platform interface on iOS without calling a host application for most operations.
 * InitInterface has to run before host texts reach ExecuteCallBackMessage; until then the base
 * class's do-nothing handler is in place. Login and logout are finished inside the call through
 * the steps shared with the desktop class. Ad requests are logged and accepted, while level,
 * analytics and ad network reports are ignored.
 */
#include "platform/bridge/MInterfaceIOS.h"

#include <fmt/format.h>

#include "platform/bridge/MCallbackManager.h"
#include "platform/bridge/MInterfaceLocal.h"
#include "platform/util/MUtils.h"
#include "runtime/engine/Debug.h"
#include "runtime/host/HostBridge.h"

namespace GameCenterSDK {

// Runs when mInstance first creates the object, so the screen stays awake even before
// InitInterface is called.
MInterfaceIOS::MInterfaceIOS() { engine::HostBridge::SetSleepTimeout(engine::HostBridge::NeverSleep); }

// Only the first call runs its callback. A later call returns true straight away and leaves the
// callback it was given uncalled, so callers should rely on the return value.
bool MInterfaceIOS::InitInterface(BoolCallback mCallback) {
    if (mInitDone) return true;
    // Set before the callback runs, so a callback that calls InitInterface again returns at once
    // instead of setting up twice.
    mInitDone = true;
    MCallbackManager::InitCallback();
    // The handler is bound to this object and replaces the do-nothing one from the base
    // constructor.
    OnListenerCallBack = CallbackHandler(this, &MInterfaceIOS::ExecuteCallBackMessage);
    if (mCallback) mCallback(true);
    return true;
}

void MInterfaceIOS::ExecuteCallBackMessage(const std::string& result) {
    // No request on iOS waits for a host answer: the text is read and left.
    (void)MUtils::StringToDictionary(result);
}

// Reports a pass before returning, so the caller's callback runs inside this call. An empty
// callback is skipped.
void MInterfaceIOS::CheckAntiIndulged(BoolCallback mCallback) {
    if (mCallback) mCallback(true);
}

int MInterfaceIOS::GetAppVersionCode() { return 0; }
// The name is absent here, not an empty text, so callers must test the optional before reading it.
MText MInterfaceIOS::GetAppVersionName() { return std::nullopt; }
int MInterfaceIOS::GetVersionCode() { return 0; }

// The result is false even when the link was opened, so it does not tell whether the browser was
// reached. An absent URL opens nothing; the checksum and dialog style are not used.
bool MInterfaceIOS::ExecuteUpdateApp(const MText& downloadURL, const MText&, int) {
    if (downloadURL) engine::HostBridge::OpenURL(*downloadURL);
    return false;
}

void MInterfaceIOS::CopyToClipboard(const MText&) {
    engine::Debug::Log("[PellorinSDK]OnClickEvent >>>>>>> CopyToClipboard");
}

MText MInterfaceIOS::GetClipboardContent() {
    engine::Debug::Log("[PellorinSDK]OnClickEvent >>>>>>> GetClipboardContent");
    return std::nullopt;
}

bool MInterfaceIOS::ExecuteNativeShare(int, const MText&) { return false; }
bool MInterfaceIOS::IsDebugEnv() { return false; }
bool MInterfaceIOS::CheckSDKLogin() { return false; }

// The login handler has already run when this returns. False therefore does not mean that an
// answer is still to come; the desktop class returns true after the same step.
bool MInterfaceIOS::ExecuteSDKLogin() {
    CompleteLoginAtOnce();
    return false;
}

// As with login, the state change happens before the return, and the result is false regardless.
bool MInterfaceIOS::ExecuteSDKLogout() {
    CompleteLogoutAtOnce();
    return false;
}

bool MInterfaceIOS::ExecuteSDKExit() { return false; }
bool MInterfaceIOS::ExecuteSwichState(const MText&) { return false; }
bool MInterfaceIOS::ExecuteGotoMarket() { return false; }
MText MInterfaceIOS::ExecuteGetChannelName() { return std::string(); }
void MInterfaceIOS::ExecuteLeisureGameSubject() {}
void MInterfaceIOS::ShowPrivacyPolicyDetail() {}
bool MInterfaceIOS::ExecuteIsIncludeAd() { return true; }

// True means the request was accepted, not that an ad was fetched. The parameters are ignored and
// only the type is logged: type 3 gives "ExecuteLoadAds AdType:3".
bool MInterfaceIOS::ExecuteLoadAds(int mAdType, const std::optional<TextMap>&) {
    engine::Debug::Log(fmt::format("[PellorinSDK]ExecuteLoadAds AdType:{}", mAdType));
    return true;
}

bool MInterfaceIOS::ExecuteShowAds(int mAdType, const std::optional<TextMap>&) {
    engine::Debug::Log(fmt::format("[PellorinSDK]iOS ExecuteShowAds AdType:{}", mAdType));
    return true;
}

bool MInterfaceIOS::ExecuteCloseAds(int mAdType) {
    engine::Debug::Log(fmt::format("[PellorinSDK]ExecuteCloseAds AdType:{}", mAdType));
    return true;
}

// The reports from here on have empty bodies because the base class declares them pure virtual;
// without them this class could not be created. Game code can thus report on every platform
// without checking which one it runs on.
void MInterfaceIOS::OnUnlockLevel(const MText&) {}
void MInterfaceIOS::OnLevelStart(const MText&, const MText&) {}
void MInterfaceIOS::OnLevelGiveUp(const MText&) {}
void MInterfaceIOS::OnLevelFailed(const MText&) {}
void MInterfaceIOS::OnLevelFinish(const MText&) {}
void MInterfaceIOS::CustomEvent(const MText&) {}
void MInterfaceIOS::CustomEventParams(const MText&, const std::optional<TextMap>&) {}
void MInterfaceIOS::CustomEventObject(const MText&, const std::optional<ValueMap>&) {}
void MInterfaceIOS::CustomEventValue(const MText&, const std::optional<TextMap>&, int) {}
bool MInterfaceIOS::TapSDKFetchNotification() { return false; }
bool MInterfaceIOS::TapSDKOpenMoment() { return false; }
void MInterfaceIOS::ByteDanceRegister(const MText&, bool) {}
void MInterfaceIOS::ByteDancePurchase(const MText&, const MText&, const MText&, int, const MText&, const MText&, bool,
                                      int) {}
void MInterfaceIOS::ByteDanceAdClick(const MText&, const MText&, const MText&, const std::optional<ValueMap>&) {}
void MInterfaceIOS::ByteDanceAdShow(const MText&, const MText&, const MText&, const std::optional<ValueMap>&) {}
void MInterfaceIOS::ByteDanceAdShowEnd(const MText&, const MText&, const MText&, const MText&,
                                       const std::optional<ValueMap>&) {}
void MInterfaceIOS::ByteDanceLevelUp(int, int, const MText&, int, const std::optional<ValueMap>&) {}
void MInterfaceIOS::ByteDanceStartPlay(const MText&, const std::optional<ValueMap>&) {}
void MInterfaceIOS::ByteDanceEndPlay(const MText&, int, int, const std::optional<ValueMap>&) {}
void MInterfaceIOS::ByteDanceGetCoins(const MText&, const MText&, int, const std::optional<ValueMap>&) {}
void MInterfaceIOS::ByteDanceCostCoins(const MText&, const MText&, int, const std::optional<ValueMap>&) {}
void MInterfaceIOS::ByteDanceGameInitInfo(int, const MText&, int, const std::optional<ValueMap>&) {}
void MInterfaceIOS::ByteDanceOnEvent(const MText&, const std::optional<TextMap>&) {}
void MInterfaceIOS::ByteDanceLogin(const MText&, bool) {}
void MInterfaceIOS::ByteDanceUpdateLevel(int) {}
void MInterfaceIOS::ByteDanceSetUserID(const MText&) {}

// Writes a marker line to the log and returns a fixed 1, where the desktop class returns 0.
int MInterfaceIOS::SDKTestGetNum() {
    engine::Debug::Log("[PellorinSDK]>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>");
    return 1;
}

}  // namespace GameCenterSDK
