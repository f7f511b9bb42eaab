/*
 * Declares the desktop variant that the factory behind mInstance creates for the Windows and macOS
 * players and editors. Callers use it through MInterfaceDefault, so the signatures here have to
 * follow that class exactly. The only state added is the flag that makes InitInterface run its
 * setup once.
 */
#pragma once
// The platform interface on the desktop: no host application is reached.
// Operations answer locally with fixed values (version "1.0.0"), the update
// link opens in the browser, and login and logout complete at once.
#include <string>

#include "platform/bridge/MInterfaceDefault.h"

namespace GameCenterSDK {

// A new pure virtual method in MInterfaceDefault must also be overridden here, or the class
// becomes abstract and the factory no longer compiles.
class MInterfaceWindows : public MInterfaceDefault {
public:
    // Nothing to set up at construction: the base constructor installs the do-nothing answer
    // handler, and the rest waits for InitInterface.
    MInterfaceWindows() = default;

    // Returns true on every call, but runs mCallback only on the first one.
    bool InitInterface(BoolCallback mCallback) override;
    // Passes on the result of the utilities object's GetInitParameter, so the callback can receive
    // false.
    void CheckAntiIndulged(BoolCallback mCallback) override;
    int GetAppVersionCode() override;
    MText GetAppVersionName() override;
    int GetVersionCode() override;
    // Opens downloadURL if there is one and returns false in either case; checksumMD5 and
    // dialogStyle have no effect.
    bool ExecuteUpdateApp(const MText& downloadURL, const MText& checksumMD5, int dialogStyle) override;
    void CopyToClipboard(const MText& mText) override;
    // Returns an absent text, so the result must be tested before it is read.
    MText GetClipboardContent() override;
    bool ExecuteNativeShare(int mShareStyle, const MText& mFileName) override;
    bool IsDebugEnv() override;
    // True from the start, without ExecuteSDKLogin having been called, so it says nothing about a
    // signed-in player.
    bool CheckSDKLogin() override;
    // The login result is handled before this returns; callers should have their own state ready
    // before calling.
    bool ExecuteSDKLogin() override;
    // Like login, finishes within the call and returns true.
    bool ExecuteSDKLogout() override;
    bool ExecuteSDKExit() override;
    bool ExecuteSwichState(const MText& mSwichType) override;
    bool ExecuteGotoMarket() override;
    MText ExecuteGetChannelName() override;
    void ExecuteLeisureGameSubject() override;
    void ShowPrivacyPolicyDetail() override;
    bool ExecuteIsIncludeAd() override;
    // Loading, showing and closing ads return true for any type, in any order; no ad state is kept
    // between them.
    bool ExecuteLoadAds(int mAdType, const std::optional<TextMap>& mAdParams) override;
    bool ExecuteShowAds(int mAdType, const std::optional<TextMap>& mAdParams) override;
    bool ExecuteCloseAds(int mAdType) override;
    // Level and analytics reports are accepted and dropped, so absent ids or maps do no harm here.
    void OnUnlockLevel(const MText& levelId) override;
    void OnLevelStart(const MText& levelId, const MText& scene) override;
    void OnLevelGiveUp(const MText& levelId) override;
    void OnLevelFailed(const MText& levelId) override;
    void OnLevelFinish(const MText& levelId) override;
    void CustomEvent(const MText& eventId) override;
    void CustomEventParams(const MText& eventId, const std::optional<TextMap>& eventParams) override;
    void CustomEventObject(const MText& eventId, const std::optional<ValueMap>& eventParams) override;
    void CustomEventValue(const MText& eventId, const std::optional<TextMap>& eventParams, int value) override;
    // Both notification calls return false, as nothing is fetched or opened on the desktop.
    bool TapSDKFetchNotification() override;
    bool TapSDKOpenMoment() override;
    // The ad network reports are likewise dropped, with no check of their arguments.
    void ByteDanceRegister(const MText& method, bool isSuccess) override;
    void ByteDancePurchase(const MText& contentType, const MText& contentName, const MText& contentId,
                           int contentNumber, const MText& paymentChannel, const MText& currency, bool isSuccess,
                           int currencyAmount) override;
    void ByteDanceAdClick(const MText& ad_type, const MText& ad_position_type, const MText& ad_position,
                          const std::optional<ValueMap>& otherParams) override;
    void ByteDanceAdShow(const MText& ad_type, const MText& ad_position_type, const MText& ad_position,
                         const std::optional<ValueMap>& otherParams) override;
    void ByteDanceAdShowEnd(const MText& ad_type, const MText& ad_position_type, const MText& ad_position,
                            const MText& result, const std::optional<ValueMap>& otherParams) override;
    void ByteDanceLevelUp(int lev, int get_exp, const MText& method, int aflev,
                          const std::optional<ValueMap>& otherParams) override;
    void ByteDanceStartPlay(const MText& ectype_name, const std::optional<ValueMap>& otherParams) override;
    void ByteDanceEndPlay(const MText& ectype_name, int iResult, int duration,
                          const std::optional<ValueMap>& otherParams) override;
    void ByteDanceGetCoins(const MText& coin_type, const MText& method, int coin_num,
                           const std::optional<ValueMap>& otherParams) override;
    void ByteDanceCostCoins(const MText& coin_type, const MText& method, int coin_num,
                            const std::optional<ValueMap>& otherParams) override;
    void ByteDanceGameInitInfo(int lev, const MText& coin_type, int coin_left,
                               const std::optional<ValueMap>& otherParams) override;
    void ByteDanceOnEvent(const MText& eventId, const std::optional<TextMap>& eventParams) override;
    void ByteDanceLogin(const MText& method, bool isSuccess) override;
    void ByteDanceUpdateLevel(int level) override;
    void ByteDanceSetUserID(const MText& userID) override;
    // Fixed at 0, which differs from the iOS value.
    int SDKTestGetNum() override;

    // Answers are not read on the desktop.
    void ExecuteCallBackMessage(const std::string& result);

protected:
    // Set by the first InitInterface call and not cleared afterwards; a new object made after
    // ResetForTests starts again with false.
    bool mInitDone = false;
};

}  // namespace GameCenterSDK
