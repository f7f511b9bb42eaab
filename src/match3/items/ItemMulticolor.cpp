/*
 * Carries out what a colour bomb does alone or with a partner. Check sorts a swap into three ways:
 * DestroyColor for a plain partner, SetTypeByColor for a bonus piece, DestroyDoubleMulticolor for
 * a second bomb. The first two send trails through IterateItems and destroy the pieces afterwards;
 * the third sweeps the board by columns. Destroy serves a bomb hit by something else.
 * multicolorType is the shared lock: kReady means idle, and another value makes DestroyColor and
 * Destroy return at once. The work lasts many frames, so pieces are held weakly and tested again
 * before use.
 */
#include "match3/items/ItemMulticolor.h"

#include <fmt/format.h>

#include "match3/DestroyingPipeline.h"
#include "match3/FieldBoard.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/ObjectPooler.h"
#include "match3/Square.h"
#include "match3/effects/MulticolorDouble.h"
#include "match3/effects/MulticolorEffects.h"
#include "match3/items/ItemMarmalade.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Random.h"
#include "runtime/tween/TransformTweens.h"

namespace Corvela::Scripts::Items {

using engine::Vector3;

namespace {

LevelManager* Level() { return LevelManager::THIS; }

// Finds the owning pointer of a raw piece by comparing addresses among its object's components,
// since a raw pointer cannot tell later whether the piece still exists. The result is empty when
// the piece is null or not found there.
std::weak_ptr<Item> WeakOf(Item* piece) {
    if (!piece || !piece->gameObject()) return {};
    for (const auto& c : piece->gameObject()->components())
        if (c.get() == piece) return std::static_pointer_cast<Item>(c);
    return {};
}

// Stricter than Alive: a pooled piece that was given back still exists but is inactive, and must
// not be worked on.
bool Active(const std::shared_ptr<Item>& piece) {
    return piece && engine::Alive(piece) && piece->gameObject() && piece->gameObject()->activeInHierarchy();
}

bool OnJelly(const Item* piece) { return piece && piece->square && piece->square->type == SquareTypes::JellyBlock; }

void PlaySound(const std::string& slot) {
    if (Level() && Level()->moveLoopHooks().playSound) Level()->moveLoopHooks().playSound(slot);
}

void FindMatches() {
    if (Level()) Level()->FindMatches();
}

// A pooled effect placed at the piece with its scale; null when the pool has none.
std::shared_ptr<engine::GameObject> EffectAt(std::string_view name, Item& piece) {
    if (!ObjectPooler::Instance) return nullptr;
    auto effect = ObjectPooler::Instance->GetPooledObject(name, &piece, true, false);
    if (!effect) return nullptr;
    // Place, scale and rotation are all set, so nothing from the effect's earlier use shows.
    effect->transform()->SetPosition(piece.transform()->position());
    effect->transform()->SetLocalScale(piece.transform()->localScale());
    effect->transform()->SetLocalRotation(engine::Quaternion::identity());
    return effect;
}

// The glow that follows the bomb while it works.
std::weak_ptr<engine::GameObject> FollowingGlow(Item& bomb) {
    auto effect = EffectAt("Multicolor_Effects", bomb);
    if (!effect) return {};
    if (auto follow = effect->GetComponent<MulticolorEffects>()) follow->mCenteredObject = bomb.gameObject();
    return effect;
}

void SwitchOff(const std::weak_ptr<engine::GameObject>& effect) {
    if (auto e = effect.lock(); engine::Alive(e)) e->SetActive(false);
}

FieldBoard* BoardOf(const Item& piece) {
    // The level's current board goes first; the piece's own field serves only when there is none.
    if (Level() && Level()->field()) return Level()->field();
    return piece.field;
}

// Hides (or shows) a bomb target's picture: bonus kinds show themselves
// through their skeletal figure, so their picture stays hidden either way.
void HideTargetSprite(Item& piece, bool hide) {
    engine::Transform* sprite = piece.transform()->Find("Sprite");
    if (!sprite) return;
    sprite->gameObject()->SetActive(IsBonusType(piece.currentType) ? false : !hide);
}

}  // namespace

void SpreadJelly(Square* square) {
    if (!square || square->IsNone()) return;
    // A live jelly layer ends the call, so spreading twice over the same square does not ask for a
    // second layer.
    for (const auto& layer : square->subSquares)
        if (engine::Alive(layer) && layer->type == SquareTypes::JellyBlock) return;
    SquareBlocks jelly;
    jelly.block = SquareTypes::JellyBlock;
    jelly.blockLayer = 1;
    jelly.obstacle = SquareTypes::NONE;
    jelly.obstacleLayer = 1;
    square->SetType(jelly);
}

// --- the swap -------------------------------------------------------------------

void ItemMulticolor::Check(Item* item1, Item* item2) {
    if (!item1 || !item2) return;
    // Noted before the partner is judged. IterateItems and the column sweep read it later, when
    // the two pieces may have left their squares.
    jellySpread = OnJelly(item1) || OnJelly(item2);
    // This holds for plain partners too: one that is not Combinable leaves both pieces untouched.
    if (!item2->Combinable && item2->currentType != ItemsTypes::MULTICOLOR) return;
    const ItemsTypes kind = item2->currentType;
    const bool listed = kind == ItemsTypes::NONE || kind == ItemsTypes::MULTICOLOR || kind == ItemsTypes::MARMALADE ||
                        kind == ItemsTypes::PACKAGE || kind == ItemsTypes::VERTICAL_STRIPED ||
                        kind == ItemsTypes::HORIZONTAL_STRIPED;
    // A partner the bomb has no combination for leaves both pieces as they are
    // (the swap refuses such pairs; this guards other callers).
    if (!listed) return;
    item1->destroying = true;
    for (Item* piece : {item1, item2}) {
        HideTargetSprite(*piece, true);
        piece->SetAnimationEnabled(false);
    }
    switch (kind) {
        // The partner's instanceID goes along so that no trail is sent to the piece that was just
        // swapped.
        case ItemsTypes::NONE: DestroyColor(item2->color(), item2->instanceID); break;
        case ItemsTypes::MULTICOLOR: DestroyDoubleMulticolor(item2); break;
        default:
            // Taking the partner's colour locks the bomb, so a hit during the conversion does not
            // set it off a second time.
            multicolorType = item2->color();
            if (Level()) Level()->StartCoroutine(SetTypeByColor(item2));
            break;
    }
}

void ItemMulticolor::OnClickHandler(Item* /*mItem*/) {
    // Clicking only selects the bomb; unlike the marmalade, a second click does not set it off.
    if (dragThis || !clickThis) return;
    if (!_isSelectedState) SelectedHilightedState();
}

void ItemMulticolor::SetOrder(int order) {
    sortingOrder = order;
    if (skeleton::SkeletonAnimation* figure = spineAnimation()) SetSpineSortingOrder(figure->sortingLayerName, order);
}

// --- bomb + plain ------------------------------------------------------------------

void ItemMulticolor::DestroyColor(int colorType, int instanceId) {
    // Negative colours, such as the -1 of GetRandomColorID, are refused without locking the bomb.
    if (colorType < 0 || multicolorType != kReady) return;
    multicolorType = colorType;
    FieldBoard* board = BoardOf(*this);
    std::vector<std::weak_ptr<Item>> sameItems;
    if (board)
        for (Item* piece : board->GetItemsByColor(colorType))
            if (piece != this) sameItems.push_back(WeakOf(piece));
    PlaySound("colorBombExpl");
    // Without the glow the bomb still works: the glow is only its look.
    const std::weak_ptr<engine::GameObject> glow = FollowingGlow(*this);
    // Runs when a trail arrives. The colour is compared again because the piece may have changed
    // during the flight. Colour 2 plays "item_03_04", as the names count from 1.
    auto mark = [colorType](Item* piece) {
        if (piece->color() != colorType) return;
        HideTargetSprite(*piece, true);
        piece->PlaySpineAnimation(fmt::format("item_{:02}_04", piece->color() + 1), 0, 1);
    };
    // Runs once all trails have had their time. The bomb goes first, then the pieces of the list,
    // the swapped partner included: it got no trail but is still in sameItems. Each picture is
    // shown again and its animation stopped before the piece is destroyed.
    auto finish = [this, glow, sameItems, colorType] {
        SwitchOff(glow);
        SmoothDestroy();
        for (const auto& weak : sameItems) {
            auto piece = weak.lock();
            // A pooled object that came back meanwhile is another piece: its colour tells most of them apart.
            if (Active(piece) && piece->color() == colorType) {
                HideTargetSprite(*piece, false);
                piece->SetAnimationEnabled(false);
                piece->DestroyItem(true, true, this, true);
            } else {
                engine::Debug::LogWarning(fmt::format("Item is null! {}", piece ? piece->name() : std::string()));
            }
        }
        FindMatches();
    };
    // The list was taken before the first trail, so pieces of this colour that appear later are
    // not destroyed by this pass.
    StartCoroutine(IterateItems(sameItems, instanceId, mark, finish));
}

engine::Routine ItemMulticolor::IterateItems(std::vector<std::weak_ptr<Item>> items, int instanceId,
                                             std::function<void(Item*)> iterateItem, std::function<void()> onFinished) {
    for (const auto& weak : items) {
        auto piece = weak.lock();
        if (!Active(piece)) continue;
        // Done before the partner is skipped, so its square gets jelly as well.
        if (jellySpread && piece->square) SpreadJelly(piece->square);
        // An instanceId of 0 means that no piece is left out.
        if (instanceId != 0 && instanceId == piece->instanceID) continue;
        // Both positions are taken at launch, so a trail does not follow a piece that moves. The
        // piece is looked up again on arrival, as it may be gone by then.
        CreateLightning(transform()->position(), piece->transform()->position(), [weak, iterateItem] {
            if (auto target = weak.lock(); Active(target) && iterateItem) iterateItem(target.get());
        });
        co_await engine::WaitForSeconds(kTrailInterval);
    }
    // The last trail has kTrailInterval plus kAfterLastTrail to land. If kTrailFlight were longer
    // than that sum, onFinished would run before the last piece was handled. An empty list waits
    // only kAfterLastTrail and still finishes.
    co_await engine::WaitForSeconds(kAfterLastTrail);
    if (onFinished) onFinished();
}

void ItemMulticolor::CreateLightning(Vector3 pos1, Vector3 pos2, std::function<void()> mAction) {
    std::shared_ptr<engine::GameObject> trail =
        TrailingPrefab ? engine::Object::Instantiate(TrailingPrefab, pos1, engine::Quaternion::identity()) : nullptr;
    // The action is the real work and the trail only its look, so without a trail it runs at once.
    if (!trail) {
        if (mAction) mAction();
        return;
    }
    std::weak_ptr<engine::GameObject> weakTrail = trail;
    tween::Move(trail->transform(), pos2, kTrailFlight)->SetEase(tween::Ease::Linear).OnComplete([weakTrail, mAction] {
        if (mAction) mAction();
        if (auto t = weakTrail.lock(); engine::Alive(t)) engine::Object::Destroy(t);
    });
}

// --- bomb + striped / package / marmalade --------------------------------------------

engine::Routine ItemMulticolor::SetTypeByColor(Item* item2) {
    const std::weak_ptr<Item> partner = WeakOf(item2);
    // Read before the first wait, because the partner may be changed or destroyed while the
    // routine is suspended.
    const ItemsTypes nextType = item2 ? item2->currentType : ItemsTypes::NONE;
    if (multicolorType == kDoubleBomb) co_await engine::NextFrame();
    std::vector<std::weak_ptr<Item>> items;
    if (FieldBoard* board = BoardOf(*this))
        for (Item* piece : board->GetItemsByRandom())
            if (piece->currentType == ItemsTypes::NONE && piece != this) items.push_back(WeakOf(piece));
    if (items.empty()) co_await engine::NextFrame();
    PlaySound("colorBombExpl");
    const std::weak_ptr<engine::GameObject> glow = FollowingGlow(*this);

    // While the marker lives, flights leave the converted pieces alone and their destruction is accepted.
    std::shared_ptr<engine::GameObject> marker = engine::GameObject::Create("ColorBombMarker");
    auto colours = std::make_shared<std::vector<int>>();
    auto convert = [nextType, marker, colours](Item* piece) {
        // Checked on arrival: a piece that became a bonus or began to be destroyed during the
        // flight is left alone.
        if (piece->currentType != ItemsTypes::NONE || piece->destroying) return;
        ItemsTypes kind = nextType;
        // A striped partner gives stripes in mixed directions: each piece draws 0 for vertical or
        // 1 for horizontal. Package and marmalade are passed on as they are.
        if (kind == ItemsTypes::VERTICAL_STRIPED || kind == ItemsTypes::HORIZONTAL_STRIPED)
            kind = engine::Random::Range(0, 2) == 0 ? ItemsTypes::VERTICAL_STRIPED : ItemsTypes::HORIZONTAL_STRIPED;
        piece->SetNextType(kind);
        piece->marmaladeTarget = marker;
        piece->ChangeType(
            [marker, colours](Item* fresh) {
                if (!fresh) return;
                // The callback receives the piece that results from the change, so the marker is
                // set on it too. Its colour is noted for the clearing below.
                fresh->marmaladeTarget = marker;
                HideTargetSprite(*fresh, true);
                fresh->PlaySpineAnimation("state_click", 0, 1);
                colours->push_back(fresh->color());
            },
            false, true);
    };
    auto done = [marker] { engine::Object::Destroy(marker); };
    // Awaited, so nothing below starts before the last conversion has had its time.
    co_await IterateItems(items, 0, convert, done);

    // The partner is a bonus piece and therefore not in the list, so it has to be destroyed
    // separately.
    if (auto p = partner.lock(); Active(p)) p->DestroyItem(false, true, nullptr, false);
    SwitchOff(glow);
    SmoothDestroy();
    FieldBoard* board = BoardOf(*this);
    // Clearing goes by colour, not by the converted pieces themselves: if they had colours 2 and
    // 4, all pieces the board returns for 2 and 4 are hit, converted or not.
    for (int colour : *colours) {
        if (!board) break;
        for (Item* piece : board->GetItemsByColor(colour)) {
            if (piece == this) continue;
            if (!piece->gameObject()->activeInHierarchy()) {
                engine::Debug::LogWarning(fmt::format("ItemObj is null! {}", piece->name()));
                continue;
            }
            piece->DestroyItem(true, true, this, true);
        }
    }
    FindMatches();
}

// --- bomb + bomb ------------------------------------------------------------------------

void ItemMulticolor::DestroyDoubleMulticolor(Item* item2) {
    // Both bombs are marked, since either could be hit by something else while the sweep is
    // running.
    SetPropsType(kDoubleBomb);
    item2->SetPropsType(kDoubleBomb);
    PlaySpineAnimation("state_click", 0, 1);
    if (auto blast = EffectAt("Multicolor_Double", *this))
        if (auto effect = blast->GetComponent<MulticolorDouble>()) effect->StartAnim(nullptr);
    // The sweep runs on the level's clock, whatever the blast effect does.
    if (Level()) Level()->StartCoroutine(DestroyDoubleBombCor(WeakOf(item2)));
}

engine::Routine ItemMulticolor::DestroyDoubleBombCor(std::weak_ptr<Item> item2) {
    const std::weak_ptr<Item> self = WeakOf(this);
    co_await engine::WaitForSeconds(MulticolorDouble::kCallbackDelay);
    SetAnimationEnabled(false);
    // Read once, after the delay. Without a field it is 0, and the routine goes straight on to
    // remove the two bombs.
    const int columns = Level() && Level()->field() ? Level()->field()->maxCols() : 0;
    for (int col = 0; col < columns && Level(); ++col) {
        std::vector<Item*> pieces;
        for (Item* piece : Level()->GetColumn(col)) {
            // Skips pieces that something else is already removing, and the first bomb of the
            // swap, which Check flagged.
            if (piece->destroying) continue;
            piece->globalExplEffect = true;
            // Without the flag, each marmalade in the column would launch flights at a board that
            // is being cleared.
            if (auto* marmalade = dynamic_cast<ItemMarmalade*>(piece)) marmalade->noMarmaladeLaunch = true;
            if (jellySpread && piece->square) SpreadJelly(piece->square);
            pieces.push_back(piece);
        }
        // The pipeline tells the goals of each piece it destroys.
        co_await WaitWhileDestroyPipeline(pieces);
    }
    // Each bomb is removed only if it is still active, as the sweep itself may have taken it.
    if (auto other = item2.lock(); Active(other)) other->SmoothDestroy();
    if (auto me = self.lock(); Active(me)) SmoothDestroy();
}

// --- set off by another piece ---------------------------------------------------------

void ItemMulticolor::Destroy(Item* item1, Item* item2) {
    // A bomb already at work (a colour, a conversion or the double sweep) is removed by that work.
    if (multicolorType != kReady) return;
    if (item1) {
        HideTargetSprite(*item1, true);
        item1->SetAnimationEnabled(false);
    }
    if (!item2) {
        // The wire block is hit, but the bomb goes on working; a marmalade stops at this point.
        if (square && square->type == SquareTypes::WireBlock) square->DestroyBlock(false);
        if (Level() && Level()->gameStatus() == GameState::PreWinAnimations) {
            if (FieldBoard* board = BoardOf(*this))
                for (Square* s : board->squaresArray)
                    if (Item* plain = s->GetItem(); plain && plain != this && plain->currentType == ItemsTypes::NONE) {
                        // In the finale the bomb acts as if swapped with the first plain piece in
                        // the board's order. Check may refuse that piece and leave multicolorType
                        // at kReady, in which case a random colour is used below.
                        Check(item1 ? item1 : this, plain);
                        break;
                    }
            if (multicolorType != kReady) return;
        }
        const int colour = GetRandomColorID();
        if (colour >= 0) {
            DestroyColor(colour, 0);
            return;
        }
    }
    // Nothing left to work on: the bomb simply vanishes.
    (item1 ? item1 : this)->SmoothDestroy();
}

int ItemMulticolor::GetRandomColorID() {
    FieldBoard* board = BoardOf(*this);
    if (!board) return -1;
    // With a colorLimit of 5, colours 0 to 4 count.
    const int limit = Level() && Level()->levelData ? Level()->levelData->colorLimit : LevelData::kMaxColorLimit;
    std::vector<int> colours;
    for (Item* piece : board->GetItemsByRandom()) {
        if (piece == this || piece->currentType != ItemsTypes::NONE) continue;
        const int c = piece->color();
        // Only real colours: a unique colour would match nothing.
        if (c >= 0 && c < limit) colours.push_back(c);
    }
    if (colours.empty()) return -1;
    // Colours are listed once per piece, so common ones are likelier: with six entries of colour 1
    // and two of colour 3, colour 1 comes up three times in four.
    return colours[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(colours.size())))];
}

// --- registration -------------------------------------------------------------------------

void RegisterMulticolorTypes() {
    using engine::ComponentRegistry;
    // Only the trail prefab is registered as a field; multicolorType and jellySpread are set while
    // the bomb works.
    ComponentRegistry::Register<ItemMulticolor>("Corvela.Scripts.Items.ItemMulticolor")
        .Base<ItemKind>()
        .Field("TrailingPrefab", &ItemMulticolor::TrailingPrefab);
    ComponentRegistry::Register<MulticolorDouble>("Corvela.MulticolorDouble");
    ComponentRegistry::Register<MulticolorEffects>("Corvela.MulticolorEffects");
}

}  // namespace Corvela::Scripts::Items
