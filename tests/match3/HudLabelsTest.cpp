/*
 * Covers the components around the board: value labels, the limit word, the life timer, shop and
 * tutorial panels, menu buttons and the goal icons of the menu. The tests follow one pattern: set
 * the values on the flow, the record, Lives or PlayerPrefs, create or enable the component, let
 * frames pass if it works over time, then read texts, active flags or recorded calls. Since many
 * components do their work on being enabled, objects are often kept inactive until their children
 * and fields are ready.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "match3/HudFixture.h"
#include "match3/HudPanels.h"
#include "match3/HudTypes.h"
#include "match3/Lives.h"
#include "match3/ServerTime.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;
using Corvela::LIMIT;

class HudLabelsTest : public match3_test::HudTest {
protected:
    HudLabelsTest() { engine::PlayerPrefs::ResetForTests(); }
    // Lives::THIS may point at the lives member, which goes away with the fixture.
    ~HudLabelsTest() override { Corvela::Lives::THIS = nullptr; }

    // Writes one file under the test's own folder and makes that folder the resource root. It has
    // to run before the component that reads the file is created.
    void WriteResource(const std::string& file, const std::string& text) {
        const fs::path root = tempDir() / "resources";
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
        engine::Application::SetResourcesPath(root.string());
    }
    Corvela::Lives lives;
};

// A single component serves all these labels and picks its value by the name of its object.
// FailedCount also depends on the limit type: the same label gives +5 extra moves or +15 extra
// seconds. An unknown name leaves the text alone.
TEST_F(HudLabelsTest, LabelsShowTheValueTheirNameNames) {
    engine::PlayerPrefs::SetInt("OpenLevel", 3);
    manager->currentLevel = 3;  // the level being played, loaded from the stored number
    engine::PlayerPrefs::SetInt("Score3", 1200);
    Corvela::Lives::THIS = &lives;
    lives.lifes = 4;
    lives.Gems = 17;
    flow.extraMoves = 5;
    flow.extraSecs = 15;
    flow.failedCost = 12;
    flow.failedDescription = "Sugar left";
    record->star1 = 150;
    record->limit = 7;

    struct Case {
        const char* name;
        LIMIT type;
        const char* expected;
    } cases[] = {
        {"BestScore", LIMIT::MOVES, "Best score: 1200"},
        {"Lifes", LIMIT::MOVES, "4"},
        {"Gems", LIMIT::MOVES, "17"},
        {"FailedCount", LIMIT::MOVES, "+5"},
        {"FailedCount", LIMIT::TIME, "+15"},
        {"FailedPrice", LIMIT::MOVES, "12"},
        {"FailedDescription", LIMIT::MOVES, "Sugar left"},
        {"TargetScore", LIMIT::MOVES, "150"},
        {"Level", LIMIT::MOVES, "3"},
        {"Limit", LIMIT::MOVES, "7"},
        {"Something", LIMIT::MOVES, "keep"},
    };
    for (const auto& c : cases) {
        record->limitType = c.type;
        EXPECT_EQ(MakeLabel(c.name)->text(), c.expected) << c.name;
    }
    // With no level loaded the level number is the stored one.
    manager->levelData = nullptr;
    // currentLevel is still 3 here, so a shown 4 can only come from the stored number.
    engine::PlayerPrefs::SetInt("OpenLevel", 4);
    EXPECT_EQ(MakeLabel("Level")->text(), "4");
    manager->levelData = record;
}

// The flow is taken away and the test sets no Lives::THIS. The labels must then overwrite "keep"
// with an empty text instead of leaving it or failing.
TEST_F(HudLabelsTest, MissingValuesShowTheEmptyText) {
    Corvela::IHudLevel::Current = nullptr;
    for (const char* name : {"Lifes", "Gems", "FailedCount", "FailedPrice", "FailedDescription"})
        EXPECT_EQ(MakeLabel(name)->text(), "") << name;
    EXPECT_EQ(MakeLabel("Level")->text(), "1") << "no stored level shows 1";
}

// After 0.2 s the label still shows the old 2; after 0.6 s the half-second refresh has passed and
// it shows 3.
TEST_F(HudLabelsTest, LabelsFollowTheValuesEveryHalfSecond) {
    Corvela::Lives::THIS = &lives;
    lives.lifes = 2;
    auto* label = MakeLabel("Lifes");
    lives.lifes = 3;
    RunFrames(2, 0.1f);
    EXPECT_EQ(label->text(), "2");
    RunFrames(4, 0.1f);
    EXPECT_EQ(label->text(), "3");
}

TEST_F(HudLabelsTest, ScoreCountsUpInOneSecondThenShowsTheAd) {
    flow.score = 57;
    auto* label = MakeLabel("Score");
    EXPECT_EQ(label->text(), "25");
    RunFrames(5, 0.1f);
    const int halfway = std::stoi(label->text());
    EXPECT_GT(halfway, 25);
    EXPECT_LT(halfway, 57);
    EXPECT_TRUE(flow.ads.empty());
    RunFrames(6, 0.1f);
    EXPECT_EQ(label->text(), "57");
    EXPECT_EQ(flow.ads, std::vector<std::string>{"2 interstitialPass"});
}

// With this line in the settings, levels 3 and 6 give one ad and 4 and 7 none. The 12 frames make
// 1.2 s, long enough for the score to finish counting, which is when the ad is due.
TEST_F(HudLabelsTest, OnLine1803TheAdFollowsEveryThirdLevelOnly) {
    WriteResource("LocalSettings.json", R"({"line": "1803"})");
    for (const int level : {3, 4, 6, 7}) {
        flow.ads.clear();
        manager->currentLevel = level;
        MakeLabel("Score");
        RunFrames(12, 0.1f);
        EXPECT_EQ(flow.ads.size(), level % 3 == 0 ? 1u : 0u) << level;
    }
}

// The limit type chooses the table entry: 41 for moves, 77 for time. Each case goes through both
// ways a word gets its text, the loaded event and a later enabling.
TEST_F(HudLabelsTest, LimitWordIsLocalisedByTheLevelsLimitType) {
    WriteResource("Localization/English.txt", "41: Moves\n77: Time\n");
    struct Case {
        LIMIT type;
        const char* expected;
    } cases[] = {{LIMIT::MOVES, "Moves"}, {LIMIT::TIME, "Time"}};
    for (const auto& c : cases) {
        record->limitType = c.type;
        // Not loaded yet: the word waits for the level.
        manager->levelLoaded = false;
        auto object = engine::GameObject::Create("LimitWord");
        auto label = object->AddComponent<ui::Label>();
        label->SetText("Limit");
        // The object is active, so the component is enabled at once while levelLoaded is false. It
        // must leave the text as it is and listen for the event.
        object->AddComponent<Corvela::MovesLabel>();
        EXPECT_EQ(label->text(), "Limit");
        manager->levelLoaded = true;
        Corvela::LevelManager::OnLevelLoaded();
        EXPECT_EQ(label->text(), c.expected);
        // Loaded: at once on enabling.
        object->SetActive(false);
        // The old text is put back so that the next check proves that enabling writes the word
        // again without another event.
        label->SetText("Limit");
        object->SetActive(true);
        EXPECT_EQ(label->text(), c.expected);
        engine::Object::DestroyImmediate(object);
    }
    Corvela::LevelManager::OnLevelLoaded();  // the destroyed words no longer listen
}

// The copy is "+1", the word from entry 0 and the source's text joined without spaces, which gives
// "+1life after12:30". One frame is needed because the copying happens during the update.
TEST_F(HudLabelsTest, LifeTimerCopyPrefixesTheLocalisedWord) {
    WriteResource("Localization/English.txt", "0: life after\n");
    auto object = engine::GameObject::Create("LifeTimerDouble");
    auto source = engine::GameObject::Create("Source")->AddComponent<ui::Label>();
    auto dest = engine::GameObject::Create("Dest")->AddComponent<ui::Label>();
    auto copy = object->AddComponent<Corvela::LifeTimerDouble>();
    copy->textSource = source.get();
    copy->textDest = dest.get();
    source->SetText("12:30");
    RunFrames(1);
    EXPECT_EQ(dest->text(), "+1life after12:30");
}

}  // namespace

namespace {

class HudPanelsTest : public match3_test::HudTest {};

// The whole tree down to Price is built before the shop is enabled, as the shop fills in its price
// and hides the button then. The flow's failedCost is 0 here, so the 12 does not come from it.
TEST_F(HudPanelsTest, LifeShopShowsItsPriceAndHidesTheBuyButtonWithoutInApps) {
    struct InAppsOff : match3_test::RecordingHudLevel {
        [[nodiscard]] bool enableInApps() const override { return false; }
    };
    InAppsOff offFlow;
    for (const bool inApps : {true, false}) {
        // The cast gives both branches of the conditional one common pointer type; the two flow
        // classes differ.
        Corvela::IHudLevel::Current = inApps ? static_cast<Corvela::IHudLevel*>(&flow) : &offFlow;
        auto shop = engine::GameObject::Create("LiveShop");
        shop->SetActive(false);
        auto image = engine::GameObject::Create("Image");
        image->transform()->SetParent(shop->transform());
        auto buttons = engine::GameObject::Create("Buttons");
        buttons->transform()->SetParent(image->transform());
        auto buy = engine::GameObject::Create("BuyLife");
        buy->transform()->SetParent(buttons->transform());
        auto price = engine::GameObject::Create("Price");
        price->transform()->SetParent(buy->transform());
        auto label = price->AddComponent<ui::Label>();
        shop->AddComponent<Corvela::LifeShop>();
        shop->SetActive(true);
        EXPECT_EQ(label->text(), "12");
        EXPECT_EQ(buy->activeSelf(), inApps);
    }
}

// Back on the first page and Next on the last do nothing: after three calls of Next, i is 2, not
// 3. Exactly one page is active at a time, and the string shows one digit for each page.
TEST_F(HudPanelsTest, TutorialPagesStepWithinTheirRange) {
    auto object = engine::GameObject::Create("Tutorials");
    object->SetActive(false);
    auto tutorial = object->AddComponent<Corvela::Tutorial>();
    for (int p = 0; p < 3; ++p) tutorial->tutorials.push_back(engine::GameObject::Create("Page" + std::to_string(p)));
    object->SetActive(true);
    auto shown = [&] {
        std::string pages;
        for (auto& page : tutorial->tutorials) pages += page->activeSelf() ? '1' : '0';
        return pages;
    };
    EXPECT_EQ(shown(), "100");
    tutorial->Back();
    EXPECT_EQ(shown(), "100");
    tutorial->Next();
    tutorial->Next();
    tutorial->Next();
    EXPECT_EQ(shown(), "001");
    EXPECT_EQ(tutorial->i, 2);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(shown(), "001") << "the page is kept between enablings";
}

// Scenes create components from such names, so each one must yield a component once
// RegisterHudTypes has run.
TEST_F(HudPanelsTest, TypesAreRegisteredByTheirFullNames) {
    Corvela::RegisterHudTypes();
    auto object = engine::GameObject::Create("Typed");
    for (const char* type : {"Corvela.Counter_", "Corvela.MovesLabel", "Corvela.LifeTimerDouble", "Corvela.LifeShop",
                             "Corvela.Tutorial", "Corvela.LIFESAddCounter", "Corvela.ServerTime",
                             "Corvela.LocalizeText"})
        EXPECT_TRUE(object->AddComponent(type)) << type;
}

}  // namespace

namespace {

class GUIEventsTest : public match3_test::HudTest {};

// Pause looks at the game status and opens the menu only in Playing. The click sound does not
// depend on that: two calls of Pause, one of them refused, plus Settings and Share make four
// clicks.
TEST_F(GUIEventsTest, PauseShowsThePauseMenuOnlyDuringPlay) {
    auto canvas = engine::GameObject::Create("CanvasGlobal");
    auto menu = engine::GameObject::Create("MenuPause");
    menu->transform()->SetParent(canvas->transform());
    menu->SetActive(false);
    auto events = engine::GameObject::Create("Buttons")->AddComponent<Corvela::GUIEvents>();

    manager->SetGameStatus(Corvela::GameState::PrepareGame);
    events->Pause();
    EXPECT_FALSE(menu->activeSelf());
    manager->SetGameStatus(Corvela::GameState::Playing);
    events->Pause();
    EXPECT_TRUE(menu->activeSelf());
    events->Settings();
    events->Share();
    EXPECT_EQ(flow.settingsShown, 1);
    EXPECT_EQ(flow.sounds, (std::vector<std::string>{"click", "click", "click", "click"}));
}

// The name of the object decides whether a GUIEvents button counts as social. With social login
// off, FaceBook, Share and FaceBookLogout vanish and Settings stays; with it on, all four remain.
TEST_F(GUIEventsTest, SocialButtonsHideThemselvesWhileSocialLoginIsOff) {
    struct SocialOn : match3_test::RecordingHudLevel {
        [[nodiscard]] bool FacebookEnable() const override { return true; }
    };
    SocialOn on;
    for (const bool enabled : {true, false}) {
        Corvela::IHudLevel::Current = enabled ? static_cast<Corvela::IHudLevel*>(&on) : &flow;
        std::vector<std::shared_ptr<engine::GameObject>> buttons;
        for (const char* name : {"FaceBook", "Share", "FaceBookLogout", "Settings"}) {
            buttons.push_back(engine::GameObject::Create(name));
            buttons.back()->AddComponent<Corvela::GUIEvents>();
        }
        // The buttons hide themselves in their first frame, not when the component is added.
        RunFrames(1);
        for (const auto& button : buttons) {
            const bool expected = enabled || button->name() == "Settings";
            EXPECT_EQ(button->activeSelf(), expected) << button->name() << " social " << enabled;
        }
    }
}

}  // namespace

#include "match3/LevelFileFixture.h"
#include "match3/Match3Resources.h"
#include "match3/Match3Types.h"
#include "runtime/ui/Sprite.h"

namespace {

using match3_test::json;

class MenuTargetIconTest : public testing_support::EngineTest {
protected:
    // The types have to be registered before records are loaded by their "$type" names. Forget and
    // Reset drop what an earlier test may have loaded, so the files written here are the ones
    // read.
    MenuTargetIconTest() {
        resources.Use();
        Corvela::RegisterMatch3Types();
        Corvela::Match3Resources::Forget();
        Corvela::LocalizationManager::Reset();
        engine::PlayerPrefs::ResetForTests();
    }
    ~MenuTargetIconTest() override {
        Corvela::Match3Resources::Forget();
        Corvela::LocalizationManager::Reset();
        Corvela::LevelData::THIS.reset();
    }
    match3_test::TempResources resources;
};

// The star goal is left out beside the others, and the rest are ordered by count: nut with 2 comes
// before piece with 5. The description belongs to that first icon, although piece stands earlier
// in the file. Entry 18 of the table wins over the record's "Bring them down".
TEST_F(MenuTargetIconTest, ShowsTheFirstGoalsTextAndAsManyIconsAsThereAreSlots) {
    json kinds = match3_test::GoalKindsJson();
    kinds["targets"][4]["localization"] = {{"description", {{"text", "Bring them down"}, {"index", 18}}}};
    resources.WriteAsset("Levels/TargetEditorScriptable", kinds);
    resources.WriteLevel(7, match3_test::LevelRecordJson({"EEE", "...", "..."}));
    auto goal = [](int kind, int count, const char* icon) {
        return json{{"targetType", {{"type", kind}}},
                    {"sprites", json::array({{{"icon", icon}, {"uiSprite", true}}})},
                    {"CountDrawer", {{"count", count}}}};
    };
    resources.WriteAsset("Levels/Targets/TargetLevel7",
                         {{"$type", "Corvela.TargetLevel"},
                          {"targets", json::array({goal(0, 1, "star"), goal(3, 5, "piece"), goal(4, 2, "nut")})}});
    resources.WriteText("Localization/English.txt", "18: Ingredients down");
    engine::PlayerPrefs::SetInt("OpenLevel", 7);

    auto menu = engine::GameObject::Create("Targets");
    menu->SetActive(false);
    auto descriptionLabel = engine::GameObject::Create("Description")->AddComponent<ui::Label>();
    std::vector<std::shared_ptr<ui::Sprite>> slots;
    for (int i = 0; i < 3; ++i) {
        auto child = engine::GameObject::Create("Slot" + std::to_string(i));
        child->transform()->SetParent(menu->transform());
        // Children without a Sprite are passed over, so three children give two slots, and the
        // second goal lands on the third child.
        if (i != 1) slots.push_back(child->AddComponent<ui::Sprite>());  // the middle child has no image
    }
    auto icons = menu->AddComponent<Corvela::MenuTargetIcon>();
    icons->description = descriptionLabel.get();
    // Enabling the menu is what loads the goals of the stored level and fills the slots, so files,
    // children and description must all be in place by now.
    menu->SetActive(true);

    ASSERT_EQ(icons->images.size(), 2u);
    EXPECT_EQ(descriptionLabel->text(), "Ingredients down");
    EXPECT_EQ(slots[0]->spriteName(), "nut");
    EXPECT_EQ(slots[1]->spriteName(), "piece");
    EXPECT_TRUE(slots[0]->enabled());
    EXPECT_TRUE(slots[1]->enabled());

    // Fewer goals than slots leave the other slots hidden.
    resources.WriteAsset("Levels/Targets/TargetLevel7",
                         {{"$type", "Corvela.TargetLevel"}, {"targets", json::array({goal(4, 2, "nut")})}});
    // Loaded goal lists are kept, so the rewritten file is read only after Forget. The menu then
    // has to be switched off and on to fill its slots again: nut takes the first, and the second
    // is disabled.
    Corvela::Match3Resources::Forget();
    menu->SetActive(false);
    menu->SetActive(true);
    EXPECT_TRUE(slots[0]->enabled());
    EXPECT_FALSE(slots[1]->enabled());
}

}  // namespace
