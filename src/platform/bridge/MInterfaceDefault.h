#pragma once
// The one object through which game code reaches the phone's host
// application: app version and update, clipboard, native share, login,
// logout and exit, switches, store and web pages, ads, analytics and level
// reports, community notifications and the event reports of the ad network.
// The Android implementation calls named methods of the host activity; the
// iOS and desktop ones answer locally. Later answers of the host arrive as
// text through OnListenerCallBack.
#include <atomic>
#include <mutex>

#include "platform/bridge/MPlatformTypes.h"
#include "runtime/engine/Delegate.h"

namespace GameCenterSDK {

class MInterfaceDefault {
public:
    using CallbackHandler = engine::Delegate<void(const std::string& data)>;

    virtual ~MInterfaceDefault() = default;
    MInterfaceDefault(const MInterfaceDefault&) = delete;
    MInterfaceDefault& operator=(const MInterfaceDefault&) = delete;

    // The process-wide instance, created on first use under a lock: the
    // Android implementation on Android and on Linux (where the host stand-in
    // plays the phone), the iOS one on iOS, the desktop one on Windows and
    // macOS. A construction that fails (no host activity) throws to the
    // caller and leaves no instance, so the next access tries again.
    [[nodiscard]] static MInterfaceDefault& mInstance();
    // True once the instance exists.
    [[nodiscard]] static bool HasInstance();
    // Drops the instance so the next access creates one for the platform of
    // that moment (tests only; nothing may hold on to the old one).
    static void ResetForTests();

    // Receives every answer text of the host; does nothing until InitInterface.
    CallbackHandler OnListenerCallBack;

    // 1 .. 50, in this order.
    virtual bool InitInterface(BoolCallback mCallback) = 0;
    virtual void CheckAntiIndulged(BoolCallback mCallback) = 0;
    virtual int GetAppVersionCode() = 0;
    virtual MText GetAppVersionName() = 0;
    virtual int GetVersionCode() = 0;
    virtual bool ExecuteUpdateApp(const MText& downloadURL, const MText& checksumMD5, int dialogStyle) = 0;
    virtual void CopyToClipboard(const MText& mText) = 0;
    virtual MText GetClipboardContent() = 0;
    virtual bool ExecuteNativeShare(int mShareStyle, const MText& mFileName) = 0;
    virtual bool IsDebugEnv() = 0;
    virtual bool CheckSDKLogin() = 0;
    virtual bool ExecuteSDKLogin() = 0;
    virtual bool ExecuteSDKLogout() = 0;
    virtual bool ExecuteSDKExit() = 0;
    virtual bool ExecuteSwichState(const MText& mSwichType) = 0;
    virtual bool ExecuteGotoMarket() = 0;
    virtual MText ExecuteGetChannelName() = 0;
    virtual void ExecuteLeisureGameSubject() = 0;
    virtual void ShowPrivacyPolicyDetail() = 0;
    virtual bool ExecuteIsIncludeAd() = 0;
    virtual bool ExecuteLoadAds(int mAdType, const std::optional<TextMap>& mAdParams) = 0;
    virtual bool ExecuteShowAds(int mAdType, const std::optional<TextMap>& mAdParams) = 0;
    virtual bool ExecuteCloseAds(int mAdType) = 0;
    virtual void OnUnlockLevel(const MText& levelId) = 0;
    virtual void OnLevelStart(const MText& levelId, const MText& scene) = 0;
    virtual void OnLevelGiveUp(const MText& levelId) = 0;
    virtual void OnLevelFailed(const MText& levelId) = 0;
    virtual void OnLevelFinish(const MText& levelId) = 0;
    virtual void CustomEvent(const MText& eventId) = 0;
    virtual void CustomEventParams(const MText& eventId, const std::optional<TextMap>& eventParams) = 0;
    virtual void CustomEventObject(const MText& eventId, const std::optional<ValueMap>& eventParams) = 0;
    virtual void CustomEventValue(const MText& eventId, const std::optional<TextMap>& eventParams, int value) = 0;
    virtual bool TapSDKFetchNotification() = 0;
    virtual bool TapSDKOpenMoment() = 0;
    virtual void ByteDanceRegister(const MText& method, bool isSuccess) = 0;
    virtual void ByteDancePurchase(const MText& contentType, const MText& contentName, const MText& contentId,
                                   int contentNumber, const MText& paymentChannel, const MText& currency,
                                   bool isSuccess, int currencyAmount) = 0;
    virtual void ByteDanceAdClick(const MText& ad_type, const MText& ad_position_type, const MText& ad_position,
                                  const std::optional<ValueMap>& otherParams) = 0;
    virtual void ByteDanceAdShow(const MText& ad_type, const MText& ad_position_type, const MText& ad_position,
                                 const std::optional<ValueMap>& otherParams) = 0;
    virtual void ByteDanceAdShowEnd(const MText& ad_type, const MText& ad_position_type, const MText& ad_position,
                                    const MText& result, const std::optional<ValueMap>& otherParams) = 0;
    virtual void ByteDanceLevelUp(int lev, int get_exp, const MText& method, int aflev,
                                  const std::optional<ValueMap>& otherParams) = 0;
    virtual void ByteDanceStartPlay(const MText& ectype_name, const std::optional<ValueMap>& otherParams) = 0;
    virtual void ByteDanceEndPlay(const MText& ectype_name, int iResult, int duration,
                                  const std::optional<ValueMap>& otherParams) = 0;
    virtual void ByteDanceGetCoins(const MText& coin_type, const MText& method, int coin_num,
                                   const std::optional<ValueMap>& otherParams) = 0;
    virtual void ByteDanceCostCoins(const MText& coin_type, const MText& method, int coin_num,
                                    const std::optional<ValueMap>& otherParams) = 0;
    virtual void ByteDanceGameInitInfo(int lev, const MText& coin_type, int coin_left,
                                       const std::optional<ValueMap>& otherParams) = 0;
    virtual void ByteDanceOnEvent(const MText& eventId, const std::optional<TextMap>& eventParams) = 0;
    virtual void ByteDanceLogin(const MText& method, bool isSuccess) = 0;
    virtual void ByteDanceUpdateLevel(int level) = 0;
    virtual void ByteDanceSetUserID(const MText& userID) = 0;
    virtual int SDKTestGetNum() = 0;

protected:
    // Installs the shared do-nothing answer handler.
    MInterfaceDefault();

private:
    static std::mutex _lockObject;
    // Read without the lock once set; lives for the rest of the process.
    static std::atomic<MInterfaceDefault*> _instance;
};

}  // namespace GameCenterSDK
