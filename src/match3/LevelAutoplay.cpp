#include "match3/LevelAutoplay.h"

#include "match3/AI.h"
#include "match3/AnimationEventManager.h"
#include "match3/LevelManager.h"
#include "match3/MenuReference.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Time.h"

namespace Corvela {

namespace {

void PlayByItself(const std::shared_ptr<DebugSettings>& settings) {
    if (!settings) return;
    settings->AI = true;
    settings->AIRestart = false;
}

}  // namespace

void LevelAutoplay::Update() {
    LevelManager* level = LevelManager::THIS;
    if (!level) return;
    if (!armed_) {
        PlayByItself(level->debugSettings);
        if (AI::THIS) PlayByItself(AI::THIS->_debugSettings);
        armed_ = true;
    }
    if (closed_ || !MenuReference::THIS) return;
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
        menu->CloseMenu();
    }
}

}  // namespace Corvela
