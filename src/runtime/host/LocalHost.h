#pragma once
// A host that answers as a phone would, for running the game on this machine:
// sign-in succeeds as a guest, shares succeed, rewarded videos answer with a
// clear "no ad" failure, the update and store pages are only logged, and
// analytics reports are accepted. Answers arrive as text messages at the start
// of the next frame, like a phone host's. Every method checks its arguments
// against the signature the phone's activity offers, so a wrong call fails
// here as it would there.
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/host/HostActivity.h"

namespace engine {

class LocalHost : public HostActivity {
public:
    struct Options {
        int versionCode = 1;
        std::string versionName = "1.0.0";
        std::string channelName = "local";
        std::string guestId = "guest";
        std::string guestName = "Guest";
        bool includesAds = true;
        std::map<std::string, bool> switches;  // answers of GetSwichState by switch type
        // Where the answers go: the scene object and its message.
        std::string answerObject = "Callback_Object";
        std::string answerMethod = "ListenerCallBack";
    };

    LocalHost();
    explicit LocalHost(Options options);

    HostValue Call(std::string_view method, std::span<const HostValue> args) override;
    HostValue CallStatic(std::string_view method, std::span<const HostValue> args) override;
    int PackageVersionCode() override { return options_.versionCode; }

    [[nodiscard]] const Options& options() const { return options_; }
    [[nodiscard]] const std::string& clipboard() const { return clipboard_; }

private:
    using Kind = HostValue::Kind;
    struct Method {
        std::vector<Kind> signature;
        std::function<HostValue(std::span<const HostValue>)> run;
    };

    void Answer(const std::string& text) const;
    static void CheckSignature(std::string_view method, const std::vector<Kind>& signature,
                               std::span<const HostValue> args);
    HostValue Dispatch(const std::map<std::string, Method, std::less<>>& table, std::string_view method,
                       std::span<const HostValue> args, bool isStatic);

    Options options_;
    std::string clipboard_;
    std::map<std::string, Method, std::less<>> methods_;
    std::map<std::string, Method, std::less<>> staticMethods_;
};

}  // namespace engine
