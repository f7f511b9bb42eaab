/*
 * Gives new plain pieces a time bonus by chance, hangs the bonus object under the piece, and later
 * either cashes it in or discards it. The piece holds only a weak link, plusTimeObj, which
 * TrySpawn sets and which counting and collecting follow through BonusOf. CollectFrom and Drop
 * both clear that link before the object goes, so the piece stops counting at once, even while the
 * collect clip is still playing.
 */
#include "match3/items/PlusFiveBonus.h"

#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LevelData.h"
#include "match3/LevelManager.h"
#include "match3/Match3Resources.h"
#include "runtime/engine/Random.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Renderer.h"

namespace Corvela {

using Scripts::Items::Item;

namespace {

bool TimeLevel() {
    LevelManager* level = LevelManager::THIS;
    return level && level->levelData && level->levelData->limitType == LIMIT::TIME;
}

// Null when the link is unset, when its object is already destroyed, or when no PlusFiveBonus is
// found in it.
std::shared_ptr<PlusFiveBonus> BonusOf(Item& piece) {
    auto object = piece.plusTimeObj.lock();
    if (!object || !engine::Alive(object)) return nullptr;
    return object->GetComponentInChildren<PlusFiveBonus>(true);
}

}  // namespace

// The two targets are independent and either may be unset. A source order of 2 with an offset of 1
// puts them at 3.
void BindSortingOrder::Update() {
    if (!sourceObject || !engine::Alive(sourceObject)) return;
    if (destObject && engine::Alive(destObject)) {
        destObject->SetSortingLayerName(sourceObject->sortingLayerName());
        destObject->SetSortingOrder(sourceObject->sortingOrder() + offset);
    }
    if (destObjectSR && engine::Alive(destObjectSR)) {
        destObjectSR->SetSortingLayerName(sourceObject->sortingLayerName());
        destObjectSR->SetSortingOrder(sourceObject->sortingOrder() + offset);
    }
}

int PlusFiveBonus::CountOnBoard() {
    FieldBoard* board = LevelManager::THIS ? LevelManager::THIS->field() : nullptr;
    if (!board) return 0;
    int count = 0;
    for (Item* piece : board->GetItems(false, {}, true))
        if (BonusOf(*piece)) ++count;
    return count;
}

void PlusFiveBonus::TrySpawn(Item& piece) {
    // Only a time-limit level can use the bonus, so only there is a number drawn.
    if (piece.currentType != ItemsTypes::NONE || !TimeLevel() || piece.plusTime.empty()) return;
    const bool preparing = LevelManager::GetGameStatus() == GameState::PrepareGame;
    // Drawn before the piece and board are checked, so the random sequence advances by one number
    // even when no bonus can be placed.
    const int n = engine::Random::Range(0, preparing ? 5 : 30);
    // CountOnBoard walks the whole board, so it comes last and runs only after a winning draw on a
    // piece without a bonus. With a SpawnAmount of 2 and two bonuses riding, 2 >= 2 stops the
    // spawn.
    if (n != 1 || BonusOf(piece) || CountOnBoard() >= piece.SpawnAmount) return;
    auto prefab = Match3Resources::LoadPrefab(piece.plusTime);
    if (!prefab) return;
    auto object = engine::Object::Instantiate(prefab, piece.transform());
    if (!object) return;
    object->transform()->SetLocalPosition(engine::Vector3::zero());
    piece.plusTimeObj = object;
    // The bonus draws just above the piece's first renderer.
    engine::Transform* first = object->transform()->childCount() > 0 ? object->transform()->GetChild(0) : object->transform();
    auto binder = first->gameObject()->GetComponent<BindSortingOrder>();
    if (!binder) binder = first->gameObject()->AddComponent<BindSortingOrder>();
    // The bonus is already a child of the piece here, so its own renderers have to be skipped or
    // the binder could end up following the bonus itself.
    for (const auto& r : piece.gameObject()->GetComponentsInChildren<ui::Renderer>(true))
        if (!r->gameObject()->transform()->IsChildOf(*object->transform())) {
            binder->sourceObject = r;
            break;
        }
    auto bonus = object->GetComponentInChildren<PlusFiveBonus>(true);
    auto target = bonus && bonus->sprite ? bonus->sprite->GetComponent<ui::Renderer>() : nullptr;
    // Falls back to a renderer found in the bonus object when no sprite is set or the sprite has
    // none.
    binder->destObjectSR = target ? target : object->GetComponentInChildren<ui::Renderer>(true);
}

void PlusFiveBonus::CollectFrom(Item& piece) {
    if (!TimeLevel()) return;
    auto bonus = BonusOf(piece);
    piece.plusTimeObj.reset();
    if (bonus) bonus->Destroy();
}

// Works under any limit type and adds no time. The object is destroyed where it hangs, without a
// clip.
void PlusFiveBonus::Drop(Item& piece) {
    auto object = piece.plusTimeObj.lock();
    piece.plusTimeObj.reset();
    if (object && engine::Alive(object)) engine::Object::Destroy(object);
}

void PlusFiveBonus::Destroy() {
    engine::Transform* root = transform();
    // The bonus object is the piece's child; this component may sit on it or below it.
    while (root->parent() && !root->parent()->gameObject()->GetComponent<Item>()) root = root->parent();
    // Detached so that the bonus can outlast its piece for the length of the clip.
    root->SetParent(nullptr, true);
    // A binder left running would go on copying the order of the piece the bonus has just left.
    for (const auto& binder : root->gameObject()->GetComponentsInChildren<BindSortingOrder>(true)) binder->SetEnabled(false);
    if (animation) animation->SetTrigger("collect");
    if (LevelManager* level = LevelManager::THIS;
        level && level->gameStatus() == GameState::Playing && level->levelData)
        level->levelData->limit += seconds;
    engine::Object::Destroy(root->gameObject(), 1.0f);
}

}  // namespace Corvela
