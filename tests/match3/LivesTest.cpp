/*
 * Checks how lives come back with time and how the store caps, sells and saves them. Most tests
 * run a LIFESAddCounter on a Lives store that it finds through Lives::THIS, with an optional date
 * in place of the server clock. Once that date is there, CheckPassedTime applies the absence since
 * DateOfExit, and from then on frame time counts RestLifeTimer down. One test takes the clock from
 * a loopback HTTP server instead, and the last ones use the store without a timer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "match3/DateTimeText.h"
#include "match3/LIFESAddCounter.h"
#include "match3/Lives.h"
#include "match3/ServerTime.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/Time.h"
#include "runtime/ui/Label.h"
#include "support/EngineTest.h"
#include "support/HttpServer.h"

namespace {

using Corvela::DateTime;
using Corvela::LIFESAddCounter;
using Corvela::Lives;

// An hour past noon, so the 12-hour form in the table below must have its PM read correctly:
// 1:00:00 PM is 600 seconds before this.
const DateTime kNow = DateTime::FromCivil(2026, 12, 26, 13, 10, 0).value();

// A lives store with the default period (1860 s), a lives timer on a label,
// and a clock the test sets.
class LivesTest : public testing_support::EngineTest {
protected:
    LivesTest() {
        // The timer gets no store of its own, so the pointer has to be set before the frame below
        // starts it.
        Lives::THIS = &lives;
        lives.CapOfLife = 5;
        auto object = engine::GameObject::Create("LifeTimer");
        label = object->AddComponent<ui::Label>().get();
        timer = object->AddComponent<LIFESAddCounter>().get();
        // Reads the member on each call, so a test moves the clock by assigning `now`; while it is
        // empty there is no server time.
        timer->clock = [this] { return now; };
        RunFrames(1);  // start: the period comes from the store
        lives.OnLifeAdded += [this](int count) { added += count; };
    }
    // The store is destroyed with the fixture's members, before the base class cleans up, so the
    // pointer must not outlast this body.
    ~LivesTest() override { Lives::THIS = nullptr; }

    Lives lives;
    ui::Label* label = nullptr;
    LIFESAddCounter* timer = nullptr;
    std::optional<DateTime> now;
    // Sum of the counts reported by OnLifeAdded, so one report of two lives and two reports of one
    // look the same.
    int added = 0;
};

TEST_F(LivesTest, PeriodIsTheSumOfTheStoresParts) {
    EXPECT_FLOAT_EQ(timer->TotalTimeForRestLife, 1860);
    EXPECT_FLOAT_EQ(lives.TotalTimeForRestLife(), 1860);
}

TEST_F(LivesTest, AbsenceIsAppliedByItsLength) {
    // The cap is 5 and a period 1860 s. With 3 lives two are missing, so the refill limit is 2 *
    // 1860 = 3720 s and must be exceeded: 4000 s fills up, while 3720 s gives one life. With 0
    // lives the limit is 5 * 1860 = 9300 s, far below a day. Under the limit, 400 s takes the
    // timer from 1000 to 600, and 2000 s gives one life and a full 1860, not the 860 left after
    // subtracting the overshoot.
    struct Case {
        const char* name;
        int lifes;
        float timer;
        std::string exit;  // the stored exit date
        int expectLifes;
        float expectTimer;
        // False in the cases that end with five lives, where there is nothing left to wait for and
        // the timer reads 0.
        bool expectRunning;
    } cases[] = {
        {"shorter than the timer counts it down", 3, 1000, kNow.AddSeconds(-400).ToString(), 3, 600, true},
        {"past the timer gives one life, the next a full period away", 3, 1000, kNow.AddSeconds(-2000).ToString(), 4,
         1860, true},
        {"exactly the missing periods is not yet long", 3, 1000, kNow.AddSeconds(-3720).ToString(), 4, 1860, true},
        {"longer than the missing periods refills them", 3, 1000, kNow.AddSeconds(-4000).ToString(), 5, 0, false},
        {"one missing, a long absence", 4, 500, kNow.AddSeconds(-1900).ToString(), 5, 0, false},
        {"no life missing but a day away", 0, 100, kNow.AddSeconds(-86400).ToString(), 5, 0, false},
        {"timer at 0 only resets", 3, 0, kNow.AddSeconds(-100).ToString(), 3, 1860, true},
        {"timer below 0 only resets", 3, -5, kNow.AddSeconds(-100).ToString(), 3, 1860, true},
        {"empty exit date: no time passed", 3, 1000, "", 3, 1000, true},
        {"zero date of an earlier build: no time passed", 3, 1000, "1/1/0001 12:00:00 AM", 3, 1000, true},
        {"exit date in an earlier build's form", 3, 1000, "12/26/2026 1:00:00 PM", 3, 400, true},
        {"exit date after now (clock set back) gives no time", 3, 1000, kNow.AddSeconds(5000).ToString(), 3, 1000,
         true},
    };
    now = kNow;
    for (const auto& c : cases) {
        // All three inputs are set again for each case, because the call changes lives and timer
        // and may write the exit date.
        lives.lifes = c.lifes;
        lives.RestLifeTimer = c.timer;
        lives.DateOfExit = c.exit;
        EXPECT_EQ(timer->CheckPassedTime(), c.expectRunning) << c.name;
        EXPECT_EQ(lives.lifes, c.expectLifes) << c.name;
        EXPECT_FLOAT_EQ(lives.RestLifeTimer, c.expectTimer) << c.name;
        // Holds for the empty text and the zero date. Storing the present time gives the next
        // absence a real date to start from.
        if (DateTime::IsNoDate(c.exit)) {
            EXPECT_EQ(lives.DateOfExit, kNow.ToString()) << c.name << ": no date becomes the server time";
        }
    }
    // Empty, zero, older-form and future dates are all normal input and log nothing; only
    // unreadable text does, as the next test shows.
    EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(LivesTest, UnreadableExitDateCountsAsNoAbsence) {
    now = kNow;
    lives.lifes = 3;
    lives.RestLifeTimer = 1000;
    lives.DateOfExit = "garbage";
    EXPECT_TRUE(timer->CheckPassedTime());
    EXPECT_FLOAT_EQ(lives.RestLifeTimer, 1000);
    EXPECT_EQ(lives.DateOfExit, kNow.ToString());
    EXPECT_TRUE(log.HasContaining("\"garbage\" is not a date"));
}

TEST_F(LivesTest, OneCallGivesAtMostOneLifeAndFullLivesKeepTheTimer) {
    // A life comes when the timer falls to 1 second, not 0: 1.5 - 0.5 = 1 already gives one.
    // However far it overshoots, 10 - 100000 still yields a single life and a fresh 1860. The last
    // missing life also resets the timer to 1860, unlike a refill after an absence, which leaves
    // 0. At full lives 1.5 - 1 = 0.5 stays as it is, with no life and no reset.
    struct Case {
        const char* name;
        int lifes;
        float timer;
        float seconds;
        int expectLifes;
        float expectTimer;
    } cases[] = {
        {"above one second left: counts down", 2, 10, 5, 2, 5},
        {"down to one second: a life", 2, 1.5f, 0.5f, 3, 1860},
        {"a huge step still one life", 1, 10, 100000, 2, 1860},
        {"the last missing life", 4, 2, 1.5f, 5, 1860},
        {"full lives: the timer runs out untouched", 5, 1.5f, 1, 5, 0.5f},
    };
    for (const auto& c : cases) {
        lives.lifes = c.lifes;
        lives.RestLifeTimer = c.timer;
        timer->TimeCount(c.seconds);
        EXPECT_EQ(lives.lifes, c.expectLifes) << c.name;
        EXPECT_FLOAT_EQ(lives.RestLifeTimer, c.expectTimer) << c.name;
    }
}

TEST_F(LivesTest, WaitsForTheClockThenCountsFrameTime) {
    lives.lifes = 4;
    lives.RestLifeTimer = 3;
    lives.DateOfExit = kNow.ToString();
    // A whole second of frames passes, yet without a server time none of it is counted.
    RunFrames(10, 0.1f);
    EXPECT_FLOAT_EQ(lives.RestLifeTimer, 3) << "no server time yet";
    EXPECT_FALSE(timer->startTimer);

    now = kNow;
    // The exit date equals `now`, so no absence is applied. This frame's 0.1 s already counts: 2.9
    // s are left and the label drops the fraction.
    RunFrames(1, 0.1f);
    EXPECT_TRUE(timer->startTimer);
    EXPECT_EQ(label->text(), "00:02");
    // Going from 2.9 s down to 1 s takes about 19 frames of 0.1 s, so 40 are enough.
    RunUntil([&] { return lives.lifes == 5; }, 40, 0.1f);
    EXPECT_EQ(lives.lifes, 5);
    EXPECT_EQ(added, 1);
    RunFrames(1, 0.1f);
    EXPECT_EQ(label->text(), LIFESAddCounter::kFullText);
    EXPECT_EQ(label->text(), "   Full");
}

TEST_F(LivesTest, LabelShowsHoursOnlyWhenThePeriodHasThem) {
    lives.lifes = 2;
    // 3725.7 s are 62 * 60 + 5 and a fraction, or 1 hour, 2 minutes and 5 seconds. The store's
    // hours field picks the form, not the time left, so without it the minutes run past 59.
    lives.RestLifeTimer = 3725.7f;
    EXPECT_EQ(timer->TimerText(), "62:05");
    lives.TotalTimeForRestLifeHours = 1;
    EXPECT_EQ(timer->TimerText(), "01:02:05");
    lives.RestLifeTimer = 0;
    EXPECT_EQ(timer->TimerText(), "00:00:00");
    lives.TotalTimeForRestLifeHours = 0;
    EXPECT_EQ(timer->TimerText(), "00:00");
    lives.lifes = 5;
    EXPECT_EQ(timer->TimerText(), "   Full");
}

TEST_F(LivesTest, PauseStoresTheServerClockAndResumeAppliesTheAbsenceAgain) {
    lives.lifes = 3;
    lives.RestLifeTimer = 1000;
    lives.DateOfExit = kNow.ToString();
    now = kNow;
    RunFrames(1);
    ASSERT_TRUE(timer->startTimer);

    now = kNow.AddSeconds(60);
    player().SetApplicationPaused(true);
    RunFrames(1);
    EXPECT_EQ(lives.DateOfExit, kNow.AddSeconds(60).ToString());

    // The absence runs from the exit date stored at the pause, so it is 5000 s, more than the 2 *
    // 1860 = 3720 s for both missing lives.
    now = kNow.AddSeconds(60 + 5000);  // away long enough for both missing lives
    player().SetApplicationPaused(false);
    RunFrames(1);
    EXPECT_EQ(lives.lifes, 5);
    EXPECT_EQ(added, 2);
}

// The lives timer on the scene's real server clock, fetched from a loopback service.
class LivesOnServerTimeTest : public testing_support::EngineTest {
protected:
    LivesOnServerTimeTest() { Lives::THIS = &lives; }
    ~LivesOnServerTimeTest() override {
        Lives::THIS = nullptr;
        // Handlers on this static event would otherwise outlive the objects of this test.
        Corvela::ServerTime::OnDateReceived.Clear();
    }
    // The reply arrives in real time, not frame time, so this runs frames with short sleeps for up
    // to five seconds. The condition is tried once more after the deadline.
    bool RunUntilReal(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }
    Lives lives;
    testing_support::HttpServer server;
};

TEST_F(LivesOnServerTimeTest, ResumeMeasuresTheAbsenceAgainstAFreshServerTime) {
    server.Serve("/now", kNow.ToString(), "text/plain");
    auto clockObject = engine::GameObject::Create("ServerTime");
    // Kept inactive until the address is set, so that the component wakes with it in place.
    clockObject->SetActive(false);
    auto* clock = clockObject->AddComponent<Corvela::ServerTime>().get();
    clock->timeServiceUrl = server.url() + "/now";
    clockObject->SetActive(true);
    lives.lifes = 3;
    lives.RestLifeTimer = 1000;
    lives.DateOfExit = kNow.AddSeconds(-400).ToString();
    auto timerObject = engine::GameObject::Create("LifeTimer");
    auto* timer = timerObject->AddComponent<LIFESAddCounter>().get();

    ASSERT_TRUE(RunUntilReal([&] { return timer->startTimer; }));
    // 1000 - 400 = 600, with a second of tolerance for the time that passes while the reply is
    // fetched.
    EXPECT_NEAR(lives.RestLifeTimer, 600, 1);

    player().SetApplicationPaused(true);
    RunFrames(1);
    // The server clock moved on by the frames run since the fetch, not more.
    const auto exit = DateTime::Parse(lives.DateOfExit);
    ASSERT_TRUE(exit.has_value());
    EXPECT_GE(*exit, kNow);
    EXPECT_LE(*exit, kNow.AddSeconds(static_cast<std::int64_t>(engine::Time::realtimeSinceStartup()) + 1));

    // Two hours away: the frame clock stood still, the service's did not.
    server.Serve("/now", kNow.AddSeconds(7200).ToString(), "text/plain");
    // Taken before the resume, so the last check can tell that coming back caused exactly one new
    // request.
    const int fetched = server.RequestCount("/now");
    player().SetApplicationPaused(false);
    RunFrames(1);
    EXPECT_LT(lives.lifes, 5) << "the stale clock is not used";
    // 7200 s exceed the 3720 s for two missing lives, so the fresh time fills them.
    ASSERT_TRUE(RunUntilReal([&] { return lives.lifes == 5; }));
    EXPECT_EQ(server.RequestCount("/now"), fetched + 1);
}

TEST(LivesStore, BuyingARefillWithGems) {
    struct Case {
        const char* name;
        int lifes;
        int gems;
        int price;
        bool bought;
        int expectLifes;
        int expectGems;
    } cases[] = {
        {"enough gems refill every missing life", 2, 20, 12, true, 5, 8},
        {"exactly the price", 0, 12, 12, true, 5, 0},
        {"too few gems change nothing", 2, 11, 12, false, 2, 11},
        {"full lives are not sold", 5, 20, 12, false, 5, 20},
        {"a negative price is refused", 2, 20, -1, false, 2, 20},
    };
    for (const auto& c : cases) {
        // A new store for each case, so gems and handlers do not carry over.
        Lives lives;
        lives.lifes = c.lifes;
        lives.Gems = c.gems;
        int added = 0;
        lives.OnLifeAdded += [&added](int count) { added += count; };
        EXPECT_EQ(lives.BuyLife(c.price), c.bought) << c.name;
        EXPECT_EQ(lives.lifes, c.expectLifes) << c.name;
        EXPECT_EQ(lives.Gems, c.expectGems) << c.name;
        // A purchase reports all the lives it adds at once or in parts, 5 - 2 = 3 in the first
        // case; a refused one reports none.
        EXPECT_EQ(added, c.bought ? 5 - c.lifes : 0) << c.name;
    }
}

TEST(LivesStore, AddLifeIsCappedAndGetLifeCapsAStoredExcess) {
    Lives lives;
    lives.lifes = 4;
    lives.AddLife(3);
    EXPECT_EQ(lives.lifes, 5);
    lives.lifes = 9;
    // The getter writes the capped value back, which the next check reads from the field itself.
    EXPECT_EQ(lives.GetLife(), 5);
    EXPECT_EQ(lives.lifes, 5);
}

class LivesStoreTest : public testing_support::EngineTest {};

TEST_F(LivesStoreTest, ValuesSurviveInTheDevicePreferences) {
    // Starts from empty preferences, so what Load finds can only come from the Save below.
    engine::PlayerPrefs::ResetForTests();
    {
        Lives lives;
        lives.lifes = 3;
        lives.Gems = 17;
        lives.RestLifeTimer = 812.5f;
        lives.DateOfExit = kNow.ToString();
        lives.Save();
    }
    Lives read;
    read.Load();
    EXPECT_EQ(read.lifes, 3);
    EXPECT_EQ(read.Gems, 17);
    EXPECT_FLOAT_EQ(read.RestLifeTimer, 812.5f);
    EXPECT_EQ(read.DateOfExit, "2026-12-26T13:10:00");
    // The key under which the number of lives is stored. Under another key, lives already saved on
    // a device would no longer be found.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Y62Q915HSFKI7LC8"), 3);
}

}  // namespace
