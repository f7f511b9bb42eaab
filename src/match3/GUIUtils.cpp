/*
 * Decides whether a level may start: with both components present and a life or automatic play, it
 * spends a life before moving the level to PrepareGame, otherwise it leaves the level in BuyLife
 * and answers false.
 */
#include "match3/GUIUtils.h"

#include "match3/InitScript.h"
#include "match3/LevelManager.h"
#include "match3/MenuReference.h"
#include "runtime/engine/Debug.h"

namespace Corvela {

bool GUIUtils::StartGame() {
    LevelManager* level = LevelManager::THIS;
    InitScript* init = InitScript::Instance;
    if (!level || !init) {
        engine::Debug::LogError("[ERROR] GUIUtils.StartGame: the level scene has no level controller or start-up component");
        return false;
    }
    const bool automatic = level->debugSettings && level->debugSettings->AI;
    if (init->lifes > 0 || automatic) {
        // Automatic play reaches this call even when lifes is 0.
        init->SpendLife(1);
        level->SetGameStatus(GameState::PrepareGame);
        return true;
    }
    if (!MenuReference::THIS || !MenuReference::THIS->SetPanelActive("LiveShop", true))
        engine::Debug::LogWarning("[WARNING] GUIUtils.StartGame: no lives left and the menus have no LiveShop");
    // The state changes even when the shop panel could not be opened.
    level->SetGameStatus(GameState::BuyLife);
    return false;
}

}  // namespace Corvela
