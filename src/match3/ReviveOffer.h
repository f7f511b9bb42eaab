#pragma once
// The revive offer of a failed level: whether the failure banner offers to
// go on, the two roads to a revive (a rewarded video, or gems) and the
// reports sent on the way. A level gets at most one revive, and only when
// the host reports that the build carries ads; the stored offer state
// (InitScript::kReviveKey, reset at every level start) keeps track:
// 0 not failed yet, 1 offered, 2 used up.
//
// Install joins it to the level controller's hooks (the decision 3 s into
// PreFailed, the time-bomb failure face) and to the start-up component's
// payout of a revive video. The panel's buttons (AnimationEventManager) call
// the roads.
namespace Corvela {

class AnimationEventManager;
class LevelManager;
enum class RewardsType : int;

enum class ReviveState : int { NotFailed = 0, Offered = 1, UsedUp = 2 };

class ReviveOffer {
public:
    [[nodiscard]] static ReviveState State();
    // Stores the state and saves the preference store.
    static void SetState(ReviveState state);
    // The host reports ads in this build; false (logged) when it cannot be asked.
    [[nodiscard]] static bool AdsIncluded();

    // The level ran out of its limit: reports the failure, then shows the
    // offer or, without ads or with the revive gone, ends the level.
    static void Decide(LevelManager& level);
    // A time bomb went off: the panel with its bomb face; the video button
    // only while the level's revive is still to be had.
    static void ShowBombFailed(LevelManager& level);
    // The video button of the failure panel (after the click guard): marks
    // the revive used, closes the panel, loads and plays the revive video;
    // a failed load or play ends the level, a watched one continues it.
    static void WatchVideo(AnimationEventManager& panel);
    // The video button of the gems or lives shop: the video pays `reward`.
    static void WatchShopVideo(AnimationEventManager& panel, RewardsType reward);
    // The gems button: FailedCost gems for a revive, or the gems shop when they are too few.
    static void BuyWithGems(AnimationEventManager& panel);

    static void Install(LevelManager& level);
};

}  // namespace Corvela
