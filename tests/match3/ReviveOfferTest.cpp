// The failure banner of the shipped level scene and its revive offer: the
// decision after a lost level, the rewarded-video and gem roads with the
// scripted host answering, the time-bomb face, giving up and the click guard.
#include <gtest/gtest.h>

#include "match3/AnimationEventManager.h"
#include "match3/BridgeFixture.h"
#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/PreFailed.h"
#include "match3/ReviveOffer.h"
#include "match3/Square.h"
#include "match3/items/ItemTimeBomb.h"
#include "platform/util/MUtils.h"
#include "runtime/engine/Animator.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/Time.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Sprite.h"

using namespace Corvela;
using engine::PlayerPrefs;
using Scripts::Items::itemTimeBomb;

namespace {

class ReviveOfferTest : public bridge_test::BridgeTest {
protected:
    // The click guard keeps the time of the last guarded tap across worlds; the next
    // world's clock starts at 0 again, so the guard is left at 0 for the tests after these.
    ~ReviveOfferTest() override {
        engine::Time::Driver::Reset();
        (void)GameCenterSDK::MUtils::IsRepeatedlyClick();
    }
    // The shipped scene's first level, played up to Playing. The host says whether it carries
    // ads and answers every ad shown (the level's banner too) with `adAnswer`.
    void StartPlaying(bool ads = true, const std::string& adAnswer = "code=51&msg=reward granted") {
        Platform();  // the answer object that ad answers reach
        host->On("IsTestEnv").Returns(engine::HostValue(false));
        host->On("IsIncludeAd").Returns(engine::HostValue(ads));
        host->On("CallShowAds").Answers(adAnswer);
        engine::Random::InitState(3);
        LoadLevelScene();
        level = LevelManager::THIS;
        ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::Playing; }, 900))
            << "state " << static_cast<int>(level->gameStatus());
    }
    void RunOutOfLimit() {
        level->levelData->limit = 0;
        level->CheckWinLose();
        ASSERT_EQ(level->gameStatus(), GameState::PreFailed);
    }
    // Past the decision at 3 s and the banner's wait point.
    void WaitForDecision() { RunFrames(3 * 60 + 45); }

    std::shared_ptr<engine::GameObject> Panel() { return Menu("PreFailed"); }
    bool PanelShown() { return Panel()->activeSelf(); }
    AnimationEventManager& Controller() { return *Panel()->GetComponent<AnimationEventManager>(); }
    PreFailed& Failed() { return *Panel()->GetComponent<PreFailed>(); }
    static int Flag() { return PlayerPrefs::GetInt("G7Z19N3RF5OTW2UD", -1); }
    // A tap on a banner button, well clear of any earlier guarded tap.
    void Tap(const std::string& button) {
        (void)GameCenterSDK::MUtils::IsRepeatedlyClick();
        RunFrames(40);
        auto object = Menu("PreFailed/Banner/Buttons/" + button);
        ASSERT_TRUE(object && object->activeInHierarchy()) << button << " is not shown";
        object->GetComponent<ui::Button>()->Click();
    }
    // The names of the "level_Analytics" events, in order.
    std::vector<std::string> LevelEvents() const { return EventNames("level_Analytics"); }
    // The revive panel's events ("SceneRevive", "SceneRevive_Revive", ...), in order.
    std::vector<std::string> PanelEvents() const {
        std::vector<std::string> out;
        for (const auto& call : host->CallsOf("CustomEventParams")) {
            const std::string* id = call.args.empty() ? nullptr : call.args[0].AsString();
            if (id && id->starts_with("SceneRevive")) out.push_back(*id);
        }
        return out;
    }
    std::vector<std::string> EventNames(const std::string& id) const {
        std::vector<std::string> out;
        for (const auto& call : host->CallsOf("CustomEventParams")) {
            if (call.args.size() != 2 || call.args[0] != engine::HostValue(id)) continue;
            const engine::HostMap* map = call.args[1].AsMap();
            const engine::HostValue* name = map ? map->get("eventName") : nullptr;
            if (name && name->AsString()) out.push_back(*name->AsString());
        }
        return out;
    }
    // The first failure with ads: the offer shows and holds; the video is watched and play goes on.
    void ReviveByVideo(LIMIT limitType) {
        level->levelData->limitType = limitType;
        RunOutOfLimit();
        WaitForDecision();
        ASSERT_TRUE(PanelShown());
        EXPECT_EQ(level->gameStatus(), GameState::PreFailed) << "the banner waits for the player";
        EXPECT_EQ(Flag(), 1);
        EXPECT_TRUE(Failed().IsFail());
        EXPECT_FALSE(Menu("PreFailed/Banner/Buttons/Buy")->activeSelf());
        ASSERT_TRUE(Failed().Banner());
        EXPECT_EQ(Failed().Banner()->speed, 0) << "held at the wait point";
        auto image = Menu("PreFailed/Banner/Limit")->GetComponent<ui::Sprite>();
        EXPECT_EQ(image->spriteName() == Failed().spriteTime, limitType == LIMIT::TIME);

        Tap("Video");
        EXPECT_FALSE(PanelShown()) << "closed while the video plays";
        EXPECT_EQ(Flag(), 2);
        EXPECT_EQ(InitScript::Instance->currentReward, RewardsType::GetGoOn);
        const auto shows = ReviveShows();
        ASSERT_EQ(shows.size(), 1u);
        EXPECT_EQ(shows[0].args[0], engine::HostValue(0)) << "a rewarded video";
        ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::Playing; }, 120));
        EXPECT_EQ(PanelEvents(), std::vector<std::string>{"SceneRevive_Revive"});
        const std::vector<std::string> events = LevelEvents();
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
                  (std::vector<std::string>{"level_1_failed_1", "level_1_revive_1"}));
    }
    // The host's show requests for the revive's ad scene.
    std::vector<testing_support::ScriptedHost::HostCall> ReviveShows() const {
        std::vector<testing_support::ScriptedHost::HostCall> out;
        for (const auto& call : host->CallsOf("CallShowAds")) {
            const engine::HostMap* map = call.args.size() == 2 ? call.args[1].AsMap() : nullptr;
            const engine::HostValue* scene = map ? map->get("adScene") : nullptr;
            if (scene && *scene == engine::HostValue("rewardRevive")) out.push_back(call);
        }
        return out;
    }
    std::vector<itemTimeBomb*> PlaceBombs(std::initializer_list<std::pair<int, int>> squares, int timer) {
        std::vector<itemTimeBomb*> bombs;
        for (auto [col, row] : squares) {
            level->field()->GetSquare(col, row)->GetItem()->SetType(ItemsTypes::TimeBomb, false);
            auto* bomb = dynamic_cast<itemTimeBomb*>(level->field()->GetSquare(col, row)->GetItem());
            EXPECT_NE(bomb, nullptr);
            if (!bomb) continue;
            bomb->timer = timer;
            bombs.push_back(bomb);
        }
        return bombs;
    }

    LevelManager* level = nullptr;
};

TEST_F(ReviveOfferTest, WithoutAdsTheFirstFailureIsReportedTwiceAndTheLevelEnds) {
    StartPlaying(false);
    RunOutOfLimit();
    WaitForDecision();
    EXPECT_EQ(level->gameStatus(), GameState::GameOver);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(Menu("MenuFailed")->activeSelf());
    EXPECT_EQ(Flag(), 2);
    EXPECT_EQ(LevelEvents(), (std::vector<std::string>{"level_1_star_1", "level_1_failed_1", "level_1_failed_0"}));
    ASSERT_EQ(host->CountOf("OnLevelFailed"), 1);
    EXPECT_EQ(host->CallsOf("OnLevelFailed")[0].args, std::vector<engine::HostValue>{engine::HostValue("1")});
}

// A watched video revives the level: the limit grows by what a revive gives and play goes on.
TEST_F(ReviveOfferTest, AWatchedVideoAddsFiveMovesAndPlayGoesOn) {
    StartPlaying();
    ReviveByVideo(LIMIT::MOVES);
    EXPECT_EQ(level->levelData->limit, 5);

    // The same level fails again: no panel, no new first-failure report.
    RunOutOfLimit();
    WaitForDecision();
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(level->gameStatus(), GameState::GameOver);
    EXPECT_EQ(Flag(), 2);
    EXPECT_EQ(LevelEvents(), (std::vector<std::string>{"level_1_star_1", "level_1_failed_1", "level_1_revive_1",
                                                       "level_1_failed_0"}));
    EXPECT_EQ(host->CountOf("OnLevelFailed"), 1);
    EXPECT_EQ(ReviveShows().size(), 1u);
    EXPECT_TRUE(Menu("MenuFailed")->activeSelf());
}

TEST_F(ReviveOfferTest, AWatchedVideoAddsThirtySecondsOnATimeLevel) {
    StartPlaying();
    ReviveByVideo(LIMIT::TIME);
    EXPECT_EQ(level->levelData->limit, 30);
}

TEST_F(ReviveOfferTest, AVideoThatCannotLoadOrPlayEndsTheLevel) {
    struct Case {
        const char* what;
        bool quit;           // the ad controller is gone, so the load fails
        const char* answer;  // the host's answer to the play request
    } cases[] = {
        {"play error", false, "code=52&msg=ERROR: no fill"},
        {"load error", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.answer) StartPlaying(true, c.answer);
        else StartPlaying();
        RunOutOfLimit();
        WaitForDecision();
        ASSERT_TRUE(PanelShown());
        if (c.quit) {
            // The world stops with the quit, so the tap comes right after it.
            (void)GameCenterSDK::MUtils::IsRepeatedlyClick();
            RunFrames(40);
            engine::Application::Quit();
            RunFrames(1);
            Menu("PreFailed/Banner/Buttons/Video")->GetComponent<ui::Button>()->Click();
        } else {
            Tap("Video");
        }
        ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::GameOver; }, 120));
        EXPECT_EQ(level->levelData->limit, 0);
        EXPECT_EQ(Flag(), 2) << "the offer is used up";
        EXPECT_TRUE(Menu("MenuFailed")->activeSelf());
        EXPECT_FALSE(PanelShown());
    }
}

TEST_F(ReviveOfferTest, GemsBuyTheReviveOnlyWhenThereAreEnough) {
    StartPlaying();
    level->FailedCost = 10;
    InitScript::Instance->SetGems(3);
    RunOutOfLimit();
    WaitForDecision();
    ASSERT_TRUE(PanelShown());
    Menu("PreFailed/Banner/Buttons/Buy")->SetActive(true);  // the content hides it; the road still stands
    Tap("Buy");
    EXPECT_EQ(InitScript::Instance->Gems, 3);
    EXPECT_TRUE(Menu("GemsShop")->activeSelf());
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Flag(), 1);
    EXPECT_EQ(level->gameStatus(), GameState::PreFailed);

    Menu("GemsShop")->SetActive(false);
    InitScript::Instance->SetGems(15);
    Tap("Buy");
    EXPECT_EQ(InitScript::Instance->Gems, 5);
    EXPECT_EQ(PlayerPrefs::GetInt("Gems"), 5);
    EXPECT_FALSE(Menu("PreFailed/Banner/Buttons/Buy")->GetComponent<ui::Button>()->isEnabled());
    EXPECT_EQ(Flag(), 2);
    ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::Playing; }, 120));
    EXPECT_FALSE(PanelShown()) << "the banner played to its end and closed";
    EXPECT_EQ(level->levelData->limit, 5);
    EXPECT_EQ(PanelEvents(), std::vector<std::string>{"SceneRevive"});
}

TEST_F(ReviveOfferTest, GivingUpEndsTheLevelAfterTheBanner) {
    StartPlaying();
    RunOutOfLimit();
    WaitForDecision();
    Tap("Close");
    EXPECT_TRUE(PanelShown()) << "the banner plays to its end first";
    ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::GameOver; }, 120));
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(Menu("MenuFailed")->activeSelf());
    EXPECT_TRUE(exits->exits.empty()) << "the failed menu is the player's way out";
    Controller().GiveUp();  // a second give-up on a closed banner changes nothing
    RunFrames(60);
    EXPECT_EQ(level->gameStatus(), GameState::GameOver);
    EXPECT_FALSE(PanelShown());
}

TEST_F(ReviveOfferTest, ATapSoonAfterTheLastGuardedTapDoesNothing) {
    StartPlaying();
    RunOutOfLimit();
    WaitForDecision();
    auto video = Menu("PreFailed/Banner/Buttons/Video")->GetComponent<ui::Button>();
    (void)GameCenterSDK::MUtils::IsRepeatedlyClick();
    RunFrames(20);  // a third of a second
    video->Click();
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Flag(), 1);
    EXPECT_TRUE(ReviveShows().empty());
    RunFrames(20);  // the ignored tap restarted the interval
    video->Click();
    EXPECT_TRUE(PanelShown());
    RunFrames(35);
    video->Click();
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(ReviveShows().size(), 1u);
}

TEST_F(ReviveOfferTest, ContinuingABombFailureGivesEveryBombFiveMovesAndKeepsTheMoves) {
    StartPlaying();
    auto bombs = PlaceBombs({{1, 1}, {5, 5}}, 3);
    bombs[0]->timer = 0;
    level->levelData->limit = 7;
    level->CheckWinLose();
    ASSERT_EQ(level->gameStatus(), GameState::BombFailed);
    RunFrames(40);
    ASSERT_TRUE(PanelShown());
    EXPECT_FALSE(Failed().IsFail());
    EXPECT_TRUE(Menu("PreFailed/Banner/Bomb")->activeSelf());
    EXPECT_FALSE(Menu("PreFailed/Banner/Limit")->activeSelf());
    EXPECT_EQ(Flag(), 1) << "the bomb failure's revive is the level's one revive";
    RunFrames(40);
    Tap("Video");
    ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::Playing; }, 120));
    EXPECT_EQ(bombs[0]->timer, 5);
    EXPECT_EQ(bombs[1]->timer, 8);
    EXPECT_EQ(bombs[0]->timerLabel->text(), "5");
    EXPECT_EQ(level->levelData->limit, 7);

    // The bomb goes off again: the face shows, but with the revive gone only giving up is left.
    bombs[0]->timer = 0;
    level->CheckWinLose();
    RunFrames(40);
    ASSERT_TRUE(PanelShown());
    EXPECT_FALSE(Menu("PreFailed/Banner/Buttons/Video")->activeSelf());
}

TEST_F(ReviveOfferTest, GivingUpWithTwoExpiredBombsEndsWhenTheChosenOneHasExploded) {
    StartPlaying(false);
    auto bombs = PlaceBombs({{1, 1}, {6, 6}}, 0);
    int lost = 0;
    struct Counter {
        int* n;
        void Hit() { ++*n; }
    } counter{&lost};
    LevelManager::OnLose.Add(engine::Delegate<void()>(&counter, &Counter::Hit));
    std::vector<GameState> whenFinished;
    for (auto* bomb : bombs) bomb->OnExlodeAnimationFinished.Add([&] { whenFinished.push_back(level->gameStatus()); });
    level->CheckWinLose();
    RunFrames(40);
    ASSERT_TRUE(PanelShown());
    EXPECT_FALSE(Menu("PreFailed/Banner/Buttons/Video")->activeSelf()) << "no ads: no revive";
    Tap("Close");
    ASSERT_TRUE(RunUntil([&] { return !PanelShown(); }, 120));
    EXPECT_EQ(level->gameStatus(), GameState::BombFailed) << "the explosions come first";
    for (auto* bomb : bombs) EXPECT_FALSE(bomb->timerLabel->enabled()) << "both bombs explode";
    ASSERT_TRUE(RunUntil([&] { return level->gameStatus() == GameState::GameOver; }, 300));
    EXPECT_EQ(whenFinished.size(), 2u);
    EXPECT_EQ(lost, 1);
    EXPECT_TRUE(Menu("MenuFailed")->activeSelf());
    // The handler went with its call: the bombs finishing again end nothing.
    for (auto* bomb : bombs) bomb->OnExlodeAnimationFinished();
    EXPECT_EQ(lost, 1);
    LevelManager::OnLose.Remove(engine::Delegate<void()>(&counter, &Counter::Hit));
}

// The same video button on the gems shop pays gems and leaves the level's revive alone.
TEST_F(ReviveOfferTest, TheGemsShopsVideoPaysGemsAndNoRevive) {
    StartPlaying();
    InitScript::Instance->SetGems(2);
    auto shop = Menu("GemsShop");
    shop->SetActive(true);
    shop->GetComponent<AnimationEventManager>()->ShowAds();
    EXPECT_FALSE(shop->activeSelf());
    EXPECT_EQ(InitScript::Instance->currentReward, RewardsType::GetGems);
    ASSERT_TRUE(RunUntil([] { return InitScript::Instance->Gems == 2 + InitScript::Instance->rewardedGems; }, 120));
    EXPECT_EQ(Flag(), 0);
    EXPECT_EQ(level->gameStatus(), GameState::Playing);
    EXPECT_TRUE(PanelEvents().empty());
}

}  // namespace
