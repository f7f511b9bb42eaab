// The level state machine of LevelManager: entry actions of every state, the
// level preparation steps, the win/lose decision, the sub-level switch with
// its camera move, the activated boost and the per-frame debug keys.
#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <set>

#include <fmt/format.h>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "framework/Notifications.h"
#include "match3/AnimationEventManager.h"
#include "match3/BoostAnimation.h"
#include "match3/BoostIcon.h"
#include "match3/CrosssceneData.h"
#include "match3/FieldBoard.h"
#include "match3/HudLabels.h"
#include "match3/InitScript.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerFlow.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/LoadingManager.h"
#include "match3/Match3Resources.h"
#include "match3/SwapInput.h"
#include "resources/KestruneUtility.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/engine/Time.h"
#include "runtime/mvc/Facade.h"
#include "runtime/tween/TweenManager.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Label.h"

namespace Corvela {

using engine::PlayerPrefs;
using engine::Vector3;

namespace {

// A level that cannot be loaded is left at once: the player goes back rather
// than wait on an empty board, and the scripts take it back as neither won
// nor passed.
void LeaveUnloadedLevel(int currentLevel) {
    engine::Debug::LogError(fmt::format("[ERROR] match-3 level {} cannot be loaded; back to the garden", currentLevel));
    // Both flags go to 0 before the exit call, so whatever that call sets off already reads the
    // level as not won. An exception from it is logged and swallowed; let out, it would leave the
    // PrepareGame entry action and drop the states still queued there.
    PlayerPrefs::SetInt(InitScript::kWinFlagKey, 0);
    PlayerPrefs::SetInt(InitScript::kNextLevelKey, 0);
    try {
        AnimationEventManager::SendExitLuaModule();
    } catch (const std::exception& error) {
        engine::Debug::LogError(fmt::format("[ERROR] match-3 level {} cannot be left: {}", currentLevel, error.what()));
    }
}

// Depth-first search that tests the object itself before its children, so among duplicate names
// the first in hierarchy order wins. Nothing here asks whether an object is active, which matters
// to callers that look up a hidden panel in order to switch it on.
std::shared_ptr<engine::GameObject> FindByName(engine::GameObject& object, std::string_view name) {
    if (object.name() == name) return std::static_pointer_cast<engine::GameObject>(object.shared_from_this());
    for (engine::Transform* child : object.transform()->children())
        if (auto found = FindByName(*child->owner(), name)) return found;
    return nullptr;
}

}  // namespace

// --- shared helpers of the level flow ----------------------------------------------------------

std::shared_ptr<engine::GameObject> FindSceneObject(std::string_view nameOrPath) {
    // A plain name is searched at any depth. In a path just the part before the first slash is
    // searched that way and the rest is resolved below the hit: "CanvasGlobal/MenuPause" finds
    // CanvasGlobal anywhere, then MenuPause through its transform.
    const std::size_t slash = nameOrPath.find('/');
    const std::string_view first = nameOrPath.substr(0, slash);
    for (const auto& root : engine::AllRootObjects()) {
        if (!root || root->destroyed()) continue;
        auto found = FindByName(*root, first);
        if (!found) continue;
        if (slash == std::string_view::npos) return found;
        // If the rest of the path is not below this hit, the search goes on with the next root. A
        // second object of the same first name under the same root is not tried.
        if (engine::Transform* t = found->transform()->Find(nameOrPath.substr(slash + 1)))
            return std::static_pointer_cast<engine::GameObject>(t->owner()->shared_from_this());
    }
    return nullptr;
}

void SendOnAppFacade(const std::string& notification, std::any body) {
    auto facade = Pellorin::Blackboard::Get<std::shared_ptr<mvc::Facade>>(Pellorin::BBKeys::AppFacade);
    if (facade) facade->SendNotification(notification, std::move(body));
}

// The link holds the controller weakly, so a waiting call does not keep it alive, and the action
// may capture it by reference, as the entry actions do. The call is also noted in delayedCalls,
// where PrepareGame finds and kills what an earlier level left behind.
void DelayedCallOn(LevelManager& owner, float seconds, std::function<void()> action) {
    std::weak_ptr<engine::Object> alive = owner.shared_from_this();
    auto call = tween::DelayedCall(seconds, std::move(action));
    // The owner may go with its scene before the call is due.
    call->SetLink([alive] {
        auto held = alive.lock();
        return held && !held->destroyed();
    });
    FlowOf(owner).delayedCalls.push_back(call);
}

// Keeps a failing SDK call from cutting the caller short. A throw from the level start report, for
// example, would otherwise skip the line that stores levelLimit and make EntryGuard empty the
// state queue.
void Report(const char* what, const std::function<void()>& report) {
    try {
        report();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(fmt::format("level controller: {} was not reported: {}", what, e.what()));
    }
}

// Polls once per frame, and returns without suspending if the skip flag is already set. The caller
// cannot tell from the return whether the time ran out or the player skipped, so it has to test
// skipWinAnimations itself afterwards.
engine::Routine WaitUnlessSkipped(LevelManager& level, float seconds) {
    const float until = engine::Time::time() + seconds;
    while (engine::Time::time() < until && !level.skipWinAnimations) co_await engine::NextFrame();
}

// --- the state property ------------------------------------------------------------------------

namespace {

// Closes the entry loop on a normal end and on an exception. After a throw the queue is emptied,
// so the next assignment does not first run states left over from the failed one. inEntry must
// fall back to false, or later assignments would be queued and not run.
struct EntryGuard {
    LevelFlowState& flow;
    ~EntryGuard() {
        if (std::uncaught_exceptions() > 0) flow.pending.clear();
        flow.inEntry = false;
    }
};

}  // namespace

// Created on first use, so code that runs before Start can already queue states or delayed calls.
// ActivatedBoost is const and reads levelFlow_ directly, which is why it tests for null instead of
// calling this.
LevelFlowState& FlowOf(LevelManager& level) {
    if (!level.levelFlow_) level.levelFlow_ = std::make_shared<LevelFlowState>();
    return *level.levelFlow_;
}

// Runs entry actions one after another, never nested. Example: the entry of Map assigns
// PrepareGame; that inner call only queues it and returns, Map goes on to its rating check, and
// then the loop takes PrepareGame. So right after an assignment made inside an entry action,
// gameStatus() still gives the old state.
void LevelManager::SetGameStatus(GameState state) {
    LevelFlowState& flow = FlowOf(*this);
    flow.assigned = true;
    flow.pending.push_back(state);
    // An entry action that assigns a state (directly or through an event handler)
    // queues it: the current entry action always runs to its end first.
    if (flow.inEntry) return;
    flow.inEntry = true;
    EntryGuard guard{flow};
    while (!flow.pending.empty()) {
        const GameState next = flow.pending.front();
        flow.pending.pop_front();
        // The status changes before its entry action runs, so code called from the action reads
        // the new state. SetActivatedBoost depends on this when PrepareGame drops a boost.
        gameStatus_ = next;
        RunEntryActions(*this, next);
    }
}

void RunEntryActions(LevelManager& level, GameState state) {
    MoveLoopHooks& hooks = level.moveLoopHooks();
    switch (state) {
        case GameState::Map: {
            // The test flag opens a level straight from the map unless a restart marker exists. It
            // is cleared after one use, except with testByPlay, where it stays set for the next
            // visit.
            const bool marker = level.restartMarkerExists && level.restartMarkerExists();
            if (PlayerPrefs::GetInt("OpenLevelTest") > 0 && !marker) {
                if (LevelManager::THIS) LevelManager::THIS->SetGameStatus(GameState::PrepareGame);
                if (!level.testByPlay) PlayerPrefs::SetInt("OpenLevelTest", 0);
                PlayerPrefs::Save();
            } else {
                LevelManager::OnMapState();
            }
            // A missing hook counts as 0, and the test for every > 0 stands before the modulo,
            // which would otherwise divide by zero. With every = 5 the prompt is due at 5, 10 and
            // so on. A PrepareGame queued just above has not raised the counter yet, as its entry
            // runs after this one.
            const int every = level.showRateEvery ? level.showRateEvery() : 0;
            if (CrosssceneData::passLevelCounter > 0 && every > 0 && CrosssceneData::passLevelCounter % every == 0 &&
                PlayerPrefs::GetInt("Rated") == 0 && level.showRate)
                level.showRate();
            break;
        }
        case GameState::PrepareGame: {
            if (hooks.checkPossibleCombines) hooks.checkPossibleCombines();
            CrosssceneData::passLevelCounter += 1;
            // A failed load leaves levelData null, so GenerateLevel is not tried and levelLoaded
            // keeps the false that LoadLevel gave it. The start event, the start reports and the
            // limit below are then left out as well.
            level.PrepareGame();
            // A level that cannot be loaded or built does not start (the loader logged why).
            if (!level.levelData || !level.GenerateLevel()) break;
            level.levelLoaded = true;
            LevelManager::OnLevelLoaded();
            const std::string number = std::to_string(level.currentLevel);
            Report("the level start", [&] {
                Kestrune::Utility::SDKLevelStart(number, std::string("Match3"));
                Kestrune::Utility::SDKEventParams(std::string("level_Analytics"), "level",
                                                  fmt::format("level_{}_star_1", level.currentLevel), level.currentLevel);
            });
            // The limit at the start, kept because levelData->limit is counted down in play.
            // StartWinSequence subtracts the rest from it for its report: 25 at the start and 7
            // left give 18 used.
            level.levelLimit = level.levelData->limit;
            break;
        }
        case GameState::Tutorial: LevelManager::OnWaitForTutorial(); break;
        case GameState::Playing:
            if (hooks.checkPossibleCombines) hooks.checkPossibleCombines();
            break;
        case GameState::PreFailed:
            // Both delays count from the entry into this state, so the word appears after one
            // second and the revive or game-over decision follows two seconds later.
            DelayedCallOn(level, 1.0f, [&level] {
                if (auto word = level.SceneObject("FailedWord")) word->SetActive(true);
            });
            DelayedCallOn(level, 3.0f, [&level] {
                if (level.reviveDecision) level.reviveDecision();
                else level.SetGameStatus(GameState::GameOver);  // no revive offer in this scene
            });
            break;
        case GameState::GameOver:
            if (auto menu = level.SceneObject("MenuFailed")) menu->SetActive(true);
            LevelManager::OnLose();
            break;
        case GameState::ChangeSubLevel:
            if (level.currentSubLevel() != level.GetLastSubLevel()) level.ChangeSubLevel();
            break;
        case GameState::PreWinAnimations: StartWinSequence(level); break;
        case GameState::Win:
            LevelManager::OnMenuComplete();
            if (auto menu = level.SceneObject("MenuComplete")) menu->SetActive(true);
            if (level.services.playSound) level.services.playSound("complete[1]", false);  // the second clip is the win
            if (level.winRewardAmount > 0 && level.showGemsReward) level.showGemsReward(level.winRewardAmount);
            LevelManager::OnWin();
            Report("the level finish", [&] { Kestrune::Utility::SDKLevelFinish(std::to_string(level.currentLevel)); });
            break;
        case GameState::WaitForPopup:
            if (level.idleItemsDirection) level.idleItemsDirection();
            if (FieldBoard* board = level.field()) {
                // The camera move ends in GameStart, so no following state is assigned here. On
                // the first sub-level GameStart shows the banner, and the end of the banner
                // assigns Tutorial.
                const auto [target, size] = level.CameraTargetFor(*board);
                level.StartCoroutine(level.AnimateField(target, size));
            }
            break;
        case GameState::BombFailed:
            DelayedCallOn(level, 0.3f, [&level] {
                if (level.showBombFailed) level.showBombFailed();
                else if (auto panel = level.SceneObject("PreFailed")) panel->SetActive(true);
            });
            break;
        // These states change the status and need no entry work. They are listed instead of
        // covered by a default label, so that a compiler with switch warnings can point out a
        // state without a case.
        case GameState::RegenLevel:
        case GameState::Pause:
        case GameState::WaitAfterClose:
        case GameState::BlockedGame:
        case GameState::BuyLife: break;
    }
}

// --- level preparation -------------------------------------------------------------------------

void LevelManager::PrepareGame() {
    try {
        SendOnAppFacade(Pellorin::Notifications::InitModuleComplete, std::string("Match3"));
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("[PellorinSDK]Kestrune not initialized! \n") + e.what());
    }
    // Delayed steps of an earlier level (a failure's panels) have nothing to act on any more.
    for (auto& weak : FlowOf(*this).delayedCalls)
        if (auto call = weak.lock()) call->Kill();
    FlowOf(*this).delayedCalls.clear();
    Report("the module load", [] { Kestrune::Utility::SDKEventParams(std::string("LoadAsset"), "Match3", "Match3_Complete", 0); });
    // In the entry action the status is already PrepareGame, not Playing, so this lets go of a
    // held boost without spending it.
    SetActivatedBoost(nullptr);
    Score = 0;
    stars = 0;
    moveID = 0;
    // Counters and flags of one level start fresh with each level.
    Scripts::Items::ItemSceneBehaviour::finishBonusCounter = 0;
    destLoopIterations = 0;
    combo = 0;
    skipWinAnimations = false;
    animStarted = false;
    tutorialTime = false;
    thrivingBlockDestroyed = false;
    noMoreMatchesCount = 0;
    // Only when the boards hang elsewhere: they move with this object otherwise.
    if (fieldsParent && fieldsParent != transform())
        transform()->SetPosition(transform()->position() + Vector3(0, -1000, 0));
    // The boards of an earlier level go with EnableMap; the list is new afterwards.
    EnableMap(false);
    fieldBoards.clear();
    if (!LoadLevel()) {
        LeaveUnloadedLevel(currentLevel);
        return;
    }
    // GameStart uses the value 1 to tell the first start of a level, with its banner, from a later
    // switch. It is set before OnEnterGame, so listeners find the new level data with the first
    // sub-level selected.
    SetCurrentSubLevel(1);
    OnEnterGame();
}

bool LevelManager::LoadLevel() {
    // An unset key reads as 0 and becomes level 1. levelData is replaced even when loading fails,
    // so no data of the earlier level stays behind, and its users have to test it for null.
    currentLevel = PlayerPrefs::GetInt("OpenLevel");
    if (currentLevel == 0) currentLevel = 1;
    levelLoaded = false;
    levelData = LoadingManager::LoadForPlay(currentLevel);
    return levelData != nullptr;
}

std::shared_ptr<ui::Camera> GameCamera(LevelManager& level) {
    if (level.gameCamera && engine::Alive(level.gameCamera)) return level.gameCamera;
    if (auto object = engine::GameObject::Find("Main Camera")) return object->GetComponent<ui::Camera>();
    return nullptr;
}

// Goes from world to screen with one camera and back to world with the other. ShowPopupScore uses
// it from the board to the canvas, the win trails from the canvas to the board. The z of the input
// is kept, since the depth of the converted point depends on the camera. With a missing camera, or
// the same one twice, the point comes back unchanged.
Vector3 SameScreenPlace(const Vector3& at, const ui::Camera* seenBy, const ui::Camera* shownBy) {
    if (!seenBy || !shownBy || seenBy == shownBy) return at;
    Vector3 moved = shownBy->ScreenToWorldPoint(seenBy->WorldToScreenPoint(at));
    moved.z = at.z;
    return moved;
}

void LevelManager::EnableMap(bool enable) {
    auto camera = GameCamera(*this);
    // The map is seen at size 5.3. For a level the block below sets 4.0, which is also the size
    // AnimateField starts from when it eases to the board's own size.
    if (camera) camera->orthographicSize_ = 5.3f;
    if (!enable) {
        if (camera) camera->orthographicSize_ = 4.0f;
        if (storeDateOfExit) storeDateOfExit();
    }
    if (auto back = FindSceneObject("BackCanvas")) {
        // Switching to the opposite state first makes the second call a real change even if the
        // object already was in the wanted state, so its enable or disable handling runs again.
        back->SetActive(!enable);
        back->SetActive(enable);
    }
    if (auto panel = SceneObject("Level")) panel->SetActive(!enable);
    if (!enable && camera) camera->transform()->SetPosition(Vector3(-cameraFieldOffset.x, -cameraFieldOffset.y, -10));
    // At once: the next level's boards take the same place, and its first fill must not see these pieces.
    for (auto& board : fieldBoards)
        if (board && engine::Alive(board)) engine::Object::DestroyImmediate(board->gameObject());
}

// --- sub-levels ----------------------------------------------------------------------------

void LevelManager::ChangeSubLevel() {
    // The number is raised before the camera moves, so when the move ends GameStart sees a value
    // above 1, skips the banner and assigns Playing.
    SetCurrentSubLevel(currentSubLevel() + 1);
    FieldBoard* board = field();
    if (!board) return;
    const auto [target, size] = CameraTargetFor(*board);
    StartCoroutine(AnimateField(target, size));
}

std::pair<Vector3, float> LevelManager::CameraTargetFor(FieldBoard& board) const {
    Vector3 target = board.transform()->position() + cameraCenterOffset;
    float size = cameraFieldSize;
    if (cameraFit) cameraFit(target, size);
    return {target, size};
}

engine::Routine LevelManager::AnimateField(Vector3 destination, float cameraSize) {
    // A second move requested while one is running ends here and does not reach GameStart, so the
    // level is not started twice. PrepareGame clears the flag too, in case a move was cut off
    // before it could.
    if (animStarted) co_return;
    animStarted = true;
    constexpr float kSpeed = 10.0f;
    auto camera = GameCamera(*this);
    engine::Transform* moved = camera ? camera->transform() : nullptr;
    if (moved) {
        const Vector3 from = moved->position();
        // The move lasts distance / 10 seconds: from (0, 0) to (6, 8) the distance is 10, so x
        // runs from 0 to 6 in one second. With distance 0 the loop is skipped and only the final
        // placement happens.
        const float distance = std::hypot(destination.x - from.x, destination.y - from.y);
        const engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, from.x, distance / kSpeed, destination.x);
        const float start = engine::Time::time();
        while ((engine::Time::time() - start) * kSpeed < distance) {
            co_await engine::WaitForFixedUpdate();
            // The scene may have gone during the wait, and `moved` is a raw pointer to the
            // camera's transform, so the camera is tested after the suspension and before either
            // is touched.
            if (!engine::Alive(camera)) break;
            moved->SetLocalPosition(Vector3(curve.Evaluate(engine::Time::time() - start), moved->localPosition().y, 0));
            // Each step closes a share of the remaining gap: at a delta time of 0.02 it is a
            // tenth, so from 4 towards 6 the first step gives 4.2. The cap of 1 keeps a long frame
            // from shooting past the target.
            camera->orthographicSize_ += (cameraSize - camera->orthographicSize_) * std::min(1.0f, engine::Time::deltaTime() * 5);
        }
        if (engine::Alive(camera)) {
            // The easing only comes near the target size and the loop leaves y as it was, so the
            // exact size and position are set here.
            camera->orthographicSize_ = cameraSize;
            moved->SetPosition(destination);
        }
    }
    // Reached without a camera as well, so a scene that lacks one still gets its level started.
    co_await engine::WaitForSeconds(0.5f);
    animStarted = false;
    GameStart();
}

void LevelManager::GameStart() {
    if (currentSubLevel() == 1) {
        // The banner's end assigns Tutorial (PrePlayFinished).
        if (auto banner = SceneObject("PrePlay")) banner->SetActive(true);
        return;
    }
    OnSublevelChanged();
    SetGameStatus(GameState::Playing);
}

void LevelManager::PrePlayFinished() { SetGameStatus(GameState::Tutorial); }

// --- the win/lose decision ---------------------------------------------------------------------

void LevelManager::CheckWinLose() {
    if (!levelData) return;
    // A level is decided once: a second decision would pay the win twice or fail a won level.
    switch (gameStatus()) {
        case GameState::PreWinAnimations:
        case GameState::Win:
        case GameState::PreFailed:
        case GameState::GameOver:
        case GameState::BombFailed: return;
        default: break;
    }
    bool decided = false, won = false;
    // With the limit used up the level ends now: reached targets win even on the last move,
    // anything else fails. A limit that ran below zero, say to -1, is stored as 0 before the entry
    // actions read it.
    if (levelData->limit <= 0) {
        levelData->limit = 0;
        won = levelData->IsTotalTargetReached();
        SetGameStatus(won ? GameState::PreWinAnimations : GameState::PreFailed);
        decided = true;
    } else if (!levelData->IsTotalTargetReached() || levelData->WaitForMoveOut()) {
        // There is limit left and the whole level is not finished. A reached sub-level target
        // leads on to the next board only if the level has more than one field.
        if (levelData->IsTargetReachedSublevel() && levelData->fields.size() > 1) SetGameStatus(GameState::ChangeSubLevel);
        if (timeBombExpired && timeBombExpired() && THIS) THIS->SetGameStatus(GameState::BombFailed);
    } else {
        SetGameStatus(GameState::PreWinAnimations);
        decided = won = true;
    }
    if (decided && debugSettings && debugSettings->AI) {
        engine::Debug::Log(fmt::format("{} score {} stars {} moves/time rest {}", won ? "win " : "lose ", Score, stars,
                                       levelData->limit));
        if (debugSettings->AIRestart) RestartLevel();
    }
}

void LevelManager::RestartLevel() { engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name()); }

void LevelManager::MenuPlayEvent() { OnMenuPlay(); }

void LevelManager::CheckStars() {
    if (!levelData) return;
    // The steps build on each other within one call: with thresholds 100, 200 and 300, a score of
    // 250 takes stars from 0 to 1 and then to 2. Stars are not lowered here, which matters because
    // StartWinSequence replaces Score with a value that may be far smaller before the finale calls
    // this again.
    if (Score >= levelData->star1 && stars <= 0) stars = 1;
    if (Score >= levelData->star2 && stars <= 1) stars = 2;
    if (Score >= levelData->star3 && stars <= 2) stars = 3;
}

void LevelManager::ShowPopupScore(int value, Vector3 position, int colorIndex) {
    // Every shown score counts into the level's score, popup or not: the HUD, the
    // star bar, the stars and a score goal follow it.
    if (value > 0) Score += value;
    if (!showPopupScores || !popupScore) return;
    auto popup = engine::Object::Instantiate(popupScore, position, engine::Quaternion::identity());
    if (!popup) return;
    if (auto label = popup->GetComponentInChildren<ui::Label>(true)) {
        label->SetText(std::to_string(value));
        // An index outside the list keeps the template's own colour. The outline list is tested
        // separately because it may be shorter.
        if (colorIndex >= 0 && colorIndex < static_cast<int>(scoresColors.size())) {
            const auto index = static_cast<std::size_t>(colorIndex);
            label->SetColor(scoresColors[index]);
            if (index < scoresColorsOutline.size()) label->SetEffectColor(scoresColorsOutline[index]);
        }
    }
    if (auto canvas = SceneObject("CanvasScore")) {
        popup->transform()->SetParent(canvas->transform());
        // A canvas on the UI layer shows the popup where the piece is seen on the screen.
        const auto shownBy = ui::Camera::FindCameraForLayer(canvas->layer());
        popup->transform()->SetPosition(SameScreenPlace(position, GameCamera(*this).get(), shownBy.get()));
    }
    // Set after the parenting, so the scale of about 0.67 is relative to the canvas.
    popup->transform()->SetLocalScale(Vector3::one() * (1 / 1.5f));
    engine::Object::Destroy(popup, 0.3f);
}

// --- the activated boost -----------------------------------------------------------------------

BoostIcon* LevelManager::ActivatedBoost() const {
    // The icon is held weakly, so one destroyed with its scene counts as no boost. The empty icon
    // stands in then and may itself be null, which callers have to allow for.
    if (levelFlow_ && levelFlow_->activatedBoost) {
        auto held = levelFlow_->activatedBoost->lock();
        if (held && engine::Alive(held)) return held.get();
    }
    return emptyBoostIcon.get();
}

void LevelManager::SetActivatedBoost(BoostIcon* boost) {
    LevelFlowState& flow = FlowOf(*this);
    BoostIcon* current = nullptr;
    if (flow.activatedBoost)
        if (auto held = flow.activatedBoost->lock(); held && engine::Alive(held)) current = held.get();
    // Passing null while Playing means the held boost was used: it is spent and the icons are
    // unlocked. In other states, or with no live icon held, null just clears the slot.
    if (!boost && current && gameStatus() == GameState::Playing) {
        if (spendBoost) spendBoost(current->type);
        UnLockBoosts();
    }
    flow.activatedBoost.reset();
    if (!boost) return;
    // Stored before the extra moves or time are handled below, because the nested call with null
    // has to find this icon in order to spend it.
    flow.activatedBoost = std::weak_ptr<BoostIcon>(std::static_pointer_cast<BoostIcon>(boost->shared_from_this()));
    for (const auto& icon : InGameBoosts)
        if (icon && engine::Alive(icon) && icon->type != boost->type) icon->LockBoost();
    if (boost->type == BoostType::ExtraMoves || boost->type == BoostType::ExtraTime) {
        // Adds 30 for a time limit and 5 otherwise, so 12 becomes 42 or 17. The nested call then
        // spends the boost during Playing and unlocks the icons locked just above.
        if (levelData) levelData->limit += levelData->limitType == LIMIT::TIME ? 30 : 5;
        SetActivatedBoost(nullptr);  // spent at once
    }
}

// Lets go of the boost without spending it or unlocking icons, unlike SetActivatedBoost(nullptr)
// during Playing.
void LevelManager::ClearActivatedBoost() { FlowOf(*this).activatedBoost.reset(); }

void LevelManager::LockBoosts() {
    for (const auto& icon : InGameBoosts)
        if (icon && engine::Alive(icon)) icon->LockBoost();
}

void LevelManager::UnLockBoosts() {
    for (const auto& icon : InGameBoosts)
        if (icon && engine::Alive(icon)) icon->UnLockBoost();
}

// --- scene objects, start and the per-frame update ------------------------------------------------

std::shared_ptr<engine::GameObject> LevelManager::SceneObject(const std::string& name) {
    // Looks the object up afresh on each call, so one that appears later is still found. Callers
    // test for null and leave out their step.
    if (auto found = FindSceneObject(name)) return found;
    WarnMissingOnce(*this, fmt::format("the scene has no object \"{}\"", name));
    return nullptr;
}

void WarnMissingOnce(LevelManager& level, const std::string& what) {
    // insert reports true only for a text not yet in the set, so a step repeated many times does
    // not flood the log.
    if (FlowOf(level).missingLogged.insert(what).second)
        engine::Debug::LogWarning(fmt::format("level controller: {}; that step is skipped", what));
}

void LevelManager::InstallLevelFlow() {
    // The win/lose hook is replaced in any case, while the stars and popup hooks are filled in
    // only where nothing has been set before.
    moveLoopHooks().checkWinLose = [this] { CheckWinLose(); };
    if (!moveLoopHooks().checkStars) moveLoopHooks().checkStars = [this] { CheckStars(); };
    if (!moveLoopHooks().showPopupScore)
        moveLoopHooks().showPopupScore = [this](int score, Vector3 position, int color) { ShowPopupScore(score, position, color); };
    if (auto swap = GetComponent<SwapInput>()) {
        swap->activeBoost = [this] {
            BoostIcon* boost = ActivatedBoost();
            return boost ? static_cast<int>(boost->type) : kBoostNone;
        };
        swap->spendBoost = [this] { SetActivatedBoost(nullptr); };
        swap->startBoostEffect = [](int boost, Scripts::Items::Item* piece) {
            if (piece) BoostAnimation::Create(static_cast<BoostType>(boost), *piece);
        };
    }
}

void LevelManager::Start() {
    tween::TweenManager::SetCapacity(800);
    // Set before the first state is assigned: the entry of Map can queue PrepareGame, and then the
    // level is built within that same SetGameStatus call.
    if (!IHudLevel::Current) IHudLevel::Current = &LevelManagerHudAdapter();
    FacebookEnable = false;
    enableInApps = false;
    // A state assigned before the first frame (the scene start-up was quicker) is kept.
    if (!FlowOf(*this).assigned) SetGameStatus(GameState::Map);
    if (auto reward = Match3Resources::Load<WinReward>("Scriptable/WinReward")) winRewardAmount = reward->winRewardAmount;
    noMoreMatchesCount = 0;
}

void LevelManager::Update() {
    if (debugSettings && debugSettings->enableHotkeys && keyDown) {
        const DebugSettings& keys = *debugSettings;
        auto pressed = [this](const std::string& key) { return !key.empty() && keyDown(key); };
        if (pressed(keys.Regen) && regenLevel) regenLevel();
        if (pressed(keys.Win)) {
            // Gives a level won by key at least one star, so the result stored after the finale is
            // not zero.
            stars = std::max(stars, 1);
            SetGameStatus(GameState::PreWinAnimations);
        }
        // Leaves one move or second instead of assigning a failure, so the level ends through the
        // usual CheckWinLose once that is used up, and still counts as won if the targets are
        // reached by then.
        if (pressed(keys.Lose) && levelData) levelData->limit = 1;
        if (pressed(keys.Restart)) RestartLevel();
        if (pressed(keys.Print))
            engine::Debug::Log(fmt::format("[PellorinSDK] Current Level:{}", PlayerPrefs::GetInt("OpenLevel")));
        if (pressed(keys.SubSwitch)) SetGameStatus(GameState::ChangeSubLevel);
        // The back key quits on the map and opens the pause menu during play; in other states it
        // does nothing.
        if (keyUp && !keys.Back.empty() && keyUp(keys.Back)) {
            if (gameStatus() == GameState::Map) engine::Application::Quit();
            else if (gameStatus() == GameState::Playing)
                if (auto pause = SceneObject("CanvasGlobal/MenuPause")) pause->SetActive(true);
        }
    }
    // Set anew each frame, so a change of state takes effect at the next update. The items' scale
    // applies during Playing alone; the win finale and the failure delays run at the UI scale.
    if (debugSettings)
        engine::Time::SetTimeScale(gameStatus() == GameState::Playing ? debugSettings->TimeScaleItems : debugSettings->TimeScaleUI);
}

}  // namespace Corvela
