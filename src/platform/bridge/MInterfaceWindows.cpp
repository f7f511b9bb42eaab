/*
 * Answers the platform interface on the desktop with fixed results. InitInterface sets up the
 * callback manager and installs a handler that discards host texts. Two operations go further than
 * a constant: the anti-indulgence check is passed on to the utilities object, and login and logout
 * run the shared local steps. Ads are accepted without being shown, and reports are dropped.
 */
#include "platform/bridge/MInterfaceWindows.h"

#include "platform/bridge/MCallbackManager.h"
#include "platform/bridge/MInterfaceLocal.h"
#include "platform/requests/MUtilities.h"
#include "runtime/host/HostBridge.h"

namespace GameCenterSDK {

// Safe to repeat: the setup runs once, and later calls return true without running their callback.
bool MInterfaceWindows::InitInterface(BoolCallback mCallback) {
    if (mInitDone) return true;
    // Set before the callback, so a nested InitInterface call from it does not repeat the setup.
    mInitDone = true;
    MCallbackManager::InitCallback();
    // From here on host texts go to this object's member, which ignores them, in place of the base
    // class's shared handler.
    OnListenerCallBack = CallbackHandler(this, &MInterfaceWindows::ExecuteCallBackMessage);
    if (mCallback) mCallback(true);
    return true;
}

void MInterfaceWindows::ExecuteCallBackMessage(const std::string&) {}

// Unlike iOS, which reports a pass itself, the result here is whatever GetInitParameter delivers.
void MInterfaceWindows::CheckAntiIndulged(BoolCallback mCallback) {
    // The lambda holds its own copy of the callback, so it stays usable if the answer comes after
    // this method has returned. The check inside lets callers pass an empty callback.
    Pellorin::MUtilities::GetInstance().GetInitParameter(BoolCallback([mCallback](bool passed) {
        if (mCallback) mCallback(passed);
    }));
}

// Fixed values: 100 and "1.0.0" describe the app version, while GetVersionCode is a separate
// number and stays 0.
int MInterfaceWindows::GetAppVersionCode() { return 100; }
MText MInterfaceWindows::GetAppVersionName() { return std::string("1.0.0"); }
int MInterfaceWindows::GetVersionCode() { return 0; }

// False is returned whether or not a link was opened. Only the URL matters; the checksum and
// dialog style are ignored.
bool MInterfaceWindows::ExecuteUpdateApp(const MText& downloadURL, const MText&, int) {
    if (downloadURL) engine::HostBridge::OpenURL(*downloadURL);
    return false;
}

void MInterfaceWindows::CopyToClipboard(const MText&) {}
// An absent text, which callers must tell apart from an empty one.
MText MInterfaceWindows::GetClipboardContent() { return std::nullopt; }
// Reports success although nothing is shared, where iOS reports false.
bool MInterfaceWindows::ExecuteNativeShare(int, const MText&) { return true; }
bool MInterfaceWindows::IsDebugEnv() { return false; }
bool MInterfaceWindows::CheckSDKLogin() { return true; }

// The login handler runs inside this call, so state may already have changed when the caller sees
// true.
bool MInterfaceWindows::ExecuteSDKLogin() {
    CompleteLoginAtOnce();
    return true;
}

// Completes the logout before returning, in the same way as login.
bool MInterfaceWindows::ExecuteSDKLogout() {
    CompleteLogoutAtOnce();
    return true;
}

bool MInterfaceWindows::ExecuteSDKExit() { return true; }
bool MInterfaceWindows::ExecuteSwichState(const MText&) { return false; }
bool MInterfaceWindows::ExecuteGotoMarket() { return false; }
MText MInterfaceWindows::ExecuteGetChannelName() { return std::string(); }
void MInterfaceWindows::ExecuteLeisureGameSubject() {}
void MInterfaceWindows::ShowPrivacyPolicyDetail() {}
bool MInterfaceWindows::ExecuteIsIncludeAd() { return true; }
// The ad calls succeed without showing anything, so game code that tests only these results
// carries on as if the ad request had been accepted.
bool MInterfaceWindows::ExecuteLoadAds(int, const std::optional<TextMap>&) { return true; }
bool MInterfaceWindows::ExecuteShowAds(int, const std::optional<TextMap>&) { return true; }
bool MInterfaceWindows::ExecuteCloseAds(int) { return true; }
// The reports below do nothing, but each body is needed to override a pure virtual method of the
// base class.
void MInterfaceWindows::OnUnlockLevel(const MText&) {}
void MInterfaceWindows::OnLevelStart(const MText&, const MText&) {}
void MInterfaceWindows::OnLevelGiveUp(const MText&) {}
void MInterfaceWindows::OnLevelFailed(const MText&) {}
void MInterfaceWindows::OnLevelFinish(const MText&) {}
void MInterfaceWindows::CustomEvent(const MText&) {}
void MInterfaceWindows::CustomEventParams(const MText&, const std::optional<TextMap>&) {}
void MInterfaceWindows::CustomEventObject(const MText&, const std::optional<ValueMap>&) {}
void MInterfaceWindows::CustomEventValue(const MText&, const std::optional<TextMap>&, int) {}
bool MInterfaceWindows::TapSDKFetchNotification() { return false; }
bool MInterfaceWindows::TapSDKOpenMoment() { return false; }
void MInterfaceWindows::ByteDanceRegister(const MText&, bool) {}
void MInterfaceWindows::ByteDancePurchase(const MText&, const MText&, const MText&, int, const MText&, const MText&,
                                          bool, int) {}
void MInterfaceWindows::ByteDanceAdClick(const MText&, const MText&, const MText&, const std::optional<ValueMap>&) {}
void MInterfaceWindows::ByteDanceAdShow(const MText&, const MText&, const MText&, const std::optional<ValueMap>&) {}
void MInterfaceWindows::ByteDanceAdShowEnd(const MText&, const MText&, const MText&, const MText&,
                                           const std::optional<ValueMap>&) {}
void MInterfaceWindows::ByteDanceLevelUp(int, int, const MText&, int, const std::optional<ValueMap>&) {}
void MInterfaceWindows::ByteDanceStartPlay(const MText&, const std::optional<ValueMap>&) {}
void MInterfaceWindows::ByteDanceEndPlay(const MText&, int, int, const std::optional<ValueMap>&) {}
void MInterfaceWindows::ByteDanceGetCoins(const MText&, const MText&, int, const std::optional<ValueMap>&) {}
void MInterfaceWindows::ByteDanceCostCoins(const MText&, const MText&, int, const std::optional<ValueMap>&) {}
void MInterfaceWindows::ByteDanceGameInitInfo(int, const MText&, int, const std::optional<ValueMap>&) {}
void MInterfaceWindows::ByteDanceOnEvent(const MText&, const std::optional<TextMap>&) {}
void MInterfaceWindows::ByteDanceLogin(const MText&, bool) {}
void MInterfaceWindows::ByteDanceUpdateLevel(int) {}
void MInterfaceWindows::ByteDanceSetUserID(const MText&) {}
// Returns 0, while the iOS class returns 1.
int MInterfaceWindows::SDKTestGetNum() { return 0; }

}  // namespace GameCenterSDK
