#pragma once
// Internal to the level flow (LevelManagerStates.cpp, LevelManagerWin.cpp):
// the state LevelManager keeps for its state machine and the helpers both
// files share.
#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "match3/GameState.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Routine.h"
#include "runtime/tween/Tween.h"

namespace ui {
class Camera;
}

namespace Corvela {

class BoostIcon;
class LevelManager;

struct LevelFlowState {
    std::deque<GameState> pending;  // assignments made while an entry action runs
    bool inEntry = false;
    bool assigned = false;          // some state was assigned since the component was made
    std::set<std::string> missingLogged;
    std::optional<std::weak_ptr<BoostIcon>> activatedBoost;
    std::vector<std::weak_ptr<tween::Tween>> delayedCalls;
    std::shared_ptr<engine::GameObject> tapToSkip;
    int trailsInFlight = 0;
};

class IHudLevel;
// The HUD's view of the level flow, forwarding to LevelManager::THIS.
[[nodiscard]] IHudLevel& LevelManagerHudAdapter();

[[nodiscard]] LevelFlowState& FlowOf(LevelManager& level);
void RunEntryActions(LevelManager& level, GameState state);
// Steps 1 to 8 of the win (entry of PreWinAnimations).
void StartWinSequence(LevelManager& level);
// An object of the loaded scenes by name or slash path, inactive ones too.
[[nodiscard]] std::shared_ptr<engine::GameObject> FindSceneObject(std::string_view nameOrPath);
// The camera that shows the board: the scene field, else the object "Main Camera".
[[nodiscard]] std::shared_ptr<ui::Camera> GameCamera(LevelManager& level);
// A point of the world one camera sees, moved to where another camera shows the
// same place on the screen (the board and the UI layer have cameras of their
// own); unchanged when either camera is missing or both are one.
[[nodiscard]] engine::Vector3 SameScreenPlace(const engine::Vector3& at, const ui::Camera* seenBy, const ui::Camera* shownBy);
// A warning about a missing scene object or template, once per level controller.
void WarnMissingOnce(LevelManager& level, const std::string& what);
// Through the facade "AppFacade" of the Blackboard; nothing without one.
void SendOnAppFacade(const std::string& notification, std::any body);
// A delayed call (real time) that is dropped when the level controller goes first.
void DelayedCallOn(LevelManager& owner, float seconds, std::function<void()> action);
// Runs a report to the platform services; a failure there (no host) is logged
// as a warning and the level goes on.
void Report(const char* what, const std::function<void()>& report);
// Seconds of scaled time, ended early by a tap that skips the win animation.
engine::Routine WaitUnlessSkipped(LevelManager& level, float seconds);

}  // namespace Corvela
