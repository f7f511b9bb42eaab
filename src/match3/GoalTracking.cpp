/*
 * Connects events of the running level to its goals along two paths. The move loop calls the hooks
 * filled by InstallGoalTracking, while removed layers and cleared squares arrive through static
 * Square events that a GoalTracker listens to. Both paths look up LevelManager::THIS when they
 * run, so they serve the level that is current at that moment. Destroyed things are reported to
 * the goal object, whereas recounts go straight to the counters.
 */
#include "match3/GoalTracking.h"

#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/Square.h"
#include "match3/TargetGUI.h"
#include "match3/TargetPictures.h"
#include "match3/Targets.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Sprite.h"

namespace Corvela {

using Scripts::Items::Item;

namespace {

// The counters of the level being played (a copy: a report may end the level and drop them).
std::vector<std::shared_ptr<TargetCounter>> Counters() {
    LevelManager* lm = LevelManager::THIS;
    if (!lm || !lm->levelData) return {};
    return lm->levelData->TargetCounters;
}

// The level's goal object routes the reports; a level without one reports to its counters all the same.
std::shared_ptr<Target> GoalObject() {
    LevelManager* lm = LevelManager::THIS;
    if (lm && lm->levelData && lm->levelData->targetObject) return lm->levelData->targetObject;
    // Created on the first call that needs it and then shared by later calls, so levels without a
    // goal object use the same instance.
    static const std::shared_ptr<Target> fallback = Target::Create("Stars");
    return fallback;
}

// Stars follow the score and never go down.
void RaiseStars(LevelManager& lm) {
    if (!lm.levelData) return;
    const LevelData& level = *lm.levelData;
    // The tests run in ascending order and each can build on the one before, so one call can raise
    // several stars. With thresholds 100, 200 and 300, a score of 250 takes stars from 0 to 1 to
    // 2, and the last test leaves it there. A level already at 3 passes through unchanged.
    if (LevelManager::Score >= level.star1 && lm.stars <= 0) lm.stars = 1;
    if (LevelManager::Score >= level.star2 && lm.stars <= 1) lm.stars = 2;
    if (LevelManager::Score >= level.star3 && lm.stars <= 2) lm.stars = 3;
}

}  // namespace

void InstallGoalTracking(LevelManager& level) {
    MoveLoopHooks& hooks = level.moveLoopHooks();
    hooks.checkItems = [](const std::vector<Item*>& items) { GoalObject()->CheckItems(items); };
    hooks.checkSquares = [](const std::vector<Square*>& squares) { GoalObject()->CheckSquares(squares, false); };
    hooks.recountGoals = [] {
        for (const auto& c : Counters()) c->Recount();
    };
    hooks.checkBottom = [] {
        for (const auto& c : Counters())
            if (c->collectingAction == CollectingTypes::ReachBottom) c->CheckBottom();
    };
    hooks.checkStars = [] {
        // Stars are raised before the recount, so the star counters are recounted after lm.stars
        // has caught up with the score.
        if (LevelManager* lm = LevelManager::THIS) RaiseStars(*lm);
        for (const auto& c : Counters())
            if (c->IsTargetStars()) c->Recount();
    };
    // A second tracker on the same object would report each removed layer twice.
    if (!level.GetComponent<GoalTracker>()) level.gameObject()->AddComponent<GoalTracker>();
}

// --- the tracker ------------------------------------------------------------------------------

GoalTracker::~GoalTracker() { Subscribe(false); }

void GoalTracker::Awake() { Subscribe(true); }

void GoalTracker::OnDestroy() { Subscribe(false); }

void GoalTracker::Subscribe(bool on) {
    // Makes repeated calls harmless: OnDestroy and the destructor both unsubscribe, and whichever
    // comes second returns here. The events outlive the tracker, so it must be unsubscribed before
    // it is gone.
    if (on == subscribed_) return;
    const engine::Delegate<void(Square&, Square&)> layer(this, &GoalTracker::LayerDestroyed);
    const engine::Delegate<void(Square&)> cleared(this, &GoalTracker::SquareCleared);
    if (on) {
        Square::OnLayerDestroyed += layer;
        Square::OnSquareCleared += cleared;
    } else {
        Square::OnLayerDestroyed -= layer;
        Square::OnSquareCleared -= cleared;
    }
    subscribed_ = on;
}

void GoalTracker::LayerDestroyed(Square& square, Square& layer) {
    LevelManager* lm = LevelManager::THIS;
    // The events are shared by all squares, so only the tracker on the current level's object may
    // report; others would add duplicate reports.
    if (!lm || lm->gameObject() != gameObject()) return;
    GoalObject()->CheckSquare(layer);
    // The removed layer's points pop up at the square and count into the score.
    if (layer.score > 0) {
        MoveLoopHooks& hooks = lm->moveLoopHooks();
        if (hooks.showPopupScore) hooks.showPopupScore(layer.score, square.transform()->position(), 0);
        // Runs after the popup hook because RaiseStars compares the score as it stands at this
        // moment.
        if (hooks.checkStars) hooks.checkStars();
    }
}

void GoalTracker::SquareCleared(Square& square) {
    if (LevelManager::THIS && LevelManager::THIS->gameObject() == gameObject()) GoalObject()->CheckSquares({&square}, false);
}

// --- type names -------------------------------------------------------------------------------

void RegisterGoalTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<FixedPicture>("Corvela.FixedPicture").Field("sprite", &FixedPicture::sprite);
    ComponentRegistry::Register<TargetComponent>("Corvela.TargetComponent");
    ComponentRegistry::Register<AnimateItems>("Corvela.AnimateItems");
    ComponentRegistry::Register<GoalTracker>("Corvela.GoalTracker");
    // The quoted names are independent of the C++ members: renaming a member leaves its registered
    // name unchanged.
    ComponentRegistry::Register<TargetGUI>("Corvela.TargetGUI")
        .Field("image", &TargetGUI::image)
        .Field("label", &TargetGUI::label)
        .Field("check", &TargetGUI::check)
        .Field("cross", &TargetGUI::cross);
    ComponentRegistry::Register<TargetGUIGroup>("Corvela.TargetGUIGroup")
        .Field("description", &TargetGUIGroup::description)
        .Field("levelLabel", &TargetGUIGroup::levelLabel)
        .Field("iconWidth", &TargetGUIGroup::iconWidth)
        .Field("spacing", &TargetGUIGroup::spacing);
}

}  // namespace Corvela
