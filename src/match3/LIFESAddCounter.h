#pragma once
// The lives timer of the match-3 scene: while the player holds fewer lives
// than the cap it gives one life per period and shows the time to the next
// one on its label ("   Full" with full lives). The time spent away from the
// game (stored exit date to the server's clock) is applied once per start or
// resume; an absence long enough to earn every missing life refills them.
#include <functional>
#include <optional>
#include <string>

#include "match3/DateTimeText.h"
#include "runtime/engine/Behaviour.h"

namespace ui {
class Label;
}

namespace Corvela {

class Lives;

class LIFESAddCounter final : public engine::Behaviour {
public:
    // What the label shows with full lives.
    static constexpr const char* kFullText = "   Full";

    ui::Label* text = nullptr;          // the label of this object, taken at start
    float TotalTimeForRestLife = 1800;  // seconds per life; the store's value from start on
    bool startTimer = false;

    // The clock absences are measured against: the server time once a fetch
    // has ended, else nothing (the timer waits). Replaceable for tools and tests.
    std::function<std::optional<DateTime>()> clock;

    // Applies the time since the stored exit date; true when the timer may run on.
    bool CheckPassedTime();
    // Counts `seconds` off the timer; gives at most one life per call.
    void TimeCount(float seconds);
    void ResetTimer();
    // The label's text for the store's current values.
    [[nodiscard]] std::string TimerText() const;

private:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    [[nodiscard]] std::optional<DateTime> Now() const;
    void StoreExitDate();
    // After a resume the server clock is stale until the next fetch ends.
    bool awaitingFetch_ = false;
    int fetchesBeforeResume_ = 0;
};

}  // namespace Corvela
