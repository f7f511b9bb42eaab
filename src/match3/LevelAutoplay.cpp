/*
 * Drives a level from the first frame with a LevelManager to the closing of its result menu, and
 * logs the outcome once. Update works in steps: it switches on the automatic play or, in pointer
 * mode, drags the current hint; it turns down a revive offer; then it waits for a result menu and
 * closes it. The win and lose events and the closing step all lead to Report, whose flag lets the
 * first of them through. The waits are kept as start times, where -1 means not waiting.
 */
#include "match3/LevelAutoplay.h"

#include <fmt/format.h>

#include <string>

#include "match3/AI.h"
#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/Square.h"
#include "match3/AnimationEventManager.h"
#include "match3/InitScript.h"
#include "match3/LevelManager.h"
#include "match3/MenuReference.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Time.h"
#include "runtime/engine/Transform.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/UIInput.h"

namespace Corvela {

namespace {

// Does nothing without settings. AIRestart goes off so that a decided level stays decided and its
// menu can be closed.
void PlayByItself(const std::shared_ptr<DebugSettings>& settings) {
    if (!settings) return;
    settings->AI = true;
    settings->AIRestart = false;
}

// One line per played level: what was played, and the board it ended on
// (a colour digit per square, "." for an empty one), so runs can be compared.
void ReportResult(LevelManager& level, bool won) {
    std::string board;
    if (FieldBoard* field = level.field())
        for (Square* square : field->squaresArray) {
            Scripts::Items::Item* piece = square ? square->GetItem() : nullptr;
            const int color = piece ? piece->color() : -1;
            // One character per square keeps two boards comparable by position: colours 2, none
            // and 4 give "2.4". A colour of 10 or more would need two characters, so it prints as
            // a dot too.
            board += color >= 0 && color < 10 ? static_cast<char>('0' + color) : '.';
        }
    engine::Debug::Log(fmt::format("[Autoplay] level {} {} after {} moves, score {}, board {}", level.currentLevel,
                                   won ? "won" : "lost", level.moveID, LevelManager::Score, board));
}

// The pointer is free for a new gesture: nothing queued and not held.
bool PointerIdle() { return !input::Input::pointerEventsPending() && !input::Input::GetMouseButton(); }

}  // namespace

void LevelAutoplay::DragHint(LevelManager& level) {
    AI* ai = AI::THIS;
    engine::Vector3 direction;
    Scripts::Items::Item* mover = ai ? ai->HintMove(direction) : nullptr;
    // The hint must belong to the move now due (tipID equals moveID) and the board must accept a
    // drag. A single frame in which this fails restarts the wait below.
    const bool ready = mover && ai->gotTip && ai->allowShowTip && ai->tipID == level.moveID &&
                       level.gameStatus() == GameState::Playing && !level.dragBlocked && !level.findMatchesStarted &&
                       PointerIdle();
    const float now = engine::Time::time();
    if (!ready) {
        readySince_ = -1;
        return;
    }
    if (readySince_ < 0) readySince_ = now;
    if (now - readySince_ < moveAfter) return;
    // An unchanged moveID means the last drag did not take. With the defaults a drag at 10.0 s is
    // repeated no sooner than 13.0 s, while a new moveID needs just the 0.5 s wait.
    if (drivenMove_ == level.moveID && now - drivenAt_ < retryAfter) return;
    std::shared_ptr<ui::Camera> camera = InitScript::GetGameCamera();
    if (!camera) return;
    // From the piece's middle half a square's way towards its partner, as a finger drags it.
    const engine::Vector3 from = mover->transform()->position();
    const engine::Vector3 to(from.x + direction.x * 0.5f, from.y + direction.y * 0.5f, from.z);
    const engine::Vector3 a = camera->WorldToScreenPoint(from);
    const engine::Vector3 b = camera->WorldToScreenPoint(to);
    input::Input::PointerDown(a.x, a.y);
    input::Input::PointerMove((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    input::Input::PointerMove(b.x, b.y);
    input::Input::PointerUp(b.x, b.y);
    drivenMove_ = level.moveID;
    drivenAt_ = now;
    readySince_ = -1;
}

bool LevelAutoplay::TapButton(const engine::GameObject& panel, const char* path) {
    engine::Transform* found = panel.transform()->Find(path);
    if (!found || !found->gameObject()->activeInHierarchy()) return false;
    // A busy pointer also answers true although nothing was tapped: the answer tells that the
    // button is there. A caller that needs the tap itself checks PointerIdle first, as Update
    // does.
    if (!PointerIdle()) return true;
    const engine::Vector3 point = ui::UIInput::ScreenPointOf(*found->gameObject());
    input::Input::PointerDown(point.x, point.y);
    input::Input::PointerUp(point.x, point.y);
    return true;
}

void LevelAutoplay::OnEnable() {
    LevelManager::OnWin.Add(engine::Delegate<void()>(this, &LevelAutoplay::Won));
    LevelManager::OnLose.Add(engine::Delegate<void()>(this, &LevelAutoplay::Lost));
}

LevelAutoplay::~LevelAutoplay() { Unsubscribe(); }

void LevelAutoplay::OnDisable() { Unsubscribe(); }

void LevelAutoplay::Unsubscribe() {
    LevelManager::OnWin.Remove(engine::Delegate<void()>(this, &LevelAutoplay::Won));
    LevelManager::OnLose.Remove(engine::Delegate<void()>(this, &LevelAutoplay::Lost));
}

void LevelAutoplay::Won() { Report(true); }
void LevelAutoplay::Lost() { Report(false); }

void LevelAutoplay::Report(bool won) {
    // Without a LevelManager the flag stays unset, so a later call can still log the result.
    if (reported_ || !LevelManager::THIS) return;
    reported_ = true;
    ReportResult(*LevelManager::THIS, won);
}

void LevelAutoplay::Update() {
    LevelManager* level = LevelManager::THIS;
    if (!level) return;
    if (!armed_) {
        if (!throughPointer) {
            PlayByItself(level->debugSettings);
            if (AI::THIS) PlayByItself(AI::THIS->_debugSettings);
        }
        armed_ = true;
    }
    if (throughPointer) DragHint(*level);
    if (closed_ || !MenuReference::THIS) return;
    // A revive offer is declined: the level is played to its own result.
    if (auto offer = MenuReference::THIS->Panel("PreFailed"); offer && offer->activeInHierarchy()) {
        if (!throughPointer) {
            if (auto banner = offer->GetComponent<AnimationEventManager>()) banner->GiveUp();
        } else {
            if (offerSince_ < 0) offerSince_ = engine::Time::time();
            // With closeAfter at 1, an offer first seen at 5.0 s is tapped at 6.0 s and, if it is
            // still up, again at 7.0 s.
            if (engine::Time::time() - offerSince_ >= closeAfter && PointerIdle()) {
                TapButton(*offer, "Banner/Buttons/Close");
                offerSince_ = engine::Time::time();  // tapped again only if the offer stays
            }
        }
    } else {
        offerSince_ = -1;
    }
    std::shared_ptr<engine::GameObject> shown;
    for (const char* name : {"MenuComplete", "MenuFailed"})
        if (auto panel = MenuReference::THIS->Panel(name); panel && panel->activeInHierarchy()) shown = panel;
    if (!shown) {
        shownSince_ = -1;
        return;
    }
    if (shownSince_ < 0) shownSince_ = engine::Time::time();
    if (engine::Time::time() - shownSince_ < closeAfter) return;
    if (throughPointer) {
        if (!PointerIdle()) return;
        // Logged before the tap, because closing leaves the level and the report reads its
        // LevelManager. If the button is not found, closed_ stays false and the next frame tries
        // again.
        Report(shown->name() == "MenuComplete");
        if (TapButton(*shown, "Image/Close")) closed_ = true;
        return;
    }
    if (auto menu = shown->GetComponent<AnimationEventManager>()) {
        closed_ = true;
        Report(shown->name() == "MenuComplete");
        menu->CloseMenu();
    }
}

}  // namespace Corvela
