#pragma once
// The controller of one match-3 menu panel, on the panel's object; what it
// does depends on the panel's name ("MenuComplete", "PreFailed", ...). It
// reacts to the panel opening, to the end of the panel's animation, to the
// panel's buttons and to closing, and it is the way back to the scripts:
// ExitGame sends "ExitLuaModule" {id = 4, name = "Match3", state = "WinFlag",
// nextLevel = "NextLevel"} through "AppFacade".
//
// The panels are not animated yet, so with endWithoutAnimation (the default)
// the end of the animation is reported one frame after the panel opened; the
// failure banner "PreFailed" plays its own animation, which reports its end,
// and so do objects with endWithoutAnimation off (their animator starts its
// default state each time they are shown and calls OnFinished).
#include <functional>
#include <map>
#include <string>

#include "match3/BoostType.h"

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Routine.h"

namespace Corvela {

class AnimationEventManager final : public engine::Behaviour {
public:
    // Scene fields without effect, kept for the panel content.
    bool PlayOnEnable = true;
    bool WaitForPickupFriends = false;
    bool WaitForAksFriends = false;
    std::map<std::string, std::string> parameters;
    // Reports the end of the panel's animation a frame after opening.
    bool endWithoutAnimation = true;

    // The panel's animation has ended.
    void OnFinished();
    // Close button and internal close.
    void CloseMenu();
    // Leaves the level: back to the scripts with the outcome (also the "again" button).
    void ExitGame();
    // Sends the stored outcome ("WinFlag", "NextLevel") to the scripts as
    // "ExitLuaModule"; throws std::runtime_error when it cannot be sent.
    static void SendExitLuaModule();

    // Buttons.
    void Next();
    void Play();
    void PlayTutorial();
    void BackToMap();
    void SoundOff();
    void MusicOff();
    void Rate();
    void Info();
    void BuyGems();
    void BuyLife();
    // The device back key was pressed: closes the panels that allow it. An
    // enabled panel hears the key itself (it listens while it is enabled).
    void OnBackKey();
    // --- boost shop ---
    // Buys `count` boosts of the kind: for `price` gems (too few opens the gem
    // shop), or for a rewarded video (a failed one gives nothing); then runs
    // `callback` and closes the panel.
    void BuyBoost(BoostType boostType, int price, int count, std::function<void()> callback, bool isVideoAds);
    // The level-start menu's pre-level boost icons ("Image/Boosters/Boost1" ...) are initialised.
    void InitBoostIcons();

    // --- the failure panel "PreFailed" and its revive offer (ReviveOffer.h) ---
    // The panel animations' events arrive as messages: "OnFinished", "WaitForGiveUp".
    AnimationEventManager();
    // Watch a rewarded video: the revive on "PreFailed" (taps closer than 0.5 s
    // apart are ignored), gems or a life on the gems and lives shops.
    void ShowAds();
    void GoOnFailed();  // continue the level (PreFailed::Continue)
    void GiveUp();      // give the level up (PreFailed::Close)
    // A revive for LevelManager::FailedCost gems; with too few the gems shop opens.
    void BuyFailed();
    // The banner's wait point: it holds there until a button is used, unless play goes on.
    void WaitForGiveUp();

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnOpened();
    void ShowSwitch(const char* key, const char* offPath, const char* imagePath);
    void Switch(const char* key, const char* parameter, const char* offPath, const char* imagePath);
    void Click();
    void Hide();
    void OpenPanel(const char* name);
    engine::Routine ReportEndNextFrame();
    engine::Routine MenuCompleteScoring();

    int _backKeyListener = 0;  // the device back key's listener id while enabled; 0: none
};

}  // namespace Corvela
