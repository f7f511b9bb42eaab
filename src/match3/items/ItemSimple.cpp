/*
 * Holds the helpers that the piece kinds share, and the plain piece itself. A life counter per
 * piece, raised in OnEnable, lets a PieceHandle tell a pooled piece's present use from an earlier
 * one. Delayed results combine the two other parts: RunOnLevelClock starts a WaitThen, whose
 * callback asks its handle whether the piece is still the same.
 */
#include "match3/items/ItemSimple.h"

#include <algorithm>
#include <unordered_map>

#include "match3/LevelData.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/Square.h"
#include "match3/items/PlusFiveBonus.h"
#include "runtime/engine/GameObject.h"
#include "runtime/ui/Renderer.h"

namespace Corvela::Scripts::Items {

namespace {

// Keyed by address and shared by all kinds. The counts only go up, so a handle's number never
// becomes current again after a new life starts.
std::unordered_map<const Item*, int>& Lives() {
    static std::unordered_map<const Item*, int> lives;
    return lives;
}

}  // namespace

// --- shared helpers ------------------------------------------------------------------

int LifeOf(const Item& piece) {
    auto it = Lives().find(&piece);
    return it == Lives().end() ? 0 : it->second;
}

void StartNewLife(Item& piece) { ++Lives()[&piece]; }

// A null or dead piece leaves the handle empty, and get() then returns null.
PieceHandle::PieceHandle(Item* piece) {
    if (!piece || !engine::Alive(piece)) return;
    object_ = piece->shared_from_this();
    piece_ = piece;
    life_ = LifeOf(*piece);
}

// The weak pointer is locked before piece_ is touched, since the raw pointer may dangle. Example:
// a handle taken in life 3 returns null once the piece is enabled again as life 4.
Item* PieceHandle::get() const {
    auto held = object_.lock();
    if (!held || !engine::Alive(piece_) || !piece_->gameObject() || !piece_->gameObject()->activeInHierarchy()) return nullptr;
    return LifeOf(*piece_) == life_ ? piece_ : nullptr;
}

void RunOnLevelClock(engine::Behaviour& fallback, engine::Routine routine) {
    LevelManager* level = LevelManager::THIS;
    if (level && engine::Alive(level) && level->gameObject() && level->gameObject()->activeInHierarchy())
        level->StartCoroutine(std::move(routine));
    else
        fallback.StartCoroutine(std::move(routine));
}

engine::Routine WaitThen(float seconds, std::function<void()> callback) {
    if (seconds > 0) co_await engine::WaitForSeconds(seconds);
    if (callback) callback();
}

void SortRenderers(Item& piece, int order, bool skeleton) {
    auto renderers = piece.gameObject()->GetComponentsInChildren<ui::Renderer>(true);
    // The stable sort keeps renderers with equal orders in sequence. Example: orders 5, 2, 2 with
    // a start of 10 become 12, 10, 11, and a skeletal figure ends up with 12.
    std::stable_sort(renderers.begin(), renderers.end(),
                     [](const auto& a, const auto& b) { return a->sortingOrder() < b->sortingOrder(); });
    for (const auto& renderer : renderers) {
        renderer->SetSortingOrder(order++);
        if (skeleton) piece.SetSpineSortingOrder(renderer->sortingLayerName(), renderer->sortingOrder());
    }
}

void HidePieceSprites(Item& piece, bool hide) {
    for (const auto& renderer : piece.gameObject()->GetComponentsInChildren<ui::Renderer>(true))
        if (renderer->gameObject()->name() != "SelectedMark") renderer->SetEnabled(!hide);
    if (engine::Transform* sprite = piece.transform()->Find("Sprite")) sprite->gameObject()->SetActive(!hide);
}

void CountTapAsMove() {
    LevelManager* level = LevelManager::THIS;
    if (!level) return;
    if (level->levelData && level->levelData->limitType == LIMIT::MOVES) level->levelData->limit -= 1;
    level->moveID += 1;
}

void PlaySound(const char* slot, bool limited) {
    LevelManager* level = LevelManager::THIS;
    if (!level) return;
    // The scene's sound service wins over the move loop's hook; the hook takes no limited flag, so
    // repeats are not held back there.
    if (level->services.playSound) level->services.playSound(slot, limited);
    else if (level->moveLoopHooks().playSound) level->moveLoopHooks().playSound(slot);
}

// --- the plain piece --------------------------------------------------------------------

void ItemSimple::OnEnable() {
    StartNewLife(*this);
    // A bonus left on a pooled copy (the piece went without being destroyed) is not carried into its next life.
    PlusFiveBonus::Drop(*this);
    Item::OnEnable();
}

// Hands the swap to a special partner, which then comes first; two plain pieces do nothing here.
void ItemSimple::Check(Item* item1, Item* item2) {
    if (item2 && item2->currentType != ItemsTypes::NONE) item2->Check(item2, item1);
}

void ItemSimple::Destroy(Item* item1, Item* /*item2*/) {
    if (square) square->DestroyBlock(false);
    (item1 ? item1 : this)->DestroyBehaviour();
}

// StaticOnStart counts until play begins; during Playing the piece is never static.
bool ItemSimple::IsStaticOnStart() { return LevelManager::GetGameStatus() == GameState::Playing ? false : StaticOnStart; }

void ItemSimple::SetOrder(int order) {
    orderInSequence = order;
    SortRenderers(*this, order, true);
}


}  // namespace Corvela::Scripts::Items
