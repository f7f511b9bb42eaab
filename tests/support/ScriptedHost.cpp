/*
 * Plays a scripted host for tests. On and OnStatic fill two rule maps; Call and CallStatic both go
 * through Run, which records the call, copies the matching rule under lock_, and only then throws,
 * sends answers or returns a result. Answers leave through HostBridge::SendMessage, addressed by
 * answerObject and answerMethod.
 */
#include "support/ScriptedHost.h"

#include "runtime/engine/Time.h"
#include "runtime/host/HostBridge.h"

namespace testing_support {

using engine::HostException;
using engine::HostValue;

ScriptedHost::Rule& ScriptedHost::Rule::Returns(HostValue value) {
    result_ = std::move(value);
    return *this;
}

ScriptedHost::Rule& ScriptedHost::Rule::Answers(std::string text, int frames) {
    // Answers add up: two Answers calls send two texts per host call, in that order.
    answers_.emplace_back(std::move(text), frames);
    return *this;
}

ScriptedHost::Rule& ScriptedHost::Rule::Throws(std::string message) {
    error_ = std::move(message);
    return *this;
}

std::shared_ptr<ScriptedHost> ScriptedHost::Install() {
    auto host = std::make_shared<ScriptedHost>();
    engine::HostBridge::SetCurrentActivity(host);
    return host;
}

ScriptedHost::Rule& ScriptedHost::On(std::string method) {
    std::lock_guard lock(lock_);
    // operator[] makes an empty rule, so On("X") alone already counts as scripted and gives a
    // default HostValue. Map nodes do not move, so the returned reference stays valid after later
    // On calls.
    return rules_[std::move(method)];
}

ScriptedHost::Rule& ScriptedHost::OnStatic(std::string method) {
    std::lock_guard lock(lock_);
    return staticRules_[std::move(method)];
}

void ScriptedHost::Answer(std::string text, int frames) const {
    engine::HostBridge::SendMessage(answerObject, answerMethod, std::move(text), frames);
}

std::vector<ScriptedHost::HostCall> ScriptedHost::Calls() const {
    std::lock_guard lock(lock_);
    return calls_;
}

std::vector<ScriptedHost::HostCall> ScriptedHost::CallsOf(std::string_view method) const {
    std::lock_guard lock(lock_);
    std::vector<HostCall> out;
    for (const auto& call : calls_)
        if (call.method == method) out.push_back(call);
    return out;
}

int ScriptedHost::CountOf(std::string_view method) const { return static_cast<int>(CallsOf(method).size()); }

HostValue ScriptedHost::Call(std::string_view method, std::span<const HostValue> args) {
    return Run(rules_, method, args, false);
}

HostValue ScriptedHost::CallStatic(std::string_view method, std::span<const HostValue> args) {
    return Run(staticRules_, method, args, true);
}

HostValue ScriptedHost::Run(std::map<std::string, Rule, std::less<>>& rules, std::string_view method,
                            std::span<const HostValue> args, bool isStatic) {
    // Working on a copy lets the answers go out after lock_ is released; the mutex is not
    // recursive, so a call back into this host while holding it would deadlock.
    Rule rule;
    bool scripted = false;
    {
        std::lock_guard lock(lock_);
        // Recorded before the lookup, so missing and failing calls show up in Calls and CountOf
        // too.
        calls_.push_back({std::string(method), isStatic, {args.begin(), args.end()}, engine::Time::frameCount()});
        auto it = rules.find(method);
        if (it != rules.end()) {
            rule = it->second;
            scripted = true;
        }
    }
    if (!scripted) {
        if (acceptUnscripted_) return HostValue();
        throw HostException(HostException::Kind::NoSuchMethod,
                            std::string("no ") + (isStatic ? "static " : "") + "method " + std::string(method));
    }
    // An error wins over the rule's answers and result: neither is used.
    if (rule.error_) throw HostException(HostException::Kind::HostError, *rule.error_);
    for (const auto& [text, frames] : rule.answers_) Answer(text, frames);
    return rule.result_;
}

int ScriptedHost::PackageVersionCode() {
    if (!versionCode_) throw HostException(HostException::Kind::HostError, "package information unavailable");
    return *versionCode_;
}

}  // namespace testing_support
