// Kestrune.Utility: forwards to the platform services facade MUtilities, and
// the form post.
#include <charconv>
#include <utility>

#include <fmt/format.h>

#include "framework/Utility.h"
#include "framework/dialogs/DialogServices.h"
#include "platform/requests/MUtilities.h"
#include "platform/util/MUtils.h"
#include "resources/KestruneUtility.h"
#include "resources/LuaHelper.h"
#include "resources/LuaManager.h"
#include "resources/Managers.h"
#include "runtime/engine/Debug.h"
#include "runtime/lua/Lua.h"
#include "runtime/web/WebRequest.h"

namespace Kestrune {
namespace {

using Pellorin::MUtilities;
using MText = GameCenterSDK::MText;

MUtilities& Services() { return MUtilities::GetInstance(); }

// An ads-table value as an integer: a missing or empty value is 0.
int AdsInteger(const std::optional<std::string>& text, const char* key) {
    // GetTableValue already turns an empty value into nullopt, so an absent setting ends here
    // without a log entry.
    if (!text) return 0;
    std::string_view digits = *text;
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
    // from_chars does not accept a leading plus sign, so " +7 " is cut down to "7" before it is
    // parsed.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be used up: "12a" stops at the a and counts as bad, as do a text of
    // blanks only and a number too large for int. Each is logged and gives 0.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        engine::Debug::LogError(fmt::format("[PellorinSDK]Utility ads table: \"{}\" is \"{}\", not an integer; 0 is used",
                                            key, *text));
        return 0;
    }
    return value;
}

// The running routines of posts need a component; the Lua host is there whenever a script posts.
engine::RoutineHandle StartOnHost(engine::Routine routine) {
    // The Lua manager is preferred as the host; Pellorin::Utility takes over when the managers or
    // a living Lua manager are missing. The handle may come back without a state, which StartPost
    // checks.
    if (const auto& managers = LuaHelper::managers()) {
        if (auto host = managers->GetLuaManager(); engine::Alive(host)) return host->StartCoroutine(std::move(routine));
    }
    return Pellorin::Utility::StartCoroutine(std::move(routine));
}

// The callback receives (error, text), and its callers here set exactly one of the two. Without a
// callback the answer is dropped.
void AnswerPost(const lua::LuaFunction& callback, const std::optional<std::string>& error,
                const std::optional<std::string>& text) {
    if (!callback) return;
    callback.CallOnce(error, text);
}

// Request and callback are taken by value because the routine goes on after StartPost has
// returned; a reference parameter would dangle after the first wait.
engine::Routine RunPost(std::shared_ptr<web::WebRequest> request, lua::LuaFunction callback, int timeout) {
    request->SetTimeout(timeout);
    request->SendWebRequest();
    // Waiting a frame, even for a request that ends at once, means the callback is not run from
    // inside the script's own call to Post on this path.
    co_await engine::NextFrame();
    co_await *request;
    std::optional<std::string> error;
    std::optional<std::string> text;
    if (request->result() == web::Result::Success) {
        text = request->text();
    } else {
        error = request->error();
        // A failure must carry some text, since an empty error next to a nil body would tell the
        // script nothing.
        if (error->empty()) error = "post failed";
        engine::Debug::LogError(fmt::format("[ERROR] Kestrune.Utility.Post {}: {}", request->url(), *error));
    }
    // The text or error has been copied out by now. Disposing before the callback runs also means
    // that an exception from the script does not leave the request open.
    request->Dispose();
    AnswerPost(callback, error, text);
}

// Both failures found here, a negative time-out and no host, answer the callback at once, before
// Post returns. Scripts must therefore be ready for an answer during the call as well as frames
// later. A time-out of 0 is passed on to the request.
void StartPost(std::shared_ptr<web::WebRequest> request, const lua::LuaFunction& callback, int timeout) {
    // Copied first because request is moved into the routine below, and the failure log after that
    // still needs the address.
    const std::string url = request->url();
    if (timeout < 0) {
        const std::string error = fmt::format("time-out {} is negative", timeout);
        engine::Debug::LogError(fmt::format("[ERROR] Kestrune.Utility.Post {}: {}", url, error));
        AnswerPost(callback, error, std::nullopt);
        return;
    }
    if (!StartOnHost(RunPost(std::move(request), callback, timeout)).state()) {
        const std::string error = "no component runs the post";
        engine::Debug::LogError(fmt::format("[ERROR] Kestrune.Utility.Post {}: {}", url, error));
        AnswerPost(callback, error, std::nullopt);
    }
}

}  // namespace

bool Utility::SDKSwitchState(const std::optional<std::string>& switchType) {
    return Services().Call_SDKSwitchState(switchType);
}

bool Utility::SDKGotoMarket() { return Services().Call_SDKGotoMarket(); }

std::string Utility::SDKGetChannelName() { return Services().Call_SDKGetChannelName(); }

void Utility::SDKLeisureGameSubject() { Services().Call_SDKLeisureGameSubject(); }

void Utility::SDKShowPrivacyPolicy() { Services().Call_SDKShowPrivacyPolicy(); }

void Utility::SDKFetchNotification(const lua::LuaFunction& callback) {
    // The lambda holds its own copy of the callback, since the answer may come after this method
    // has returned and its reference parameter is gone. The other SDK methods with callbacks do
    // the same.
    Services().Call_SDKFetchNotification(MUtilities::IntCallback([callback](int count) {
        if (callback) callback.CallOnce(count);
    }));
}

void Utility::SDKOpenMoment() { Services().Call_SDKOpenMoment(); }

void Utility::SDKShare(const lua::LuaFunction& callback, int mPlatform, int mTarget, int mType,
                       const std::optional<std::string>& mURL, const std::optional<std::string>& mTitle,
                       const std::optional<std::string>& mContent, const std::optional<std::string>& mGameID,
                       const std::optional<std::string>& mRoomID, float mRectX, float mRectY, float mWidth,
                       float mHeight) {
    // The service answers with (picture, error), while the script receives (success, picture). A
    // missing or empty error means success; the error text itself is not handed on.
    Services().Call_SDKShare(
        MUtilities::ShareCallback([callback](const TexturePtr& picture, const MText& error) {
            if (callback) callback.CallOnce(!error || error->empty(), picture);
        }),
        mPlatform, mTarget, mType, mURL, mTitle, mContent, mGameID, mRoomID, mRectX, mRectY, mWidth, mHeight);
}

void Utility::SDKScreenshot(const lua::LuaFunction& callback, float x, float y, float width, float height) {
    // Goes straight to MUtils instead of through Services(), and the script receives no success
    // flag, only the picture and the file name.
    GameCenterSDK::MUtils::CallScreenshot(
        GameCenterSDK::MUtils::ScreenshotCallback([callback](const TexturePtr& picture, const MText& fileName) {
            if (callback) callback.CallOnce(picture, fileName);
        }),
        x, y, width, height);
}

bool Utility::SDKIsIncludeAd() { return Services().Call_IsIncludeAd(); }

// The ads table is read before the service call, and an adType that is absent or not a number is
// sent as 0. The answer uses Call, as in the other two ads methods, where share and login use
// CallOnce.
void Utility::SDKLoadAds(const lua::LuaFunction& callback, const lua::LuaTable& ads) {
    const int adType = AdsInteger(GetTableValue("adType", ads), "adType");
    if (Pellorin::InformationLogsEnabled())
        engine::Debug::Log(fmt::format("[PellorinSDK]Utility Load Ads AdType:{}", adType));
    Services().Call_SDKLoadAds(MUtilities::AdCallback([callback](const MText& error) {
                                   if (callback) callback.Call(!error || error->empty());
                               }),
                               adType);
}

void Utility::SDKPlayAds(const lua::LuaFunction& callback, const lua::LuaTable& ads) {
    const int adType = AdsInteger(GetTableValue("adType", ads), "adType");
    // Unlike adType, a missing adEvent stays nullopt on its way to the service; it is written as
    // empty text only in the log.
    const std::optional<std::string> adEvent = GetTableValue("adEvent", ads);
    if (Pellorin::InformationLogsEnabled())
        engine::Debug::Log(
            fmt::format("[PellorinSDK]Utility Play Ads AdType:{} AdScene:{}", adType, adEvent.value_or("")));
    Services().Call_SDKPlayAds(MUtilities::AdPlayCallback([callback](const MText& error, int agency) {
                                   // The script receives success first and then agency, which is
                                   // passed on even when there is an error.
                                   if (callback) callback.Call(!error || error->empty(), agency);
                               }),
                               adType, adEvent);
}

void Utility::SDKCloseAds(const lua::LuaFunction& callback, int adsType) {
    Services().Call_SDKCloseAds(MUtilities::AdCallback([callback](const MText& error) {
                                    if (callback) callback.Call(!error || error->empty());
                                }),
                                adsType);
}

void Utility::SDKCopyToClipboard(const std::optional<std::string>& text) { Services().Call_CopyToClipboard(text); }

std::optional<std::string> Utility::SDKGetFromClipboard() { return Services().Call_GetFromClipboard(); }

bool Utility::SDKCheckLogin() { return Services().Call_CheckSDKLogin(); }

void Utility::SDKLogin(const lua::LuaFunction& callback) {
    Services().Call_SDKLogin(MUtilities::LoginCallback(
        [callback](const MText& error, const std::optional<GameCenterSDK::MDataPlayerInfo>& player) {
            if (!callback) return;
            // Success needs both an empty error and player data. Because ok covers the player
            // check, the lines below may read player only behind it.
            const bool ok = (!error || error->empty()) && player;
            lua::LuaTable result = CreateLuaTable();
            // No table can be made, so the script gets nil; it must test for that before reading
            // any field.
            if (!result) {
                engine::Debug::LogError("[ERROR] Kestrune.Utility.SDKLogin: no Lua table for the answer");
                callback.CallOnce(lua::Nil{});
                return;
            }
            // The four keys are set after a failed login too, with empty texts and 0, so a script
            // can read them without checking each. A single text missing from the player data also
            // becomes empty.
            result.Set("unionid", ok ? player->unionid.value_or("") : std::string());
            result.Set("nickname", ok ? player->nickname.value_or("") : std::string());
            result.Set("sex", ok ? player->sex : 0);
            result.Set("headimgurl", ok ? player->headimgurl.value_or("") : std::string());
            callback.CallOnce(result);
        }));
}

void Utility::SDKLogout(const lua::LuaFunction& callback) {
    Services().Call_SDKLogout(MUtilities::IntCallback([callback](int code) {
        if (callback) callback.CallOnce(code);
    }));
}

// The service call's own return value is dropped; the script learns the outcome through the
// callback alone.
void Utility::SDKExit(const lua::LuaFunction& callback) {
    (void)Services().Call_SDKExit(MUtilities::IntCallback([callback](int code) {
        if (callback) callback.CallOnce(code);
    }));
}

void Utility::SDKEventParams(const std::optional<std::string>& eventID, const std::string& eventType,
                             const std::string& eventName, int eventValue) {
    // The map holds text only, so the number is sent in decimal form: 5 becomes "5".
    GameCenterSDK::TextMap parameters = {
        {"eventType", eventType},
        {"eventName", eventName},
        {"eventValue", std::to_string(eventValue)},
    };
    Services().Call_Event(eventID, parameters);
}

void Utility::SDKUnlockLevel(const std::optional<std::string>& levelId) { Services().Call_UnlockLevel(levelId); }

void Utility::SDKLevelStart(const std::optional<std::string>& levelId, const std::optional<std::string>& scene) {
    Services().Call_LevelStart(levelId, scene);
}

void Utility::SDKLevelGiveUp(const std::optional<std::string>& levelId) { Services().Call_LevelGiveUp(levelId); }

void Utility::SDKLevelFailed(const std::optional<std::string>& levelId) { Services().Call_LevelFailed(levelId); }

void Utility::SDKLevelFinish(const std::optional<std::string>& levelId) { Services().Call_LevelFinish(levelId); }

// No table, no such field, an empty value and an exception during the read all give nullopt, so
// callers cannot tell them apart. This keeps a badly typed field in a script's table from stopping
// an ads call.
std::optional<std::string> Utility::GetTableValue(const std::string& FieldName, const lua::LuaTable& TableObj) {
    try {
        if (!TableObj) return std::nullopt;
        std::optional<std::string> value = TableObj.Get<std::string>(FieldName);
        if (!value || value->empty()) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

void Utility::Post(const std::string& uri, const lua::LuaTable& fields, const lua::LuaFunction& callback,
                   int timeout) {
    web::Form form;
    // Keys and values are both asked for as strings and collected in a form, which
    // WebRequest::Post turns into the body.
    fields.ForEach<std::string, std::string>(
        [&form](const std::string& key, const std::string& value) { form.emplace_back(key, value); });
    // A table has no order of its own; sorted fields make the body reproducible.
    std::stable_sort(form.begin(), form.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    StartPost(web::WebRequest::Post(uri, form), callback, timeout);
}

// The text is sent byte for byte and declared as a URL-encoded form, so the script must have
// encoded names and values already. No fields are sorted here.
void Utility::Post(const std::string& uri, const std::string& postData, const lua::LuaFunction& callback,
                   int timeout) {
    StartPost(web::WebRequest::Post(uri, std::vector<std::uint8_t>(postData.begin(), postData.end()),
                                    "application/x-www-form-urlencoded"),
              callback, timeout);
}

}  // namespace Kestrune
