/*
 * Runs the countdown to the next life and shows it on a label. Update first has CheckPassedTime
 * look at the time spent away, once a clock reading is available, and only then lets TimeCount run
 * down the timer kept in Lives each frame. Pausing or quitting stores the exit date that this
 * check measures from; resuming clears startTimer so that the check runs again before the
 * countdown goes on.
 */
#include "match3/LIFESAddCounter.h"

#include <cmath>

#include <fmt/format.h>

#include "match3/Lives.h"
#include "match3/ServerTime.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Time.h"
#include "runtime/ui/Label.h"

namespace Corvela {

void LIFESAddCounter::OnEnable() { startTimer = false; }

void LIFESAddCounter::Start() {
    text = GetComponent<ui::Label>().get();
    if (Lives::THIS) TotalTimeForRestLife = Lives::THIS->TotalTimeForRestLife();
}

// A set clock wins over server time, which counts only once a date has arrived. Callers must
// handle nullopt; in Update it keeps the countdown from starting.
std::optional<DateTime> LIFESAddCounter::Now() const {
    if (clock) return clock();
    if (ServerTime::THIS && ServerTime::THIS->dateReceived) return ServerTime::THIS->CurrentTime();
    return std::nullopt;
}

void LIFESAddCounter::Update() {
    Lives* lives = Lives::THIS;
    if (!lives) return;
    // After a resume the absence is checked only when receivedCount has passed the value noted in
    // OnApplicationPause, so a date received before the pause is not enough.
    if (awaitingFetch_ && (!ServerTime::THIS || ServerTime::THIS->receivedCount() > fetchesBeforeResume_))
        awaitingFetch_ = false;
    if (!startTimer && !awaitingFetch_ && lives->lifes < lives->CapOfLife && Now()) {
        if (CheckPassedTime()) startTimer = true;
    }
    if (startTimer) TimeCount(engine::Time::deltaTime());
    auto object = gameObject();
    if (object && object->activeSelf() && text) {
        if (lives->lifes < lives->CapOfLife) text->SetEnabled(true);
        text->SetText(TimerText());
    }
}

std::string LIFESAddCounter::TimerText() const {
    const Lives* lives = Lives::THIS;
    if (!lives) return "";
    if (lives->lifes >= lives->CapOfLife) return kFullText;
    const int total = static_cast<int>(std::floor(std::max(0.0f, lives->RestLifeTimer)));
    // With 3725 seconds left this gives "62:05"; the hours form below gives "01:02:05".
    if (lives->TotalTimeForRestLifeHours <= 0) return fmt::format("{:02}:{:02}", total / 60, total % 60);
    return fmt::format("{:02}:{:02}:{:02}", total / 3600, total % 3600 / 60, total % 60);
}

bool LIFESAddCounter::CheckPassedTime() {
    Lives* lives = Lives::THIS;
    const auto now = Now();
    if (!lives || !now) return false;
    if (DateTime::IsNoDate(lives->DateOfExit)) lives->DateOfExit = now->ToString();
    auto exit = DateTime::Parse(lives->DateOfExit);
    if (!exit) {
        // An unreadable stored date counts as no absence rather than stopping the timer.
        engine::Debug::LogWarning(fmt::format("lives timer: stored exit date \"{}\" is not a date", lives->DateOfExit));
        lives->DateOfExit = now->ToString();
        exit = now;
    }
    // A clock set back gives no time (and takes none).
    const double passed = static_cast<double>(std::max<std::int64_t>(0, now->SecondsSince(*exit)));
    const int missing = lives->CapOfLife - lives->lifes;
    // Longer than all missing lives need: at 1800 seconds per life with two missing, 3601 refills
    // everything and 3600 does not. Returning false leaves startTimer off.
    if (passed > static_cast<double>(TotalTimeForRestLife) * missing) {
        lives->RestoreLifes();
        lives->RestLifeTimer = 0;
        return false;
    }
    TimeCount(static_cast<float>(passed));
    return true;
}

void LIFESAddCounter::ResetTimer() {
    if (Lives::THIS) Lives::THIS->RestLifeTimer = TotalTimeForRestLife;
}

void LIFESAddCounter::TimeCount(float seconds) {
    Lives* lives = Lives::THIS;
    if (!lives) return;
    if (lives->RestLifeTimer <= 0) {
        ResetTimer();
        return;
    }
    lives->RestLifeTimer -= seconds;
    // The life is due at one second or less, not at zero: 1.01 minus 0.02 leaves 0.99 and grants
    // it.
    if (lives->RestLifeTimer > 1) return;
    if (lives->lifes < lives->CapOfLife) {
        lives->AddLife(1);
        ResetTimer();
    }
}

void LIFESAddCounter::StoreExitDate() {
    const auto now = Now();
    // Without a time reading the date stored earlier stays.
    if (Lives::THIS && now) Lives::THIS->DateOfExit = now->ToString();
}

void LIFESAddCounter::OnApplicationPause(bool paused) {
    if (paused) {
        StoreExitDate();
        return;
    }
    startTimer = false;
    if (!clock && ServerTime::THIS) {
        awaitingFetch_ = true;
        fetchesBeforeResume_ = ServerTime::THIS->receivedCount();
    }
}

void LIFESAddCounter::OnApplicationQuit() { StoreExitDate(); }

}  // namespace Corvela
