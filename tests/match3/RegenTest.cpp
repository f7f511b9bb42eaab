/*
 * Checks what happens when a board in play has no move left: the pieces are recoloured in place up
 * to three times and the fourth time loses the level, while a moves level whose field forbids
 * regeneration fails at once. Some tests call the level's routines directly; others let the search
 * component discover the lack of moves. Most of the progress shows in gameStatus, so the tests run
 * frames until it changes. The idle nudges that show the falling directions are tested here too,
 * two of them on a small board of their own without the search component.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "match3/AI.h"
#include "match3/CombineManager.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/Match3Fixture.h"

using namespace Corvela;
using namespace match3_test;

namespace {

// A 7 x 7 moves level in play with the search component beside it.
class RegenTest : public Match3Test {
protected:
    // `edit` changes the level's record before the board is built from it; this is how a test
    // forbids regeneration or sets a time limit.
    void Start(const std::function<void(json&)>& edit = nullptr) {
        Build(std::vector<std::string>(7, "......."), edit, 6);
        ASSERT_TRUE(RunUntil([&] { return level->field()->firstFillDone; }, 300));
        // Lets the match search of the opening fill end first, so that it does not work on the
        // board a test is about to paint.
        ASSERT_TRUE(RunUntil([&] { return !level->findMatchesStarted; }, 300));
        ai = engine::GameObject::Create("AI")->AddComponent<AI>().get();
        level->SetGameStatus(GameState::Playing);
        // Records the slot names, so a test can count the sounds.
        level->moveLoopHooks().playSound = [this](const std::string& slot) { sounds.push_back(slot); };
    }
    // No swap of this board makes a line or a 2 x 2 square.
    void PaintWithoutMoves() {
        // Equal colours lie four apart in a row and two apart in a column, and the piece between
        // two equal ones has no third of their colour beside it.
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 7; ++c) Paint(c, r, (c + 2 * r) % 4);
    }
    void Paint(int col, int row, int colour) { At(col, row)->GetItem()->colorableComponent->SetColor(colour); }
    // Pointers in the order of the squares: equal lists before and after mean that no piece was
    // replaced or changed its square.
    [[nodiscard]] std::vector<Item*> Pieces() const {
        std::vector<Item*> out;
        for (Square* s : level->field()->squaresArray) out.push_back(s->GetItem());
        return out;
    }
    // Needs both searches to come up empty: the level's own for groups and the component's for 2 x
    // 2 squares. It can be used only after Start has made the component.
    [[nodiscard]] bool NoGroups() { return level->combineManager().GetCombines(*level->field(), ItemsTypes::NONE).empty() && !ai->GetMarmaladeCombines(); }

    AI* ai = nullptr;
    std::vector<std::string> sounds;
};

TEST_F(RegenTest, EachRegenerationRecoloursInPlaceAndTheFourthLoses) {
    Start();
    auto notice = engine::GameObject::Create("NoMoreMatches");
    notice->SetActive(false);
    level->NoMoreMatches = notice;
    // The size at rest, which each regeneration must bring back after shrinking the pieces to
    // nothing.
    const engine::Vector3 size = At(0, 0)->GetItem()->transform()->localScale();
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // The regeneration before left other colours, so the dead board is painted anew on each
        // pass.
        PaintWithoutMoves();
        const auto before = Pieces();
        level->NoMatches();
        EXPECT_EQ(level->gameStatus(), GameState::RegenLevel);
        EXPECT_TRUE(level->dragBlocked);
        EXPECT_TRUE(notice->activeSelf());
        EXPECT_TRUE(RunUntil([&] { return At(3, 3)->GetItem()->transform()->localScale() == engine::Vector3::zero(); }, 120))
            << "hidden while recoloured";
        ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::Playing; }, 200));
        EXPECT_FALSE(level->dragBlocked);
        EXPECT_EQ(level->NoMoreMatchesCount(), n);
        EXPECT_EQ(Pieces(), before) << "no piece is destroyed or moved";
        EXPECT_TRUE(NoGroups());
        // Play is already on again here; the extra frames let the pieces grow back to full size.
        RunFrames(20);
        EXPECT_EQ(At(3, 3)->GetItem()->transform()->localScale(), size);
        // Hidden by hand, so that the next pass proves the notice is shown again.
        notice->SetActive(false);
    }
    // Read before the fourth call, so it covers the three regenerations, one sound for each.
    EXPECT_EQ(sounds, (std::vector<std::string>(3, "noMatch")));
    PaintWithoutMoves();
    const auto before = Pieces();
    level->NoMatches();
    ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::GameOver; }, 100));
    EXPECT_EQ(level->NoMoreMatchesCount(), 4);
    // One more second, to show that no late regeneration brings the level back into play.
    RunFrames(60);
    EXPECT_EQ(level->gameStatus(), GameState::GameOver);
    EXPECT_EQ(Pieces(), before) << "the fourth time nothing is recoloured";
}

TEST_F(RegenTest, RecolouringRepeatsUntilNoGroupOrSquareIsLeft) {
    Start();
    PaintWithoutMoves();
    for (int c : {0, 1, 2}) Paint(c, 6, 5);                               // a line
    for (auto [c, r] : {std::pair{4, 1}, {5, 1}, {4, 2}, {5, 2}}) Paint(c, r, 4);  // a 2 x 2 square
    const auto before = Pieces();
    // The routine runs up to its first wait inside StartCoroutine, so onlyFalling is already set
    // on the next line. It is cleared at the end and so tells when the recolouring is over.
    level->StartCoroutine(level->RegenMatches(true));
    EXPECT_TRUE(level->onlyFalling);
    ASSERT_TRUE(RunUntil([&] { return !level->onlyFalling; }, 200));
    EXPECT_EQ(Pieces(), before);
    EXPECT_TRUE(NoGroups());
    EXPECT_EQ(level->gameStatus(), GameState::Playing);
}

TEST_F(RegenTest, TheSearchRegeneratesABoardWithoutMoves) {
    Start();
    // The automatic play has no move to make either: without a regeneration it would wait for ever.
    for (const bool autoplay : {false, true}) {
        SCOPED_TRACE(autoplay);
        auto settings = std::make_shared<DebugSettings>();
        settings->AI = autoplay;
        ai->_debugSettings = settings;
        // The count carries over between the passes, 0 to 1 and then 1 to 2, which stays below the
        // fourth that would lose the level.
        const int before = level->NoMoreMatchesCount();
        PaintWithoutMoves();
        ai->CheckPossibleCombines();
        // RegenLevel has to be seen first: the status is still Playing right after the call, so
        // waiting for Playing alone would succeed at once.
        ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::RegenLevel; }, 120));
        ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::Playing; }, 200));
        EXPECT_EQ(level->NoMoreMatchesCount(), before + 1);
        EXPECT_TRUE(NoGroups());
    }
}

TEST_F(RegenTest, ABoardWithAColourBombIsNotRegenerated) {
    Start();
    PaintWithoutMoves();
    Square* s = At(3, 3);
    Item* old = s->GetItem();
    // Square and piece are parted on both sides before the piece is destroyed and the bomb takes
    // its place.
    s->SetItem(nullptr);
    old->square = nullptr;
    old->DestroyBehaviour();
    s->SetItem(s->GenItem(false, ItemsTypes::MULTICOLOR, 0, nullptr));
    At(3, 4)->canMoveOut = false;  // its first neighbour is held: not even the bomb makes a hint
    ai->CheckPossibleCombines();
    // The test above allows 120 frames for a regeneration to begin, so 200 without one show that
    // the bomb prevents it.
    RunFrames(200);
    EXPECT_EQ(level->NoMoreMatchesCount(), 0);
    EXPECT_EQ(level->gameStatus(), GameState::Playing);
}

TEST_F(RegenTest, IdleDirectionsShowOnlyOnABoardWithSeveral) {
    Start();
    // With one direction for the whole board there is nothing to show, and the routine ends within
    // its first step.
    const engine::RoutineHandle uniform = level->StartCoroutine(level->IdleItemsDirection());
    EXPECT_FALSE(uniform.running()) << "every square falls down";
}

TEST_F(RegenTest, IdleDirectionsNudgeThePiecesEveryFewSeconds) {
    // The right column pushes upward in its first three rows while the left one falls down, so the
    // board has two directions.
    Build({"EE^", "..^", "..^", "..e"}, nullptr, 6);
    ASSERT_TRUE(RunUntil([&] { return level->field()->firstFillDone && !level->findMatchesStarted; }, 300));
    RunFrames(30);
    level->SetGameStatus(GameState::Playing);
    const engine::RoutineHandle idle = level->StartCoroutine(level->IdleItemsDirection());
    EXPECT_TRUE(idle.running());
    Item* up = At(2, 1)->GetItem();
    Item* down = At(0, 1)->GetItem();
    ASSERT_TRUE(up && down);
    const float upRest = up->transform()->localPosition().y, downRest = down->transform()->localPosition().y;
    // The extremes are tracked because a nudge goes out and comes back; the position after the
    // last frame could be the resting one again.
    float upMost = upRest, downMost = downRest;
    for (int i = 0; i < 300; ++i) {
        RunFrames(1);
        upMost = std::max(upMost, up->transform()->localPosition().y);
        downMost = std::min(downMost, down->transform()->localPosition().y);
    }
    EXPECT_GT(upMost, upRest + 0.02f) << "a piece on an upward square is pushed up";
    EXPECT_LT(downMost, downRest - 0.02f) << "and one on a downward square down";
    EXPECT_TRUE(idle.running());
}

TEST_F(RegenTest, ANudgeStoppedHalfWayOrStartedTwiceEndsOnTheSquare) {
    Build({"EE^", "..^", "..^", "..e"}, nullptr, 6);
    ASSERT_TRUE(RunUntil([&] { return level->field()->firstFillDone && !level->findMatchesStarted; }, 300));
    RunFrames(30);
    level->SetGameStatus(GameState::Playing);
    Item* piece = At(2, 1)->GetItem();
    ASSERT_TRUE(piece);
    // Taken from the square, not the piece, so it stays right however far the piece is out.
    const engine::Vector3 home = At(2, 1)->worldPosition();
    auto onSquare = [&] {
        const engine::Vector3 p = piece->transform()->position();
        return std::abs(p.x - home.x) < 0.001f && std::abs(p.y - home.y) < 0.001f;
    };
    ASSERT_TRUE(onSquare());
    // A swap elsewhere blocks input while the piece is half-way out.
    piece->DirectionAnimation(nullptr);
    RunFrames(8);
    EXPECT_FALSE(onSquare()) << "the nudge is under way";
    level->dragBlocked = true;
    // Blocked input must cut the nudge short and put the piece back, and three frames are enough
    // for that.
    RunFrames(3);
    EXPECT_TRUE(onSquare());
    level->dragBlocked = false;
    // A second nudge starting while the first is out.
    piece->DirectionAnimation(nullptr);
    RunFrames(8);
    // Starts while the piece is displaced. If the second nudge took that place for its home, the
    // piece would come to rest beside its square.
    piece->DirectionAnimation(nullptr);
    RunFrames(60);
    EXPECT_TRUE(onSquare());
}

struct NoRegenCase {
    const char* name;
    bool timeLevel;
    bool stripedPiece;
    GameState expected;
};

// GoogleTest finds this through the type's namespace when it prints a parameter. Without it the
// raw bytes would be printed, among them a pointer that can differ from run to run.
void PrintTo(const NoRegenCase& c, std::ostream* out) { *out << c.name; }

class NoRegenTest : public RegenTest, public ::testing::WithParamInterface<NoRegenCase> {};

// Mended: a field that may not regenerate no longer waits for ever for a move that cannot be made.
TEST_P(NoRegenTest, NoRegenMovesLevelWithoutMovesIsLostInsteadOfStuck) {
    const NoRegenCase& c = GetParam();
    Start([&](json& record) {
        record["fields"][0]["noRegenLevel"] = true;
        if (c.timeLevel) record["limitType"] = 1;
    });
    PaintWithoutMoves();
    if (c.stripedPiece) {
        Square* s = At(3, 3);
        Item* old = s->GetItem();
        s->SetItem(nullptr);
        old->square = nullptr;
        old->DestroyBehaviour();
        s->SetItem(s->GenItem(false, ItemsTypes::VERTICAL_STRIPED, 0, nullptr));
    }
    ai->CheckPossibleCombines();
    // A fixed wait, since two of the three cases expect the status to stay as it is.
    RunFrames(150);
    EXPECT_EQ(level->gameStatus(), c.expected);
    // A loss without regeneration does not count as one.
    EXPECT_EQ(level->NoMoreMatchesCount(), 0);
}

// The striped piece makes no hint on its own, yet it is enough to keep the moves level going. The
// names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NoRegenTest,
                         ::testing::Values(NoRegenCase{"MovesLevel", false, false, GameState::PreFailed},
                                           NoRegenCase{"TimeLevelRunsOutOnItsOwn", true, false, GameState::Playing},
                                           NoRegenCase{"SpecialPieceCanStillBeSwapped", false, true, GameState::Playing}),
                         [](const ::testing::TestParamInfo<NoRegenCase>& info) { return std::string(info.param.name); });

// Mended: a moves level lost for want of moves fails as any lost level does,
// with the failure banner and then the revive offer, not straight to the failed menu.
TEST_F(RegenTest, NoRegenMovesLevelWithoutMovesShowsTheBannerAndOffersTheRevive) {
    Start([](json& record) { record["fields"][0]["noRegenLevel"] = true; });
    auto banner = engine::GameObject::Create("FailedWord");
    banner->SetActive(false);
    int offers = 0;
    // Only counts the offer and answers nothing, so the level has to stay in PreFailed until the
    // end of the test.
    level->reviveDecision = [&] { ++offers; };
    PaintWithoutMoves();
    ai->CheckPossibleCombines();
    // Stops at the first frame with another status, so the checks below see the moment of failure,
    // before the banner and the offer.
    ASSERT_TRUE(RunUntil([&] { return level->gameStatus() != GameState::Playing; }, 300));
    EXPECT_EQ(level->gameStatus(), GameState::PreFailed);
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_EQ(offers, 0);
    // Four seconds cover the banner and the decision, and leave time for a second offer to show up
    // if one were made.
    RunFrames(4 * 60);
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(level->gameStatus(), GameState::PreFailed) << "the offer decides what comes next";
}

}  // namespace
