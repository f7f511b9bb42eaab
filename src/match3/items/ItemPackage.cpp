/*
 * Sets off a package and times its blast. Swaps go through Check and second taps through
 * OnClickHandler; both end in ItemPackage::Destroy, unless the partner's kind takes the swap over.
 * Destroy deals with a wire block first, then starts ItemDestroyAnimation on the same object. Its
 * coroutine Explode clears the area, frees the square and finally calls DestroyBehaviour. The
 * started flag lets one explosion run at a time and has to be false again before the pooled object
 * is reused.
 */
#include "match3/items/ItemPackage.h"

#include <fmt/format.h>

#include "match3/FieldBoard.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/Match3Resources.h"
#include "match3/Square.h"
#include "match3/effects/ExplAround.h"
#include "match3/items/ItemSimple.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"

namespace Corvela::Scripts::Items {

namespace {

bool IsStripedKind(ItemsTypes t) { return t == ItemsTypes::VERTICAL_STRIPED || t == ItemsTypes::HORIZONTAL_STRIPED; }

bool DestroyLogOn() {
    LevelManager* lm = LevelManager::THIS;
    return lm && lm->debugSettings && lm->debugSettings->DestroyLog;
}

}  // namespace

// --- the package piece ----------------------------------------------------------------------

void ItemPackage::OnEnable() {
    // The life count rises before the base class runs, so a PieceHandle from the piece's earlier
    // life is already void when Item::OnEnable starts.
    StartNewLife(*this);
    Item::OnEnable();
}

void ItemPackage::Check(Item* item1, Item* item2) {
    if (item2) {
        const ItemsTypes t = item2->currentType;
        if (t == ItemsTypes::MULTICOLOR || t == ItemsTypes::MARMALADE || IsStripedKind(t)) {
            // The partner goes first because it becomes the acting piece: a package swapped with a
            // striped piece turns into striped->Check(striped, package).
            item2->Check(item2, item1);
            return;
        }
    }
    if (!item1 || item1->currentType != ItemsTypes::PACKAGE) return;
    IItemInterface* first = item1->GetTopItemInterface();
    if (!first) return;
    if (item2 && item2->currentType == ItemsTypes::PACKAGE) {
        // Each package runs its own Destroy with the other as partner, so both play the double
        // effect and each clears the area around its own square.
        first->Destroy(item1, item2);
        if (IItemInterface* second = item2->GetTopItemInterface()) second->Destroy(item2, item1);
    } else if (item2 && item2->currentType == ItemsTypes::NONE) {
        first->Destroy(item1, nullptr);
    }
}

void ItemPackage::OnClickHandler(Item* mItem) {
    Item::OnClickHandler(mItem);
    if (!mItem || mItem->currentType != ItemsTypes::PACKAGE || dragThis || !clickThis) return;
    if (!_isSelectedState) {
        SelectedHilightedState();
        return;
    }
    // With the piece as both arguments, Destroy counts a pair, so a tap plays the double effect.
    if (IItemInterface* kind = mItem->GetTopItemInterface()) kind->Destroy(mItem, mItem);
    CountTapAsMove();
}

void ItemPackage::Destroy(Item* item1, Item* item2) {
    // ItemStriped::CheckStripePackage sets -2 on a package it uses up; without this return the
    // sweep of that combination would also start the package's own explosion.
    if (packageType == -2) return;
    if (!item1) item1 = this;
    if (square && square->type == SquareTypes::WireBlock) {
        square->DestroyBlock(false);
        StopDestroy();
        return;
    }
    // The component stays on the pooled object, so one from an earlier life is used again before a
    // new one is added.
    auto animation = GetComponent<ItemDestroyAnimation>();
    if (!animation) animation = gameObject()->AddComponent<ItemDestroyAnimation>();
    if (animation->started) return;
    if (!GetComponent<GameBlocker>()) gameObject()->AddComponent<GameBlocker>();
    item1->destroying = true;
    if (DestroyLogOn())
        engine::Debug::Log(fmt::format(" pre destroy  type {}{}{}", ItemsTypeName(item1->currentType), item1->instanceID,
                                       item2 ? item2->instanceID : 0));
    const bool pair = item2 && item1->currentType == ItemsTypes::PACKAGE && item2->currentType == ItemsTypes::PACKAGE;
    // The callback comes 0.35 s later, so it holds a handle and does nothing if the piece has gone
    // back to the pool by then.
    PieceHandle self(this);
    animation->DestroyPackage(item1, pair ? 1 : 0, [self] {
        if (Item* piece = self.get()) piece->SetAnimationEnabled(false);
    });
}

void ItemPackage::SetOrder(int order) {
    orderInSequence = order;
    SortRenderers(*this, order, true);
}


// --- the explosion ---------------------------------------------------------------------------

void ItemDestroyAnimation::Start() {
    if (!item) item = GetComponent<Item>().get();
}

void ItemDestroyAnimation::OnDisable() {
    // The piece went back to the pool: its next life starts a fresh explosion.
    started = false;
    if (effectsObj && engine::Alive(effectsObj)) engine::Object::Destroy(effectsObj);
    effectsObj.reset();
}

void ItemDestroyAnimation::DestroyPackage(Item* item1, int around, std::function<void()> callback) {
    if (started || !item1) return;
    started = true;
    if (!item) item = GetComponent<Item>().get();
    if (auto prefab = Match3Resources::LoadPrefab(around == 1 ? "Prefabs/Effects/package_doubleboom" : "Prefabs/Effects/package_boom")) {
        effectsObj = engine::Object::Instantiate(prefab, item1->transform()->position(), engine::Quaternion::identity());
        if (effectsObj) {
            effectsObj->SetActive(true);
            // A blast that carries a shock wave pushes the pieces around this package.
            if (auto wave = effectsObj->GetComponent<ExplAround>()) wave->item = item1;
        }
    }
    // Makes the square name this package as its piece, which is what Explode compares with before
    // it empties the square.
    if (item1->square) item1->square->SetItem(item1);
    StartCoroutine(Explode(item1, std::move(callback)));
}

// Timeline: the blast at 0.35 s, the sprites hidden at 0.55 s, the piece released at 1.05 s. The
// GameBlocker added in Destroy stays on until that last step.
engine::Routine ItemDestroyAnimation::Explode(Item* item1, std::function<void()> callback) {
    co_await engine::WaitForSeconds(0.35f);
    if (callback) callback();

    // The area: every explodable piece of the 5 x 5 around the package, then the blocks.
    Square* centre = item1->square;
    LevelManager* level = LevelManager::THIS;
    FieldBoard* board = item1->field ? item1->field : (level ? level->field() : nullptr);
    if (centre && board) {
        board->DestroyItemsAround(centre, item1);
        // The casts find pieces on their way in, but room for three hits misses pieces standing a
        // knight's move away, and two packages on one spot hide the area behind them: every piece
        // that stands in the 5 x 5 goes too.
        if (level)
            for (Square* s : level->GetSquaresAroundSquare25(centre))
                if (Item* piece = s->GetItem(); piece && piece != item1 && (piece->Combinable || piece->Explodable()))
                    piece->DestroyItem(true, true, item1, false);
        centre->DestroyBlock(false);
        if (centre->type == SquareTypes::JellyBlock && level && level->moveLoopHooks().checkSquares)
            level->moveLoopHooks().checkSquares(level->GetSquaresAroundSquare25(centre));
    }
    item1->destroying = false;
    // The square is emptied before FindMatches, while the object lives on for 0.7 s to finish its
    // effect. A square that already holds another piece is left alone.
    if (centre && centre->GetItem() == item1) centre->SetItem(nullptr);
    if (level) level->FindMatches();

    co_await engine::WaitForSeconds(0.2f);
    HidePieceSprites(*item1, true);
    item1->SetAnimationEnabled(false);
    co_await engine::WaitForSeconds(0.5f);
    if (auto blocker = item1->GetComponent<GameBlocker>()) engine::Object::Destroy(blocker);
    // Moved to a local because DestroyBehaviour may disable the piece, and OnDisable would then
    // destroy the effect through the member. This way it is destroyed once, after the piece.
    auto effect = std::move(effectsObj);
    started = false;
    item1->DestroyBehaviour();
    if (effect && engine::Alive(effect)) engine::Object::Destroy(effect);
}

}  // namespace Corvela::Scripts::Items
