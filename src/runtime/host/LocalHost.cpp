/*
 * Answers host calls from two tables of named methods, one for instance and one for static calls,
 * both filled in the constructor. A call looks up the name, checks the arguments against the
 * stored signature and then runs the stored function, which can therefore index its arguments
 * without checking their number. Plain results are returned directly; outcomes that a phone
 * reports later go through Answer as text messages for a scene object.
 */
#include "runtime/host/LocalHost.h"

#include <fmt/format.h>

#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/host/HostBridge.h"

namespace engine {
namespace {

using Kind = HostValue::Kind;

// The signature check lets a null through for a String, so text arguments are read with a
// fallback. A value of another kind gets the fallback too.
std::string TextOr(const HostValue& value, std::string_view fallback) {
    const std::string* text = value.AsString();
    return text ? *text : std::string(fallback);
}

}  // namespace

LocalHost::LocalHost() : LocalHost(Options{}) {}

// Many of the stored functions capture this and read options_ or clipboard_ when called, so the
// tables belong to the object that built them.
LocalHost::LocalHost(Options options) : options_(std::move(options)) {
    // Shared by the reports: the arguments have passed the signature check by then, nothing is
    // recorded, and the result is null.
    auto accept = [](std::span<const HostValue>) { return HostValue(); };

    methods_["GetSysVersionCode"] = {{}, [this](auto) { return HostValue(options_.versionCode); }};
    methods_["GetSysVersionName"] = {{}, [this](auto) { return HostValue(options_.versionName); }};
    // Nine arguments are required although just the second is read, for the log. The false result
    // tells the caller that no update was started.
    methods_["RunCheckUpdate"] = {
        {Kind::String, Kind::String, Kind::Int32, Kind::Int32, Kind::Int32, Kind::String, Kind::String, Kind::String,
         Kind::String},
        [](std::span<const HostValue> args) {
            Debug::Log(fmt::format("LocalHost: update from {} requested; this host installs no packages",
                                   TextOr(args[1], "(none)")));
            return HostValue(false);
        }};
    // A null text empties the clipboard, so GetTextFromClipboard answers an empty string and not
    // null.
    methods_["CopyTextToClipboard"] = {{Kind::String}, [this](std::span<const HostValue> args) {
                                           clipboard_ = TextOr(args[0], "");
                                           return HostValue();
                                       }};
    methods_["GetTextFromClipboard"] = {{}, [this](auto) { return HostValue(clipboard_); }};
    // The Int32 is checked but not read. A null or empty file answers with code 46. Doubled braces
    // print as single ones, so "a.png" gives code=45&msg=code={45};msg={shared};data={a.png}.
    methods_["CallNativeShare"] = {{Kind::Int32, Kind::String}, [this](std::span<const HostValue> args) {
                                       const std::string file = TextOr(args[1], "");
                                       if (file.empty())
                                           Answer("code=46&msg=error: nothing to share");
                                       else
                                           Answer(fmt::format("code=45&msg=code={{45}};msg={{shared}};data={{{}}}", file));
                                       return HostValue();
                                   }};
    methods_["IsTestEnv"] = {{}, [](auto) { return HostValue(false); }};
    // The call returns null and the sign-in result comes by message. With the default options its
    // info part reads unionid={guest};nickname={Guest};sex={0};headimgurl={}.
    methods_["CallUserLogin"] = {{Kind::Int32}, [this](auto) {
                                     Answer(fmt::format(
                                         "code=12&msg=success&info=unionid={{{}}};nickname={{{}}};sex={{0}};headimgurl={{}}",
                                         options_.guestId, options_.guestName));
                                     return HostValue();
                                 }};
    methods_["CallUserLogout"] = {{Kind::Int32}, [this](auto) {
                                      Answer("code=17&msg=success");
                                      return HostValue();
                                  }};
    // Unlike login and logout, this sends no message; it asks the application to quit directly.
    methods_["CallExitGame"] = {{Kind::Int32}, [](auto) {
                                    Application::Quit();
                                    return HostValue();
                                }};
    // A switch that is not listed in the options counts as off. The end check must come first, as
    // it guards the read of it->second.
    methods_["GetSwichState"] = {{Kind::String}, [this](std::span<const HostValue> args) {
                                     auto it = options_.switches.find(TextOr(args[0], ""));
                                     return HostValue(it != options_.switches.end() && it->second);
                                 }};
    methods_["GotoMarket"] = {{}, [](auto) {
                                  Debug::Log("LocalHost: the store page would open here");
                                  return HostValue(true);
                              }};
    methods_["GetChannelName"] = {{}, [this](auto) { return HostValue(options_.channelName); }};
    methods_["LeisureGameSubject"] = {{}, [](auto) {
                                          Debug::Log("LocalHost: the leisure-game subject page would open here");
                                          return HostValue();
                                      }};
    methods_["ShowPrivacyPolicyDetail"] = {{}, [](auto) {
                                               Debug::Log("LocalHost: the privacy policy would open here");
                                               return HostValue();
                                           }};
    methods_["IsIncludeAd"] = {{}, [this](auto) { return HostValue(options_.includesAds); }};
    methods_["CallLoadAds"] = {{Kind::Int32, Kind::Map}, [](auto) { return HostValue(true); }};
    // The call returns true, and the failure to show an ad is told by the message alone, so a
    // caller has to wait for that. The map may be null, and adScene may be absent, null or not a
    // string; each of these leaves scene empty and the text says "this scene".
    methods_["CallShowAds"] = {{Kind::Int32, Kind::Map}, [this](std::span<const HostValue> args) {
                                   std::string scene;
                                   if (const HostMap* params = args[1].AsMap())
                                       if (const HostValue* value = params->get("adScene")) scene = TextOr(*value, "");
                                   Answer(fmt::format("code=52&msg=ERROR: no ad available for {}",
                                                      scene.empty() ? "this scene" : scene));
                                   return HostValue(true);
                               }};
    methods_["CallCloseAds"] = {{Kind::Int32}, [](auto) { return HostValue(true); }};
    // These five reports take a single string, so one loop registers them all.
    for (const char* report : {"OnUnlockLevel", "OnLevelGiveUp", "OnLevelFailed", "OnLevelFinish", "CustomEvent"})
        methods_[report] = {{Kind::String}, accept};
    methods_["OnLevelStart"] = {{Kind::String, Kind::String}, accept};
    methods_["CustomEventParams"] = {{Kind::String, Kind::Map}, accept};
    methods_["CustomEventObject"] = {{Kind::String, Kind::Map}, accept};
    methods_["CustomEventValue"] = {{Kind::String, Kind::Map, Kind::Int32}, accept};
    // No community service here: the fetch is refused rather than left unanswered.
    methods_["FetchNotification"] = {{}, [](auto) { return HostValue(false); }};
    methods_["OpenMoment"] = {{}, [](auto) { return HostValue(false); }};

    // Short names for the signatures below. Each list gives the kinds in argument order, and a
    // call that differs in number or kind is refused.
    const Kind S = Kind::String, I = Kind::Int32, B = Kind::Boolean, M = Kind::Map;
    staticMethods_["ByteDanceRegister"] = {{S, B}, accept};
    staticMethods_["ByteDancePurchase"] = {{S, S, S, I, S, S, B, I}, accept};
    staticMethods_["ByteDanceAdClick"] = {{S, S, S, M}, accept};
    staticMethods_["ByteDanceAdShow"] = {{S, S, S, M}, accept};
    staticMethods_["ByteDanceAdShowEnd"] = {{S, S, S, S, M}, accept};
    staticMethods_["ByteDanceLevelUp"] = {{I, I, S, I, M}, accept};
    staticMethods_["ByteDanceStartPlay"] = {{S, M}, accept};
    staticMethods_["ByteDanceEndPlay"] = {{S, I, I, M}, accept};
    staticMethods_["ByteDanceGetCoins"] = {{S, S, I, M}, accept};
    staticMethods_["ByteDanceCostCoins"] = {{S, S, I, M}, accept};
    staticMethods_["ByteDanceGameInitInfo"] = {{I, S, I, M}, accept};
    staticMethods_["ByteDanceOnEvent"] = {{S, M}, accept};
    staticMethods_["ByteDanceLogin"] = {{S, B}, accept};
    staticMethods_["ByteDanceUpdateLevel"] = {{I}, accept};
    staticMethods_["ByteDanceSetUserID"] = {{S}, accept};
}

HostValue LocalHost::Call(std::string_view method, std::span<const HostValue> args) {
    return Dispatch(methods_, method, args, false);
}

HostValue LocalHost::CallStatic(std::string_view method, std::span<const HostValue> args) {
    return Dispatch(staticMethods_, method, args, true);
}

// The tables compare with std::less<>, so the string_view is looked up without building a string.
// The check has to come before run, because the stored functions index args directly. An exception
// thrown by either goes straight to the caller.
HostValue LocalHost::Dispatch(const std::map<std::string, Method, std::less<>>& table, std::string_view method,
                              std::span<const HostValue> args, bool isStatic) {
    auto it = table.find(method);
    if (it == table.end())
        throw HostException(HostException::Kind::NoSuchMethod,
                            fmt::format("no {}method {} on the activity", isStatic ? "static " : "", method));
    CheckSignature(method, it->second.signature, args);
    return it->second.run(args);
}

// A signature is treated as part of the method's identity, so a wrong count or kind is reported as
// NoSuchMethod, just like an unknown name. No number is converted: a 64-bit value passed to
// CallUserLogin fails with "no method CallUserLogin taking Long as argument 0".
void LocalHost::CheckSignature(std::string_view method, const std::vector<Kind>& signature,
                               std::span<const HostValue> args) {
    if (args.size() != signature.size())
        throw HostException(HostException::Kind::NoSuchMethod,
                            fmt::format("no method {} taking {} arguments", method, args.size()));
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Kind expected = signature[i];
        // Strings and maps are references and may be null. A null for a number or boolean is
        // refused, which lets functions treat those arguments as present.
        const bool nullable = expected == Kind::String || expected == Kind::Map;
        if (args[i].kind() == expected || (nullable && args[i].isNull())) continue;
        throw HostException(HostException::Kind::NoSuchMethod,
                            fmt::format("no method {} taking {} as argument {}", method, args[i].KindName(), i));
    }
}

// The delay of one frame means the caller has its return value before the answer reaches the scene
// object.
void LocalHost::Answer(const std::string& text) const {
    HostBridge::SendMessage(options_.answerObject, options_.answerMethod, text, 1);
}

}  // namespace engine
