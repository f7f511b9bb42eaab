/*
 * Turns the game's platform requests into named calls on the Android activity, and the host's
 * later text answers into calls on the request handlers. Outgoing arguments are boxed as
 * HostValue, with maps going through ToHostMap, and pass through the SDKCall forms, which catch
 * and log failures; Convert checks the type of what comes back. InitInterface has to run before
 * answers can arrive, since it creates the receiver and installs ExecuteCallBackMessage as its
 * target. That method parses the text and picks a handler by code.
 */
#include "platform/bridge/MInterfaceAndroid.h"

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <typeinfo>

#include <fmt/format.h>

#include "platform/ads/TalmorSDKController.h"
#include "platform/bridge/MCallbackCode.h"
#include "platform/bridge/MCallbackManager.h"
#include "platform/requests/MCallSDKAPI.h"
#include "platform/requests/MHandlerNativeShare.h"
#include "platform/requests/MHandlerTalmorSDK.h"
#include "platform/requests/MHandlerUserInfo.h"
#include "platform/requests/MUtilities.h"
#include "platform/util/MUtils.h"
#include "platform/util/NumberText.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/host/HostBridge.h"

namespace GameCenterSDK {
namespace {

using engine::HostValue;

// The release notes shown by the host's update dialog.
constexpr const char* kReleaseNotes = "1.修改广告显示BUG\n2.修改下载更新无显示的问题";

// Remembered on the first InitInterface; nothing in the game reads it.
constexpr const char* kFirstInitKey = "A39FKU26WCXY5MJE";

// Gives a readable C++ type name for the log. The demangler returns a malloc'ed buffer, so the
// text is copied into name before the buffer is freed. When demangling fails the mangled name is
// used, and free accepts the null pointer left in that case.
std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

// The text of a failure as the log shows it.
std::string FailureText(const std::exception& error) {
    // A host exception brings its own full text, so it is recognised before the general form is
    // built.
    if (auto* host = dynamic_cast<const engine::HostException*>(&error)) return host->FullText();
    // typeid on the reference yields the dynamic type, so a std::runtime_error with the text "x"
    // is logged as "std::runtime_error: x" and not as std::exception.
    return FullTypeName(typeid(error)) + ": " + error.what();
}

void LogFailure(const std::exception& error) { engine::Debug::LogError("[PellorinSDK]" + FailureText(error)); }

// Unboxes a host result as T, with method used only in the error text. The general template has no
// body: bool, int and MText are specialised below, and a further result type needs its own
// specialisation before the program links.
template <typename T>
T Convert(const char* method, const HostValue& value);

template <>
bool Convert<bool>(const char* method, const HostValue& value) {
    // The pointer is null when the value is not a Boolean, so an answer of another kind throws
    // instead of being coerced. An integer 1, for example, does not count as true.
    if (const bool* flag = value.AsBoolean()) return *flag;
    throw engine::HostException(engine::HostException::Kind::ClassCast,
                                fmt::format("{} answered {}, expected Boolean", method, value.KindName()));
}

template <>
int Convert<int>(const char* method, const HostValue& value) {
    if (const std::int32_t* number = value.AsInt32()) return *number;
    throw engine::HostException(engine::HostException::Kind::ClassCast,
                                fmt::format("{} answered {}, expected Integer", method, value.KindName()));
}

template <>
MText Convert<MText>(const char* method, const HostValue& value) {
    // A null host string is a valid answer and is tested before the type check. It becomes
    // nullopt, which is also what a failed call returns, so only the log tells the two apart.
    if (value.isNull()) return std::nullopt;
    if (const std::string* text = value.AsString()) return *text;
    throw engine::HostException(engine::HostException::Kind::ClassCast,
                                fmt::format("{} answered {}, expected String", method, value.KindName()));
}

}  // namespace

// The activity is fetched once and kept for the life of the object. It is checked before anything
// else is done, because the call forms dereference ActivityContext without a test.
MInterfaceAndroid::MInterfaceAndroid() : ActivityContext(engine::HostBridge::currentActivity()) {
    if (!ActivityContext) throw std::runtime_error("the host's current activity cannot be reached: no host is installed");
    engine::HostBridge::SetSleepTimeout(engine::HostBridge::NeverSleep);
}

// --- call forms -------------------------------------------------------------

engine::HostValue MInterfaceAndroid::Text(const MText& text) { return text ? HostValue(*text) : HostValue(); }

// Discards the host method's own result. True therefore means only that the call threw nothing,
// not that the requested action succeeded.
bool MInterfaceAndroid::SDKCall(const char* method, const Args& args) {
    try {
        (void)ActivityContext->Call(method, args);
        return true;
    } catch (const std::exception& error) {
        LogFailure(error);
        return false;
    }
}

// The conversion sits inside the try block, so a result of the wrong type is treated like a call
// that threw. Both give T{}: false for bool, 0 for int and nullopt for MText. A caller cannot
// distinguish these from a genuine answer of the same value.
template <typename T>
T MInterfaceAndroid::SDKCallResult(const char* method, const Args& args) {
    try {
        return Convert<T>(method, ActivityContext->Call(method, args));
    } catch (const std::exception& error) {
        LogFailure(error);
        return T{};
    }
}

// Does the same as SDKCall for a static method of the activity's class. The ByteDance operations
// below use this form, so their host methods have to be static.
bool MInterfaceAndroid::SDKCallStatic(const char* method, const Args& args) {
    try {
        (void)ActivityContext->CallStatic(method, args);
        return true;
    } catch (const std::exception& error) {
        LogFailure(error);
        return false;
    }
}

template <typename T>
T MInterfaceAndroid::SDKCallStaticResult(const char* method, const Args& args) {
    try {
        return Convert<T>(method, ActivityContext->CallStatic(method, args));
    } catch (const std::exception& error) {
        LogFailure(error);
        return T{};
    }
}

// --- maps -------------------------------------------------------------------

engine::HostMap MInterfaceAndroid::ToHostMap(const TextMap& map) {
    engine::HostMap hostMap;
    for (const auto& [key, value] : map) hostMap.put(key, HostValue(value));
    return hostMap;
}

// Boxes values by their exact stored type, since std::any does no conversion. A short or an
// unsigned int, for example, matches no branch and is dropped with a log line. The remaining
// entries are still sent.
engine::HostMap MInterfaceAndroid::ToHostMap(const ValueMap& map) {
    engine::HostMap hostMap;
    for (const auto& [key, value] : map) {
        // An empty std::any is skipped without a log line. It has to go first, because its type is
        // void and it would otherwise reach the logging branch.
        if (!value.has_value()) continue;
        const std::type_info& type = value.type();
        if (type == typeid(std::int32_t)) {
            hostMap.put(key, HostValue(std::any_cast<std::int32_t>(value)));
        } else if (type == typeid(std::int64_t)) {
            hostMap.put(key, HostValue(std::any_cast<std::int64_t>(value)));
        } else if (type == typeid(long long)) {
            // Where std::int64_t is long, as on 64-bit Android, long long is a distinct type with
            // its own type_info and needs this branch. Where the two are the same type, the branch
            // above has already taken the value.
            hostMap.put(key, HostValue(static_cast<std::int64_t>(std::any_cast<long long>(value))));
        } else if (type == typeid(float)) {
            hostMap.put(key, HostValue(std::any_cast<float>(value)));
        } else if (type == typeid(double)) {
            hostMap.put(key, HostValue(std::any_cast<double>(value)));
        } else if (type == typeid(std::string)) {
            hostMap.put(key, HostValue(std::any_cast<const std::string&>(value)));
        } else if (type == typeid(const char*)) {
            hostMap.put(key, HostValue(std::any_cast<const char*>(value)));
        } else if (type == typeid(bool)) {
            // Sent as a 32-bit integer, unlike the flags passed as direct arguments, which are
            // boxed from bool.
            hostMap.put(key, HostValue(std::int32_t{std::any_cast<bool>(value) ? 1 : 0}));
        } else {
            engine::Debug::Log("不支持加入" + FullTypeName(type) + "类型,此kv对被丢弃");
        }
    }
    return hostMap;
}

std::string MInterfaceAndroid::DictionaryToJson(const TextMap& map) {
    // Needed because the closing step overwrites the last character: with no entries that would be
    // the opening brace, and the result would be "}".
    if (map.empty()) return "{}";
    std::string json = "{";
    for (const auto& [key, value] : map) json += "\"" + key + "\":\"" + value + "\",";
    // Replaces the comma left by the last entry. For a=1 and b=2 the text ends in "b":"2", before
    // this line and in "b":"2"} after it.
    json.back() = '}';
    return json;
}

// --- operations -------------------------------------------------------------

bool MInterfaceAndroid::InitInterface(BoolCallback mCallback) {
    // Later calls return true at once and do not invoke their mCallback; only the first call
    // reports through it.
    if (mInitDone) return true;
    mInitDone = true;
    // The receiver and the dispatcher are set up before the ad controller starts, so an answer
    // triggered by that start already has somewhere to go.
    MCallbackManager::InitCallback();
    OnListenerCallBack = CallbackHandler(this, &MInterfaceAndroid::ExecuteCallBackMessage);
    if (auto ads = TalmorSDKController::mInstance())
        ads->TalmorSDKInit();
    else
        engine::Debug::LogWarning("[PellorinSDK]InitInterface: the ad controller is gone (the application is quitting)");
    // A missing entry reads as 0, so the flag is written and saved on the first run only and later
    // runs skip the disk write.
    if (engine::PlayerPrefs::GetInt(kFirstInitKey, 0) == 0) {
        engine::PlayerPrefs::SetInt(kFirstInitKey, 1);
        engine::PlayerPrefs::Save();
    }
    if (mCallback) mCallback(true);
    return true;
}

// The lambda holds its own copy of mCallback, so the caller's object need not outlive this call if
// the answer comes later. An empty callback is allowed and the answer is then dropped.
void MInterfaceAndroid::CheckAntiIndulged(BoolCallback mCallback) {
    Pellorin::MUtilities::GetInstance().GetInitParameter(BoolCallback([mCallback](bool passed) {
        if (mCallback) mCallback(passed);
    }));
}

int MInterfaceAndroid::GetAppVersionCode() { return SDKCallResult<int>("GetSysVersionCode", {}); }

MText MInterfaceAndroid::GetAppVersionName() { return SDKCallResult<MText>("GetSysVersionName", {}); }

int MInterfaceAndroid::GetVersionCode() { return ActivityContext->PackageVersionCode(); }

// The host method takes its nine arguments by position, so their order and boxed types have to
// stay as they are. Absent texts go out as host nulls through Text, while the fixed "" entries are
// real empty strings.
bool MInterfaceAndroid::ExecuteUpdateApp(const MText& downloadURL, const MText& checksumMD5, int dialogStyle) {
    return SDKCallResult<bool>("RunCheckUpdate", {HostValue("Download"), Text(downloadURL), HostValue(1),
                                                  HostValue(dialogStyle), HostValue(0), HostValue(""), HostValue(""),
                                                  Text(checksumMD5), HostValue(kReleaseNotes)});
}

void MInterfaceAndroid::CopyToClipboard(const MText& mText) { SDKCall("CopyTextToClipboard", {Text(mText)}); }

MText MInterfaceAndroid::GetClipboardContent() { return SDKCallResult<MText>("GetTextFromClipboard", {}); }

// The return value tells whether the request was handed over. The share's outcome comes later as
// code 45 or 46 and reaches OnShareHandler.
bool MInterfaceAndroid::ExecuteNativeShare(int mShareStyle, const MText& mFileName) {
    return SDKCall("CallNativeShare", {HostValue(mShareStyle), Text(mFileName)});
}

bool MInterfaceAndroid::IsDebugEnv() { return SDKCallResult<bool>("IsTestEnv", {}); }

bool MInterfaceAndroid::CheckSDKLogin() { return false; }

// True means the request was delivered, not that the user is logged in. The result arrives through
// OnLoginHandler.
bool MInterfaceAndroid::ExecuteSDKLogin() { return SDKCall("CallUserLogin", {HostValue(0)}); }

bool MInterfaceAndroid::ExecuteSDKLogout() { return SDKCall("CallUserLogout", {HostValue(0)}); }

bool MInterfaceAndroid::ExecuteSDKExit() { return SDKCall("CallExitGame", {HostValue(0)}); }

bool MInterfaceAndroid::ExecuteSwichState(const MText& mSwichType) {
    return SDKCallResult<bool>("GetSwichState", {Text(mSwichType)});
}

bool MInterfaceAndroid::ExecuteGotoMarket() { return SDKCallResult<bool>("GotoMarket", {}); }

MText MInterfaceAndroid::ExecuteGetChannelName() { return SDKCallResult<MText>("GetChannelName", {}); }

void MInterfaceAndroid::ExecuteLeisureGameSubject() { SDKCall("LeisureGameSubject", {}); }

void MInterfaceAndroid::ShowPrivacyPolicyDetail() { SDKCall("ShowPrivacyPolicyDetail", {}); }

// A test environment reports ads as included without asking the host's IsIncludeAd. If the
// environment query itself fails it yields false, so the second call decides.
bool MInterfaceAndroid::ExecuteIsIncludeAd() {
    if (IsDebugEnv()) return true;
    return SDKCallResult<bool>("IsIncludeAd", {});
}

// An absent map is refused with false before the host is called. An empty map is different: it is
// passed on as an empty host map.
bool MInterfaceAndroid::ExecuteLoadAds(int mAdType, const std::optional<TextMap>& mAdParams) {
    if (!mAdParams) return false;
    return SDKCallResult<bool>("CallLoadAds", {HostValue(mAdType), HostValue(ToHostMap(*mAdParams))});
}

bool MInterfaceAndroid::ExecuteShowAds(int mAdType, const std::optional<TextMap>& mAdParams) {
    // Logged before the parameter check, so a request refused for an absent map still shows in the
    // log.
    engine::Debug::Log(fmt::format("[PellorinSDK]Android ExecuteShowAds AdType:{}", mAdType));
    if (!mAdParams) return false;
    return SDKCallResult<bool>("CallShowAds", {HostValue(mAdType), HostValue(ToHostMap(*mAdParams))});
}

bool MInterfaceAndroid::ExecuteCloseAds(int mAdType) { return SDKCallResult<bool>("CallCloseAds", {HostValue(mAdType)}); }

void MInterfaceAndroid::OnUnlockLevel(const MText& levelId) { SDKCall("OnUnlockLevel", {Text(levelId)}); }

void MInterfaceAndroid::OnLevelStart(const MText& levelId, const MText& scene) {
    SDKCall("OnLevelStart", {Text(levelId), Text(scene)});
}

void MInterfaceAndroid::OnLevelGiveUp(const MText& levelId) { SDKCall("OnLevelGiveUp", {Text(levelId)}); }

void MInterfaceAndroid::OnLevelFailed(const MText& levelId) { SDKCall("OnLevelFailed", {Text(levelId)}); }

void MInterfaceAndroid::OnLevelFinish(const MText& levelId) { SDKCall("OnLevelFinish", {Text(levelId)}); }

void MInterfaceAndroid::CustomEvent(const MText& eventId) { SDKCall("CustomEvent", {Text(eventId)}); }

// An absent eventParams drops the event altogether, whereas an empty map still sends it.
// CustomEvent is the form for an event without parameters.
void MInterfaceAndroid::CustomEventParams(const MText& eventId, const std::optional<TextMap>& eventParams) {
    if (!eventParams) return;
    SDKCall("CustomEventParams", {Text(eventId), HostValue(ToHostMap(*eventParams))});
}

// Takes the ValueMap overload of ToHostMap, so numbers keep their type on the host side, where
// CustomEventParams sends strings only.
void MInterfaceAndroid::CustomEventObject(const MText& eventId, const std::optional<ValueMap>& eventParams) {
    if (!eventParams) return;
    SDKCall("CustomEventObject", {Text(eventId), HostValue(ToHostMap(*eventParams))});
}

void MInterfaceAndroid::CustomEventValue(const MText& eventId, const std::optional<TextMap>& eventParams, int value) {
    if (!eventParams) return;
    SDKCall("CustomEventValue", {Text(eventId), HostValue(ToHostMap(*eventParams)), HostValue(value)});
}

bool MInterfaceAndroid::TapSDKFetchNotification() { return SDKCallResult<bool>("FetchNotification", {}); }

bool MInterfaceAndroid::TapSDKOpenMoment() { return SDKCallResult<bool>("OpenMoment", {}); }

void MInterfaceAndroid::ByteDanceRegister(const MText& method, bool isSuccess) {
    SDKCallStatic("ByteDanceRegister", {Text(method), HostValue(isSuccess)});
}

void MInterfaceAndroid::ByteDancePurchase(const MText& contentType, const MText& contentName, const MText& contentId,
                                          int contentNumber, const MText& paymentChannel, const MText& currency,
                                          bool isSuccess, int currencyAmount) {
    SDKCallStatic("ByteDancePurchase", {Text(contentType), Text(contentName), Text(contentId), HostValue(contentNumber),
                                        Text(paymentChannel), Text(currency), HostValue(isSuccess),
                                        HostValue(currencyAmount)});
}

// Like the other ByteDance operations that take a map, this one returns without calling the host
// when the map is absent. Callers with nothing to add have to pass an empty map for the event to
// be sent.
void MInterfaceAndroid::ByteDanceAdClick(const MText& ad_type, const MText& ad_position_type, const MText& ad_position,
                                         const std::optional<ValueMap>& otherParams) {
    if (!otherParams) return;
    SDKCallStatic("ByteDanceAdClick",
                  {Text(ad_type), Text(ad_position_type), Text(ad_position), HostValue(ToHostMap(*otherParams))});
}

void MInterfaceAndroid::ByteDanceAdShow(const MText& ad_type, const MText& ad_position_type, const MText& ad_position,
                                        const std::optional<ValueMap>& otherParams) {
    if (!otherParams) return;
    SDKCallStatic("ByteDanceAdShow",
                  {Text(ad_type), Text(ad_position_type), Text(ad_position), HostValue(ToHostMap(*otherParams))});
}

void MInterfaceAndroid::ByteDanceAdShowEnd(const MText& ad_type, const MText& ad_position_type,
                                           const MText& ad_position, const MText& result,
                                           const std::optional<ValueMap>& otherParams) {
    if (!otherParams) return;
    SDKCallStatic("ByteDanceAdShowEnd", {Text(ad_type), Text(ad_position_type), Text(ad_position), Text(result),
                                         HostValue(ToHostMap(*otherParams))});
}

void MInterfaceAndroid::ByteDanceLevelUp(int lev, int get_exp, const MText& method, int aflev,
                                         const std::optional<ValueMap>& otherParams) {
    if (!otherParams) return;
    SDKCallStatic("ByteDanceLevelUp", {HostValue(lev), HostValue(get_exp), Text(method), HostValue(aflev),
                                       HostValue(ToHostMap(*otherParams))});
}

void MInterfaceAndroid::ByteDanceStartPlay(const MText& ectype_name, const std::optional<ValueMap>& otherParams) {
    if (!otherParams) return;
    SDKCallStatic("ByteDanceStartPlay", {Text(ectype_name), HostValue(ToHostMap(*otherParams))});
}

// iResult and duration are passed on unchanged as 32-bit integers; no range is checked here.
void MInterfaceAndroid::ByteDanceEndPlay(const MText& ectype_name, int iResult, int duration,
                                         const std::optional<ValueMap>& otherParams) {
    if (!otherParams) return;
    SDKCallStatic("ByteDanceEndPlay",
                  {Text(ectype_name), HostValue(iResult), HostValue(duration), HostValue(ToHostMap(*otherParams))});
}

void MInterfaceAndroid::ByteDanceGetCoins(const MText& coin_type, const MText& method, int coin_num,
                                          const std::optional<ValueMap>& otherParams) {
    if (!otherParams) return;
    SDKCallStatic("ByteDanceGetCoins",
                  {Text(coin_type), Text(method), HostValue(coin_num), HostValue(ToHostMap(*otherParams))});
}

void MInterfaceAndroid::ByteDanceCostCoins(const MText& coin_type, const MText& method, int coin_num,
                                           const std::optional<ValueMap>& otherParams) {
    if (!otherParams) return;
    SDKCallStatic("ByteDanceCostCoins",
                  {Text(coin_type), Text(method), HostValue(coin_num), HostValue(ToHostMap(*otherParams))});
}

void MInterfaceAndroid::ByteDanceGameInitInfo(int lev, const MText& coin_type, int coin_left,
                                              const std::optional<ValueMap>& otherParams) {
    if (!otherParams) return;
    SDKCallStatic("ByteDanceGameInitInfo",
                  {HostValue(lev), Text(coin_type), HostValue(coin_left), HostValue(ToHostMap(*otherParams))});
}

// Sends a text map, so numeric parameters have to be formatted by the caller, unlike in the
// operations that take a ValueMap.
void MInterfaceAndroid::ByteDanceOnEvent(const MText& eventId, const std::optional<TextMap>& eventParams) {
    if (!eventParams) return;
    SDKCallStatic("ByteDanceOnEvent", {Text(eventId), HostValue(ToHostMap(*eventParams))});
}

void MInterfaceAndroid::ByteDanceLogin(const MText& method, bool isSuccess) {
    SDKCallStatic("ByteDanceLogin", {Text(method), HostValue(isSuccess)});
}

void MInterfaceAndroid::ByteDanceUpdateLevel(int level) { SDKCallStatic("ByteDanceUpdateLevel", {HostValue(level)}); }

void MInterfaceAndroid::ByteDanceSetUserID(const MText& userID) { SDKCallStatic("ByteDanceSetUserID", {Text(userID)}); }

int MInterfaceAndroid::SDKTestGetNum() { return 0; }

// --- answers ------------------------------------------------------------------

void MInterfaceAndroid::ExecuteCallBackMessage(const std::string& result) {
    // The parsed map is a local copy that msg and info refer into, so it has to stay alive and
    // unreplaced until the handler returns. For "code=12&msg=a&info=b" the code is 12 and
    // OnLoginHandler receives "a" and "b".
    auto parsed = MUtils::StringToDictionary(result);
    const auto code = TryParseInt32(parsed["code"]);
    // A code that is not a 32-bit number ends the answer here, without a log line or a handler
    // call.
    if (!code) return;
    const std::string& msg = parsed["msg"];
    const std::string& info = parsed["info"];
    switch (*code) {
        // Success and failure share a branch in all four pairs. The handlers do not receive the
        // code, so what they know of the outcome comes from msg and, for login, info.
        case MCallbackCode::ACTION_RET_LOGIN_SUCCESS:
        case MCallbackCode::ACTION_RET_LOGIN_FAIL: OnLoginHandler(msg, info); break;
        case MCallbackCode::ACTION_RET_LOGOUT_SUCCESS:
        case MCallbackCode::ACTION_RET_LOGOUT_FAIL: OnLogoutHandler(msg, info); break;
        case MCallbackCode::ACTION_RET_SHARE_SUCCESS:
        case MCallbackCode::ACTION_RET_SHARE_FAIL: OnShareHandler(msg); break;
        case MCallbackCode::ACTION_RET_PLAYADS_SUCCESS:
        case MCallbackCode::ACTION_RET_PLAYADS_FAIL: OnPlayVideoAdsHandler(msg); break;
        default: break;
    }
}

// An answer with an empty msg is ignored, even when info holds text.
void MInterfaceAndroid::OnLoginHandler(const std::string& mMessage, const std::string& mInfo) {
    if (!mMessage.empty()) MHandlerUserInfo::getInstance().From_GetSDKLoginState(mMessage, mInfo);
}

// msg serves only as a gate: any non-empty text starts the logout request through BaseSwitchHead,
// and neither text is passed on. info is accepted to match the login handler and is left unnamed
// because it is not read.
void MInterfaceAndroid::OnLogoutHandler(const std::string& mMessage, const std::string&) {
    if (!mMessage.empty()) MCallSDKAPI::BaseSwitchHead(*MHandlerUserInfo::getInstance().StateSDKLogout());
}

void MInterfaceAndroid::OnShareHandler(const std::string& mMessage) {
    if (!mMessage.empty()) MHandlerNativeShare::getInstance().From_GetNativeShareState(mMessage);
}

void MInterfaceAndroid::OnPlayVideoAdsHandler(const std::string& mMessage) {
    // Logged before the empty check, so an answer without a msg still leaves a trace. The second
    // log line appears only for answers that are passed on to MHandlerTalmorSDK.
    engine::Debug::Log(fmt::format("[PellorinSDK]OnPlayVideoAdsHandler {}", mMessage));
    if (mMessage.empty()) return;
    engine::Debug::Log(fmt::format("[PellorinSDK]TALMORSDK OnPlayVideoAdsHandler {}", mMessage));
    MHandlerTalmorSDK::getInstance().From_GetPlayVideoAdsState(mMessage);
}

}  // namespace GameCenterSDK
