/*
 * Fills the hook members of a level controller so that the level code reaches the scripts, the
 * settings menu, the camera fit and the goal texts through plain callables. Those made by
 * MakeLevelHooks are copied over as they are. The lambdas written here capture nothing and look
 * their target up when they are called, so a target that is absent at that moment leads to no
 * action or an empty text.
 */
#include "match3/LevelSceneWiring.h"

#include "match3/GoalTracking.h"
#include "match3/InitScript.h"
#include "match3/LevelManager.h"
#include "match3/LevelData.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/MenuReference.h"
#include "match3/ReviveOffer.h"
#include "match3/Targets.h"
#include "match3/items/ItemTimeBomb.h"
#include "match3/presentation/OrientationGameCameraHandle.h"
#include "runtime/engine/Object.h"

namespace Corvela {

void WireLevelScene(LevelManager& level) {
    level.InstallMoveLoop();
    InstallGoalTracking(level);

    InitScript::LevelHooks start = InitScript::MakeLevelHooks();
    level.spendBoost = start.spendBoost;
    level.addStar = start.addStar;
    level.addLife = start.addLife;
    level.showGemsReward = start.showGemsReward;
    level.setPreBoosts = start.setPreBoosts;
    level.showRate = start.showRate;
    level.storeDateOfExit = start.storeDateOfExit;
    level.restartMarkerExists = start.restartMarkerExists;
    level.showRateEvery = start.showRateEvery;
    level.displayAds = [](int adType, const std::string& adScene) {
        if (InitScript::Instance) InitScript::Instance->DisplayAds(adType, adScene);
    };
    // A regeneration places the pre-level boosts again.
    level.moveLoopHooks().setPreBoosts = start.setPreBoosts;

    // The lambda works on whatever level THIS names at the time of the call, not on the `level`
    // wired here, and does nothing while there is none.
    level.regenLevel = [] {
        if (LevelManager::THIS) LevelManager::THIS->NoMatches();
    };
    level.idleItemsDirection = [] {
        if (LevelManager* current = LevelManager::THIS) current->StartCoroutine(current->IdleItemsDirection());
    };
    level.timeBombExpired = [] { return Scripts::Items::itemTimeBomb::AnyExpired(); };
    level.showSettings = [] {
        if (MenuReference::THIS) MenuReference::THIS->SetPanelActive("Settings", true);
    };
    level.cameraFit = [](engine::Vector3& position, float& size) {
        auto handle = engine::Object::FindObjectOfType<OrientationGameCameraHandle>();
        // Without a handle both outputs keep the caller's values.
        if (!handle) return;
        const CameraParameters fit = handle->ComputeCameraParameters();
        // Only x and y come from the fit; the camera's depth stays. A position of (1, 2, -10) with
        // a fit at (0, 3) becomes (0, 3, -10).
        position = engine::Vector3(fit.position.x, fit.position.y, position.z);
        size = fit.size;
    };
    // The failure text of the first goal not met (a star goal too: on a level
    // that only asks for stars it is the one that failed).
    level.failedDescription = [] {
        LevelManager* current = LevelManager::THIS;
        if (!current || !current->levelData) return std::string();
        // Null counters and counters without a targetLevel are passed over; when every other one
        // is reached the answer is the empty text.
        for (const auto& counter : current->levelData->GetTargetCounters())
            if (counter && counter->targetLevel && !counter->IsTotalTargetReached())
                return counter->targetLevel->GetFailedDescription();
        return std::string();
    };
    // The failure banner: the revive decision, the time-bomb face and the paid revive.
    ReviveOffer::Install(level);
}

}  // namespace Corvela
