#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "match3/Match3Fixture.h"

using namespace Corvela;
using namespace match3_test;

namespace {

class FieldBoardTest : public Match3Test {};

struct Link {
    int col, row;      // the square
    int nextCol, nextRow;  // its next square, (-1, -1) for none
    int order;         // its place in the fall (0 = last square of the fall)
};

// The fall links of small boards: gravity in all four directions, holes and a teleport.
TEST_F(FieldBoardTest, FallLinksFollowGravityHolesAndTeleports) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::pair<Vector2Int, Vector2Int>> teleports;
        std::vector<Link> links;
    };
    const Case cases[] = {
        {"down past a hole", {"EEE", ".#.", "..."}, {}, {{0, 0, 0, 1, 2}, {0, 1, 0, 2, 1}, {0, 2, -1, -1, 0}, {1, 0, 1, 1, 0}, {1, 2, -1, -1, 0}}},
        {"up", {"^^^", "^^^", "eee"}, {}, {{0, 2, 0, 1, 2}, {0, 1, 0, 0, 1}, {0, 0, -1, -1, 0}}},
        {"left", {"<<l"}, {}, {{2, 0, 1, 0, 2}, {1, 0, 0, 0, 1}, {0, 0, -1, -1, 0}}},
        {"right", {"r>>"}, {}, {{0, 0, 1, 0, 2}, {1, 0, 2, 0, 1}, {2, 0, -1, -1, 0}}},
        {"teleport over a hole", {"E", ".", "#", ".", "."}, {{{0, 1}, {0, 3}}}, {{0, 0, 0, 1, 3}, {0, 1, 0, 3, 2}, {0, 3, 0, 4, 1}, {0, 4, -1, -1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.rows, [&](json& record) {
            for (auto [from, to] : c.teleports) {
                auto& squares = record["fields"][0]["levelSquares"];
                const int cols = static_cast<int>(c.rows.front().size());
                squares[from.y * cols + from.x]["teleportCoordinatesLinked"] = {to.x, to.y};
                squares[to.y * cols + to.x]["teleportCoordinatesLinkedBack"] = {from.x, from.y};
            }
        });
        for (const auto& l : c.links) {
            SCOPED_TRACE(testing::Message() << "square " << l.col << "," << l.row);
            Square* s = At(l.col, l.row);
            ASSERT_TRUE(s);
            EXPECT_EQ(s->nextSquare, l.nextCol < 0 ? nullptr : At(l.nextCol, l.nextRow));
            EXPECT_EQ(s->orderInSequence, l.order);
        }
    }
}

TEST_F(FieldBoardTest, TeleportExitLooksBackToItsEntryAndRefillsThroughIt) {
    Build({"E", ".", "#", ".", "."}, [](json& record) {
        record["fields"][0]["levelSquares"][1]["teleportCoordinatesLinked"] = {0, 3};
    });
    EXPECT_EQ(At(0, 3)->GetPreviousSquare(), At(0, 1));
    EXPECT_EQ(At(0, 1)->teleportDestination, At(0, 3));
    EXPECT_EQ(At(0, 3)->teleportOrigin, At(0, 1));
    EXPECT_EQ(At(0, 4)->enterSquare, At(0, 0));
    EXPECT_TRUE(At(0, 4)->linkedEnterSquare);
    ASSERT_EQ(At(0, 4)->sequenceBeforeThisSquare.size(), 3u);
    EXPECT_EQ(At(0, 4)->sequenceBeforeThisSquare[1], At(0, 1));  // nearest first
}

TEST_F(FieldBoardTest, SquaresCutOffFromEnterSquaresAreNotCountedAsEmpty) {
    auto* field = Build({"EEE", ".#.", "..."});
    Square* below = At(1, 2);
    EXPECT_FALSE(below->linkedEnterSquare);
    EXPECT_TRUE(At(0, 2)->linkedEnterSquare);
    // Emptied squares: the one under the hole can never be refilled, so it never counts as empty.
    for (Square* s : {below, At(0, 2)}) {
        Item* piece = s->GetItem();
        ASSERT_TRUE(piece);
        s->SetItem(nullptr);
        piece->DestroyBehaviour();
    }
    const auto empty = field->GetEmptySquares();
    EXPECT_EQ(std::count(empty.begin(), empty.end(), below), 0);
    EXPECT_EQ(std::count(empty.begin(), empty.end(), At(0, 2)), 1);
}

TEST_F(FieldBoardTest, GetSquareClampsOnlyWhenAskedToBeSafe) {
    auto* field = Build({"EEE", "...", "..."});
    EXPECT_EQ(field->GetSquare(-1, 1), nullptr);
    EXPECT_EQ(field->GetSquare(3, 5), nullptr);
    EXPECT_EQ(field->GetSquare(-1, 1, true), At(0, 1));
    EXPECT_EQ(field->GetSquare(3, 5, true), At(2, 2));
    EXPECT_EQ(field->GetSquare(engine::Vector2(1.4f, 1.6f)), At(1, 2));
    EXPECT_EQ(At(0, 2)->GetNeighborBottom(false, true), At(0, 2));  // a border square's outward neighbour is itself
}

TEST_F(FieldBoardTest, FirstFillNeverLeavesAGroupOfThree) {
    // Three colours on a full 9 x 9 board make lines of three on almost every random fill.
    for (int seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        if (level) engine::Object::DestroyImmediate(level->gameObject());
        if (pool) engine::Object::DestroyImmediate(pool->gameObject());
        level = nullptr;
        pool = nullptr;
        std::vector<std::string> rows(9, ".........");
        rows[0] = "EEEEEEEEE";
        auto* field = Build(rows, nullptr, 3);
        ASSERT_TRUE(RunUntil([&] { return field->firstFillDone; }, 200));
        EXPECT_TRUE(field->FindLineGroups().empty());
        EXPECT_EQ(field->GetItems().size(), 81u);
        std::set<int> colours;
        for (Item* piece : field->GetItems()) colours.insert(piece->color());
        EXPECT_EQ(colours, (std::set<int>{0, 1, 2}));
        EXPECT_EQ(level->gameStatus(), GameState::WaitForPopup);
    }
}

TEST_F(FieldBoardTest, LinesCountOnlyPiecesThatMayLineUp) {
    auto* field = Build({"EEEE", "...."});
    auto colourRow = [&](std::vector<int> colours) {
        for (int c = 0; c < 4; ++c) At(c, 1)->GetItem()->colorableComponent->color = colours[static_cast<std::size_t>(c)];
    };
    for (int c = 0; c < 4; ++c) At(c, 0)->GetItem()->colorableComponent->color = c;  // no line in the top row
    colourRow({2, 2, 2, 1});
    ASSERT_EQ(field->FindLineGroups().size(), 1u);
    EXPECT_EQ(field->FindLineGroups()[0].items.size(), 3u);
    At(1, 1)->GetItem()->falling = true;  // a falling piece splits the line
    EXPECT_TRUE(field->FindLineGroups().empty());
    At(1, 1)->GetItem()->falling = false;
    At(1, 1)->GetItem()->currentType = ItemsTypes::VERTICAL_STRIPED;  // so does a striped piece
    EXPECT_TRUE(field->FindLineGroups().empty());
}

TEST_F(FieldBoardTest, BlockLayersDecideWhatPiecesMayDo) {
    Build({"EEEE", "US.j", "...2"});
    Square* undestroyable = At(0, 1);
    EXPECT_FALSE(undestroyable->CanGoInto());
    EXPECT_FALSE(undestroyable->CanGoOut());
    EXPECT_TRUE(undestroyable->IsObstacle());
    EXPECT_EQ(undestroyable->GetItem(), nullptr);
    undestroyable->DestroyBlock(true);
    EXPECT_EQ(undestroyable->subSquares.size(), 1u);
    EXPECT_TRUE(undestroyable->IsHaveSolidAbove());  // an undestroyable square counts as solid itself

    // A many-layered kind takes one template per layer; the squares below a block are cut off.
    Square* twice = At(3, 2);
    ASSERT_EQ(twice->subSquares.size(), 2u);
    EXPECT_EQ(twice->subSquares[0]->score, 100);
    EXPECT_EQ(twice->subSquares[1]->score, 200);
    EXPECT_TRUE(At(1, 2)->IsHaveSolidAbove());
    EXPECT_FALSE(At(2, 2)->IsHaveSolidAbove());

    // Jelly lies under the other layers and is never removed by a hit.
    Square* jelly = At(3, 1);
    ASSERT_EQ(jelly->subSquares.size(), 2u);
    EXPECT_EQ(jelly->subSquares[0]->type, SquareTypes::JellyBlock);
    EXPECT_EQ(jelly->type, SquareTypes::SolidBlock);
    jelly->DestroyBlock();
    EXPECT_EQ(jelly->type, SquareTypes::JellyBlock);
    EXPECT_TRUE(jelly->CanGoInto());
    jelly->DestroyBlock();  // open now: the hit spreads to the closed square below
    EXPECT_EQ(jelly->type, SquareTypes::JellyBlock);
    ASSERT_EQ(jelly->subSquares.size(), 1u);
    EXPECT_EQ(twice->subSquares.size(), 1u);
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(FieldBoardTest, HitsSpreadToClosedNeighboursAndTheGuardHoldsForOnePass) {
    Build({"EEE", "S.2", "..."});
    int destroyed = 0;
    auto count = engine::Delegate<void(Square&, Square&)>([&](Square&, Square&) { ++destroyed; });
    Square::OnLayerDestroyed += count;
    level->destLoopIterations = 1;  // inside a pass of the move loop
    At(1, 1)->DestroyBlock();       // an open square: both closed neighbours take a hit
    EXPECT_EQ(At(0, 1)->subSquares.size(), 0u);
    EXPECT_EQ(At(2, 1)->subSquares.size(), 1u);
    EXPECT_EQ(destroyed, 2);
    At(2, 1)->DestroyBlock();  // the same square again within 0.2 s: ignored
    EXPECT_EQ(At(2, 1)->subSquares.size(), 1u);
    RunFrames(15);  // 0.25 s later the guard is open again
    At(2, 1)->DestroyBlock();
    EXPECT_EQ(At(2, 1)->subSquares.size(), 0u);
    EXPECT_EQ(At(2, 1)->type, SquareTypes::EmptySquare);
    Square::OnLayerDestroyed -= count;
}

TEST_F(FieldBoardTest, BigBlockCoversItsSquaresAndSpiralObstaclesBecomePieces) {
    Build({"EEEE", "....", "....", "...."}, [](json& record) {
        auto& s = record["fields"][0]["levelSquares"];
        s[5]["blocks"].push_back({{"squareType", "BigBlock"}, {"size", {2, 2}}, {"originalPos", {1, 1}}});
        for (int i : {6, 9, 10})
            s[i]["blocks"].push_back({{"squareType", "BigBlock"}, {"anotherSquare", true}, {"originalPos", {1, 1}}, {"size", {2, 2}}});
        s[12]["blocks"].push_back({{"squareType", "SpiralBlock"}});
    });
    for (auto [c, r] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}}) {
        EXPECT_EQ(At(c, r)->type, SquareTypes::BigBlock);
        EXPECT_FALSE(At(c, r)->CanGoInto());
    }
    EXPECT_EQ(At(2, 2)->GetSubSquare(), At(1, 1)->GetSubSquare());  // one object for the whole block
    ASSERT_TRUE(At(0, 3)->GetItem());
    EXPECT_EQ(At(0, 3)->GetItem()->currentType, ItemsTypes::SPIRAL);
    // One hit on any covered square breaks the whole block.
    level->destLoopIterations = 0;
    At(2, 2)->DestroyBlock();
    RunFrames(1);
    EXPECT_TRUE(At(1, 1)->CanGoInto());
    EXPECT_TRUE(At(2, 2)->CanGoInto());
}

TEST_F(FieldBoardTest, PieceColoursAvoidLinesAroundTheSquare) {
    auto* field = Build({"EEEEE", ".....", "....."});
    // Colours 0 and 1 are lined up twice next to (2, 1): below-two and left-two.
    auto set = [&](int c, int r, int colour) { At(c, r)->GetItem()->colorableComponent->color = colour; };
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 3; ++r) set(c, r, 4);
    set(3, 1, 0);
    set(4, 1, 0);  // right of (2, 1): two steps of colour 0
    set(0, 1, 1);
    set(1, 1, 1);  // left: two steps of colour 1
    EXPECT_EQ(At(2, 1)->GetMatchColorAround(0), 2);
    EXPECT_EQ(At(2, 1)->GetMatchColorAround(1), 2);
    for (int i = 0; i < 50; ++i) {
        const int c = ColorGenerator::GenColor(At(2, 1));
        EXPECT_NE(c, 0);
        EXPECT_NE(c, 1);
    }
    (void)field;
}

}  // namespace

namespace {

TEST_F(FieldBoardTest, AreaQueriesFindThePiecesAroundASquareEvenOnTheirWay) {
    std::vector<std::string> rows(5, ".....");
    rows[0] = "EEEEE";
    rows[3] = ".S...";
    auto* field = Build(rows);
    ASSERT_TRUE(RunUntil([&] { return field->firstFillDone; }, 200));
    RunFrames(60);
    EXPECT_EQ(level->GetSquaresAroundSquare(At(0, 0)).size(), 4u);
    EXPECT_EQ(level->GetSquaresAroundSquare25(At(2, 2)).size(), 25u);
    EXPECT_EQ(level->GetSquaresCrossSquare(At(4, 4)).size(), 3u);
    EXPECT_EQ(level->GetRowSquare(3).size(), 5u);
    EXPECT_EQ(level->GetRow(3).size(), 4u);  // the block holds no piece
    EXPECT_EQ(level->GetItemsAround9(At(2, 2)).size(), 8u);
    EXPECT_EQ(level->GetItemsAround8(At(0, 0)).size(), 4u);  // the centre's own piece is met by its own cast

    // A piece that has already handed its square over is found where it stands.
    Item* moving = At(3, 1)->GetItem();
    At(3, 1)->SetItem(nullptr);
    const auto around = level->GetItemsAround9(At(2, 1));
    EXPECT_NE(std::find(around.begin(), around.end(), moving), around.end());

    // The package explosion hands every piece around to the destruction road and hits every square.
    std::vector<Item*> destroyed;
    level->services.destroyItem = [&](Item& piece, bool, bool, Item*, bool) { destroyed.push_back(&piece); };
    field->DestroyItemsAround(At(1, 2), nullptr);
    EXPECT_EQ(destroyed.size(), level->GetItemsAround25(At(1, 2)).size());
    EXPECT_GE(destroyed.size(), 13u);
    EXPECT_TRUE(At(1, 3)->CanGoInto());  // the block took its hit
}

}  // namespace

namespace {

TEST_F(FieldBoardTest, SquaresShowAChessboardHolesNothingLayersTheirOwnPicture) {
    Build({"EEE", "W.#"});
    EXPECT_EQ(At(0, 0)->GetSprite(), "square_light");
    EXPECT_EQ(At(1, 0)->GetSprite(), "square_dark");
    EXPECT_EQ(At(1, 1)->GetSprite(), "square_light");
    EXPECT_EQ(At(2, 1)->GetSprite(), "");
    EXPECT_EQ(At(0, 1)->GetSprite(), "block_WireBlock");
}

TEST_F(FieldBoardTest, WireIsDrawnOverItsPieceOtherPiecesOverTheirSquare) {
    Build({"EE", "W."});
    Square* wire = At(0, 1);
    ASSERT_TRUE(wire->GetItem());
    EXPECT_GT(wire->GetSubSquare()->sortingOrder, wire->GetItem()->sortingOrder + 1);
    Square* open = At(1, 1);
    ASSERT_TRUE(open->GetItem());
    EXPECT_EQ(open->GetItem()->sortingOrder, open->sortingOrder + 1);
}

}  // namespace

namespace {

// Squares listen on the level controller's static events, which outlive every
// level: a square that goes drops its handlers, and a handler still held by an
// event being raised does nothing once its square is gone.
TEST_F(FieldBoardTest, SquaresThatGoDropTheirHandlersOnTheLevelEvents) {
    const std::size_t before = LevelManager::OnTurnEnd.Count();
    Build({"EEE", "...", "..."});
    At(1, 1)->SetDontDestroyOnMove();
    At(1, 1)->SetDontDestroyOnMove();  // one handler however often it is asked
    EXPECT_EQ(LevelManager::OnTurnEnd.Count(), before + 1);
    LevelManager::OnTurnEnd();
    EXPECT_FALSE(At(1, 1)->dontDestroyOnThisMove);
    EXPECT_EQ(LevelManager::OnTurnEnd.Count(), before);

    // A listener ahead of the squares tears the field down while the event runs.
    auto teardown = engine::Delegate<void()>([this] {
        for (auto& board : level->fieldBoards) engine::Object::DestroyImmediate(board->gameObject());
        level->fieldBoards.clear();
    });
    LevelManager::OnTurnEnd += teardown;
    for (int c = 0; c < 3; ++c) At(c, 2)->SetDontDestroyOnMove();
    LevelManager::OnTurnEnd();
    LevelManager::OnTurnEnd -= teardown;
    EXPECT_EQ(LevelManager::OnTurnEnd.Count(), before);
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

// Spiral obstacles wait for the level-loaded event; a field torn down before
// that leaves nothing behind on the event.
TEST_F(FieldBoardTest, SpiralSquaresOfAFieldThatGoesLeaveNoHandler) {
    const std::size_t before = LevelManager::OnLevelLoaded.Count();
    Build({"EE", ".."}, [](json& record) {
        record["fields"][0]["levelSquares"][3]["blocks"].push_back({{"squareType", "SpiralBlock"}});
    });
    ASSERT_TRUE(At(1, 1)->GetItem());
    EXPECT_EQ(At(1, 1)->GetItem()->currentType, ItemsTypes::SPIRAL);
    EXPECT_EQ(LevelManager::OnLevelLoaded.Count(), before + 1);
    engine::Object::DestroyImmediate(level->gameObject());
    level = nullptr;
    EXPECT_EQ(LevelManager::OnLevelLoaded.Count(), before);
    LevelManager::OnLevelLoaded();  // the next level's load reaches no square of this one
}

}  // namespace

namespace {

// A level that cannot be read or built is refused with one logged error, and
// nothing of it (nor of the level shown before) is left to play.
TEST_F(FieldBoardTest, LevelThatCannotBeBuiltLeavesNothingToPlay) {
    struct Case {
        const char* name;
        std::function<void(TempResources&)> write;
        std::string error;
    };
    const Case cases[] = {
        {"colour limit under two",
         [](TempResources& r) {
             json record = LevelRecordJson({"EE", ".."});
             record["colorLimit"] = 1;
             r.WriteLevel(2, record);
         },
         "level file Levels/Level_2: levelData.colorLimit is 1, expected 2 to 6"},
        {"teleport outside the field",
         [](TempResources& r) {
             json record = LevelRecordJson({"EE", ".."});
             record["fields"][0]["levelSquares"][0]["teleportCoordinatesLinked"] = {0, 5};
             r.WriteLevel(2, record);
         },
         "level file Levels/Level_2: levelData.fields[0].levelSquares[0].teleportCoordinatesLinked is (0, 5), outside the 2 x 2 field"},
        {"block without its template",
         [](TempResources& r) {
             r.WriteLevel(2, LevelRecordJson({"EE", "S."}));
             std::filesystem::remove(r.root() / "Blocks" / "SolidBlock.prefab.json");
         },
         "there is no block template Blocks/SolidBlock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build({"EE", ".."});
        ASSERT_EQ(level->fieldBoards.size(), 1u);
        c.write(resources);
        Match3Resources::Forget();
        int loaded = 0;
        auto count = engine::Delegate<void()>([&] { ++loaded; });
        LevelManager::OnLevelLoaded += count;
        log.Clear();
        EXPECT_FALSE(level->LoadAndBuild(2));
        LevelManager::OnLevelLoaded -= count;
        ASSERT_FALSE(log.Errors().empty());
        EXPECT_EQ(log.Errors().front(), c.error);
        EXPECT_TRUE(level->fieldBoards.empty());
        EXPECT_EQ(level->field(), nullptr);
        EXPECT_FALSE(level->levelLoaded);
        EXPECT_EQ(loaded, 0);
        RunFrames(1);
        EXPECT_TRUE(engine::GameObject::Find("FieldBoard1") == nullptr);
        log.Clear();
    }
}

}  // namespace
