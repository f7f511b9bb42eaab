#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "match3/CombineManager.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/Match3Fixture.h"

using namespace Corvela;
using namespace match3_test;

namespace {

class FallingTest : public Match3Test {
protected:
    // Takes a piece off the board as the destruction road does.
    void Remove(int col, int row) {
        Square* s = At(col, row);
        Item* piece = s->GetItem();
        ASSERT_TRUE(piece) << col << "," << row;
        s->SetItem(nullptr);
        piece->DestroyBehaviour();
    }

    // Checked after every frame: a square holds at most one piece and that
    // piece names it; no piece sits in two squares; no piece falls for ever.
    void CheckBoard() {
        std::map<Item*, int> holders;
        for (Square* s : level->field()->squaresArray) {
            Item* piece = s->GetItem();
            if (!piece) continue;
            ++holders[piece];
            EXPECT_EQ(piece->square, s) << s->name();
            EXPECT_TRUE(piece->gameObject()->activeSelf()) << s->name();
        }
        for (auto& [piece, count] : holders) EXPECT_EQ(count, 1) << piece->name();
        for (auto& marker : pool->pooledObjects) {
            auto piece = marker->GetComponent<Item>();
            if (!piece || !piece->gameObject()->activeSelf()) continue;
            int& frames = fallingFrames[piece.get()];
            frames = piece->falling ? frames + 1 : 0;
            EXPECT_LT(frames, 300) << piece->name() << " is still falling at (" << piece->transform()->position().x << ", "
                                   << piece->transform()->position().y << ") for " << (piece->square ? piece->square->name() : "no square")
                                   << " fallingID " << piece->fallingID << " needFall " << piece->needFall;
        }
    }

    // Every open square holds a piece at rest on it.
    [[nodiscard]] bool Settled() const {
        for (Square* s : level->field()->squaresArray) {
            if (!s->IsFree()) continue;
            Item* piece = s->GetItem();
            if (!piece || piece->falling || piece->needFall) return false;
            const auto p = piece->transform()->position(), q = s->worldPosition();
            if (std::abs(p.x - q.x) > 0.01f || std::abs(p.y - q.y) > 0.01f) return false;
        }
        for (auto& marker : pool->pooledObjects) {
            auto piece = marker->GetComponent<Item>();
            if (piece && piece->gameObject()->activeSelf() && (piece->falling || piece->needFall)) return false;
        }
        return true;
    }

    bool SettleChecked(int maxFrames = 900) {
        for (int i = 0; i < maxFrames; ++i) {
            if (Settled()) return true;
            RunFrames(1);
            CheckBoard();
            if (HasFailure()) return false;
        }
        return Settled();
    }

    int ActivePieces() const {
        int n = 0;
        for (auto& marker : pool->pooledObjects)
            if (marker->GetComponent<Item>() && marker->gameObject()->activeSelf()) ++n;
        return n;
    }

    std::map<Item*, int> fallingFrames;
};

TEST_F(FallingTest, BoardsRefillAndSettleUnderEveryGravity) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::pair<int, int>> removed;
        std::vector<std::pair<Vector2Int, Vector2Int>> teleports;
    };
    std::vector<std::string> full(9, ".........");
    full[0] = "EEEEEEEEE";
    std::vector<std::pair<int, int>> column;
    for (int r = 0; r < 9; ++r) column.push_back({4, r});
    const Case cases[] = {
        {"a whole column", full, column, {}},
        {"through a far teleport", {"EE", "..", "##", "##", "##", "..", ".."}, {{0, 5}, {0, 6}, {1, 6}}, {{{0, 1}, {0, 5}}, {{1, 1}, {1, 5}}}},
        {"upwards", {"^^^", "^^^", "^^^", "eee"}, {{1, 0}, {1, 1}, {2, 0}}, {}},
        {"to the left", {"<<<l", "<<<l", "<<<l"}, {{0, 1}, {1, 1}, {0, 2}}, {}},
        {"to the right", {"r>>>", "r>>>"}, {{3, 0}, {3, 1}, {2, 1}}, {}},
        {"diagonally past blocks", {"EEEEE", ".S.S.", "....."}, {{1, 2}, {3, 2}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (level) engine::Object::DestroyImmediate(level->gameObject());
        if (pool) engine::Object::DestroyImmediate(pool->gameObject());
        level = nullptr;
        pool = nullptr;
        fallingFrames.clear();
        Build(c.rows, [&](json& record) {
            const int cols = static_cast<int>(c.rows.front().size());
            for (auto [from, to] : c.teleports)
                record["fields"][0]["levelSquares"][from.y * cols + from.x]["teleportCoordinatesLinked"] = {to.x, to.y};
        });
        ASSERT_TRUE(SettleChecked()) << "the first fill does not settle";
        const int before = ActivePieces();
        for (auto [col, row] : c.removed) Remove(col, row);
        ASSERT_TRUE(SettleChecked());
        EXPECT_EQ(ActivePieces(), before);  // every piece taken off was replaced, none doubled
        EXPECT_FALSE(log.HasErrorsOrExceptions()) << log.Errors().front();
    }
}

TEST_F(FallingTest, FarTeleportExitMakesPiecesReappearBehindIt) {
    Build({"E", ".", "#", "#", "#", ".", "."}, [](json& record) {
        record["fields"][0]["levelSquares"][1]["teleportCoordinatesLinked"] = {0, 5};
    });
    ASSERT_TRUE(SettleChecked());
    Remove(0, 6);
    Remove(0, 5);
    // The first piece through the gate is put one square behind the exit and drops in from there.
    bool sawReappearance = false;
    for (int i = 0; i < 300 && !sawReappearance; ++i) {
        RunFrames(1);
        Item* arriving = At(0, 5)->GetItem();
        if (arriving && arriving->justCreatedItem()) {
            const float y = arriving->transform()->position().y;
            sawReappearance = y > At(0, 5)->worldPosition().y + 0.3f && y < At(0, 1)->worldPosition().y - 0.3f;
        }
    }
    EXPECT_TRUE(sawReappearance);
    ASSERT_TRUE(SettleChecked());
    EXPECT_GT(At(0, 1)->teleport->effectsPlayed, 0);
}

TEST_F(FallingTest, BlockerFreezesAFallThatGoesOnWithoutAJump) {
    std::vector<std::string> rows(7, ".....");
    rows[0] = "EEEEE";
    Build(rows);
    ASSERT_TRUE(SettleChecked());
    Remove(2, 6);
    Remove(2, 5);
    RunFrames(6);
    Item* moving = nullptr;
    for (int r = 0; r < 7 && !moving; ++r)
        if (Item* p = At(2, r)->GetItem(); p && p->falling) moving = p;
    ASSERT_TRUE(moving);
    auto blockerObject = engine::GameObject::Create("stripe effect");
    blockerObject->AddComponent<GameBlocker>();
    RunFrames(1);
    ASSERT_TRUE(level->StopFall());
    const auto frozen = moving->transform()->position();
    RunFrames(30);
    EXPECT_FLOAT_EQ(moving->transform()->position().y, frozen.y);
    engine::Object::Destroy(blockerObject);
    RunFrames(2);
    EXPECT_FALSE(level->StopFall());
    const float step = frozen.y - moving->transform()->position().y;
    EXPECT_GT(step, 0.0f);
    EXPECT_LT(step, 0.2f);  // it picks up from where it stopped, slowly again
    EXPECT_TRUE(SettleChecked());
}

// A piece just made above an enter square hands itself to a lower square
// while it is still dropping in (no fall of its own starts for it then): its
// running fall takes it on to that square instead of leaving it for ever
// waiting to fall where it landed.
TEST_F(FallingTest, AFreshPieceThatClaimsALowerSquareWhileDroppingInGoesOnToIt) {
    Build({"E", ".", "."});
    ASSERT_TRUE(SettleChecked());
    Remove(0, 2);
    Remove(0, 1);
    Remove(0, 0);
    Item* fresh = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (fresh = At(0, 0)->GetItem()) && fresh->falling && fresh->justCreatedItem(); }, 60));
    // Whatever hands it over, it is the one piece meant for the bottom square now.
    for (int r : {1, 2})
        if (Item* other = At(0, r)->GetItem(); other && other != fresh) {
            At(0, r)->SetItem(nullptr);
            other->square = nullptr;
            other->DestroyBehaviour();
        }
    fresh->ReplaceCurrentSquareToFalling(At(0, 2));
    EXPECT_TRUE(fresh->needFall);
    ASSERT_TRUE(SettleChecked());
    EXPECT_EQ(At(0, 2)->GetItem(), fresh);
    const auto p = fresh->transform()->position(), q = At(0, 2)->worldPosition();
    EXPECT_NEAR(p.y, q.y, 0.01f);
}

// The same seed and the same moves give the same board, frame for frame:
// the refill colours and the frames it takes to settle.
TEST_F(FallingTest, OneSeedGivesTheSameRefill) {
    auto play = [&] {
        if (level) engine::Object::DestroyImmediate(level->gameObject());
        if (pool) engine::Object::DestroyImmediate(pool->gameObject());
        level = nullptr;
        pool = nullptr;
        fallingFrames.clear();
        engine::Random::InitState(4242);
        Build({"EEEE", "....", ".S..", "...."});
        EXPECT_TRUE(SettleChecked());
        for (int r = 0; r < 4; ++r) Remove(2, r);
        int frames = 0;
        while (!Settled() && frames < 900) {
            RunFrames(1);
            ++frames;
        }
        std::vector<int> out{frames};
        for (Square* s : level->field()->squaresArray) out.push_back(s->GetItem() ? s->GetItem()->color() : -1);
        return out;
    };
    const auto first = play();
    EXPECT_EQ(play(), first);
}

TEST_F(FallingTest, PiecesThatDropFarLandWithTheDropSound) {
    Build({"EE", "..", ".."});
    ASSERT_TRUE(SettleChecked());
    std::vector<std::string> played;
    level->services.playSound = [&](std::string_view slot, bool) { played.emplace_back(slot); };
    Remove(0, 2);
    ASSERT_TRUE(SettleChecked());
    EXPECT_GE(std::count(played.begin(), played.end(), "drop"), 1);
    EXPECT_EQ(std::count(played.begin(), played.end(), "appearStipedColorBomb"), 0);
}

// Mended: a line made by a piece landing on jelly reaches the goals' square
// check (which spreads the jelly); it used to be destroyed without it.
TEST_F(FallingTest, ALandingMatchOnJellyReachesTheGoalsSquareCheck) {
    Build({"EEE", "...", "J.."}, nullptr, 5);
    ASSERT_TRUE(SettleChecked());
    // Only the landing's own match search and destruction, so no board pass finds the line first.
    level->services.matchesAround = [&](Item& piece) {
        std::vector<MatchGroup> out;
        for (Combine& g : level->combineManager().GetMatchesAround(piece)) out.push_back(MatchGroup{g.items, g.nextType});
        return out;
    };
    level->services.destroyItem = [](Item& piece, bool showScore, bool particles, Item* exploded, bool effect) {
        piece.DestroyItem(showScore, particles, exploded, effect);
    };
    std::vector<std::vector<Square*>> checked;
    level->moveLoopHooks().checkSquares = [&](const std::vector<Square*>& squares) { checked.push_back(squares); };
    // Colour 4 lands on the jelly square next to two more of it.
    const int colours[3][3] = {{0, 1, 2}, {4, 3, 0}, {1, 4, 4}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) At(c, r)->GetItem()->colorableComponent->SetColor(colours[r][c]);
    level->SetGameStatus(GameState::Playing);
    RunFrames(1);
    Remove(0, 2);
    ASSERT_TRUE(SettleChecked());
    RunFrames(30);
    const auto landed = std::find_if(checked.begin(), checked.end(), [&](const std::vector<Square*>& squares) {
        return std::find(squares.begin(), squares.end(), At(0, 2)) != squares.end() &&
               std::find(squares.begin(), squares.end(), At(2, 2)) != squares.end();
    });
    EXPECT_NE(landed, checked.end()) << checked.size() << " square checks, none with the landed line";
}

// A blocker that goes while another level controller is current no longer
// holds up the controller it was added to.
TEST_F(FallingTest, BlockerThatGoesUnannouncedNoLongerStopsTheFall) {
    Build({"EE", ".."});
    auto blockerObject = engine::GameObject::Create("effect");
    blockerObject->AddComponent<GameBlocker>();
    RunFrames(1);
    ASSERT_TRUE(level->StopFall());
    auto other = engine::GameObject::Create("LevelManager 2")->AddComponent<LevelManager>();
    ASSERT_EQ(LevelManager::THIS, other.get());
    engine::Object::DestroyImmediate(blockerObject);
    EXPECT_FALSE(level->StopFall());
    engine::Object::DestroyImmediate(other->gameObject());
    LevelManager::THIS = level;
}

TEST_F(FallingTest, SideSlidePrefersBelowRightAndNeverTakesARefillableSquare) {
    Build({"EEEEE", ".S.S.", ".....", "....."});
    ASSERT_TRUE(SettleChecked());
    Item* middle = At(2, 1)->GetItem();
    ASSERT_TRUE(middle);
    // Below each block nothing can come from above: a neighbour must slide in.
    EXPECT_TRUE(middle->GetBarrierBefore(At(1, 2)));
    EXPECT_FALSE(middle->GetBarrierBefore(At(0, 2)));
    At(1, 2)->SetItem(nullptr);
    At(3, 2)->SetItem(nullptr);
    middle->CheckNearEmptySquares();
    EXPECT_EQ(middle->square, At(3, 2));  // below-right first (with gravity down)
    EXPECT_TRUE(middle->falling);

    // The square (0, 2) is refilled from its own column: (0, 1) never slides sideways into it.
    Item* left = At(0, 1)->GetItem();
    At(0, 2)->GetItem()->DestroyBehaviour();
    At(0, 2)->SetItem(nullptr);
    At(1, 1)->subSquares.clear();  // not that it matters: (0, 1) falls straight down
    left->CheckNearEmptySquares();
    EXPECT_EQ(left->square, At(0, 1));
}

// The look-ahead ray starts behind the piece and so also meets the piece that
// follows it; two pieces held back by each other would never land.
TEST_F(FallingTest, FollowingPieceNeverHoldsBackThePieceAhead) {
    std::vector<std::string> rows(7, "...");
    rows[0] = "EEE";
    Build(rows);
    ASSERT_TRUE(SettleChecked());
    Remove(1, 6);
    Remove(1, 5);
    EXPECT_TRUE(SettleChecked(240));
}

TEST_F(FallingTest, SpacingTestHoldsBackOnlyForPiecesBoundFarther) {
    std::vector<std::string> rows(6, "...");
    rows[0] = "EEE";
    Build(rows);
    ASSERT_TRUE(SettleChecked());
    Item* upper = At(1, 1)->GetItem();
    Item* lower = At(1, 2)->GetItem();
    // The lower piece heads for (1, 5), farther than the upper one's (1, 4): hold back.
    lower->square = At(1, 5);
    upper->square = At(1, 4);
    EXPECT_TRUE(upper->ShouldSkipItem(lower));
    EXPECT_FALSE(lower->ShouldSkipItem(upper));
    lower->square = At(1, 2);
    upper->square = At(1, 1);
}

}  // namespace
