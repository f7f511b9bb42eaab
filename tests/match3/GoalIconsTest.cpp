// The goals on the level screen: the pre-play banner and the bar under the
// top of the screen show every shipped level's goals with their pictures and
// what is left of each, and the count falls as the goal is met.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LevelData.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerFlow.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/LevelSceneFixture.h"
#include "match3/TargetGUI.h"
#include "match3/Targets.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/engine/Transform.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Sprite.h"
#include "support/SourceTree.h"

using namespace Corvela;

namespace {

struct ShownGoal {
    std::string picture;
    std::string count;
    bool operator==(const ShownGoal&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ShownGoal& g) { return out << g.picture << " " << g.count; }

class GoalIconsTest : public match3_test::LevelSceneTest {
protected:
    // The level numbers of the shipped level files.
    static std::vector<int> ShippedLevels() {
        std::vector<int> levels;
        const auto folder = std::filesystem::path(testing_support::ContentDir()) / "resources" / "Levels";
        for (int n = 1; std::filesystem::exists(folder / ("Level_" + std::to_string(n) + ".asset.json")); ++n)
            levels.push_back(n);
        return levels;
    }

    // The icons a goal group shows, each with a picture its atlas has.
    static std::vector<ShownGoal> Shown(const std::string& groupPath) {
        std::vector<ShownGoal> out;
        auto group = FindSceneObject(groupPath);
        if (!group || !group->activeInHierarchy()) return out;
        for (int i = 0; i < group->transform()->childCount(); ++i) {
            auto icon = group->transform()->GetChild(i)->owner()->GetComponent<TargetGUI>();
            if (!icon || !icon->gameObject()->activeInHierarchy()) continue;
            EXPECT_TRUE(icon->image && icon->image->isValid()) << groupPath << ": no picture for "
                                                                << (icon->image ? icon->image->spriteName() : "");
            out.push_back({icon->image ? icon->image->spriteName() : "", icon->label ? icon->label->text() : ""});
        }
        return out;
    }

    // What the level's goals are and what is left of them.
    static std::vector<ShownGoal> Expected(const LevelData& level) {
        std::vector<ShownGoal> out;
        for (const auto& counter : level.GetTargetContainersForUI())
            out.push_back({counter->extraObject, std::to_string(counter->GetCount(true))});
        return out;
    }

    static std::string Text(const std::string& path) {
        auto object = FindSceneObject(path);
        auto label = object ? object->GetComponent<ui::Label>() : nullptr;
        return label ? label->text() : "<no label at " + path + ">";
    }

    LevelManager* Load(int number) {
        engine::PlayerPrefs::SetInt("OpenLevel", number);
        EXPECT_TRUE(engine::SceneManager::LoadScene("Match3Game"));
        RunFrames(1);
        return LevelManager::THIS;
    }
};

TEST_F(GoalIconsTest, EveryShippedLevelShowsItsGoalsOnTheBannerAndTheBar) {
    const auto levels = ShippedLevels();
    ASSERT_GE(levels.size(), 10u);
    for (int number : levels) {
        SCOPED_TRACE("level " + std::to_string(number));
        LevelManager* level = Load(number);
        ASSERT_NE(level, nullptr);
        auto banner = FindSceneObject("CanvasGlobal/PrePlay");
        ASSERT_NE(banner, nullptr);
        ASSERT_TRUE(RunUntil([&] { return banner->activeSelf(); }, 1200));
        RunFrames(2);
        ASSERT_TRUE(level->levelData);
        const auto expected = Expected(*level->levelData);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Shown("CanvasGlobal/PrePlay/Image/Targets"), expected);
        EXPECT_EQ(Text("CanvasGlobal/PrePlay/Image/Title"), "Level " + std::to_string(number));
        // The text of the first goal that is not a star goal; a level that only asks for stars shows its star.
        const auto first = level->levelData->GetFirstTarget(true);
        EXPECT_EQ(Text("CanvasGlobal/PrePlay/Image/Description"), first ? first->GetDescription() : "");
        if (first) EXPECT_NE(first->GetDescription(), "");
        // The banner stays up to be read, then play starts with the goals on the bar.
        RunFrames(60);
        EXPECT_TRUE(banner->activeSelf());
        ASSERT_TRUE(RunUntil([&] { return !banner->activeSelf(); }, 600));
        EXPECT_EQ(Shown("Level/Targets"), Expected(*level->levelData));
    }
}

TEST_F(GoalIconsTest, TheBarCountsDownAsPiecesOfTheGoalAreCollected) {
    // Level 11 asks for pieces of the second colour.
    LevelManager* level = Load(11);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::Tutorial || level->gameStatus() == GameState::Playing; }, 1800));
    ASSERT_TRUE(level->levelData);
    const auto counters = level->levelData->GetTargetContainersForUI();
    ASSERT_EQ(counters.size(), 1u);
    ASSERT_EQ(counters[0]->extraObject, "item_02");
    const int before = counters[0]->GetCount(true);
    ASSERT_EQ(Shown("Level/Targets"), (std::vector<ShownGoal>{{"item_02", std::to_string(before)}}));

    auto pieces = level->field()->GetItemsByColor(1);
    ASSERT_GE(pieces.size(), 2u);
    pieces[0]->DestroyItem(true, true, nullptr, false);
    pieces[1]->DestroyItem(true, true, nullptr, false);
    // A collected piece flies to where the player sees the icon.
    ASSERT_TRUE(RunUntil([&] { return !level->animateItems.empty(); }, 120));
    auto flight = level->animateItems.front().lock();
    ASSERT_NE(flight, nullptr);
    TargetGUI* icon = TargetGUI::Find("item_02");
    ASSERT_NE(icon, nullptr);
    auto uiCamera = ui::Camera::FindCameraForLayer(icon->gameObject()->layer());
    auto gameCamera = GameCamera(*level);
    ASSERT_TRUE(uiCamera && gameCamera);
    RunFrames(26);  // its x arrives in 0.4 s
    ASSERT_TRUE(engine::Alive(flight));
    const float iconX = uiCamera->WorldToScreenPoint(icon->transform()->position()).x;
    EXPECT_NEAR(gameCamera->WorldToScreenPoint(flight->transform()->position()).x, iconX, 8.0f);
    // The collected pieces fly to the icon, and each one that lands counts.
    ASSERT_TRUE(RunUntil([&] { return counters[0]->GetCount(true) <= before - 2; }, 300));
    RunFrames(1);
    const auto shown = Shown("Level/Targets");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].count, std::to_string(counters[0]->GetCount(true)));
    EXPECT_LE(std::stoi(shown[0].count), before - 2);
}

}  // namespace

namespace {

// The failure panel names the first goal not met, a star goal as well.
TEST_F(GoalIconsTest, TheFailurePanelNamesTheGoalThatWasNotMet) {
    struct Case {
        int level;
        const char* text;
    } cases[] = {{5, "Not enough stars"}, {3, "Jelly missing"}, {10, "Ingredients left"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        LevelManager* level = Load(c.level);
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(RunUntil([&] { return level->levelLoaded; }, 600));
        ASSERT_TRUE(level->failedDescription);
        EXPECT_EQ(level->failedDescription(), c.text);
        auto panel = FindSceneObject("CanvasGlobal/MenuFailed");
        ASSERT_NE(panel, nullptr);
        panel->SetActive(true);
        RunFrames(2);
        EXPECT_EQ(Text("CanvasGlobal/MenuFailed/Image/FailedDescription"), c.text);
        panel->SetActive(false);
    }
}

}  // namespace
