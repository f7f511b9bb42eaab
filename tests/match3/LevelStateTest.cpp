// The level state machine on a real board: the road from PrepareGame to a win
// or a loss, the win/lose decision, the sub-level switch, the activated
// boost and the order of assignments made by entry actions.
#include <gtest/gtest.h>
#include "support/SourceTree.h"

#include "match3/BoostIcon.h"
#include "match3/HudLabels.h"
#include "match3/LevelStateFixture.h"
#include "match3/SwapInput.h"
#include "runtime/engine/Application.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Registration.h"
#include "runtime/ui/Camera.h"

namespace {

using match3_test::LevelStateTest;
using Corvela::GameState;
using Corvela::LIMIT;
using engine::PlayerPrefs;
using match3_test::json;

// The road runs inside StartLevel: it stores the level number, assigns PrepareGame, waits for the
// banner and then ends it. The checks below therefore see the state after the whole start, not
// just after the first entry action.
TEST_F(LevelStateTest, PrepareGameLoadsTheStoredLevelAndStartsFresh) {
    WriteBoardLevel(3, [](json& r) { r["limit"] = 17; });
    // Score is static and can carry over from an earlier level, so a leftover value is planted
    // here. Reading 0 after the start shows that the start clears it.
    Corvela::LevelManager::Score = 480;
    StartLevel(3);
    EXPECT_EQ(level->currentLevel, 3);
    EXPECT_EQ(Corvela::LevelManager::Score, 0);
    EXPECT_EQ(level->levelLimit, 17);
    EXPECT_EQ(level->fieldBoards.size(), 1u);
    // The fixture resets the cross-scene data before each test, so 1 means that exactly this start
    // was counted.
    EXPECT_EQ(Corvela::CrosssceneData::passLevelCounter, 1);
    ASSERT_FALSE(recorder->received.empty());
    EXPECT_EQ(recorder->received.front().first, "InitModuleComplete");
    // any_cast throws when the body holds another type, so this also pins the body to std::string
    // rather than a character pointer.
    EXPECT_EQ(std::any_cast<std::string>(recorder->received.front().second), "Match3");
    EXPECT_EQ(host->CountOf("OnLevelStart"), 1) << "the level start reaches the host";
    EXPECT_TRUE(Shown("Level")) << "the level panel shows off the map";
    // No tutorial on this level: the end of the banner leads straight on to play.
    EXPECT_EQ(level->gameStatus(), GameState::Playing);
}

// Level 1 is the one record written, so a start that took the stored 0 literally would already
// fail at the levelLoaded check in StartLevel.
TEST_F(LevelStateTest, OpenLevelZeroReadsLevelOne) {
    WriteBoardLevel(1);
    StartLevel(0);
    EXPECT_EQ(level->currentLevel, 1);
}

// StartLevel is not used here because it asserts that the level was loaded. The scene is built by
// hand and PrepareGame is assigned directly, without move loop or tutorial manager.
TEST_F(LevelStateTest, MissingLevelDoesNotStart) {
    engine::PlayerPrefs::SetInt("OpenLevel", 40);
    MakeScene();
    level->SetGameStatus(GameState::PrepareGame);
    EXPECT_FALSE(level->levelLoaded);
    EXPECT_TRUE(level->fieldBoards.empty());
    EXPECT_FALSE(log.Errors().empty()) << "the loader names the missing level";
}

// One row of the decision table. goalsReached and waitMoveOut are applied to all goal counters of
// the level, and limit is the value before the decision, which may be negative.
struct DecisionCase {
    const char* name;
    LIMIT type;
    int limit;
    bool goalsReached;
    bool waitMoveOut;
    GameState expected;
};

// All rows run on one started level, so each pass first brings the state, the limit and the
// counters back to known values. For the rows that play on, the expected state equals the starting
// one: the decision must leave it alone.
TEST_F(LevelStateTest, CheckWinLoseDecidesByLimitAndGoals) {
    const DecisionCase cases[] = {
        {"no move left, goals reached: win", LIMIT::MOVES, 0, true, false, GameState::PreWinAnimations},
        {"no move left, goals open: lose", LIMIT::MOVES, 0, false, false, GameState::PreFailed},
        {"negative limit counts as none", LIMIT::MOVES, -3, false, false, GameState::PreFailed},
        {"time over, goals open: lose", LIMIT::TIME, 0, false, false, GameState::PreFailed},
        {"moves left, goals open: play on", LIMIT::MOVES, 5, false, false, GameState::Playing},
        {"moves left, goals reached: win", LIMIT::MOVES, 5, true, false, GameState::PreWinAnimations},
        {"goals reached but waiting to move out: play on", LIMIT::MOVES, 2, true, true, GameState::Playing},
    };
    WriteBoardLevel(1);
    StartLevel(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A row that ended in a win or a loss may have left its timed sequence running. It is
        // stopped before the state is set back, so that it cannot move this row on to a later
        // state.
        level->StopAllCoroutines();
        level->SetGameStatus(GameState::Playing);
        level->levelData->limitType = c.type;
        level->levelData->limit = c.limit;
        for (auto& counter : level->levelData->TargetCounters) {
            // The count is what is still to be collected: 0 is a reached goal, 1 an open one.
            counter->count = c.goalsReached ? 0 : 1;
            counter->NotFinishUntilMoveOut = c.waitMoveOut;
        }
        level->CheckWinLose();
        EXPECT_EQ(level->gameStatus(), c.expected);
        // The decision also clamps the limit. The row with -3 must end in PreFailed and with a
        // stored limit of 0, so that no negative rest is left behind.
        if (c.limit <= 0) {
            EXPECT_EQ(level->levelData->limit, 0);
        }
    }
}

TEST_F(LevelStateTest, WinByGoalsStoresTheResultAndShowsTheMenu) {
    WriteBoardLevel(4, [](json& r) {
        r["limit"] = 9;
        r["star1"] = 10;
    });
    StartLevel(4);
    ReachGoals();
    level->moveLoopHooks().checkWinLose();  // as the move loop asks at the end of a turn
    EXPECT_EQ(level->gameStatus(), GameState::PreWinAnimations);
    // No frame has run since the decision, so the next level (4 + 1 = 5) and the win flag are
    // stored on the way into PreWinAnimations, before the win sequence plays out.
    EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("WinFlag"), 1);
    // At about 60 frames a second this allows 30 seconds for the win animations. RunUntil stops as
    // soon as Win is reached.
    ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::Win; }, 1800));
    EXPECT_TRUE(Shown("MenuComplete"));
    EXPECT_TRUE(Shown("CompleteWord"));
    EXPECT_TRUE(Corvela::CrosssceneData::win);
    EXPECT_EQ(PlayerPrefs::GetInt("ReachedLevel"), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("Score4"), Corvela::LevelManager::Score);
    EXPECT_EQ(host->CountOf("OnLevelFinish"), 1);
    // A later decision of the same level changes nothing: the win is paid once.
    level->CheckWinLose();
    EXPECT_EQ(level->gameStatus(), GameState::Win);
    // The recorder also keeps InitModuleComplete, so the entries are counted by name instead of
    // taking the size of the list.
    int piggy = 0;
    for (const auto& [name, body] : recorder->received)
        if (name == "Garden.PiggySave") ++piggy;
    EXPECT_EQ(piggy, 1);
}

TEST_F(LevelStateTest, LossByMovesEndsInGameOverWithoutReviveOffer) {
    WriteBoardLevel(1, [](json& r) { r["limit"] = 1; });
    StartLevel(1);
    int lost = 0;
    // The delegate binds an object and a member function, so the count is raised through a small
    // local object that points at the test's variable.
    struct Counter {
        int* n;
        void Hit() { ++*n; }
    } counter{&lost};
    Corvela::LevelManager::OnLose.Add(engine::Delegate<void()>(&counter, &Counter::Hit));
    // The goals are still open, so an empty limit can only mean a loss. No reviveDecision is set,
    // which lets PreFailed go on to GameOver by itself.
    level->levelData->limit = 0;
    level->CheckWinLose();
    EXPECT_EQ(level->gameStatus(), GameState::PreFailed);
    RunFrames(70);  // a little over 1 s
    EXPECT_TRUE(Shown("FailedWord"));
    EXPECT_EQ(level->gameStatus(), GameState::PreFailed);
    // 70 + 130 = 200 frames are about 3.3 seconds. The word shows after the first second, while
    // the state has to hold at PreFailed until the three seconds are over.
    RunFrames(130);  // past 3 s
    EXPECT_EQ(level->gameStatus(), GameState::GameOver);
    EXPECT_TRUE(Shown("MenuFailed"));
    EXPECT_EQ(lost, 1);
    // OnLose is static and outlives this test, while the counter is a local. The handler is
    // removed so that a later loss cannot call into a dead object; a delegate built from the same
    // object and method identifies it.
    Corvela::LevelManager::OnLose.Remove(engine::Delegate<void()>(&counter, &Counter::Hit));
}

// One real swap spends the last move; the turn's end decides the loss.
TEST_F(LevelStateTest, LossByMovesAfterTheLastSwap) {
    WriteBoardLevel(1, [](json& r) { r["limit"] = 1; });
    StartLevel(1);
    ASSERT_EQ(level->gameStatus(), GameState::Playing);
    engine::Application::SetScreenSize(900, 900);
    auto cameraObject = engine::GameObject::Create("GameCamera");
    auto camera = cameraObject->AddComponent<ui::Camera>();
    camera->orthographicSize_ = 6;
    auto square = [&](int c, int r) { return level->field()->GetSquare(c, r); };
    const auto centre = square(4, 4)->worldPosition();
    // The view is centred on square (4,4), the middle of the 9 x 9 board, before any screen point
    // is computed from the camera.
    cameraObject->transform()->SetPosition(engine::Vector3(centre.x, centre.y, -10));
    // The input gets the same camera that turns squares into screen points below, so that the
    // pointer positions lead back to the intended squares.
    level->GetComponent<Corvela::SwapInput>()->gameCamera = camera;
    // With (c + 2r) % 4 a square differs from its side neighbour by 1 and from the one above or
    // below by 2, modulo 4. No two adjacent pieces share a colour, so nothing matches before the
    // swap.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) square(c, r)->GetItem()->colorableComponent->SetColor((c + 2 * r) % 4);
    // Colour 4 lies outside the pattern's 0 to 3. Moving the piece of (2,6) up to (2,5) completes
    // the row (0,5), (1,5), (2,5). The piece going down has colour (2 + 10) % 4 = 0 and makes no
    // match of its own.
    for (auto [c, r] : {std::pair{0, 5}, {1, 5}, {2, 6}}) square(c, r)->GetItem()->colorableComponent->SetColor(4);
    // Press on (2,6), drag a square up, release.
    const auto from = camera->WorldToScreenPoint(square(2, 6)->worldPosition());
    // Both ends come from the camera, so the direction of the drag is right whichever way the
    // screen's y axis runs.
    const auto to = camera->WorldToScreenPoint(square(2, 5)->worldPosition());
    input::Input::PointerDown(from.x, from.y);
    // The pointer travels half a square, then 60 percent, and is released there with x unchanged.
    // A clearly vertical drag that stops short of the neighbour's centre has to be enough for a
    // swap.
    input::Input::PointerMove(from.x, (from.y + to.y) / 2);
    input::Input::PointerMove(from.x, from.y + (to.y - from.y) * 0.6f);
    input::Input::PointerUp(from.x, from.y + (to.y - from.y) * 0.6f);
    ASSERT_TRUE(RunUntil([&] { return level->levelData->limit == 0; }, 300)) << "the swap costs the last move";
    // Spending the move and losing are waited for separately: the limit reaches 0 with the swap,
    // but the decision comes at the end of the turn, once the board has finished its work.
    ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::PreFailed; }, 600));
    ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::GameOver; }, 400));
    EXPECT_TRUE(Shown("MenuFailed"));
    // The pointer state is static, so it is cleared for the tests that follow.
    input::Input::Reset();
}

// The countdown of the level screen's "Limit" label runs out and asks for the decision.
TEST_F(LevelStateTest, LossByTimeThroughTheCountdown) {
    WriteBoardLevel(1, [](json& r) {
        // A limitType of 1 makes this a time level, and the limit then counts seconds: 2 seconds
        // are about 120 frames, well inside the 400 allowed below.
        r["limitType"] = 1;
        r["limit"] = 2;
    });
    StartLevel(1);
    // The fixture's destructor sets this global pointer to null, so the start of the level is what
    // has to make the level manager's adapter the current one.
    ASSERT_EQ(Corvela::IHudLevel::Current, &Corvela::LevelManagerHudAdapter());
    auto label = engine::GameObject::Create("Limit");
    label->AddComponent<ui::Label>();
    label->AddComponent<Corvela::Counter_>();
    // Only frames run here. The test neither lowers the limit nor calls CheckWinLose, so the loss
    // has to come from the component's own countdown.
    ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::PreFailed; }, 400));
    EXPECT_EQ(level->levelData->limit, 0);
    ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::GameOver; }, 400));
    EXPECT_TRUE(Shown("MenuFailed"));
}

TEST_F(LevelStateTest, LossByTimeAsksTheReviveDecision) {
    WriteBoardLevel(1, [](json& r) {
        r["limitType"] = 1;
        r["limit"] = 30;
    });
    StartLevel(1);
    int decisions = 0;
    // With this callback set, the loss hands over to it and does not go on to GameOver. In the
    // countdown test above it is unset, and a time level ends in GameOver.
    level->reviveDecision = [&] { ++decisions; };
    level->levelData->limit = 0;  // the countdown ran out
    level->moveLoopHooks().checkWinLose();
    // The same 200 frames take a loss by moves to GameOver. Here they must leave the state in
    // PreFailed and ask for the decision once, not once a frame.
    RunFrames(200);
    EXPECT_EQ(decisions, 1);
    EXPECT_EQ(level->gameStatus(), GameState::PreFailed) << "the revive offer decides what follows";
}

// WriteBoardLevel writes a single 9 x 9 board, so a level with two fields is copied from the
// game's content, together with its goal list and the target definitions.
TEST_F(LevelStateTest, TwoFieldLevelSwitchesToTheSecondFieldAndDoesNotWin) {
    namespace fs = std::filesystem;
    const fs::path content = fs::path(testing_support::ContentDir()) / "resources" / "Levels";
    fs::copy_file(content / "Level_11.asset.json", resources.root() / "Levels" / "Level_11.asset.json");
    // copy_file does not create missing directories, so the target folder has to exist before the
    // goal list is copied.
    fs::create_directories(resources.root() / "Levels" / "Targets");
    fs::copy_file(content / "Targets" / "TargetLevel11.asset.json", resources.root() / "Levels" / "Targets" / "TargetLevel11.asset.json");
    // The test's resource folder may already hold this file, and without the overwrite option
    // copy_file fails on an existing destination.
    fs::copy_file(content / "TargetEditorScriptable.asset.json", resources.root() / "Levels" / "TargetEditorScriptable.asset.json",
                  fs::copy_options::overwrite_existing);
    auto cameraObject = engine::GameObject::Create("Main Camera");
    auto camera = cameraObject->AddComponent<ui::Camera>();
    // The offset is set in the beforePlay step, before the banner ends, and is added again to the
    // expected camera position further down.
    StartLevel(11, [&] { level->cameraCenterOffset = engine::Vector3(1, 2, 0); });
    ASSERT_EQ(level->GetLastSubLevel(), 2);
    ASSERT_EQ(level->gameStatus(), GameState::Playing);
    // The first field's goals are done, the level's are not.
    ASSERT_FALSE(level->levelData->TargetCounters.empty());
    // Each counter gets its own copy of the target level before the flag is changed, so the edit
    // stays out of data that others may share. The count is raised to at least 1: with no goal
    // reached, a win cannot hide the switch.
    for (auto& counter : level->levelData->TargetCounters) {
        counter->targetLevel = counter->targetLevel->DeepCopy();
        counter->targetLevel->CanSwithSublevel = true;
        counter->count = std::max(counter->count, 1);
    }
    bool switched = false;
    struct Flag {
        bool* on;
        void Hit() { *on = true; }
    } flag{&switched};
    Corvela::LevelManager::OnSublevelChanged.Add(engine::Delegate<void()>(&flag, &Flag::Hit));
    level->CheckWinLose();
    EXPECT_EQ(level->gameStatus(), GameState::ChangeSubLevel);
    // The sub-level number counts from 1 and the stored index from 0, so 2 and 1 both name
    // fieldBoards[1]. All three change within CheckWinLose, before a frame runs; the return to
    // Playing takes frames.
    EXPECT_EQ(level->currentSubLevel(), 2);
    EXPECT_EQ(level->levelData->currentSublevelIndex, 1);
    EXPECT_EQ(level->field(), level->fieldBoards[1].get());
    ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::Playing; }, 600));
    EXPECT_TRUE(switched);
    // The camera moved over the second field.
    const auto want = level->fieldBoards[1]->transform()->position() + engine::Vector3(1, 2, 0);
    EXPECT_NEAR(cameraObject->transform()->position().x, want.x, 1e-3f);
    EXPECT_NEAR(cameraObject->transform()->position().y, want.y, 1e-3f);
    EXPECT_FLOAT_EQ(camera->orthographicSize_, level->cameraFieldSize);
    // Assigning ChangeSubLevel on the last field does nothing.
    level->SetGameStatus(GameState::ChangeSubLevel);
    // With no field left to switch to, no sequence starts that could lead back to Playing. The
    // state therefore stays at the assigned value however long the frames run.
    RunFrames(120);
    EXPECT_EQ(level->currentSubLevel(), 2);
    EXPECT_EQ(level->gameStatus(), GameState::ChangeSubLevel);
    Corvela::LevelManager::OnSublevelChanged.Remove(engine::Delegate<void()>(&flag, &Flag::Hit));
}

// The entry action of Win raises OnMenuComplete first and OnWin last; a handler
// of the first that assigns Map must not cut the rest of Win short.
TEST_F(LevelStateTest, NestedAssignmentRunsAfterTheCurrentEntryAction) {
    WriteBoardLevel(1);
    StartLevel(1);
    struct Order {
        Corvela::LevelManager* level;
        std::vector<std::string> seen;
        // Assigns Map from inside the entry action of Win and then reads the state back. It must
        // still be Win, because the nested assignment waits until the running entry action has
        // ended.
        void MenuComplete() {
            seen.push_back("MenuComplete");
            level->SetGameStatus(GameState::Map);
            seen.push_back(level->gameStatus() == GameState::Win ? "still Win" : "changed");
        }
        void Win() { seen.push_back("Win"); }
        void MapState() { seen.push_back("Map"); }
    } order{level, {}};
    using D = engine::Delegate<void()>;
    Corvela::LevelManager::OnMenuComplete.Add(D(&order, &Order::MenuComplete));
    Corvela::LevelManager::OnWin.Add(D(&order, &Order::Win));
    Corvela::LevelManager::OnMapState.Add(D(&order, &Order::MapState));
    // This one call runs both entry actions, Win and then the waiting Map, and no frame is needed
    // in between. The recorded order is MenuComplete, still Win, Win, Map.
    level->SetGameStatus(GameState::Win);
    // The handlers point at a local object while the events are static, so they are taken off
    // before the test ends.
    Corvela::LevelManager::OnMenuComplete.Remove(D(&order, &Order::MenuComplete));
    Corvela::LevelManager::OnWin.Remove(D(&order, &Order::Win));
    Corvela::LevelManager::OnMapState.Remove(D(&order, &Order::MapState));
    EXPECT_EQ(order.seen, (std::vector<std::string>{"MenuComplete", "still Win", "Win", "Map"}));
    EXPECT_TRUE(Shown("MenuComplete"));
    EXPECT_EQ(level->gameStatus(), GameState::Map);
}

TEST_F(LevelStateTest, AutomaticPlayLogsTheResult) {
    WriteBoardLevel(1, [](json& r) { r["limit"] = 3; });
    StartLevel(1);
    level->debugSettings->AI = true;
    level->levelData->limit = 0;
    level->CheckWinLose();
    level->debugSettings->AI = false;
    const auto lines = log.Lines();
    // The message is compared as a whole, including the two spaces after "lose". Score and stars
    // are 0 because no move was made, and the rest is the limit of 0 set above.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l.message == "lose  score 0 stars 0 moves/time rest 0"; }));
}

// One boost with the limit before and after it. The amount follows the level's limit type, not the
// boost: a moves level gains 5 (3 to 8) and a time level 30 (40 to 70), even when the boost is
// ExtraMoves.
struct BoostCase {
    const char* name;
    LIMIT type;
    Corvela::BoostType boost;
    int before, after;
};

TEST_F(LevelStateTest, ExtraMovesAndExtraTimeAddToTheLimitAndAreSpentAtOnce) {
    const BoostCase cases[] = {
        {"extra moves on a moves level", LIMIT::MOVES, Corvela::BoostType::ExtraMoves, 3, 8},
        {"extra time on a time level", LIMIT::TIME, Corvela::BoostType::ExtraTime, 40, 70},
        {"extra moves on a time level", LIMIT::TIME, Corvela::BoostType::ExtraMoves, 40, 70},
    };
    WriteBoardLevel(1);
    StartLevel(1);
    std::vector<Corvela::BoostType> spent;
    level->spendBoost = [&](Corvela::BoostType t) { spent.push_back(t); };
    // Builds an icon with a hidden child "Lock". The child is attached before BoostIcon is added,
    // so it is there from the component's first call on.
    auto icon = [&](Corvela::BoostType t) {
        auto object = engine::GameObject::Create("Boost");
        auto lock = engine::GameObject::Create("Lock");
        lock->transform()->SetParent(object->transform());
        lock->SetActive(false);
        auto b = object->AddComponent<Corvela::BoostIcon>();
        b->type = t;
        return b;
    };
    auto bomb = icon(Corvela::BoostType::Bomb);
    level->InGameBoosts = {bomb, icon(Corvela::BoostType::ExtraMoves), icon(Corvela::BoostType::ExtraTime)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spent.clear();
        level->levelData->limitType = c.type;
        level->levelData->limit = c.before;
        // The icon activated here is a new one that is not in InGameBoosts, so the effect has to
        // follow from its type. It clears itself in the same call, which leaves the bomb in the
        // list unlocked.
        level->SetActivatedBoost(icon(c.boost).get());
        EXPECT_EQ(level->levelData->limit, c.after);
        EXPECT_EQ(spent, std::vector<Corvela::BoostType>{c.boost});
        EXPECT_EQ(level->ActivatedBoost(), nullptr) << "no boost waits afterwards";
        EXPECT_FALSE(bomb->IsLocked());
    }
    // A boost that waits for its piece locks the others; clearing it during play spends it.
    level->SetActivatedBoost(bomb.get());
    EXPECT_EQ(level->ActivatedBoost(), bomb.get());
    EXPECT_FALSE(bomb->IsLocked());
    EXPECT_TRUE(level->InGameBoosts[1]->IsLocked());
    spent.clear();
    // Passing null while the bomb waits counts as its use: it is reported to spendBoost and the
    // locks on the other icons come off.
    level->SetActivatedBoost(nullptr);
    EXPECT_EQ(spent, std::vector<Corvela::BoostType>{Corvela::BoostType::Bomb});
    EXPECT_FALSE(level->InGameBoosts[1]->IsLocked());
}

}  // namespace

namespace {

using match3_test::LevelStateTest;
using Corvela::GameState;
using match3_test::json;

TEST_F(LevelStateTest, StarsRiseWithTheScoreAndNeverFall) {
    WriteBoardLevel(1);
    StartLevel(1);
    level->levelData->star1 = 100;
    level->levelData->star2 = 300;
    level->levelData->star3 = 500;
    // Score and expected stars, in an order that matters. The thresholds are inclusive (100 gives
    // one star, 499 still two, 500 three), and the last step drops the score to 10, where the
    // three stars must stay.
    const std::pair<int, int> steps[] = {{50, 0}, {100, 1}, {499, 2}, {500, 3}, {10, 3}};
    for (const auto& [score, stars] : steps) {
        Corvela::LevelManager::Score = score;
        level->moveLoopHooks().checkStars();
        EXPECT_EQ(level->stars, stars) << "score " << score;
    }
}

TEST_F(LevelStateTest, ANewLevelRemovesTheBoardsOfTheLastOne) {
    WriteBoardLevel(1);
    StartLevel(1);
    // The old board is remembered before the restart, because fieldBoards holds the new board
    // afterwards.
    auto old = level->fieldBoards.front()->gameObject();
    // OpenLevel still holds 1 from StartLevel, so the same level is loaded again. A list size of 1
    // then shows that the old board was replaced and not added to.
    level->SetGameStatus(GameState::PrepareGame);
    // One frame is given for the removal of the old objects to take effect.
    RunFrames(1);
    EXPECT_TRUE(old->destroyed());
    ASSERT_EQ(level->fieldBoards.size(), 1u);
    EXPECT_NE(level->fieldBoards.front()->gameObject(), old);
    EXPECT_EQ(Corvela::CrosssceneData::passLevelCounter, 2);
}

TEST_F(LevelStateTest, DebugKeysWinLoseAndPrint) {
    WriteBoardLevel(1);
    StartLevel(1);
    level->debugSettings->Win = "w";
    level->debugSettings->Lose = "l";
    level->debugSettings->Print = "p";
    std::string down;
    // The key test reads the variable by reference, so assigning "down" chooses the key held in
    // the next frame. Each key is held for a single frame.
    level->keyDown = [&](const std::string& key) { return key == down; };
    engine::PlayerPrefs::SetInt("OpenLevel", 1);
    down = "p";
    RunFrames(1);
    const auto lines = log.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l.message == "[PellorinSDK] Current Level:1"; }));
    down = "l";
    RunFrames(1);
    // The lose key brings the limit to 1, not 0, so the win key that follows still meets a level
    // with a limit left.
    EXPECT_EQ(level->levelData->limit, 1);
    down = "w";
    RunFrames(1);
    down.clear();
    EXPECT_EQ(level->gameStatus(), GameState::PreWinAnimations);
    // No swap was made in this test, yet a win by key has to come with at least one star.
    EXPECT_GE(level->stars, 1);
    level->debugSettings->Win.clear();
    level->debugSettings->Lose.clear();
    level->debugSettings->Print.clear();
}

TEST_F(LevelStateTest, MissingSceneObjectsAreSkippedWithOneWarningEach) {
    WriteBoardLevel(1);
    StartLevel(1);
    // The object is removed at once and not at the end of a frame, because the assignments below
    // follow without a frame in between.
    engine::Object::DestroyImmediate(Corvela::FindSceneObject("MenuFailed"));
    level->SetGameStatus(GameState::GameOver);
    // The second assignment gives the missing panel another chance to be reported; the count must
    // still be 1.
    level->SetGameStatus(GameState::GameOver);
    int warnings = 0;
    for (const auto& w : log.Warnings())
        if (w.find("\"MenuFailed\"") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

}  // namespace

namespace {

using match3_test::LevelStateTest;

TEST_F(LevelStateTest, ScorePopupShowsTheValueInItsColourAndGoes) {
    // The prefab names its component as "ui.Label", so the types are registered before it is
    // loaded.
    ui::RegisterTypes();
    resources.WriteText("Test/Popup.prefab.json",
                        R"({"name": "Popup", "components": [], "children": [{"name": "Text", "components": [{"$type": "ui.Label"}]}]})");
    WriteBoardLevel(1);
    StartLevel(1);
    Panel("CanvasScore");
    level->popupScore = Corvela::Match3Resources::LoadPrefab("Test/Popup");
    ASSERT_TRUE(level->popupScore);
    // There is one colour, pure red, at index 0. Index 3, used below, is past the end of the list
    // and must not be read.
    level->scoresColors = {engine::Color{1, 0, 0, 1}};
    level->ShowPopupScore(30, engine::Vector3(1, 2, 0), 0);
    EXPECT_EQ(Corvela::FindSceneObject("Popup(Clone)"), nullptr) << "nothing while popups are off";
    level->showPopupScores = true;
    level->ShowPopupScore(30, engine::Vector3(1, 2, 0), 0);
    level->ShowPopupScore(40, engine::Vector3(1, 2, 0), 3);  // no colour of that index: the label keeps its own
    std::vector<std::shared_ptr<ui::Label>> labels;
    // Panel creates the canvas inactive, so the labels under it are looked up with inactive
    // objects included.
    for (engine::Transform* child : Corvela::FindSceneObject("CanvasScore")->transform()->children())
        labels.push_back(child->owner()->GetComponentInChildren<ui::Label>(true));
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->text(), "30");
    // The green channel tells the two apart: the red from the list has 0, while the label's own
    // colour keeps 1.
    EXPECT_FLOAT_EQ(labels[0]->color().g, 0.0f);
    EXPECT_EQ(labels[1]->text(), "40");
    EXPECT_FLOAT_EQ(labels[1]->color().g, 1.0f);
    RunFrames(30);  // half a second
    EXPECT_EQ(Corvela::FindSceneObject("CanvasScore")->transform()->childCount(), 0);
}

}  // namespace
