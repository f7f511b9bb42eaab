/*
 * Checks what a level's goals answer to the interface: their order, icon, text and shown count.
 * The GoalQueries tests write a level and its goal list as resources and ask the loaded record,
 * with no board involved. The GoalTest ones call BuildGoals, which puts the goals on a small
 * board, so counts can come from its squares. The last test follows the same goals through a
 * TargetGUIGroup to the labels, check marks and places of its icons.
 */
#include <gtest/gtest.h>

#include "match3/GoalFixture.h"
#include "match3/LoadingManager.h"
#include "match3/LocalizationManager.h"
#include "match3/TargetGUI.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Sprite.h"

using namespace Corvela;
using namespace match3_test;

namespace {

class GoalQueries : public ::testing::Test {
protected:
    // Both files belong to level 1 and are overwritten by each call, so a test may load twice and
    // gets the second list the second time. If loading fails, the first logged error is added to
    // the failure message.
    std::shared_ptr<LevelData> Load(const std::vector<GoalEntry>& goals) {
        resources.WriteAsset("Levels/Level_1", LevelContainerJson(LevelRecordJson({"EEE", "...", "..."})));
        resources.WriteAsset("Levels/Targets/TargetLevel1", GoalListOf(goals));
        auto level = LoadingManager::LoadForPlay(1);
        EXPECT_TRUE(level) << (log.Errors().empty() ? "" : log.Errors().front());
        return level;
    }
    // Reduces counters to their icon names, so that one comparison covers both which goals are
    // listed and their order.
    static std::vector<std::string> Icons(const std::vector<std::shared_ptr<TargetCounter>>& counters) {
        std::vector<std::string> out;
        for (const auto& c : counters) out.push_back(c->extraObject);
        return out;
    }
    TempResources resources;
    testing_support::CapturedLog log;
};

// The counts 12, 5, 5 for a, b, c give b, c, a: the smallest count comes first, and b stays before
// c because the sort must be stable. GetTargetCounters keeps the order of the record, so sorting
// for the interface must not reorder the level's own list.
TEST_F(GoalQueries, InterfaceListIsOrderedByCountKeepingTheOrderOfEqualCounts) {
    auto level = Load({{kCollect, {"a"}, 12}, {kCollect, {"b"}, 5}, {kCollect, {"c"}, 5}});
    EXPECT_EQ(Icons(level->GetTargetContainersForUI()), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(level->GetTargetSprites(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(Icons(level->GetTargetCounters()), (std::vector<std::string>{"a", "b", "c"}));
}

// A star goal is listed only when there is nothing else to show. The argument of GetFirstTarget
// decides whether star goals are skipped: with true, the first list yields its collect goal, and a
// list of stars alone yields null, which callers have to handle.
TEST_F(GoalQueries, StarGoalsAreLeftOutOfTheInterfaceBesideOthersButShownAlone) {
    auto both = Load({{kStars, {"star"}, 1}, {kCollect, {"item_01"}, 20}});
    EXPECT_EQ(Icons(both->GetTargetContainersForUI()), (std::vector<std::string>{"item_01"}));
    EXPECT_EQ(both->GetFirstTarget(false)->name, "Stars");
    EXPECT_EQ(both->GetFirstTarget(true)->name, "CollectItems");

    auto alone = Load({{kStars, {"star"}, 1}});
    EXPECT_EQ(Icons(alone->GetTargetContainersForUI()), (std::vector<std::string>{"star"}));
    EXPECT_EQ(alone->GetFirstTarget(true), nullptr);
    EXPECT_TRUE(alone->IsTargetByNameExist("Stars"));
    EXPECT_FALSE(alone->IsTargetByActionExist(CollectingTypes::ReachBottom));
}

// The first picture has its interface mark removed and the second has it set, so the icon must be
// item_01_big. Both names stay in extraObjects, in record order: the mark chooses the icon and
// does not filter the pictures.
TEST_F(GoalQueries, TheIconIsTheFirstPictureMarkedForTheInterface) {
    json goals = GoalListOf({{kCollect, {"item_01", "item_01_big"}, 3}});
    goals["targets"][0]["sprites"][0]["uiSprite"] = false;
    goals["targets"][0]["sprites"][1]["uiSprite"] = true;
    resources.WriteAsset("Levels/Level_1", LevelContainerJson(LevelRecordJson({"EEE", "...", "..."})));
    resources.WriteAsset("Levels/Targets/TargetLevel1", goals);
    auto level = LoadingManager::LoadForPlay(1);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->TargetCounters[0]->extraObject, "item_01_big");
    EXPECT_EQ(level->TargetCounters[0]->extraObjects, (std::vector<std::string>{"item_01", "item_01_big"}));
}

// Index 20 is in the table and wins over the record's text "Collect"; index 99 is not, so "Left
// over" is shown. The table is written for both languages so that the result does not depend on
// which one is chosen, and Reset makes the manager start afresh with it.
TEST_F(GoalQueries, DescriptionsAreLocalisedWithTheRecordsTextAsFallback) {
    for (const char* language : {"English", "Chinese"}) resources.WriteText(std::string("Localization/") + language + ".txt", "20: Gather\n");
    LocalizationManager::Reset();
    TargetContainer kind;
    kind.localization.description = {"Collect", 20};
    kind.localization.failed = {"Left over", 99};
    EXPECT_EQ(kind.GetDescription(), "Gather");
    EXPECT_EQ(kind.GetFailedDescription(), "Left over");
    LocalizationManager::Reset();
}

// Outside the game a board-counted goal shows the designer's number; in game what the board says.
TEST_F(GoalTest, ShowCountBeforeTheGameIsTheDesignersNumber) {
    // The board has two S squares, which is the 2 expected in game although the record says 0. The
    // collect goal is not counted from the board and shows its own 7.
    BuildGoals({"EEE", "SS.", "..."}, {{kSolid, {"SolidBlock"}, 0}, {kCollect, {"item_01"}, 7}});
    TargetCounter& solid = Goal(0);
    solid.showCount = 9;
    EXPECT_EQ(solid.GetShowCount(false), 9);
    EXPECT_EQ(solid.GetShowCount(true), 2);
    EXPECT_EQ(Goal(1).GetShowCount(false), 7);
}

// The sugar goal finds no square and is removed, so the later goals move up: Goal(0) is now the
// solid one. Indexes passed to Goal count what is left after building, not the entries given to
// BuildGoals.
TEST_F(GoalTest, BoardCountedGoalsWithNothingOnTheBoardAreDroppedOnceBuilt) {
    BuildGoals({"EEE", "S..", "..."}, {{kSugar, {"SugarSquare"}, 0}, {kSolid, {"SolidBlock"}, 0}, {kJelly, {"JellyBlock"}, 0}});
    // No sugar on the board, and no square left to spread jelly to... the jelly goal has 9 squares to cover.
    ASSERT_EQ(level->levelData->TargetCounters.size(), 2u);
    EXPECT_EQ(Goal(0).GetTargetName(), "SolidBlock");
    EXPECT_EQ(Goal(0).count, 1);
    EXPECT_EQ(Goal(1).GetTargetName(), "JellyBlock");
    EXPECT_EQ(Goal(1).count, 9);
    EXPECT_FALSE(level->levelData->IsTotalTargetReached());
    EXPECT_FALSE(level->levelData->WaitForMoveOut());
}

// The icons must be children of the group before TargetGUIGroup is added, since it collects them
// then and hides them until a level is loaded. BuildGoals comes after that, and the group fills
// itself from the loaded level.
TEST_F(GoalTest, IconGroupShowsTheLevelsGoalsOnceItIsLoaded) {
    engine::PlayerPrefs::SetInt("OpenLevel", 1);
    for (const char* language : {"English", "Chinese"}) resources.WriteText(std::string("Localization/") + language + ".txt", "22: Stage\n");
    LocalizationManager::Reset();
    auto groupObject = engine::GameObject::Create("Targets");
    std::vector<std::shared_ptr<TargetGUI>> icons;
    for (int i = 0; i < 3; ++i) {
        auto iconObject = engine::GameObject::Create("Icon");
        iconObject->transform()->SetParent(groupObject->transform(), false);
        auto icon = iconObject->AddComponent<TargetGUI>();
        icon->image = iconObject->AddComponent<ui::Sprite>().get();
        auto labelObject = engine::GameObject::Create("Label");
        labelObject->transform()->SetParent(iconObject->transform(), false);
        icon->label = labelObject->AddComponent<ui::Label>().get();
        icon->check = engine::GameObject::Create("Check");
        icons.push_back(icon);
    }
    auto caption = engine::GameObject::Create("Caption")->AddComponent<ui::Label>();
    auto group = groupObject->AddComponent<TargetGUIGroup>();
    group->levelLabel = caption.get();
    ASSERT_EQ(group->icons.size(), 3u);
    EXPECT_FALSE(icons[0]->gameObject()->activeSelf());

    BuildGoals({"EEE", "...", "..."}, {{kStars, {"star"}, 1}, {kCollect, {"item_03"}, 2}, {kCollect, {"item_01"}, 1}});
    EXPECT_EQ(caption->text(), "Stage 1");
    EXPECT_EQ(icons[0]->image->spriteName(), "item_01");
    EXPECT_EQ(icons[1]->image->spriteName(), "item_03");
    EXPECT_FALSE(icons[2]->gameObject()->activeSelf());
    // An icon holds the level's own counter, not a copy, so a later change of the count can reach
    // the label. Here the second icon belongs to the second entry of the record, item_03.
    EXPECT_EQ(icons[1]->counter(), level->levelData->TargetCounters[1]);
    // Two icons shown, centred on the group.
    EXPECT_EQ(icons[0]->transform()->localPosition(), engine::Vector3(-(group->iconWidth + group->spacing) / 2, 0, 0));
    // Neighbouring icons are iconWidth + spacing apart, so two of them sit half that distance to
    // the left and right of the group's centre. The hidden third icon takes no room.
    EXPECT_EQ(icons[1]->transform()->localPosition(), engine::Vector3((group->iconWidth + group->spacing) / 2, 0, 0));

    // Goal(2) is item_01, the third entry but the first icon, because its count of 1 is the
    // smallest. It drops to 0, which turns on its check mark, while item_03 stays at 2 without
    // one. The frames give the icons time to refresh.
    Goal(2).changeCount(-1);
    RunFrames(40);
    EXPECT_EQ(icons[0]->label->text(), "0");
    EXPECT_TRUE(icons[0]->check->activeSelf());
    EXPECT_EQ(icons[1]->label->text(), "2");
    EXPECT_FALSE(icons[1]->check->activeSelf());
}

}  // namespace
