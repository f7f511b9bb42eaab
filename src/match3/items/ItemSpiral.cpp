/*
 * Removes a spiral through DestroyBehaviour without hitting its square's block, starts a new life
 * at each enable, and sorts its renderers without passing the order to a skeletal figure.
 */
#include "match3/items/ItemSpiral.h"

#include "match3/LevelManager.h"
#include "match3/items/ItemSimple.h"

namespace Corvela::Scripts::Items {

void ItemSpiral::OnEnable() {
    StartNewLife(*this);
    Item::OnEnable();
}

void ItemSpiral::Destroy(Item* item1, Item* /*item2*/) { (item1 ? item1 : this)->DestroyBehaviour(); }

bool ItemSpiral::IsStaticOnStart() { return LevelManager::GetGameStatus() == GameState::Playing ? false : StaticOnStart; }

void ItemSpiral::SetOrder(int order) {
    orderInSequence = order;
    SortRenderers(*this, order, false);
}

}  // namespace Corvela::Scripts::Items
