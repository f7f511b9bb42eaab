#pragma once
// The match-3 scene's clock for absences: the current date and time fetched
// from the time service when the scene starts (one HTTPS GET, answered with
// the date as text), or the device's local time when the service fails. The
// lives timer measures the stored exit date against it; the scene start,
// pause and exit store it.
//
// The service's address is a setting: the data asset "Scriptable/TimeService"
// (TimeServiceSettings), or the component's own fields when set in the scene.
#include <memory>
#include <string>

#include "match3/DateTimeText.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/ScriptableObject.h"

namespace Corvela {

class TimeServiceSettings final : public engine::ScriptableObject {
public:
    std::string url;           // the time service; empty: the device's time is used
    int timeoutSeconds = 10;  // for the whole request
};

class ServerTime final : public engine::Behaviour {
public:
    ~ServerTime() override;
    static ServerTime* THIS;
    // Raised each time a fetch ends with a date.
    static engine::Event<void()> OnDateReceived;
    static constexpr const char* kSettingsPath = "Scriptable/TimeService";

    DateTime serverTime;        // the time of the last fetch, not the current time
    bool dateReceived = false;  // stays true once a fetch has ended with a date
    std::string TestDate;       // replaces the fetched date in the editor when set
    // The address and time-out; read from the settings asset on waking when the url is empty.
    std::string timeServiceUrl;
    int timeoutSeconds = 10;

    // Starts a new fetch; the answer that arrives last wins.
    void GetServerTime();
    // The fetched time moved on by the real time since it arrived: what the
    // server's clock reads now (the device's time before any fetch ended).
    [[nodiscard]] DateTime CurrentTime() const;
    // Fetches that have ended with a date, so a reader can wait for a fresh one.
    [[nodiscard]] int receivedCount() const { return receivedCount_; }

private:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    // The frame clock stands still while the application is paused, so a
    // resume asks the service again.
    void OnApplicationPause(bool paused) override;
    engine::Routine getTime();
    void SetServerTime(const DateTime& time);

    float receivedAt_ = 0;  // realtimeSinceStartup when serverTime was set
    int receivedCount_ = 0;
};

}  // namespace Corvela
