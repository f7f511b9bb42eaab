#include "match3/LevelAutoplay.h"

#include <fmt/format.h>

#include <string>

#include "match3/AI.h"
#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/Square.h"
#include "match3/AnimationEventManager.h"
#include "match3/LevelManager.h"
#include "match3/MenuReference.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Time.h"

namespace Corvela {

namespace {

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
            board += color >= 0 && color < 10 ? static_cast<char>('0' + color) : '.';
        }
    engine::Debug::Log(fmt::format("[Autoplay] level {} {} after {} moves, score {}, board {}", level.currentLevel,
                                   won ? "won" : "lost", level.moveID, LevelManager::Score, board));
}

}  // namespace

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
    if (reported_ || !LevelManager::THIS) return;
    reported_ = true;
    ReportResult(*LevelManager::THIS, won);
}

void LevelAutoplay::Update() {
    LevelManager* level = LevelManager::THIS;
    if (!level) return;
    if (!armed_) {
        PlayByItself(level->debugSettings);
        if (AI::THIS) PlayByItself(AI::THIS->_debugSettings);
        armed_ = true;
    }
    if (closed_ || !MenuReference::THIS) return;
    // A revive offer is declined: the level is played to its own result.
    if (auto offer = MenuReference::THIS->Panel("PreFailed"); offer && offer->activeInHierarchy())
        if (auto banner = offer->GetComponent<AnimationEventManager>()) banner->GiveUp();
    std::shared_ptr<engine::GameObject> shown;
    for (const char* name : {"MenuComplete", "MenuFailed"})
        if (auto panel = MenuReference::THIS->Panel(name); panel && panel->activeInHierarchy()) shown = panel;
    if (!shown) {
        shownSince_ = -1;
        return;
    }
    if (shownSince_ < 0) shownSince_ = engine::Time::time();
    if (engine::Time::time() - shownSince_ < closeAfter) return;
    if (auto menu = shown->GetComponent<AnimationEventManager>()) {
        closed_ = true;
        Report(shown->name() == "MenuComplete");
        menu->CloseMenu();
    }
}

}  // namespace Corvela
