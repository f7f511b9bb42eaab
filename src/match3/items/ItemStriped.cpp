/*
 * Clears lines for striped pieces and their combinations. Check sorts a swap into striped pair,
 * striped with package, or a single line clear, and hands colour bombs and marmalades their own
 * swaps. Each clear first shows its effects and comes later, timed by the effect's length or by a
 * nominal length when there is none. Because pieces can return to the pool in between, the delayed
 * steps ask PieceHandles again after each wait. clearing_ and the props value -2 keep a piece that
 * is already at work from starting a second line clear.
 */
#include "match3/items/ItemStriped.h"

#include <algorithm>

#include "match3/FieldBoard.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/ObjectPooler.h"
#include "match3/Square.h"
#include "match3/effects/ComboBoom.h"
#include "match3/effects/StripedEffects.h"
#include "match3/items/ItemSimple.h"
#include "runtime/engine/GameObject.h"

namespace Corvela {

using Scripts::Items::Item;

namespace {

// A stripe effect at `at`: the effect's own length, or `nominal` without one.
float ShowStripe(engine::GameObject* at, int indexed, bool horizontal, float nominal) {
    ObjectPooler* pool = ObjectPooler::Instance;
    auto effect = pool && at ? pool->GetPooledObject("StripedEffects", nullptr, true, false) : nullptr;
    if (!effect) return nominal;
    effect->transform()->SetPosition(at->transform()->position());
    effect->transform()->SetLocalScale(at->transform()->localScale());
    // The template lies horizontal; a vertical stripe turns it by 90 degrees about -z.
    effect->transform()->SetRotation(horizontal ? engine::Quaternion::identity() : engine::Quaternion::Euler(0, 0, -90));
    auto stripe = effect->GetComponent<StripedEffects>();
    if (!stripe) {
        // A pooled object without the StripedEffects component is switched off again, and the
        // nominal length keeps the timing going.
        effect->SetActive(false);
        return nominal;
    }
    const float length = stripe->Length();
    stripe->Show(indexed, nullptr);
    return length;
}

// Drops nulls and repeats and keeps the first occurrence in place. A row and a column of 9 squares
// share one, so 18 entries become 17.
std::vector<Square*> Distinct(std::vector<Square*> squares) {
    std::vector<Square*> out;
    for (Square* s : squares)
        if (s && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    return out;
}

// Null without a level; the two check helpers below then do nothing, as they do when a hook is not
// set.
MoveLoopHooks* Hooks() { return LevelManager::THIS ? &LevelManager::THIS->moveLoopHooks() : nullptr; }

void CheckSquares(const std::vector<Square*>& squares) {
    if (MoveLoopHooks* hooks = Hooks(); hooks && hooks->checkSquares) hooks->checkSquares(squares);
}

void CheckItems(const std::vector<Item*>& items) {
    if (MoveLoopHooks* hooks = Hooks(); hooks && hooks->checkItems) hooks->checkItems(items);
}

bool IsStriped(const Item* piece) {
    return piece && (piece->currentType == ItemsTypes::VERTICAL_STRIPED || piece->currentType == ItemsTypes::HORIZONTAL_STRIPED);
}

}  // namespace

void LevelManager::StripedShow(engine::GameObject* obj, int indexed, bool horrizontal, std::function<void()> callback,
                               float nominalLength) {
    // The effect is shown even without a callback. A callback comes at half the length, or at once
    // when the level object is inactive and cannot run the wait.
    const float length = ShowStripe(obj, indexed, horrizontal, nominalLength);
    if (!callback) return;
    if (gameObject() && gameObject()->activeInHierarchy()) StartCoroutine(Scripts::Items::WaitThen(length / 2, std::move(callback)));
    else callback();
}

}  // namespace Corvela

namespace Corvela::Scripts::Items {

void ItemStriped::OnEnable() {
    StartNewLife(*this);
    // A pooled piece may come back with these still set from its last life, and a leftover
    // clearing_ would make LineClear return at once.
    clearing_ = false;
    itemMain = nullptr;
    Item::OnEnable();
}

// --- swap and tap ---------------------------------------------------------------------------

void ItemStriped::Check(Item* item1, Item* item2) {
    // Acts on two striped pieces and returns at once for other pairs. It does not end Check, so
    // the tests below still run.
    CheckStripes(item1, item2);
    if (item2 && (item2->currentType == ItemsTypes::MULTICOLOR || item2->currentType == ItemsTypes::MARMALADE)) {
        item2->Check(item2, item1);
        return;
    }
    // CheckStripes may just have ended this very piece, and an inactive one starts no further
    // clear.
    if (!gameObject()->activeInHierarchy()) return;
    const bool stripedPackage = (IsStriped(item1) && item2 && item2->currentType == ItemsTypes::PACKAGE) ||
                                (IsStriped(item2) && item1 && item1->currentType == ItemsTypes::PACKAGE);
    if (stripedPackage) {
        // Run on the level's clock: both pieces wait for the blast, whatever happens to its effect.
        RunOnLevelClock(*this, CheckStripePackage(item1, item2));
        return;
    }
    // What is left, such as a swap with a plain piece, is a single line clear. item1 sets the
    // direction of the stripe shown.
    if (IItemInterface* kind = GetTopItemInterface()) kind->Destroy(item1, nullptr);
}

void ItemStriped::OnClickHandler(Item* mItem) {
    Item::OnClickHandler(mItem);
    if (dragThis || !clickThis) return;
    if (!_isSelectedState) {
        SelectedHilightedState();
        return;
    }
    if (IItemInterface* kind = GetTopItemInterface()) kind->Destroy(mItem, nullptr);
    CountTapAsMove();
}

// --- the line clear -----------------------------------------------------------------------

void ItemStriped::Destroy(Item* item1, Item* item2) { LineClear(item1 ? item1 : this, item2); }

void ItemStriped::LineClear(Item* item1, Item* item2) {
    // -2 marks a piece used up by the package combination. clearing_ stops a second start, for
    // instance when the sweep of its own line hits this piece again.
    if (stripedType == -2 || clearing_) return;
    if (square) {
        // Read before the hit, because DestroyBlock may change the square's type.
        const bool wired = square->type == SquareTypes::WireBlock;
        square->DestroyBlock(false);
        if (wired) {
            // Only the wire was hit; the piece stays.
            StopDestroy();
            return;
        }
    }
    clearing_ = true;
    if (Item* parent = GetParentItem()) parent->destroying = true;
    StartCoroutine(WaitTimer(0.001f, [this] { SetHideSprite(); }));
    PlaySound("strippedExplosion", true);
    const bool horizontal = item1->currentType != ItemsTypes::VERTICAL_STRIPED;
    const float length = ShowStripe(gameObject().get(), 0, horizontal, stripeEffectLength);
    // The clear comes at half the effect's length on the level's clock, with or without the effect.
    PieceHandle self(this);
    // Handles rather than raw pointers, as either piece may be gone or reused when the delayed
    // callback runs.
    PieceHandle first(item1), second(item2);
    RunOnLevelClock(*this, WaitThen(length / 2, [self, first, second] {
        auto* striped = static_cast<ItemStriped*>(self.get());
        if (!striped) return;
        // Whichever argument matches, itemMain ends up as this piece, so GetList and
        // GetSquaresInRow follow this piece's own type.
        striped->itemMain = first.get() == striped ? first.get() : (second.get() == striped ? second.get() : striped);
        if (Square* own = striped->square; own && striped->itemMain) {
            for (Item* piece : striped->GetList(own)) {
                if (piece->currentType == ItemsTypes::MULTICOLOR) piece->DestroyItem(true, true, nullptr, false);
                else piece->DestroyItem(true, true, striped, false);
            }
            const std::vector<Square*> line = striped->GetSquaresInRow(own, striped->itemMain->currentType);
            own->DestroyBlock(false);
            if (own->type == SquareTypes::JellyBlock) CheckSquares(line);
            // Squares that hold no piece at this point get their block hit directly, so the line's
            // empty squares are not passed over.
            for (Square* s : line)
                if (!s->GetItem()) s->DestroyBlock(false);
        }
        // Lowered after the whole sweep; any earlier and a hit on this piece from its own line
        // could start another clear.
        striped->clearing_ = false;
        striped->DestroyBehaviour();
    }));
}

// --- striped + striped --------------------------------------------------------------------------

void ItemStriped::CheckStripes(Item* item1, Item* item2) {
    // Counts the striped pieces; a null argument counts as 0, so past the next line both pointers
    // are valid.
    const int stripes = (IsStriped(item1) ? 1 : 0) + (IsStriped(item2) ? 1 : 0);
    if (stripes < 2) return;
    item1->destroying = true;
    item2->destroying = true;
    // The second piece leaves at once, and the cross is cleared from this piece's square alone.
    item2->DestroyBehaviour();
    PlaySound("strippedExplosion", true);
    LevelManager* level = LevelManager::THIS;
    PieceHandle self(this);
    Item* other = item1 == this ? item2 : item1;
    auto cross = [self, other] {
        if (auto* striped = static_cast<ItemStriped*>(self.get())) striped->CrossClear(other);
    };
    if (level) {
        // Two stripes are shown but just the second carries the callback, so CrossClear runs once.
        level->StripedShow(gameObject().get(), 0, false, nullptr, stripeEffectLength);
        level->StripedShow(gameObject().get(), 1, true, cross, stripeEffectLength);
    } else {
        ShowStripe(gameObject().get(), 0, false, stripeEffectLength);
        const float length = ShowStripe(gameObject().get(), 1, true, stripeEffectLength);
        StartCoroutine(WaitThen(length / 2, cross));
    }
}

void ItemStriped::CrossClear(Item* other) {
    LevelManager* level = LevelManager::THIS;
    if (!level || !square) return;
    const std::vector<Square*> row = level->GetRowSquare(square->row);
    const std::vector<Square*> column = level->GetColumnSquare(square->col);
    if (row.empty() || column.empty()) return;
    // Row and column meet in this piece's square; Distinct keeps that square from being hit twice
    // in the loop.
    std::vector<Square*> all = row;
    all.insert(all.end(), column.begin(), column.end());
    all = Distinct(std::move(all));
    // The jelly test comes before the sweep, which can change this square's block.
    if (square->type == SquareTypes::JellyBlock) CheckSquares(all);
    for (Square* s : all) {
        if (Item* piece = s->GetItem()) piece->DestroyItem(true, true, this, false);
        else s->DestroyBlock(false);
    }
    std::vector<Item*> pair = {this};
    // other is a raw pointer kept over the delay, so it is tested with Alive before it joins the
    // list.
    if (other && engine::Alive(other) && other != this) pair.push_back(other);
    CheckItems(pair);
    // Tested again, since the sweep above may have taken this piece off its square.
    if (square) square->DestroyBlock(false);
    DestroyBehaviour();
}

// --- striped + package --------------------------------------------------------------------------

engine::Routine ItemStriped::CheckStripePackage(Item* item1, Item* item2) {
    co_await engine::WaitForEndOfFrame();
    PieceHandle first(item1), second(item2);
    Item* a = first.get();
    Item* b = second.get();
    // Sorts out the roles by type, so the swap may arrive in either order. Without both kinds, or
    // without a square under the package, nothing happens.
    Item* striped = IsStriped(a) ? a : (IsStriped(b) ? b : nullptr);
    Item* package = a && a->currentType == ItemsTypes::PACKAGE ? a : (b && b->currentType == ItemsTypes::PACKAGE ? b : nullptr);
    if (!striped || !package || !package->square) co_return;
    // Copied now: the piece itself may go back to the pool before this routine ends.
    const float stripeLength = stripeEffectLength;
    float length = comboEffectLength;
    const PieceHandle stripedHandle(striped), packageHandle(package);
    striped->destroying = true;
    package->destroying = true;
    // LineClear and ItemPackage::Destroy return on -2, so the sweep below does not set off either
    // piece's own effect on top of this one.
    striped->SetPropsType(-2);
    package->SetPropsType(-2);
    Square* centre = package->square;
    // Centre, left, right, above, below, centre again (empty where the field ends).
    const std::vector<Square*> itemsList = {centre, centre->GetNeighborLeft(), centre->GetNeighborRight(),
                                            centre->GetNeighborTop(), centre->GetNeighborBottom(), centre};
    LevelManager* level = LevelManager::THIS;
    Item* anchor = a ? a : striped;
    if (ObjectPooler* pool = ObjectPooler::Instance)
        if (auto effect = pool->GetPooledObject("combo_boom", nullptr, true, false)) {
            effect->transform()->SetPosition(anchor->transform()->position());
            effect->transform()->SetLocalScale(anchor->transform()->localScale());
            effect->transform()->SetRotation(engine::Quaternion::identity());
            if (auto boom = effect->GetComponent<ComboBoom>()) {
                // The effect's own length replaces the nominal one and sets both half waits below.
                // A length of 1 s hides the pieces at 0.5 s and shows the stripes at 1 s.
                length = boom->Length();
                boom->StartAnim(nullptr, nullptr);
            } else {
                effect->SetActive(false);
            }
        }
    // Hides pieces on squares of type EmptySquare; pieces on other square types, and ingredients,
    // stay in view.
    auto hideOrdinary = [](Square* s) {
        if (s && s->type == SquareTypes::EmptySquare)
            if (Item* piece = s->GetItem(); piece && piece->currentType != ItemsTypes::INGREDIENT) HidePieceSprites(*piece, true);
    };

    // Half-way through the blast both pieces and the pieces around vanish.
    if (length / 2 > 0) co_await engine::WaitForSeconds(length / 2);
    // Asked again after the wait; a piece that went back to the pool meanwhile is left out.
    for (Item* piece : {stripedHandle.get(), packageHandle.get()})
        if (piece) {
            HidePieceSprites(*piece, true);
            piece->SetAnimationEnabled(false);
        }
    for (Square* s : itemsList) hideOrdinary(s);

    // At its end, a stripe across every row and column of the 3 x 3.
    if (length / 2 > 0) co_await engine::WaitForSeconds(length / 2);
    std::vector<Square*> squares;
    int direction = 1;
    int indexed = 0;
    // Inside the field this gives six stripes: centre row, left and right columns, rows above and
    // below, centre column. On a 9 x 9 field the entries collect 6 x 18 = 108 squares, of which
    // Distinct leaves 45.
    for (Square* entry : itemsList) {
        if (!entry) continue;
        // Counts just the squares that exist: a package in a corner has two neighbours, and its
        // four entries get 1 to 4.
        ++indexed;
        hideOrdinary(entry);
        if (level) {
            for (Square* s : level->GetRowSquare(entry->row)) squares.push_back(s);
            for (Square* s : level->GetColumnSquare(entry->col)) squares.push_back(s);
        }
        bool horizontal;
        // The centre is listed twice; flipping direction gives a horizontal stripe the first time
        // and a vertical one the second.
        if (entry == centre) {
            horizontal = direction > 0;
            direction = -direction;
        } else {
            horizontal = entry->col == centre->col;  // above or below: a row
        }
        if (level) level->StripedShow(entry->gameObject().get(), indexed, horizontal, nullptr, stripeLength);
        else ShowStripe(entry->gameObject().get(), indexed, horizontal, stripeLength);
    }
    squares = Distinct(std::move(squares));
    Item* s1 = stripedHandle.get();
    Item* p1 = packageHandle.get();
    // One of the two pieces standing on jelly is enough to pass all the collected squares on, and
    // this happens before their blocks are hit.
    if ((s1 && s1->square && s1->square->type == SquareTypes::JellyBlock) ||
        (p1 && p1->square && p1->square->type == SquareTypes::JellyBlock))
        CheckSquares(squares);

    co_await engine::WaitForSeconds(0.5f);
    // The handles are read once more after the last wait. stripedNow may be null here, and the
    // sweep still runs.
    Item* stripedNow = stripedHandle.get();
    Item* packageNow = packageHandle.get();
    for (Square* s : squares) {
        if (Item* piece = s->GetItem()) {
            piece->destroyNext = true;
            piece->DestroyItem(true, true, stripedNow, false);
        } else {
            s->DestroyBlock(false);
        }
    }
    PlaySound("explosion2", true);
    std::vector<Item*> pair;
    for (Item* piece : {stripedNow, packageNow})
        if (piece) {
            if (piece->square) piece->square->DestroyBlock(false);
            pair.push_back(piece);
        }
    // Both pieces are reported before DestroyBehaviour releases them, and FindMatches comes last,
    // when the area has been cleared.
    CheckItems(pair);
    for (Item* piece : pair) piece->DestroyBehaviour();
    if (level) level->FindMatches();
}

// --- helpers ------------------------------------------------------------------------------

void ItemStriped::SetHideSprite() {
    if (engine::Transform* sprite = transform()->Find("Sprite")) sprite->gameObject()->SetActive(false);
    SetAnimationEnabled(false);
}

engine::Routine ItemStriped::WaitTimer(float sec, std::function<void()> callback) {
    if (sec > 0) co_await engine::WaitForSeconds(sec);
    if (callback) callback();
}

std::vector<Square*> ItemStriped::GetSquaresInRow(Square* at, ItemsTypes type) const {
    // Anything but HORIZONTAL_STRIPED gives the column. The list is empty for a null square or
    // without a level.
    if (!at || !LevelManager::THIS) return {};
    return type == ItemsTypes::HORIZONTAL_STRIPED ? LevelManager::THIS->GetRowSquare(at->row) : LevelManager::THIS->GetColumnSquare(at->col);
}

std::vector<Item*> ItemStriped::GetList(Square* at) const {
    if (!at || !LevelManager::THIS) return {};
    // Depends on itemMain being set first, as LineClear does; while it is null the column is
    // returned.
    const bool row = itemMain && itemMain->currentType == ItemsTypes::HORIZONTAL_STRIPED;
    return row ? LevelManager::THIS->GetRow(at->row) : LevelManager::THIS->GetColumn(at->col);
}

void ItemStriped::SetOrder(int order) {
    orderInSequence = order;
    SortRenderers(*this, order, true);
}


}  // namespace Corvela::Scripts::Items
