/*
 * Ties the ingredient's landing to the level's bottom check and starts a new life whenever it is
 * enabled.
 */
#include "match3/items/ItemIngredient.h"

#include "match3/LevelManager.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/items/ItemSimple.h"
#include "runtime/engine/GameObject.h"
#include "runtime/ui/Renderer.h"

namespace Corvela::Scripts::Items {

void ItemIngredient::OnEnable() {
    StartNewLife(*this);
    Item::OnEnable();
}

void ItemIngredient::OnStopFall() {
    // The hook is optional: without a level or a set hook, landing does nothing more.
    if (LevelManager::THIS && LevelManager::THIS->moveLoopHooks().checkBottom) LevelManager::THIS->moveLoopHooks().checkBottom();
}

void ItemIngredient::SetOrder(int order) {
    orderInSequence = order;
    // A renderer on the object itself wins over one in its children.
    auto renderer = GetComponent<ui::Renderer>();
    if (!renderer) renderer = GetComponentInChildren<ui::Renderer>(true);
    if (renderer) renderer->SetSortingOrder(order);
}


}  // namespace Corvela::Scripts::Items
