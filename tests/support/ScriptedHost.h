#pragma once
// Test helper: a host activity that records every call with its arguments and
// answers what the test says. A method that is not scripted fails as missing
// (unless AcceptUnscripted), so a test sees each host call the code makes.
//
//   auto host = ScriptedHost::Install();
//   host->On("CallUserLogin").Answers("code=12&msg=ok&info=unionid={u1}", 1);
//   host->On("CallShowAds").Returns(true);   // never answers
//   ... run frames ...
//   EXPECT_EQ(host->CountOf("CallUserLogin"), 1);
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/host/HostActivity.h"

namespace testing_support {

class ScriptedHost : public engine::HostActivity {
public:
    struct HostCall {
        std::string method;
        bool isStatic = false;
        std::vector<engine::HostValue> args;
        int frame = 0;  // engine frame count when the call was made
    };

    // What one method does when called.
    class Rule {
    public:
        Rule& Returns(engine::HostValue value);
        // Sends this answer text to the answer object `frames` frames after each call.
        Rule& Answers(std::string text, int frames = 1);
        // Fails every call with a host error.
        Rule& Throws(std::string message);

    private:
        friend class ScriptedHost;
        engine::HostValue result_;
        std::vector<std::pair<std::string, int>> answers_;
        std::optional<std::string> error_;
    };

    // A host installed as the current activity (HostBridge).
    static std::shared_ptr<ScriptedHost> Install();

    Rule& On(std::string method);
    Rule& OnStatic(std::string method);
    // Unscripted methods answer null instead of failing as missing.
    void AcceptUnscripted(bool accept = true) { acceptUnscripted_ = accept; }

    // Sends an answer text now, as the host would on its own.
    void Answer(std::string text, int frames = 1) const;

    void SetPackageVersionCode(std::optional<int> code) { versionCode_ = code; }  // nullopt: reading fails

    [[nodiscard]] std::vector<HostCall> Calls() const;
    [[nodiscard]] std::vector<HostCall> CallsOf(std::string_view method) const;
    [[nodiscard]] int CountOf(std::string_view method) const;

    engine::HostValue Call(std::string_view method, std::span<const engine::HostValue> args) override;
    engine::HostValue CallStatic(std::string_view method, std::span<const engine::HostValue> args) override;
    int PackageVersionCode() override;

    std::string answerObject = "Callback_Object";
    std::string answerMethod = "ListenerCallBack";

private:
    engine::HostValue Run(std::map<std::string, Rule, std::less<>>& rules, std::string_view method,
                          std::span<const engine::HostValue> args, bool isStatic);

    mutable std::mutex lock_;
    std::map<std::string, Rule, std::less<>> rules_;
    std::map<std::string, Rule, std::less<>> staticRules_;
    std::vector<HostCall> calls_;
    bool acceptUnscripted_ = false;
    std::optional<int> versionCode_ = 1;
};

}  // namespace testing_support
