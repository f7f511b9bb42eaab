/*
 * Writes level, goal and list files into a temporary resource tree, loads them through
 * LoadingManager and checks either the resulting level data or the exact error logged. LoadForPlay
 * joins a level record with its goal list and the goal kinds, hands out a separate play copy and
 * publishes it as LevelData::THIS; a refused load returns null and leaves THIS alone. WriteLevel
 * writes a goal list along with the record, so a test that needs another goal list, or none, must
 * change it after that call. Levels that come from the level list need their goal file written by
 * hand.
 */
#include <gtest/gtest.h>

#include <functional>

#include "match3/LevelData.h"
#include "match3/LevelFiles.h"
#include "match3/LoadingManager.h"
#include "match3/LevelFileFixture.h"
#include "support/CapturedLog.h"

using namespace Corvela;
using namespace match3_test;

namespace {

// One string for each row and one letter for each square. Squares are stored row by row, so in
// this field index 1 is (1, 0), index 3 is (0, 1), index 4 is the middle and index 8 is the last.
const std::vector<std::string> k3x3 = {"EEE", "...", "..."};

// gtest builds a new fixture for each test, so every test starts with its own resource tree and
// its own log.
class LevelFiles : public ::testing::Test {
protected:
    TempResources resources;
    testing_support::CapturedLog log;
};

TEST_F(LevelFiles, SingleLevelFileLoadsForPlayWithItsOwnNameAndIdentity) {
    resources.WriteLevel(12, LevelRecordJson(k3x3));
    auto play = LoadingManager::LoadForPlay(12);
    ASSERT_TRUE(play) << (log.Errors().empty() ? "" : log.Errors().front());
    EXPECT_EQ(play->Name, "Level 12");  // the stored record says "Fixture"
    EXPECT_EQ(play->levelNum, 12);
    EXPECT_EQ(LevelData::THIS, play);
    auto stored = ScriptableLevelManager::LoadLevel(12);
    ASSERT_TRUE(stored);
    // The play copy has its own identity, and so do the fields inside it: a copy that shared its
    // fields with the stored record would fail the second check.
    EXPECT_NE(stored->hashCode, play->hashCode);
    EXPECT_NE(stored->fields[0]->hashCode, play->fields[0]->hashCode);
    // WriteLevel was called without goal arguments, and the goal list it writes by default holds a
    // single Stars goal.
    ASSERT_EQ(play->TargetCounters.size(), 1u);
    EXPECT_EQ(play->TargetCounters[0]->GetTargetName(), "Stars");
    EXPECT_EQ(play->TargetCounters[0]->extraObject, "star");
    ASSERT_TRUE(play->targetObject);
    EXPECT_EQ(play->targetObject->className(), "Stars");
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(LevelFiles, PlayCopiesOfAKeptRecordAreWholeAndSeparate) {
    // Level 3 comes from the level list, level 12 from its own file; both are parsed once and kept.
    json levels = json::array();
    for (int i = 0; i < 3; ++i) levels.push_back(LevelRecordJson(k3x3));
    resources.WriteAsset("Levels/LevelScriptable", {{"levelAmount", 3}, {"levels", levels}});
    // Level 3 exists just as a list element here, so WriteLevel never made a goal file for it.
    resources.WriteAsset("Levels/Targets/TargetLevel3", GoalListJson(0, 1));
    resources.WriteLevel(12, LevelRecordJson(k3x3));
    for (int level : {3, 12}) {
        SCOPED_TRACE(level);
        auto first = LoadingManager::LoadForPlay(level);
        ASSERT_TRUE(first);
        // Damages the first play copy on purpose. If the copies shared their fields with the kept
        // record, the second load would return one row and an empty square 0.
        first->fields[0]->levelSquares[0].blocks.clear();
        first->fields[0]->maxRows = 1;
        auto second = LoadingManager::LoadForPlay(level);
        ASSERT_TRUE(second);
        ASSERT_EQ(second->fields.size(), 1u);
        const FieldData& field = *second->fields[0];
        EXPECT_EQ(field.maxRows, 3);
        EXPECT_EQ(field.maxCols, 3);
        // The square array has a fixed number of slots whatever the field's size; the 3 x 3 field
        // uses the first nine.
        EXPECT_EQ(field.levelSquares.size(), static_cast<std::size_t>(FieldData::kSquareSlots));
        ASSERT_FALSE(field.levelSquares[0].blocks.empty());
        EXPECT_EQ(field.levelSquares[0].blocks.back().squareType, SquareTypes::EmptySquare);
        EXPECT_NE(field.hashCode, first->fields[0]->hashCode);
        EXPECT_EQ(LevelData::THIS, second);
    }
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

// Parsed records and goal kinds are kept between loads, but never past a change of their file.
TEST_F(LevelFiles, KeptRecordsAndGoalKindsAreReadAgainWhenTheirFilesChange) {
    json record = LevelRecordJson(k3x3);
    record["limit"] = 33;
    resources.WriteLevel(12, record);
    auto first = LoadingManager::LoadForPlay(12);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->limit, 33);

    // The same file is written again after it was loaded once, so a record kept without regard to
    // its file would still give 33.
    record["limit"] = 1234;
    resources.WriteLevel(12, record);
    auto second = LoadingManager::LoadForPlay(12);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->limit, 1234);

    // The goal kinds without the level's kind: the next load sees the new list and fails.
    json kinds = GoalKindsJson();
    // Entry 0 is Stars, the kind the level uses. The level file itself is untouched, so the
    // failure shows that the kinds are checked again even when the record is a kept one.
    kinds["targets"].erase(0);
    resources.WriteAsset("Levels/TargetEditorScriptable", kinds);
    EXPECT_FALSE(LoadingManager::LoadForPlay(12));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "level 12: goal kind Stars is not in Levels/TargetEditorScriptable"));
    EXPECT_EQ(LevelData::THIS, second) << "a failed load leaves the last play copy";

    // Putting the list back is enough for the next load to work: the failure is not remembered.
    resources.WriteAsset("Levels/TargetEditorScriptable", GoalKindsJson());
    auto third = LoadingManager::LoadForPlay(12);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->target->name, "Stars");
    EXPECT_EQ(third->targetEditorArray.size(), GoalKindsJson()["targets"].size());
}

TEST_F(LevelFiles, SingleLevelFileWinsOverTheLevelList) {
    json listed = LevelRecordJson(k3x3);
    listed["limit"] = 7;
    json levels = json::array();
    // Twelve elements, so level 12 is both in the list with limit 7 and in its own file with limit
    // 33. The limit tells which of them was loaded.
    for (int i = 0; i < 12; ++i) levels.push_back(listed);
    resources.WriteAsset("Levels/LevelScriptable", {{"levelAmount", 40}, {"levels", levels}});
    resources.WriteAsset("Levels/Targets/TargetLevel3", GoalListJson(0, 1));
    json single = LevelRecordJson(k3x3);
    single["limit"] = 33;
    resources.WriteLevel(12, single);

    auto fromList = LoadingManager::LoadForPlay(3);
    ASSERT_TRUE(fromList);
    EXPECT_EQ(fromList->limit, 7);
    auto fromFile = LoadingManager::LoadForPlay(12);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->limit, 33);
    // The last level number comes from levelAmount, not from the twelve elements, and is 0 once
    // the list is gone.
    EXPECT_EQ(LoadingManager::GetLastLevelNum(), 40);
    resources.Remove("Levels/LevelScriptable");
    EXPECT_EQ(LoadingManager::GetLastLevelNum(), 0);
}

TEST_F(LevelFiles, FlatSquaresConvertToLayersOnce) {
    json record = LevelRecordJson({"EE"});
    auto& squares = record["fields"][0]["levelSquares"];
    // The flat form has one block kind and a layer count instead of a blocks list. Two layers of
    // SolidBlock become three entries, because an EmptySquare is put underneath.
    squares[0] = {{"block", "SolidBlock"}, {"blockLayer", 2}, {"obstacle", "NONE"}, {"direction", {0, -1}}};
    // A square of kind NONE gets no layers, not even the EmptySquare.
    squares[1] = {{"block", "NONE"}, {"direction", {0, -1}}};
    resources.WriteLevel(1, record);
    auto level = LoadingManager::LoadlLevel(1);
    ASSERT_TRUE(level);
    const auto& s0 = level->fields[0]->levelSquares[0].blocks;
    ASSERT_EQ(s0.size(), 3u);
    EXPECT_EQ(s0[0].squareType, SquareTypes::EmptySquare);
    EXPECT_EQ(s0[1].squareType, SquareTypes::SolidBlock);
    EXPECT_EQ(s0[2].squareType, SquareTypes::SolidBlock);
    EXPECT_TRUE(level->fields[0]->levelSquares[1].blocks.empty());
    EXPECT_EQ(level->fields[0]->layers, 3);

    // A field that says it is converted is left alone.
    FieldData field;
    // A layers value other than 0 marks the field as converted, so the flat block below must not
    // be turned into layers a second time.
    field.layers = 1;
    field.levelSquares[0].block = SquareTypes::SolidBlock;
    field.ConvertToLayered();
    EXPECT_TRUE(field.levelSquares[0].blocks.empty());
}

TEST_F(LevelFiles, ManualGoalsOfCountZeroAreDroppedBoardCountedOnesStay) {
    resources.WriteLevel(1, LevelRecordJson(k3x3));
    json goals = GoalListJson(3, 0);  // CollectItems, Manually, 0
    // Takes the single entry out of a second goal list and appends it, giving one list with two
    // goals of count 0.
    goals["targets"].push_back(GoalListJson(1, 0)["targets"][0]);  // JellyBlock, FromLevel, 0
    resources.WriteAsset("Levels/Targets/TargetLevel1", goals);
    auto play = LoadingManager::LoadForPlay(1);
    ASSERT_TRUE(play);
    ASSERT_EQ(play->TargetCounters.size(), 1u);
    EXPECT_EQ(play->TargetCounters[0]->GetTargetName(), "JellyBlock");
}

TEST_F(LevelFiles, StarGoalShowingScoreCountsTheThreshold) {
    // Asks for two stars. With ShowTheScore set, the goal counts points instead, so its count
    // becomes the level's star2 threshold rather than 2.
    json goals = GoalListJson(0, 2);
    goals["targets"][0]["ShowTheScoreForStar"] = {{"ShowTheScore", true}};
    resources.WriteLevel(1, LevelRecordJson(k3x3));
    resources.WriteAsset("Levels/Targets/TargetLevel1", goals);
    auto play = LoadingManager::LoadForPlay(1);
    ASSERT_TRUE(play);
    EXPECT_TRUE(play->TargetCounters[0]->showScores);
    EXPECT_EQ(play->TargetCounters[0]->count, play->star2);
}

TEST_F(LevelFiles, GoalObjectCountsItsSubGoalsFromTheFields) {
    // Three J squares, two in the first row and one in the second, match the count of 3 expected
    // for the JellyBlock sub-goal.
    json record = LevelRecordJson({"EJJ", "J.S"}, "JellyBlock");
    resources.WriteLevel(1, record, 1, 3);
    auto play = LoadingManager::LoadForPlay(1);
    ASSERT_TRUE(play);
    ASSERT_EQ(play->targetObject->subTargetContainers.size(), 1u);
    EXPECT_EQ(play->targetObject->subTargetContainers[0].count, 3);

    // Cleared so that the error looked for below can come from the second load alone.
    log.Clear();
    json noSubGoals = LevelRecordJson(k3x3);
    noSubGoals.erase("subTargetsContainers");
    resources.WriteLevel(2, noSubGoals);
    EXPECT_TRUE(LoadingManager::LoadForPlay(2));  // the load completes with an uninitialised goal object
    EXPECT_TRUE(log.Has(engine::LogType::Error, "set Stars more than 0"));
}

TEST_F(LevelFiles, GetFieldFollowsTheSubLevelIndex) {
    json record = LevelRecordJson(k3x3);
    record["fields"].push_back(FieldJson({"EEEE", "....", "...."}));
    // Selects the second field, which is four columns wide. The level's maxCols follows the
    // selected field, hence 4 and not 3.
    record["currentSublevelIndex"] = 1;
    resources.WriteLevel(1, record);
    auto level = LoadingManager::LoadlLevel(1);
    ASSERT_TRUE(level);
    ASSERT_TRUE(level->GetField());
    EXPECT_EQ(level->GetField(), level->fields[1].get());
    EXPECT_EQ(level->maxCols(), 4);
    // The level has two fields, so index 5 is past the end, and GetField answers with null instead
    // of falling back to another field.
    level->currentSublevelIndex = 5;
    EXPECT_EQ(level->GetField(), nullptr);
}

// Every broken file is refused with one error naming the file and the field,
// and nothing is handed out (LevelData::THIS stays as it was).
TEST_F(LevelFiles, BrokenLevelFilesAreRefusedWithTheFileAndField) {
    using Edit = std::function<void(json&)>;
    // One way to spoil a good 3 x 3 record, with the complete message it must produce.
    struct Case {
        const char* name;
        Edit edit;
        std::string error;
    };
    const std::string file = "level file Levels/Level_5: ";
    // Each edit spoils one thing, so the expected message is unambiguous. The limits are tried at
    // their edge: with a colour limit of 5 the colours run from 0 to 4, so 5 is refused; with
    // three columns numbered 0 to 2, a teleport to (3, 0) is outside; 14 columns is one more than
    // the 13 allowed.
    const Case cases[] = {
        {"too few squares", [](json& r) { r["fields"][0]["levelSquares"].erase(8); },
         file + "levelData.fields[0].levelSquares has 8 entries, expected 9"},
        {"no rows", [](json& r) { r["fields"][0]["maxRows"] = 0; }, file + "levelData.fields[0].maxRows is 0, expected 1 to 13"},
        {"too many columns", [](json& r) { r["fields"][0]["maxCols"] = 14; },
         file + "levelData.fields[0].maxCols is 14, expected 1 to 13"},
        {"unknown square kind", [](json& r) { r["fields"][0]["levelSquares"][4]["blocks"][0]["squareType"] = 99; },
         file + "levelData.fields[0].levelSquares[4].blocks[0].squareType is 99, which is no square kind"},
        {"unknown kind name", [](json& r) { r["fields"][0]["levelSquares"][4]["blocks"][0]["squareType"] = "Lava"; },
         file + "levelData.fields[0].levelSquares[4].blocks[0].squareType is \"Lava\", which is no square kind"},
        {"unknown piece kind", [](json& r) { r["fields"][0]["levelSquares"][4]["item"] = {{"ItemType", 12}}; },
         file + "levelData.fields[0].levelSquares[4].item.ItemType is 12, which is no piece kind"},
        {"teleport outside", [](json& r) { r["fields"][0]["levelSquares"][0]["teleportCoordinatesLinked"] = {3, 0}; },
         file + "levelData.fields[0].levelSquares[0].teleportCoordinatesLinked is (3, 0), outside the 3 x 3 field"},
        {"colour outside the limit", [](json& r) { r["fields"][0]["levelSquares"][4]["item"] = {{"Color", 5}}; },
         file + "levelData.fields[0].levelSquares[4].item.Color is 5, expected -1 (random) to 4 for a colour limit of 5"},
        {"colour limit under two", [](json& r) { r["colorLimit"] = 1; }, file + "levelData.colorLimit is 1, expected 2 to 6"},
        {"misspelt field", [](json& r) { r["colourLimit"] = 4; }, file + "levelData.colourLimit is not a field of this record"},
        {"slanted gravity", [](json& r) { r["fields"][0]["levelSquares"][4]["direction"] = {1, 1}; },
         file + "levelData.fields[0].levelSquares[4].direction is (1, 1), expected (0, -1), (0, 1), (-1, 0), (1, 0) or (0, 0)"},
        {"fall path in a loop",
         [](json& r) {
             // Square 3 is (0, 1) and square 6 is (0, 2), just below it. Direction (0, -1) leads
             // down from the first to the second and (0, 1) leads back up, so a piece would circle
             // between them for ever.
             r["fields"][0]["levelSquares"][3]["direction"] = {0, -1};
             r["fields"][0]["levelSquares"][6]["direction"] = {0, 1};
         },
         file + "levelData.fields[0]: the fall path runs in a circle through square (0, 1)"},
        {"square out of place", [](json& r) { r["fields"][0]["levelSquares"][1]["position"] = {0, 0}; },
         file + "levelData.fields[0].levelSquares[1].position is (0, 0), expected (1, 0) for this place in the list"},
        {"no fields", [](json& r) { r["fields"] = json::array(); }, file + "levelData.fields is empty, expected at least one field"},
        {"wrong value type", [](json& r) { r["limit"] = "many"; }, file + "levelData.limit is \"many\", expected a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json record = LevelRecordJson(k3x3);
        c.edit(record);
        // Every case reuses level 5, so this also relies on a changed file being read again.
        resources.WriteLevel(5, record);
        // Emptied before each load, so a level published by a refused load would show up in the
        // check below.
        LevelData::THIS = nullptr;
        log.Clear();
        EXPECT_EQ(LoadingManager::LoadForPlay(5), nullptr);
        EXPECT_EQ(LevelData::THIS, nullptr);
        // The whole list is compared: a second message, or one with different wording, fails the
        // case.
        EXPECT_EQ(log.Errors(), (std::vector<std::string>{c.error}));
    }
}

TEST_F(LevelFiles, MissingAndUnreadableFilesFailTheLoadCleanly) {
    struct Case {
        const char* name;
        // Works on the resource tree rather than on a record, because these cases are about which
        // files exist and what kind of content they hold.
        std::function<void(TempResources&)> setup;
        std::string error;
    };
    const Case cases[] = {
        {"no level anywhere", [](TempResources&) {}, "level 4: neither Levels/Level_4 nor Levels/LevelScriptable exists"},
        {"not in the list",
         [](TempResources& r) { r.WriteAsset("Levels/LevelScriptable", {{"levelAmount", 3}, {"levels", json::array()}}); },
         "level 4: Levels/Level_4 does not exist and Levels/LevelScriptable holds no level 4"},
        {"not JSON", [](TempResources& r) { r.WriteText("Levels/Level_4.asset.json", "{ nope"); },
         "level file Levels/Level_4: is not valid JSON"},
        {"wrong container", [](TempResources& r) { r.WriteAsset("Levels/Level_4", {{"$type", "Corvela.WinReward"}}); },
         "level file Levels/Level_4: $type is \"Corvela.WinReward\", expected \"Corvela.LevelContainer\""},
        {"empty container", [](TempResources& r) { r.WriteAsset("Levels/Level_4", {{"$type", "Corvela.LevelContainer"}}); },
         "level file Levels/Level_4: levelData is missing"},
        {"no goal list",
         [](TempResources& r) {
             // The order matters: WriteLevel creates the goal file too, so it can be removed only
             // afterwards.
             r.WriteLevel(4, LevelRecordJson(k3x3));
             r.Remove("Levels/Targets/TargetLevel4");
         },
         "goal file Levels/Targets/TargetLevel4: not found"},
        {"goal index outside the kinds",
         [](TempResources& r) { r.WriteLevel(4, LevelRecordJson(k3x3), 9, 1); },
         "goal file Levels/Targets/TargetLevel4: targets[0].targetType.type is 9, expected 0 to 5"},
        {"unknown goal kind", [](TempResources& r) { r.WriteLevel(4, LevelRecordJson(k3x3, "Treasure")); },
         "level 4: goal kind Treasure is not in Levels/TargetEditorScriptable"},
        {"no goal kinds",
         [](TempResources& r) {
             r.WriteLevel(4, LevelRecordJson(k3x3));
             // A new resource tree already contains the goal kinds, which is why this case has to
             // take them away.
             r.Remove("Levels/TargetEditorScriptable");
         },
         "goal file Levels/TargetEditorScriptable: not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, so that files written by one can't let the next one find its
        // level or goals.
        TempResources fresh;
        c.setup(fresh);
        LevelData::THIS = nullptr;
        log.Clear();
        EXPECT_EQ(LoadingManager::LoadForPlay(4), nullptr);
        EXPECT_EQ(LevelData::THIS, nullptr);
        EXPECT_EQ(log.Errors(), (std::vector<std::string>{c.error}));
    }
}

}  // namespace

namespace {

TEST_F(LevelFiles, ShippedLevelsAreTheFilesAndListElementsThatExist) {
    EXPECT_TRUE(LoadingManager::ShippedLevels().empty());
    // Null elements stand for levels the list does not contain, so of these three it supplies just
    // level 2.
    json levels = json::array({nullptr, LevelRecordJson(k3x3), nullptr});
    resources.WriteAsset("Levels/LevelScriptable", {{"levelAmount", 5}, {"levels", levels}});
    resources.WriteLevel(1, LevelRecordJson(k3x3));
    resources.WriteLevel(6, LevelRecordJson(k3x3));  // past the list's end
    resources.WriteLevel(8, LevelRecordJson(k3x3));  // after a gap: not reached
    // Level 1 is null in the list but has its own file, and level 2 comes from the list. Level 3
    // is null, and 4 and 5 have neither element nor file although levelAmount is 5. Level 6 is
    // found by its file, 7 does not exist, and the search ends there, before 8.
    EXPECT_EQ(LoadingManager::ShippedLevels(), (std::vector<int>{1, 2, 6}));
}

}  // namespace
