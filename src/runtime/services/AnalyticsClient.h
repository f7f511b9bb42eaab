#pragma once
// The analytics service's client as the program sees it: started once with an
// app key and a channel, then fed events. On this system there is no service
// to send them to, so the client keeps every call in order, with its
// arguments as texts, where the game's tools and tests can read them.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace services {

class AnalyticsClient {
public:
    struct Call {
        std::string name;               // the operation: "start", "event", "pay", ...
        std::vector<std::string> args;  // its arguments in the order received
        friend bool operator==(const Call&, const Call&) = default;
    };

    [[nodiscard]] static AnalyticsClient& Instance();

    void Start(const std::string& appKey, const std::string& channel);
    [[nodiscard]] bool Started() const;
    void SetLogEnabled(bool enabled);
    // Whether SetLogEnabled was ever called, and its last value.
    [[nodiscard]] bool LogSwitchSet() const;
    [[nodiscard]] bool LogEnabled() const;

    void Record(std::string name, std::vector<std::string> args);
    [[nodiscard]] std::vector<Call> Calls() const;

    void ResetForTests();

private:
    mutable std::mutex mutex_;
    bool started_ = false;
    bool logSwitchSet_ = false;
    bool logEnabled_ = false;
    std::vector<Call> calls_;
};

}  // namespace services
