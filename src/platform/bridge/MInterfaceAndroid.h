#pragma once
// The platform interface over the Android host: each operation calls a named
// method of the host's current activity (or a static method of its class)
// with boxed arguments and hands back the host's result; answers that come
// later (login, logout, share, rewarded video) arrive through
// ExecuteCallBackMessage. A failing host call never reaches the caller: it is
// logged with "[PellorinSDK]" and answered with the operation's default, and
// the requests that wait for an answer (share, login, logout, exit) answer
// false, so nothing waits for an answer that cannot come.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/bridge/MInterfaceDefault.h"
#include "runtime/host/HostActivity.h"

namespace GameCenterSDK {

class MInterfaceAndroid : public MInterfaceDefault {
public:
    // Takes the host's current activity; throws std::runtime_error when no
    // host is installed. Keeps the screen from sleeping.
    MInterfaceAndroid();

    bool InitInterface(BoolCallback mCallback) override;
    void CheckAntiIndulged(BoolCallback mCallback) override;
    int GetAppVersionCode() override;
    MText GetAppVersionName() override;
    // The package manager's versionCode; a failure reaches the caller.
    int GetVersionCode() override;
    bool ExecuteUpdateApp(const MText& downloadURL, const MText& checksumMD5, int dialogStyle) override;
    void CopyToClipboard(const MText& mText) override;
    MText GetClipboardContent() override;
    bool ExecuteNativeShare(int mShareStyle, const MText& mFileName) override;
    bool IsDebugEnv() override;
    bool CheckSDKLogin() override;
    bool ExecuteSDKLogin() override;
    bool ExecuteSDKLogout() override;
    bool ExecuteSDKExit() override;
    bool ExecuteSwichState(const MText& mSwichType) override;
    bool ExecuteGotoMarket() override;
    MText ExecuteGetChannelName() override;
    void ExecuteLeisureGameSubject() override;
    void ShowPrivacyPolicyDetail() override;
    bool ExecuteIsIncludeAd() override;
    bool ExecuteLoadAds(int mAdType, const std::optional<TextMap>& mAdParams) override;
    bool ExecuteShowAds(int mAdType, const std::optional<TextMap>& mAdParams) override;
    bool ExecuteCloseAds(int mAdType) override;
    void OnUnlockLevel(const MText& levelId) override;
    void OnLevelStart(const MText& levelId, const MText& scene) override;
    void OnLevelGiveUp(const MText& levelId) override;
    void OnLevelFailed(const MText& levelId) override;
    void OnLevelFinish(const MText& levelId) override;
    void CustomEvent(const MText& eventId) override;
    void CustomEventParams(const MText& eventId, const std::optional<TextMap>& eventParams) override;
    void CustomEventObject(const MText& eventId, const std::optional<ValueMap>& eventParams) override;
    void CustomEventValue(const MText& eventId, const std::optional<TextMap>& eventParams, int value) override;
    bool TapSDKFetchNotification() override;
    bool TapSDKOpenMoment() override;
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
    int SDKTestGetNum() override;

    // The answer dispatcher installed by InitInterface: routes a host answer
    // by its result code to the request handlers.
    void ExecuteCallBackMessage(const std::string& result);
    void OnLoginHandler(const std::string& mMessage, const std::string& mInfo);
    void OnLogoutHandler(const std::string& mMessage, const std::string& mInfo);
    void OnShareHandler(const std::string& mMessage);
    void OnPlayVideoAdsHandler(const std::string& mMessage);

    // "{"k":"v",...}" without escaping; "{}" for an empty map.
    [[nodiscard]] static std::string DictionaryToJson(const TextMap& map);

    // The host map of a text map (every value a host string).
    [[nodiscard]] static engine::HostMap ToHostMap(const TextMap& map);
    // The host map of a value map: 32/64-bit integers, floats, doubles and
    // texts boxed, flags as 1 or 0; absent values and other types left out
    // (the other types with an information line naming the type).
    [[nodiscard]] static engine::HostMap ToHostMap(const ValueMap& map);

protected:
    bool mInitDone = false;

private:
    using Args = std::vector<engine::HostValue>;

    // The four call forms; none lets a failure escape.
    bool SDKCall(const char* method, const Args& args);  // true when the call went through
    template <typename T>
    T SDKCallResult(const char* method, const Args& args);
    bool SDKCallStatic(const char* method, const Args& args);
    template <typename T>
    T SDKCallStaticResult(const char* method, const Args& args);

    static engine::HostValue Text(const MText& text);

    std::shared_ptr<engine::HostActivity> ActivityContext;
};

}  // namespace GameCenterSDK
