// The level scene's start-up: first-start defaults, the per-level reset, the
// level start after the scene load, the stored sound switch, starting a
// level without lives, and the asset changes sent to the scripts.
#include <gtest/gtest.h>

#include "match3/AnimationEventManager.h"
#include "match3/BridgeFixture.h"
#include "match3/GUIUtils.h"
#include "match3/InitScript.h"
#include "runtime/audio/AudioMixer.h"

using namespace Corvela;
using engine::PlayerPrefs;

namespace {

class InitScriptTest : public bridge_test::BridgeTest {
protected:
    // Reads one exposed parameter of the scene's mixer. The start value 12345 is no volume used
    // here, so a failed read can't pass for a real one. The checks are EXPECT, not ASSERT, because
    // a fatal gtest assertion can't be used in a function that returns a value.
    float MixerValue(const char* parameter) {
        float value = 12345;
        auto mixer = InitScript::Instance ? InitScript::Instance->Mixer() : nullptr;
        EXPECT_TRUE(mixer);
        if (mixer) {
            EXPECT_TRUE(mixer->GetFloat(parameter, value)) << parameter;
        }
        return value;
    }
};

TEST_F(InitScriptTest, AFirstStartGivesTheDefaultsAndALaterStartKeepsTheStoredValues) {
    LoadLevelScene();
    InitScript& init = *InitScript::Instance;
    EXPECT_EQ(init.lifes, 5);
    EXPECT_EQ(init.Gems, 20);
    EXPECT_EQ(PlayerPrefs::GetInt("Match3_Sound"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Match3_Music"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("S83FHNK2I06G1VU7"), 1);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(CrosssceneData::totalLevels, 13);
    EXPECT_FALSE(init.DateOfExit.empty());

    init.lifes = 2;
    init.SpendGems(7);
    // Neither the default 1 nor an unset key, so the check after the second load shows that the
    // defaults are not written over a stored value.
    PlayerPrefs::SetInt("Match3_Music", -80);
    LoadLevelScene();  // leaving the scene stores the lives
    EXPECT_EQ(InitScript::Instance->lifes, 2);
    EXPECT_EQ(InitScript::Instance->Gems, 13);
    EXPECT_EQ(PlayerPrefs::GetInt("Match3_Music"), -80);
}

TEST_F(InitScriptTest, TheSceneLoadResetsThePerLevelKeysAndPreparesTheLevel) {
    // Any value other than 0 would do: it makes the reset by the scene load visible.
    for (const char* key : {"G7Z19N3RF5OTW2UD", "NextLevel", "WinFlag", "ShowInterAd"}) PlayerPrefs::SetInt(key, 2);
    LoadLevelScene();
    // The fallback -1 tells a key that was stored as 0 from one that was merely deleted.
    for (const char* key : {"G7Z19N3RF5OTW2UD", "NextLevel", "WinFlag", "ShowInterAd"})
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 0) << key;
    // Prepared: the board is built and the camera moves to it.
    EXPECT_TRUE(LevelManager::THIS->levelLoaded);
    // The first fill hands the level on to the camera move (at once or on a following frame).
    EXPECT_TRUE(RunUntil([] { return LevelManager::GetGameStatus() == GameState::WaitForPopup; }, 60));
    EXPECT_EQ(InitScript::Instance->lifes, 5) << "the level start does not take a life";
}

TEST_F(InitScriptTest, TheSoundSwitchIsStoredAndAppliedAtTheNextLevelStart) {
    LoadLevelScene();
    auto settings = Menu("Settings");
    ASSERT_TRUE(settings);
    settings->SetActive(true);
    auto off = Menu("Settings/Sound/Sound/SoundOff");
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->activeSelf()) << "sound is on after a first start";

    // SoundOff is a toggle, not a one-way switch: it stores and applies -80 when the sound is on,
    // and 1 when it is off. The second call further down relies on this.
    settings->GetComponent<AnimationEventManager>()->SoundOff();
    EXPECT_EQ(PlayerPrefs::GetInt("Match3_Sound"), -80);
    EXPECT_TRUE(off->activeSelf());
    EXPECT_FLOAT_EQ(MixerValue("SoundVolume"), -80);

    // Without this the mixer might still hold the -80 set by the switch, and the check after the
    // reload could pass without the stored value being applied.
    InitScript::Instance->Mixer()->SetFloat("SoundVolume", 0);  // as a fresh process would have it
    LoadLevelScene();
    EXPECT_FLOAT_EQ(MixerValue("SoundVolume"), -80);
    // The music was not switched, so its stored default of 1 is what reaches the mixer.
    EXPECT_FLOAT_EQ(MixerValue("MusicVolume"), 1);

    // The settings panel shows the stored state when it opens; switching again turns it on.
    auto again = Menu("Settings");
    again->SetActive(true);
    EXPECT_TRUE(Menu("Settings/Sound/Sound/SoundOff")->activeSelf());
    again->GetComponent<AnimationEventManager>()->SoundOff();
    EXPECT_EQ(PlayerPrefs::GetInt("Match3_Sound"), 1);
    EXPECT_FLOAT_EQ(MixerValue("SoundVolume"), 1);
}

TEST_F(InitScriptTest, StartingWithoutLivesOpensTheLivesShopUnlessPlayIsAutomatic) {
    LoadLevelScene();
    LevelManager& level = *LevelManager::THIS;
    InitScript::Instance->lifes = 0;
    // Serves as a probe: a refused start must leave it at 1, while the start that goes through
    // further down resets it to 0.
    PlayerPrefs::SetInt("WinFlag", 1);
    EXPECT_FALSE(GUIUtils::StartGame());
    EXPECT_EQ(level.gameStatus(), GameState::BuyLife);
    EXPECT_TRUE(Menu("LiveShop")->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("WinFlag"), 1) << "nothing was reset";

    ASSERT_TRUE(level.debugSettings);
    // With AI set the start no longer depends on lives: they are still 0 here, and the level loads
    // all the same.
    level.debugSettings->AI = true;
    EXPECT_TRUE(GUIUtils::StartGame());
    // Switched back before the last start, so that one passes because of its single life and not
    // because of automatic play.
    level.debugSettings->AI = false;
    EXPECT_TRUE(level.levelLoaded);
    EXPECT_TRUE(RunUntil([&] { return level.gameStatus() == GameState::WaitForPopup; }, 60));
    EXPECT_EQ(PlayerPrefs::GetInt("WinFlag"), 0);

    // One life is enough to start, and the start does not use it up.
    InitScript::Instance->lifes = 1;
    EXPECT_TRUE(GUIUtils::StartGame());
    EXPECT_EQ(InitScript::Instance->lifes, 1);
}

TEST_F(InitScriptTest, LivesStarsAndBoostsReachTheScriptsAssets) {
    LoadLevelScene();
    // Recording begins after the scene load, so calls made during start-up do not get into the
    // list compared below.
    RecordAddAsset();
    InitScript& init = *InitScript::Instance;
    // A direct write to the field is not reported: the recorded list begins with the AddLife call.
    init.lifes = 3;
    init.AddLife(4);  // capped at 5; the scripts hear of the 4 given
    EXPECT_EQ(init.GetLife(), 5);
    init.AddStar(1);
    init.SpendBoost(BoostType::ExtraMoves);
    init.BuyBoost(BoostType::Bomb, 3);
    init.SpendBoost(BoostType::Marmalade);
    // Each entry is an asset id and the change in its amount, in call order: 14 for lives, 13 for
    // stars, 6 and 9 for the two boosts. Marmalade has no id of its own in GetBoostIndexByType, so
    // spending it is reported under id 0.
    EXPECT_EQ(AddAssetCalls(), (std::vector<std::string>{"14,4", "13,1", "6,-1", "9,3", "0,-1"}));
    EXPECT_EQ(Match2Lua::GetUserAsset(9), 3);
}

TEST_F(InitScriptTest, BoostTypesMapToAssetIdsAndBack) {
    // Several kinds share id 0, so this mapping can't be reversed in full. The way back below is
    // checked for ids 5 to 9, and for 1 and 13, which give None although 1 is the owned asset of
    // Marmalade.
    const std::vector<std::pair<BoostType, int>> table = {
        {BoostType::ExtraMoves, 6}, {BoostType::Packages, 0}, {BoostType::Stripes, 0},      {BoostType::ExtraTime, 5},
        {BoostType::Bomb, 9},       {BoostType::MulticolorCandy, 0}, {BoostType::FreeMove, 7}, {BoostType::ExplodeArea, 8},
        {BoostType::Marmalade, 0},  {BoostType::None, 0}};
    for (auto [type, id] : table) EXPECT_EQ(InitScript::GetBoostIndexByType(type), id) << static_cast<int>(type);
    for (auto [id, type] : std::vector<std::pair<int, BoostType>>{{5, BoostType::ExtraTime},
                                                                  {6, BoostType::ExtraMoves},
                                                                  {7, BoostType::FreeMove},
                                                                  {8, BoostType::ExplodeArea},
                                                                  {9, BoostType::Bomb},
                                                                  {1, BoostType::None},
                                                                  {13, BoostType::None}})
        EXPECT_EQ(InitScript::GetBoostType(id), type) << id;
    // Owned boosts: the pre-level kinds live in the pre-boost assets 1-4.
    for (auto [type, id] : std::vector<std::pair<BoostType, int>>{{BoostType::Marmalade, 1},
                                                                  {BoostType::Packages, 2},
                                                                  {BoostType::MulticolorCandy, 3},
                                                                  {BoostType::Stripes, 4},
                                                                  {BoostType::Bomb, 9},
                                                                  {BoostType::None, 0}})
        EXPECT_EQ(InitScript::OwnedBoostAssetId(type), id) << static_cast<int>(type);
}

TEST_F(InitScriptTest, GemsAndRewardsAreStoredAtOnce) {
    LoadLevelScene();
    InitScript& init = *InitScript::Instance;
    // One more than the 20 gems of a first start: the purchase is refused as a whole and the
    // balance stays.
    EXPECT_FALSE(init.SpendGems(21));
    EXPECT_EQ(init.Gems, 20);
    init.ShowGemsReward(5);
    // Read from the stored preferences rather than the field, since the new total of 20 + 5 must
    // be there without waiting for the scene to end.
    EXPECT_EQ(PlayerPrefs::GetInt("Gems"), 25);
    EXPECT_TRUE(Menu("Reward")->activeSelf());
    init.SetGems(3);
    EXPECT_EQ(PlayerPrefs::GetInt("Gems"), 3);

    // Closed first, because ShowGemsReward has already opened it; otherwise the check after
    // ShowReward would prove nothing.
    Menu("Reward")->SetActive(false);
    Menu("GemsShop")->SetActive(true);
    init.currentReward = RewardsType::GetGems;
    // Pays out the kind set in currentReward, closes the matching shop and opens the reward panel.
    // For gems it adds 5, taking 3 to 8; for lives, below, it adds one, taking 2 to 3.
    init.ShowReward();
    EXPECT_EQ(init.Gems, 8);
    EXPECT_FALSE(Menu("GemsShop")->activeSelf());
    EXPECT_TRUE(Menu("Reward")->activeSelf());

    init.lifes = 2;
    Menu("LiveShop")->SetActive(true);
    init.currentReward = RewardsType::GetLifes;
    init.ShowReward();
    EXPECT_EQ(init.lifes, 3);
    EXPECT_FALSE(Menu("LiveShop")->activeSelf());
}

TEST_F(InitScriptTest, TheLevelHooksActOnTheSceneComponents) {
    // Made before any scene is loaded and used again after the load, so the hooks have to find the
    // scene's InitScript when they are called, not when they are made.
    const InitScript::LevelHooks hooks = InitScript::MakeLevelHooks();
    hooks.addStar(1);  // no scene: nothing happens
    EXPECT_EQ(hooks.showRateEvery(), 0);
    EXPECT_FALSE(hooks.restartMarkerExists());
    LoadLevelScene();
    RecordAddAsset();
    InitScript::Instance->lifes = 4;
    InitScript::Instance->ShowRateEvery = 3;
    hooks.addStar(1);
    hooks.addLife(1);
    hooks.spendBoost(BoostType::ExtraTime);
    hooks.showGemsReward(2);
    hooks.showRate();
    // The gem reward between these calls leaves no entry: it shows in Gems, 20 + 2, and not as an
    // asset change.
    EXPECT_EQ(AddAssetCalls(), (std::vector<std::string>{"13,1", "14,1", "5,-1"}));
    EXPECT_EQ(InitScript::Instance->Gems, 22);
    EXPECT_TRUE(InitScript::Instance->rate->activeSelf());
    EXPECT_EQ(hooks.showRateEvery(), 3);
    InitScript::Instance->DateOfExit.clear();
    hooks.storeDateOfExit();
    EXPECT_FALSE(InitScript::Instance->DateOfExit.empty());
}

TEST_F(InitScriptTest, ARestartMarkerStartsTheLevelOnTheNextLoadAndGoes) {
    LoadLevelScene();
    // With no lives, a start ends in BuyLife, whereas a plain scene load goes on to WaitForPopup.
    // The final status therefore shows that the marker started the game.
    InitScript::Instance->lifes = 0;  // stored when the scene goes
    // Created in the scene that is about to go: the marker has to outlast the load, start the
    // level once and then remove itself.
    RestartLevel::Create();
    EXPECT_TRUE(RestartLevel::Exists());
    LoadLevelScene();
    RunFrames(1);
    EXPECT_TRUE(log.Has(engine::LogType::Log, "restart"));
    // The marker started the game itself: without lives, that is the lives shop.
    EXPECT_EQ(LevelManager::GetGameStatus(), GameState::BuyLife);
    EXPECT_FALSE(RestartLevel::Exists());
}

}  // namespace
