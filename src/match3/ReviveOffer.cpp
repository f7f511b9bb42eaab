/*
 * Moves the stored revive state from NotFailed through Offered to UsedUp and sends a failed level
 * on to its banner, its continuation or GameOver. Install puts Decide and ShowBombFailed behind
 * the level controller's hooks; either may store Offered, which WatchVideo and BuyWithGems require
 * and turn into UsedUp before the level continues. Ad answers arrive through callbacks, so the
 * revive video first checks that the level that asked is still waiting. Shop videos share the ad
 * path but leave the revive state alone.
 */
#include "match3/ReviveOffer.h"

#include <exception>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "match3/AnimationEventManager.h"
#include "match3/InitScript.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerFlow.h"
#include "match3/MenuReference.h"
#include "match3/PreFailed.h"
#include "match3/RewardsType.h"
#include "platform/requests/MUtilities.h"
#include "resources/KestruneUtility.h"
#include "runtime/engine/Animator.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/Transform.h"
#include "runtime/ui/Button.h"

namespace Corvela {

using engine::PlayerPrefs;
using Pellorin::MUtilities;

namespace {

constexpr const char* kVideoButton = "Banner/Buttons/Video";
constexpr const char* kReviveAdScene = "rewardRevive";
constexpr int kRewardedVideo = 0;

// The pattern's braces take the level number: "level_{}_failed_1" on level 12 is sent as
// "level_12_failed_1". It needs fmt::runtime because the pattern is a parameter, not a
// compile-time constant.
void LevelAnalytics(const char* pattern, int level) {
    Report("a level event", [&] {
        Kestrune::Utility::SDKEventParams(std::string("level_Analytics"), "level", fmt::format(fmt::runtime(pattern), level),
                                          level);
    });
}

void PanelAnalytics(const char* event, int level) {
    Report("a revive event", [&] { Kestrune::Utility::SDKEventParams(std::string(event), "Match3", std::to_string(level), 0); });
}

int LevelNumber() { return LevelManager::THIS ? LevelManager::THIS->currentLevel : 0; }

void SetVideoButton(PreFailed& panel, bool shown) {
    if (engine::Transform* video = panel.transform()->Find(kVideoButton)) video->gameObject()->SetActive(shown);
}

// The answer of an ad request still concerns the level that asked: the same
// level controller, still waiting on its failure banner.
struct AskingLevel {
    // Held weakly, so a new controller that happens to reuse the old address is not mistaken for
    // the one that asked. With no controller at the time of asking it stays empty and Waiting
    // answers false.
    std::weak_ptr<engine::Object> level;
    [[nodiscard]] bool Waiting() const {
        auto held = level.lock();
        if (!held || held->destroyed() || held.get() != LevelManager::THIS) return false;
        const GameState state = LevelManager::THIS->gameStatus();
        return state == GameState::PreFailed || state == GameState::BombFailed;
    }
    static AskingLevel Current() {
        AskingLevel asking;
        if (LevelManager::THIS) asking.level = LevelManager::THIS->shared_from_this();
        return asking;
    }
};

void EndLevel() {
    if (LevelManager::THIS) LevelManager::THIS->SetGameStatus(GameState::GameOver);
}

void PayRevive() {
    if (InitScript::Instance) {
        InitScript::Instance->ShowReward();
    } else if (PreFailed* panel = PreFailed::Find()) {
        panel->Continue();  // no start-up component to pay it: the revive is still owed
    }
}

// Loads a rewarded video and plays it for the revive's ad scene; `done` learns how far it got.
void LoadAndPlay(std::function<void(bool loaded, bool watched)> done) {
    // Play is requested only from the load's answer, and a null or empty error text counts as
    // success. `done` thus gets (false, false) for a failed load, (true, false) for a failed play
    // and (true, true) for a watched video.
    MUtilities::GetInstance().Call_SDKLoadAds(
        MUtilities::AdCallback([done](const GameCenterSDK::MText& loadError) {
            if (loadError && !loadError->empty()) {
                done(false, false);
                return;
            }
            MUtilities::GetInstance().Call_SDKPlayAds(
                MUtilities::AdPlayCallback(
                    [done](const GameCenterSDK::MText& playError, int) { done(true, !playError || playError->empty()); }),
                kRewardedVideo, std::string(kReviveAdScene));
        }),
        kRewardedVideo);
}

}  // namespace

ReviveState ReviveOffer::State() {
    switch (PlayerPrefs::GetInt(InitScript::kReviveKey, 0)) {
        case 0: return ReviveState::NotFailed;
        case 1: return ReviveState::Offered;
        default: return ReviveState::UsedUp;  // anything else counts as gone: never a second revive
    }
}

void ReviveOffer::SetState(ReviveState state) {
    PlayerPrefs::SetInt(InitScript::kReviveKey, static_cast<int>(state));
    // Saved at once, so a revive already offered or used is on record even if the game ends before
    // any other save.
    PlayerPrefs::Save();
}

bool ReviveOffer::AdsIncluded() {
    try {
        return MUtilities::GetInstance().Call_IsIncludeAd();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(fmt::format("revive offer: the host cannot tell whether it carries ads ({}); no revive", e.what()));
        return false;
    }
}

void ReviveOffer::Decide(LevelManager& level) {
    if (level.gameStatus() != GameState::PreFailed) return;  // the level went on meanwhile
    const int number = level.currentLevel;
    // Only the first failure of a level is reported here. After a revive the state is UsedUp, so a
    // second failure skips this block and the offer, sends "failed_0" and goes to GameOver.
    if (State() == ReviveState::NotFailed) {
        Report("the level failure", [&] { Kestrune::Utility::SDKLevelFailed(std::to_string(number)); });
        LevelAnalytics("level_{}_failed_1", number);
    }
    PreFailed* panel = PreFailed::Find();
    if (!panel && State() == ReviveState::NotFailed)
        engine::Debug::LogWarning("revive offer: the scene has no failure panel \"PreFailed\"; the level ends");
    if (!panel || State() != ReviveState::NotFailed || !AdsIncluded()) {
        SetState(ReviveState::UsedUp);
        LevelAnalytics("level_{}_failed_0", number);
        level.SetGameStatus(GameState::GameOver);
        return;
    }
    // Face and button are set before the panel is switched on, so it comes up with the right
    // content even if the last failure was a bomb.
    panel->SetFailed();
    SetVideoButton(*panel, true);
    panel->gameObject()->SetActive(true);
    SetState(ReviveState::Offered);
}

void ReviveOffer::ShowBombFailed(LevelManager& level) {
    if (level.gameStatus() != GameState::BombFailed) return;
    PreFailed* panel = PreFailed::Find();
    if (!panel) {
        engine::Debug::LogWarning("revive offer: the scene has no failure panel \"PreFailed\"; the level ends");
        level.SetGameStatus(GameState::GameOver);
        return;
    }
    panel->SetBombFailed();
    // The revive of a bomb failure is the level's one revive too.
    const bool offer = State() == ReviveState::NotFailed && AdsIncluded();
    // Without an offer the stored state stays as it was and the panel still opens, unlike in
    // Decide, which ends the level; PreFailed::Close can then give the level up.
    if (offer) SetState(ReviveState::Offered);
    SetVideoButton(*panel, offer);
    panel->gameObject()->SetActive(true);
}

void ReviveOffer::WatchVideo(AnimationEventManager& panel) {
    if (State() != ReviveState::Offered) {
        engine::Debug::LogWarning("revive offer: the video button was used with no revive on offer; ignored");
        return;
    }
    if (InitScript::Instance) InitScript::Instance->currentReward = RewardsType::GetGoOn;
    const int number = LevelNumber();
    LevelAnalytics("level_{}_revive_1", number);
    // Used up before the ad is even loaded: a second press finds no offer, and a failed video does
    // not bring the revive back.
    SetState(ReviveState::UsedUp);
    PanelAnalytics("SceneRevive_Revive", number);
    // Closed first: a load that fails at once ends the level with the banner already gone.
    panel.CloseMenu();
    const AskingLevel asking = AskingLevel::Current();
    LoadAndPlay([asking](bool loaded, bool watched) {
        // A late answer neither pays nor ends anything once the level has left its failure states
        // or another controller has taken over.
        if (!asking.Waiting()) return;
        if (!loaded || !watched) {
            EndLevel();
            return;
        }
        PayRevive();
    });
}

void ReviveOffer::WatchShopVideo(AnimationEventManager& panel, RewardsType reward) {
    if (InitScript::Instance) InitScript::Instance->currentReward = reward;
    panel.CloseMenu();
    LoadAndPlay([reward](bool, bool watched) {
        // A shop video that was not watched pays nothing; the shop is closed already.
        if (!watched || !InitScript::Instance) return;
        // Set again because another button may have changed currentReward while the video was
        // loading or playing.
        InitScript::Instance->currentReward = reward;
        InitScript::Instance->ShowReward();
    });
}

void ReviveOffer::BuyWithGems(AnimationEventManager& panel) {
    if (State() != ReviveState::Offered) {
        engine::Debug::LogWarning("revive offer: the gems button was used with no revive on offer; ignored");
        return;
    }
    auto failed = panel.GetComponent<PreFailed>();
    // Checked before any gems are spent, since without this component there would be nothing to
    // continue the level with.
    if (!failed) {
        engine::Debug::LogWarning("revive offer: the panel has no PreFailed component; no gems spent");
        return;
    }
    InitScript* init = InitScript::Instance;
    const int cost = LevelManager::THIS ? LevelManager::THIS->FailedCost : 0;
    // SpendGems comes last, so it is tried only when the gems suffice: with 8 gems and a cost of
    // 12 the shop opens instead. The state stays Offered on this road, so the player can buy gems
    // and press again.
    if (!init || init->Gems < cost || !init->SpendGems(cost)) {
        if (!MenuReference::THIS || !MenuReference::THIS->SetPanelActive("GemsShop", true))
            engine::Debug::LogWarning("[WARNING] PreFailed: the menus have no GemsShop");
        return;
    }
    SetState(ReviveState::UsedUp);
    if (ui::Button* pressed = ui::Button::current()) pressed->SetIsEnabled(false);
    failed->Continue();
    // Continue returns early while an action is pending and then leaves the animator alone; this
    // lets a held banner run on in that case too.
    if (auto banner = failed->Banner()) banner->speed = 1;
}

// The hooks capture nothing and look up the controller or panel when called, so they hold no
// reference to `level` that could go stale.
void ReviveOffer::Install(LevelManager& level) {
    level.reviveDecision = [] {
        if (LevelManager::THIS) Decide(*LevelManager::THIS);
    };
    level.showBombFailed = [] {
        if (LevelManager::THIS) ShowBombFailed(*LevelManager::THIS);
    };
    // The payout hook is set only if InitScript exists by now, so it has to be there before
    // Install runs.
    if (InitScript::Instance)
        InitScript::Instance->continueFailedLevel = [] {
            if (PreFailed* panel = PreFailed::Find()) panel->Continue();
            else engine::Debug::LogWarning("revive offer: a revive was paid but the scene has no failure panel");
        };
}

}  // namespace Corvela
