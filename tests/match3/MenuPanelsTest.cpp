// The level scene's menus: which panels the registry keeps shown, the panel
// controller's reactions to opening, to the end of a panel's animation and to
// its buttons, and the way back to the scripts with the level's outcome.
#include <map>

#include <gtest/gtest.h>

#include "match3/AnimationEventManager.h"
#include "match3/BridgeFixture.h"
#include "runtime/input/Keys.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/UIInput.h"

using namespace Corvela;
using engine::PlayerPrefs;

namespace {

class MenuPanelsTest : public bridge_test::BridgeTest {
protected:
    AnimationEventManager& Controller(const std::string& panel) {
        auto object = Menu(panel);
        EXPECT_TRUE(object) << panel;
        auto controller = object ? object->GetComponent<AnimationEventManager>() : nullptr;
        EXPECT_TRUE(controller) << panel;
        return *controller;
    }
    void Open(const std::string& panel) {
        Menu(panel)->SetActive(true);
        RunFrames(1);  // the panel's end is reported a frame later
    }
};

TEST_F(MenuPanelsTest, TheRegistryKnowsEveryPanelAndHidesAllButTheKeptOnes) {
    LoadLevelScene();
    MenuReference& menus = *MenuReference::THIS;
    for (const char* name : {"PrePlay", "PreCompleteBanner", "MenuPlay", "MenuComplete", "MenuFailed", "PreFailed",
                             "BoostShop", "LiveShop", "GemsShop", "Reward", "Tutorials", "PiggyBank", "Settings"}) {
        ASSERT_TRUE(menus.Panel(name)) << name;
        EXPECT_TRUE(menus.Panel(name)->GetComponent<AnimationEventManager>()) << name;
        EXPECT_EQ(menus.Panel(name)->activeSelf(), std::string(name) == "Tutorials") << name;
    }
    EXPECT_TRUE(Menu("SettingsButton")->activeSelf());
    ASSERT_TRUE(InitScript::Instance->rate);
    EXPECT_FALSE(InitScript::Instance->rate->activeSelf());
    InitScript::Instance->ShowRate();
    EXPECT_TRUE(InitScript::Instance->rate->activeSelf());
}

TEST_F(MenuPanelsTest, LeavingTheLevelSendsTheOutcomeToTheScripts) {
    struct Case {
        const char* what;
        int winFlag;
        const char* panel;
        bool next;  // "next" instead of the close button
        int state, nextLevel;
    };
    const std::vector<Case> cases = {
        {"won, next", 1, "MenuComplete", true, 1, 1},
        {"won, closed", 1, "MenuComplete", false, 1, 0},
        {"failed, closed", 0, "MenuFailed", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadLevelScene();
        exits->exits.clear();
        PlayerPrefs::SetInt("WinFlag", c.winFlag);
        Menu(c.panel)->SetActive(true);
        if (c.next) Controller(c.panel).Next();
        else Controller(c.panel).CloseMenu();
        ASSERT_EQ(exits->exits.size(), 1u);
        const auto& exit = exits->exits.front();
        EXPECT_EQ(exit.id, 4);
        EXPECT_EQ(exit.name, "Match3");
        EXPECT_EQ(exit.state, c.state);
        EXPECT_EQ(exit.nextLevel, c.nextLevel);
    }
    EXPECT_TRUE(CrosssceneData::openNextLevel);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(MenuPanelsTest, WhenTheOutcomeCannotBeSentTheLevelSceneLoadsAgain) {
    LoadLevelScene();
    auto before = InitScript::Instance;
    mvc::Facade::RemoveCore(Pellorin::BBKeys::AppFacade);
    Pellorin::Blackboard::Set(Pellorin::BBKeys::AppFacade, std::shared_ptr<mvc::Facade>());
    Menu("MenuFailed")->SetActive(true);
    Controller("MenuFailed").CloseMenu();
    RunFrames(1);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors().front().find("ExitLuaModule"), std::string::npos) << log.Errors().front();
    ASSERT_TRUE(InitScript::Instance);
    EXPECT_NE(InitScript::Instance, before) << "a fresh level scene";
}

TEST_F(MenuPanelsTest, GivingUpFromTheSettingsDuringPlayLeavesTheLevel) {
    LoadLevelScene();
    LevelManager::THIS->SetGameStatus(GameState::Playing);
    Open("Settings");
    Controller("Settings").CloseMenu();
    EXPECT_EQ(exits->exits.size(), 1u);
    EXPECT_FALSE(Menu("Settings")->activeSelf());

    LevelManager::THIS->SetGameStatus(GameState::Pause);
    Open("Settings");
    Controller("Settings").CloseMenu();  // out of a pause: only closed
    EXPECT_EQ(exits->exits.size(), 1u);
    EXPECT_EQ(LevelManager::GetGameStatus(), GameState::WaitAfterClose);
}

TEST_F(MenuPanelsTest, PanelEndsDriveTheLevel) {
    LoadLevelScene();
    PlayerPrefs::SetInt("OpenLevelTest", 3);
    Menu("PrePlay")->SetActive(true);
    // The banner stays up to be read while its animation plays.
    RunFrames(30);
    EXPECT_TRUE(Menu("PrePlay")->activeSelf());
    EXPECT_TRUE(RunUntil([&] { return !Menu("PrePlay")->activeSelf(); }, 600));
    // The banner's end assigns Tutorial; the scene's tutorial manager moves a level without a tutorial on to play.
    EXPECT_EQ(LevelManager::GetGameStatus(), GameState::Playing);

    // The failure banner's own animation reports its end; during play it does not hold.
    Menu("PreFailed")->SetActive(true);
    EXPECT_TRUE(RunUntil([&] { return !Menu("PreFailed")->activeSelf(); }, 120));
    EXPECT_FALSE(Menu("PreFailed/Banner/Buttons/Buy")->activeSelf());
    EXPECT_FALSE(Menu("PreFailed/Banner/Buttons/Video")->activeSelf());
    EXPECT_FALSE(Menu("PreFailed")->activeSelf());

    LevelManager::Score = 1234;
    Open("MenuComplete");
    for (const char* star : {"MenuComplete/Image/Star1", "MenuComplete/Image/Star2", "MenuComplete/Image/Star3"})
        EXPECT_FALSE(Menu(star)->activeSelf()) << star;
    auto score = Menu("MenuComplete/Image/Score")->GetComponent<ui::Label>();
    EXPECT_EQ(score->text(), "0");
    RunFrames(1);
    EXPECT_EQ(score->text(), "500");
    RunFrames(2);
    EXPECT_EQ(score->text(), "1234");
    EXPECT_EQ(PlayerPrefs::GetInt("OpenLevelTest"), 0);
    LevelManager::Score = 0;
    // Each panel's end reported once (the level's own start shows the pre-play banner again meanwhile).
    std::map<std::string, int> reported;
    for (const auto& call : host->CallsOf("CustomEventParams")) {
        const std::string* event = call.args.empty() ? nullptr : call.args.front().AsString();
        if (event && (*event == "SceneMediator_Start" || *event == "SceneRevive" || *event == "SceneMediator_Succeed"))
            ++reported[*event];
    }
    EXPECT_GE(reported["SceneMediator_Start"], 1);
    EXPECT_EQ(reported["SceneRevive"], 1);
    EXPECT_EQ(reported["SceneMediator_Succeed"], 1);
}

TEST_F(MenuPanelsTest, TheLivesShopSellsARefillForThePriceItShows) {
    LoadLevelScene();
    InitScript& init = *InitScript::Instance;
    init.lifes = 1;
    init.SetGems(11);
    Open("LiveShop");
    Controller("LiveShop").BuyLife();  // 12 gems needed
    EXPECT_EQ(init.Gems, 11);
    EXPECT_TRUE(Menu("GemsShop")->activeSelf());
    init.SetGems(30);
    Controller("LiveShop").BuyLife();
    EXPECT_EQ(init.Gems, 18);
    EXPECT_EQ(init.lifes, 5);
    EXPECT_FALSE(Menu("LiveShop")->activeSelf());
}

}  // namespace

TEST_F(MenuPanelsTest, TheBackKeyClosesOnlyThePanelsThatAllowIt) {
    LoadLevelScene();
    LevelManager::THIS->SetGameStatus(GameState::Pause);
    struct Case {
        const char* panel;
        bool closes;
    };
    for (const Case& c : {Case{"Settings", true}, Case{"GemsShop", true}, Case{"LiveShop", true},
                          Case{"BoostShop", true}, Case{"Reward", true}, Case{"MenuComplete", false},
                          Case{"MenuFailed", false}}) {
        Open(c.panel);
        input::Keys::QueuePress(input::KeyCode::Escape);
        RunFrames(1);
        EXPECT_EQ(Menu(c.panel)->activeSelf(), !c.closes) << c.panel;
        Menu(c.panel)->SetActive(false);
    }
    EXPECT_TRUE(exits->exits.empty());
    // A closed panel no longer hears the key: two open panels, one press each closes them both.
    Open("GemsShop");
    Open("LiveShop");
    input::Keys::QueuePress(input::KeyCode::Escape);
    RunFrames(1);
    EXPECT_FALSE(Menu("GemsShop")->activeSelf());
    EXPECT_FALSE(Menu("LiveShop")->activeSelf());
    Open("Settings");
    Menu("Settings")->SetActive(false);
    Menu("Settings")->SetActive(true);  // listens once, however often it is shown
    input::Keys::QueuePress(input::KeyCode::Escape);
    RunFrames(1);
    EXPECT_FALSE(Menu("Settings")->activeSelf());
}

// The scene joins the menus' buttons to their handlers: a tap where a button is seen does what it says.
TEST_F(MenuPanelsTest, TheMenuButtonsAnswerATap) {
    LoadLevelScene();
    auto tap = [&](const std::string& path) {
        auto button = Menu(path);
        ASSERT_TRUE(button) << path;
        EXPECT_TRUE(ui::UIInput::TapObject(*button)) << path;
        RunFrames(1);
    };
    const struct {
        const char* panel;
        const char* close;
    } closable[] = {{"GemsShop", "Image/Close"}, {"LiveShop", "Image/Buttons/Close"}, {"BoostShop", "Image/Close"},
                    {"Reward", "Image/Close"},   {"PiggyBank", "Image/Close"},        {"BoostInfo", "Image/Close"},
                    {"Settings", "Image/Close"}};
    for (const auto& c : closable) {
        LevelManager::THIS->SetGameStatus(GameState::Pause);
        Open(c.panel);
        tap(std::string(c.panel) + "/" + c.close);
        EXPECT_FALSE(Menu(c.panel)->activeSelf()) << c.panel;
        EXPECT_EQ(LevelManager::GetGameStatus(), GameState::WaitAfterClose) << c.panel;
    }

    // The settings button opens the settings, whose switches turn the sound and the music off and on again.
    tap("SettingsButton");
    ASSERT_TRUE(Menu("Settings")->activeSelf());
    tap("Settings/Sound/Sound");
    EXPECT_EQ(PlayerPrefs::GetInt(InitScript::kSoundKey), InitScript::kOff);
    EXPECT_TRUE(Menu("Settings/Sound/Sound/SoundOff")->activeSelf());
    tap("Settings/Sound/Sound");
    EXPECT_EQ(PlayerPrefs::GetInt(InitScript::kSoundKey), InitScript::kOn);
    tap("Settings/Music/Music");
    EXPECT_EQ(PlayerPrefs::GetInt(InitScript::kMusicKey), InitScript::kOff);
    Menu("Settings")->SetActive(false);

    // The pause menu's play goes back to the level.
    LevelManager::THIS->SetGameStatus(GameState::Playing);
    Open("MenuPause");
    ASSERT_EQ(LevelManager::GetGameStatus(), GameState::Pause);
    tap("MenuPause/Image/Play");
    EXPECT_FALSE(Menu("MenuPause")->activeSelf());
    EXPECT_EQ(LevelManager::GetGameStatus(), GameState::Playing);

    // "Again" on the failure menu leaves the level with its outcome.
    EXPECT_TRUE(exits->exits.empty());
    Open("MenuFailed");
    tap("MenuFailed/Image/Again");
    EXPECT_EQ(exits->exits.size(), 1u);
}
