/*
 * Checks the limit label of the HUD: the countdown of timed levels, its texts and warnings, and
 * the display of moves. A test sets the limit and game state, makes a label and steps frames of
 * 0.1 s, then reads the level record, the label and the calls noted by the flow object. All labels
 * share one countdown that takes seconds from the record, so the order of setting the state and
 * making the label matters.
 */
#include <gtest/gtest.h>

#include "match3/HudFixture.h"

namespace {

using Corvela::GameState;
using Corvela::LIMIT;

class TimeLimitTest : public match3_test::HudTest {
protected:
    // Call this before making a label: one enabled during play takes its first second at once, so
    // the limit has to be in place by then.
    void TimeLevel(int seconds) {
        record->limitType = LIMIT::TIME;
        record->limit = seconds;
        manager->SetGameStatus(GameState::Playing);
    }
};

TEST_F(TimeLimitTest, OneCountdownHoweverManyLimitLabels) {
    // The countdown of one label, the reference for the others.
    TimeLevel(60);
    MakeLabel("Limit");
    RunFrames(100, 0.1f);
    // The 100 frames last 10 s, and enabling takes one second in advance; the range leaves room
    // for a last tick that falls right at the end.
    const int taken = 60 - record->limit;
    EXPECT_GE(taken, 10);
    EXPECT_LE(taken, 11);
    EXPECT_EQ(flow.checks, taken) << "each second taken asks whether the level is over";

    for (const int labels : {2, 3}) {
        // The new record has to replace the old one in the manager, the static pointer and the
        // fixture before TimeLevel writes to it.
        auto second = std::make_shared<Corvela::LevelData>(true, 1);
        manager->levelData = second;
        Corvela::LevelData::THIS = second;
        record = second;
        TimeLevel(60);
        for (int i = 0; i < labels; ++i) {
            MakeLabel("Limit");
            RunFrames(2, 0.1f);  // enabled at different moments of the second
        }
        // Frames spent while making labels are subtracted, so each round lasts 100 frames: with
        // three labels, 6 + 94.
        RunFrames(100 - 2 * labels, 0.1f);
        EXPECT_EQ(60 - record->limit, taken) << labels << " labels";
    }
}

TEST_F(TimeLimitTest, FirstSecondGoesAtEnablingDuringPlay) {
    TimeLevel(30);
    MakeLabel("Limit");
    // No frame has run yet, so this second comes from enabling alone.
    EXPECT_EQ(record->limit, 29);
}

// The 25 frames last 2.5 s. In the row that counts, one second goes at enabling and two more
// during the wait, so 20 becomes 17, yet a blocked drag keeps the check for the level's end from
// being asked.
TEST_F(TimeLimitTest, CountsOnlyDuringPlayOfATimeLevel) {
    struct Case {
        const char* name;
        LIMIT type;
        GameState state;
        bool dragBlocked;
        int expectLimit;
        int expectChecks;
    } cases[] = {
        {"moves level", LIMIT::MOVES, GameState::Playing, false, 20, 0},
        {"paused", LIMIT::TIME, GameState::Pause, false, 20, 0},
        {"tutorial", LIMIT::TIME, GameState::Tutorial, false, 20, 0},
        {"drag blocked: counts without asking", LIMIT::TIME, GameState::Playing, true, 17, 0},
    };
    for (const auto& c : cases) {
        // The countdown state is shared between labels, so it is reset to keep one case from
        // affecting the next.
        Corvela::TimeLimit::Reset();
        record->limitType = c.type;
        record->limit = 20;
        manager->SetGameStatus(c.state);
        manager->dragBlocked = c.dragBlocked;
        flow.checks = 0;
        auto* label = MakeLabel("Limit");
        RunFrames(25, 0.1f);
        EXPECT_EQ(record->limit, c.expectLimit) << c.name;
        EXPECT_EQ(flow.checks, c.expectChecks) << c.name;
        engine::Object::Destroy(label->gameObject());
        RunFrames(1);
    }
}

TEST_F(TimeLimitTest, CountdownEndsOnTheMap) {
    TimeLevel(20);
    auto* label = MakeLabel("Limit");
    const int before = label->gameObject()->GetComponent<Corvela::Counter_>()->runningRoutineCount();
    manager->SetGameStatus(GameState::Map);
    RunFrames(15, 0.1f);
    // Exactly one routine ends, the countdown; the label's other routines keep running. The 1.5 s
    // give it time to notice the map state.
    EXPECT_EQ(label->gameObject()->GetComponent<Corvela::Counter_>()->runningRoutineCount(), before - 1);
    manager->SetGameStatus(GameState::Playing);
    const int limit = record->limit;
    RunFrames(25, 0.1f);
    // Returning to play does not revive the ended countdown, so the limit stays put for another
    // 2.5 s.
    EXPECT_EQ(record->limit, limit);
}

TEST_F(TimeLimitTest, ShowsMinutesAndSecondsAndWarnsEveryFiveSeconds) {
    record->limitType = LIMIT::TIME;
    record->limit = 125;
    auto* label = MakeLabel("Limit");  // not playing: no countdown
    // 125 seconds are 2 * 60 + 5, each part padded to two digits.
    EXPECT_EQ(label->text(), "02:05");
    EXPECT_EQ(label->fontSize(), 80);
    EXPECT_FLOAT_EQ(label->transform()->localScale().x, 0.68f);

    record->limit = 5;
    manager->SetGameStatus(GameState::Playing);
    manager->dragBlocked = true;
    RunFrames(120, 0.1f);  // 12 seconds of refreshes every 0.5 s
    // About 24 refreshes happen in this time but only two sounds, so the warning is spaced by time
    // and not tied to each refresh.
    EXPECT_EQ(flow.sounds, (std::vector<std::string>{"timeOut", "timeOut"}));
}

TEST_F(TimeLimitTest, MovesLimitIsClampedAndPunchesOnceAtZero) {
    record->limitType = LIMIT::MOVES;
    record->limit = -2;
    EXPECT_EQ(MakeLabel("Limit")->text(), "0");
    record->limit = 0;
    auto* label = MakeLabel("Limit");
    EXPECT_EQ(label->text(), "0");
    auto counter = label->gameObject()->GetComponent<Corvela::Counter_>();
    EXPECT_TRUE(counter->mStarted);
    RunFrames(30, 0.1f);
    ASSERT_TRUE(counter->textSequence);
    auto first = counter->textSequence;
    RunFrames(30, 0.1f);
    // The same sequence object after 3 more seconds at zero shows that later refreshes did not
    // start another punch.
    EXPECT_EQ(counter->textSequence, first) << "the punch runs once per enabling";
    record->limit = 9;
    // Six frames are 0.6 s, just over one refresh interval of 0.5 s.
    RunFrames(6, 0.1f);
    EXPECT_EQ(label->text(), "9");
}

}  // namespace

namespace {

class TimeLimitNextLevelTest : public match3_test::HudTest {};

TEST_F(TimeLimitNextLevelTest, LabelThatOutlivesALevelFollowsTheNextRecord) {
    record->limitType = LIMIT::TIME;
    record->limit = 90;
    manager->SetGameStatus(GameState::PrepareGame);  // not on the map: the countdown waits
    auto* label = MakeLabel("Limit");
    RunFrames(1);  // started: bound to the first record
    auto next = std::make_shared<Corvela::LevelData>(true, 2);
    next->limitType = LIMIT::TIME;
    next->limit = 30;
    // Only the manager is handed the new record here, while the label was already bound to the
    // first one.
    manager->levelData = next;
    manager->SetGameStatus(GameState::Playing);
    RunFrames(25, 0.1f);
    // About 2.5 s are taken from 30, which leaves a value in the twenties; the last digit is left
    // open because it depends on when the ticks fall.
    EXPECT_EQ(label->text().substr(0, 4), "00:2") << "the next record's limit, not the first one's 01:30";
    EXPECT_LT(next->limit, 30);
    EXPECT_EQ(record->limit, 90);
}

}  // namespace
