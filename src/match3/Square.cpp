/*
 * Runs one board cell: stacks its block layers from a level record, decides whether pieces may
 * enter or leave, links it into a fall path, and makes, passes on and refills pieces. Entry and
 * exit tests ask the top layer through GetSubSquare. Building has an order: SetTeleports must have
 * run on the whole field before SetDirection, and GetSeqBeforeFromThis needs the sequence and its
 * numbers. In play DestroyBlock strips layers, SetItem restarts the refill of an enter square, and
 * CheckFallOut sends a resting piece along the path.
 */
#include "match3/Square.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "match3/ColorableComponent.h"
#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/Match3Resources.h"
#include "match3/ObjectPooler.h"
#include "match3/items/PlusFiveBonus.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/ParticleSystem.h"
#include "runtime/engine/Quaternion.h"

namespace Corvela {

using engine::Vector2;
using engine::Vector3;

engine::Event<void(Square&, Square&)> Square::OnLayerDestroyed;
engine::Event<void(Square&)> Square::OnSquareCleared;

namespace {

bool SameDirection(Vector2 a, Vector2 b) { return a == b; }

GameState CurrentState() {
    // Without a level controller the state reads as Map, so GenItem stores its piece at once and
    // SetItem may still start a refill.
    return LevelManager::THIS ? LevelManager::THIS->gameStatus() : GameState::Map;
}

}  // namespace

void Square::Start() {
    // A layer has mainSquare set by CreateLayer and keeps its template's name; just the cell
    // itself is named by its place, for example Square_3_4 for column 3, row 4.
    if (!mainSquare) gameObject()->SetName(fmt::format("Square_{}_{}", col, row));
}

namespace {
// Identities of the square's handlers on the static events.
constexpr char kSpiralTag = 's';
// The address of the constant is the identity, not its letter, so each event needs a constant of
// its own.
constexpr char kTurnEndTag = 't';
}  // namespace

// Both: a world that is released without callbacks still drops the subscriptions.
Square::~Square() { DropSubscriptions(); }

void Square::OnDestroy() { DropSubscriptions(); }

// The delegate is identified by this square and the tag, not by its body, which is why removal
// elsewhere can pass an empty lambda. It holds the square weakly, so a subscription does not keep
// the square alive.
engine::Delegate<void()> Square::Handler(void (Square::*method)(), const void* tag) {
    std::weak_ptr<engine::Object> self;
    try {
        self = shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        // Not held by a scene object (never the case in play): the square is its own guard.
    }
    return engine::Delegate<void()>::WithIdentity(this, tag, [this, self, method]() {
        if (self.expired() || destroyed()) return;
        (this->*method)();
    });
}

// The flags make a second run do nothing, which matters because both OnDestroy and the destructor
// come here.
void Square::DropSubscriptions() {
    if (spiralSubscribed_) LevelManager::OnLevelLoaded.Remove(engine::Delegate<void()>::WithIdentity(this, &kSpiralTag, [] {}));
    if (turnEndSubscribed_) LevelManager::OnTurnEnd.Remove(engine::Delegate<void()>::WithIdentity(this, &kTurnEndTag, [] {}));
    spiralSubscribed_ = false;
    turnEndSubscribed_ = false;
}

// --- the piece ---------------------------------------------------------------

void Square::SetItem(Item* piece) {
    item_ = piece;
    if (piece) {
        OrderPiece();
        return;
    }
    // refillRunning_ keeps a second refill from starting beside one that still waits, which would
    // otherwise make two pieces for one square.
    if (!isEnterPoint || !isActiveAndEnabled() || CurrentState() == GameState::RegenLevel || refillRunning_) return;
    StartCoroutine(CheckNullItem());
}

void Square::OrderPiece() {
    // A layer drawn above pieces (a wire) covers the piece; otherwise the piece lies on the square.
    Square* top = GetSubSquare();
    // Example: a piece at order 5 under a covering layer at 4 lifts that layer to 7, while a layer
    // already at 7 or more stays. Without a covering layer the piece moves instead, to the top
    // layer's order plus 1.
    if (top->aboveItem) {
        if (top->sortingOrder < item_->sortingOrder + 2) top->sortingOrder = item_->sortingOrder + 2;
    } else {
        item_->sortingOrder = top->sortingOrder + 1;
    }
}

engine::Routine Square::CheckNullItem() {
    refillRunning_ = true;
    // Cleared however the routine ends (also when the square is switched off).
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{refillRunning_};
    // The square is tested again after the wait because another piece may have been stored
    // meanwhile. When GenItem yields nothing, the loop tries again at the end of a later frame.
    while (!item_) {
        co_await engine::WaitForEndOfFrame();
        if (!item_) GenItem(true, ItemsTypes::NONE, -1, nullptr);
    }
}

// --- predicates ----------------------------------------------------------------

Square* Square::GetSubSquare() const {
    // The list is bottom first, so the search runs from the back. Layers already destroyed but
    // still listed are passed over, and a square without living layers answers for itself, so the
    // result is never null.
    for (auto it = subSquares.rbegin(); it != subSquares.rend(); ++it)
        if (engine::Alive(*it)) return it->get();
    return const_cast<Square*>(this);
}

bool Square::IsUndestroyable() const {
    const Square* top = GetSubSquare();
    // A hole does not count as undestroyable even when its flag is set; callers test for holes
    // separately with IsNone.
    return top->undestroyable && top->type != SquareTypes::NONE;
}

bool Square::CanGoInto() const { return GetSubSquare()->canMoveIn && !IsUndestroyable(); }
bool Square::CanGoOut() const { return GetSubSquare()->canMoveOut && !IsUndestroyable(); }

// A layer that blocks just one way is an obstacle too: a piece that can enter but not leave makes
// the square an obstacle.
bool Square::IsObstacle() const {
    const Square* top = GetSubSquare();
    return top->type != SquareTypes::NONE && (!top->canMoveIn || !top->canMoveOut || IsUndestroyable());
}

// A breakable layer that lets nothing in shows how the three tests differ: the square is not free,
// yet it is available and has a destroyable obstacle.
bool Square::IsFree() const { return !IsNone() && !IsObstacle(); }
bool Square::IsAvailable() const { return !IsNone() && !IsUndestroyable(); }
bool Square::IsHaveDestroybleObstacle() const { return !IsUndestroyable() && !GetSubSquare()->canMoveIn; }

bool Square::IsHaveSolidAbove() const {
    // Pieces appear at an enter point itself, so nothing earlier in the path can hold them back;
    // this test comes first and wins even over an undestroyable layer.
    if (isEnterPoint) return false;
    if (IsUndestroyable()) return true;
    for (const Square* s : sequenceBeforeThisSquare)
        if (s != this && (!s->CanGoOut() || !s->CanGoInto() || s->IsNone())) return true;
    return false;
}

bool Square::IsHaveItemsAbove() const {
    if (isEnterPoint) return false;
    for (const Square* s : sequenceBeforeThisSquare)
        if (s->item_) return true;
    return false;
}

// Tells whether a square earlier in the fall holds a piece at rest, one that is neither falling
// nor marked to fall. Pieces already on the move do not count. GenItem uses this to decide whether
// the square may keep a new piece.
bool Square::IsHaveFallingItemsAbove() const {
    if (isEnterPoint) return false;
    for (const Square* s : sequenceBeforeThisSquare)
        if (s->item_ && !s->item_->falling && !s->item_->needFall) return true;
    return false;
}

// --- neighbours -------------------------------------------------------------------

Square* Square::Neighbor(int dCol, int dRow, Vector2 worldDirection, bool considerRestrictions, bool safe) const {
    // Rows grow downwards while world y grows upwards, so the step in the grid and the world
    // direction are passed separately: below column 3, row 4 lies row 5, in direction (0,-1). A
    // restriction is matched by exact equality with that direction.
    if (!field) return nullptr;
    if (considerRestrictions)
        for (const Vector2& r : directionRestriction)
            if (SameDirection(r, worldDirection)) return nullptr;
    return field->GetSquare(col + dCol, row + dRow, safe);
}

Square* Square::GetNeighborBottom(bool considerRestrictions, bool safe) const { return Neighbor(0, 1, {0, -1}, considerRestrictions, safe); }
Square* Square::GetNeighborTop(bool considerRestrictions, bool safe) const { return Neighbor(0, -1, {0, 1}, considerRestrictions, safe); }
Square* Square::GetNeighborLeft(bool considerRestrictions, bool safe) const { return Neighbor(-1, 0, {-1, 0}, considerRestrictions, safe); }
Square* Square::GetNeighborRight(bool considerRestrictions, bool safe) const { return Neighbor(1, 0, {1, 0}, considerRestrictions, safe); }

Square* Square::GetNeighborInDirection(Vector2 d, bool considerRestrictions) const {
    if (d == Vector2(0, -1)) return GetNeighborBottom(considerRestrictions);
    if (d == Vector2(0, 1)) return GetNeighborTop(considerRestrictions);
    if (d == Vector2(-1, 0)) return GetNeighborLeft(considerRestrictions);
    if (d == Vector2(1, 0)) return GetNeighborRight(considerRestrictions);
    // Diagonal, zero or unnormalised directions lead nowhere, since just the four unit vectors are
    // recognised.
    return nullptr;
}

namespace {
std::vector<Square*> One(Square* s) { return s ? std::vector<Square*>{s} : std::vector<Square*>{}; }
}  // namespace

std::vector<Square*> Square::GetBottomNeghbors() const { return One(GetNeighborBottom()); }
std::vector<Square*> Square::GetTopNeghbors() const { return One(GetNeighborTop()); }
std::vector<Square*> Square::GetLeftNeghbors() const { return One(GetNeighborLeft()); }
std::vector<Square*> Square::GetRightNeghbors() const { return One(GetNeighborRight()); }

// Sides closed by a restriction, missing squares and holes are left out, so the list has from zero
// to four entries. DestroyBlock spreads its hit over this list.
std::vector<Square*> Square::GetAllNeghborsCross() const {
    std::vector<Square*> out;
    out.reserve(4);
    for (Square* s : {GetNeighborBottom(true), GetNeighborTop(true), GetNeighborLeft(true), GetNeighborRight(true)})
        if (s && !s->IsNone()) out.push_back(s);
    return out;
}

Square* Square::GetPreviousSquare(bool safe) const {
    // A teleport feeds this square whatever the gravity around it. Otherwise the feeder is the
    // first neighbour whose own gravity points here: the one above must have (0,-1), the one on
    // the left (1,0).
    if (teleportOrigin) return teleportOrigin;
    const std::pair<Square*, Vector2> candidates[] = {{GetNeighborBottom(false, safe), {0, 1}},
                                                      {GetNeighborTop(false, safe), {0, -1}},
                                                      {GetNeighborLeft(false, safe), {1, 0}},
                                                      {GetNeighborRight(false, safe), {-1, 0}}};
    for (const auto& [s, into] : candidates)
        if (s && s != this && SameDirection(s->direction, into)) return s;
    return nullptr;
}

Vector2 Square::GetReverseDirection() const {
    for (Vector2 d : {Vector2(0, -1), Vector2(0, 1), Vector2(-1, 0), Vector2(1, 0)})
        if (direction == d) return -d;
    // A direction that is not one of the four unit vectors is treated as downward gravity, so its
    // reverse is up.
    return {0, 1};
}

// --- accessors -------------------------------------------------------------------

Vector3 Square::worldPosition() const { return transform()->position(); }

std::string Square::GetSprite() const {
    const Square* top = GetSubSquare();
    return top->spriteShown ? top->sprite : std::string();
}

Item* Square::GetItemAbove() const {
    if (isEnterPoint) return nullptr;
    // Before a sequence has been worked out, or at the start of one, the direct feeder is asked
    // instead.
    if (sequenceBeforeThisSquare.empty()) {
        Square* previous = GetPreviousSquare();
        return previous ? previous->item_ : nullptr;
    }
    for (const Square* s : sequenceBeforeThisSquare) {
        // The nearest square comes first, and a hole or obstacle ends the search before its own
        // piece is looked at, because nothing can come from or through it.
        if (s->IsNone() || s->IsObstacle()) return nullptr;
        if (s->item_) return s->item_;
    }
    return nullptr;
}

bool Square::IsItemAbove() const {
    if (isEnterPoint) return false;
    for (const Square* s : sequenceBeforeThisSquare) {
        // Here the piece is tested before the blockage, unlike in GetItemAbove: a piece standing
        // on an obstacle counts in this method but gives null there.
        if (s->item_) return true;
        if (s->IsNone() || s->IsObstacle()) return false;
    }
    return false;
}

namespace {

// The colours of the pieces one and two steps away in the order down, up,
// right, left (neighbours honouring restrictions, not clamped); -1 where no
// square or no piece is, which no colour equals.
std::array<std::pair<int, int>, 4> ColoursAround(const Square& square) {
    auto colourOf = [](const Square* s) { return s && s->GetItem() ? s->GetItem()->color() : -1; };
    auto pair = [&](const Square* near, auto step) {
        const Square* far = near ? step(*near) : nullptr;
        return std::pair<int, int>{colourOf(near), colourOf(far)};
    };
    return {pair(square.GetNeighborBottom(true, false), [](const Square& s) { return s.GetNeighborBottom(true, false); }),
            pair(square.GetNeighborTop(true, false), [](const Square& s) { return s.GetNeighborTop(true, false); }),
            pair(square.GetNeighborRight(true, false), [](const Square& s) { return s.GetNeighborRight(true, false); }),
            pair(square.GetNeighborLeft(true, false), [](const Square& s) { return s.GetNeighborLeft(true, false); })};
}

// The running count: set to 1 by a near match, raised by one by a far match, direction after direction.
int RunningCount(const std::array<std::pair<int, int>, 4>& around, int c) {
    // The order of directions matters, because a near match resets the count. For colour 2 with
    // down {2,2}, up {0,2}, right {2,1} and left {-1,-1} it goes 1, 2, 3, then back to 1, and the
    // result is 1. A far match counts even if the near piece differs.
    int count = 0;
    for (const auto& [near, far] : around) {
        if (near == c) count = 1;
        if (far == c) count += 1;
    }
    return count;
}

}  // namespace

// Negative colours are turned away first, since -1 marks a missing piece in the pairs and would
// match those gaps.
int Square::GetMatchColorAround(int c) const { return c < 0 ? 0 : RunningCount(ColoursAround(*this), c); }

std::vector<int> Square::GetMatchColorsAround(int limit) const {
    // A negative limit gives an empty list rather than a huge size after the cast.
    std::vector<int> counts(static_cast<std::size_t>(std::max(limit, 0)));
    GetMatchColorsAround(limit, counts.data());
    return counts;
}

void Square::GetMatchColorsAround(int limit, int* counts) const {
    if (limit <= 0) return;
    const auto around = ColoursAround(*this);
    // RunningCount of every colour in one pass over the four directions.
    std::fill(counts, counts + limit, 0);
    // Each colour has its own counter, so a near piece resets just its own colour and the result
    // equals a separate RunningCount for each. Colours outside 0 to limit - 1, including the -1
    // for no piece, are skipped and never used as an index.
    for (const auto& [near, far] : around) {
        if (near >= 0 && near < limit) counts[near] = 1;
        if (far >= 0 && far < limit) counts[far] += 1;
    }
}

std::vector<int> Square::GetItemsColorInSeq() const {
    std::vector<int> colours;
    if (!field) return colours;
    for (Item* piece : field->GetItems(false, {}, true)) {
        const int c = piece->color();
        // Colours come out in the order in which the field's pieces first show them.
        if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    }
    return colours;
}

// --- building -----------------------------------------------------------------------

bool Square::SetType(const SquareBlocks& record) {
    std::vector<SquareTypeLayer> layers = record.blocks;
    if (layers.empty()) {
        // The flat form of older records: one block and one obstacle, each with a layer count.
        SquareTypeLayer block, obstacle;
        block.squareType = record.block;
        obstacle.squareType = record.obstacle;
        // Blocks go in before obstacles so that obstacles end up on top: blockLayer 2 and
        // obstacleLayer 1 give block, block, obstacle.
        for (int i = 0; i < record.blockLayer; ++i) layers.push_back(block);
        for (int i = 0; i < record.obstacleLayer && record.obstacle != SquareTypes::NONE; ++i) layers.push_back(obstacle);
    }
    // Counts the layers made so far for each kind. Two layers of one kind get indexes 0 and 1 even
    // with another kind between them, which picks the right template in CreateLayer.
    std::map<SquareTypes, int> seen;
    for (const auto& layer : layers) {
        if (layer.squareType == SquareTypes::NONE || layer.squareType == SquareTypes::EmptySquare) continue;
        if (layer.anotherSquare) continue;  // covered by a big block anchored elsewhere; linked by the field
        if (layer.squareType == SquareTypes::SpiralBlock) {
            // The obstacle is a piece: it is made once the level is loaded.
            spiralPending = true;
            // SetType may run again on the same square; the flag keeps a single subscription, so
            // one load event makes one call.
            if (!spiralSubscribed_) {
                LevelManager::OnLevelLoaded.Add(Handler(&Square::GenerateSpiral, &kSpiralTag));
                spiralSubscribed_ = true;
            }
            continue;
        }
        // A failure stops the build at once, but the layers made before it stay on the square.
        if (!CreateLayer(layer.squareType, &layer, seen[layer.squareType]++)) return false;
    }
    return true;
}

bool Square::CreateLayer(SquareTypes kind, const SquareTypeLayer* layer, int layerIndex) {
    const std::string name = SquareTypeName(kind);
    auto prefab = Match3Resources::LoadPrefab("Blocks/" + name);
    if (prefab) {
        // A many-layered kind lists one template per layer.
        auto probe = engine::Object::Instantiate(prefab, transform());
        if (auto layered = probe ? probe->GetComponent<LayeredBlock>() : nullptr; layered && !layered->layers.empty()) {
            const auto& list = layered->layers;
            // The index is held to the end of the list: with two templates, layer index 3 takes
            // entry 1, the last. The first instance served just to read the list and is removed at
            // once, so it does not stay behind as a child.
            prefab = Match3Resources::LoadPrefab(list[static_cast<std::size_t>(std::min<int>(layerIndex, static_cast<int>(list.size()) - 1))]);
            engine::Object::DestroyImmediate(probe);
            probe = prefab ? engine::Object::Instantiate(prefab, transform()) : nullptr;
        }
        if (probe) {
            auto made = probe->GetComponent<Square>();
            if (!made) {
                engine::Debug::LogError(fmt::format("block template Blocks/{} has no square component", name));
                engine::Object::DestroyImmediate(probe);
                return false;
            }
            made->field = field;
            // Marks the new object as a layer of this cell; it takes over the cell's place and
            // field so that code given just the layer can find both.
            made->mainSquare = this;
            made->hashCode = hashCode;
            made->type = kind;
            made->row = row;
            made->col = col;
            Vector3 local(0, 0, -0.5f);
            if (layer && (layer->size.x > 1 || layer->size.y > 1) && field) {
                // A big block's picture is centred over the squares it covers.
                local.x += (static_cast<float>(layer->size.x) - 1) * field->squareWidth * 0.5f;
                local.y -= (static_cast<float>(layer->size.y) - 1) * field->squareHeight * 0.5f;
                made->sizeInSquares = layer->size;
                if (layer->rotate) probe->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));
            }
            probe->transform()->SetLocalPosition(local);
            probe->transform()->SetLocalScale(Vector3::one());
            if (field && field->level) field->level->SetSquareTarget(*probe, kind);
            // The new layer is not in the list yet. On a square of order 0 with one layer, the
            // next gets 0 + 1 + 1 = 2, or 5 for a wire.
            made->sortingOrder = sortingOrder + static_cast<int>(subSquares.size()) + 1 + (kind == SquareTypes::WireBlock ? 3 : 0);
            // Jelly goes under the layers already present, so they remain the top layer that
            // GetSubSquare finds and that hits remove first.
            if (kind == SquareTypes::JellyBlock) subSquares.insert(subSquares.begin(), made);
            else subSquares.push_back(made);
            // The cell's own type follows its top layer, because IsNone and the jelly test in
            // DestroyBlock read it directly.
            type = GetSubSquare()->type;
            undestroyable = made->undestroyable;
            return true;
        }
    }
    engine::Debug::LogError(fmt::format("there is no block template Blocks/{}", name));
    return false;
}

// Writes both ends of the link: the destination learns its origin from here. SetDirection reads
// teleportOrigin, so this has to be done for the whole field before it. Coordinates of (-1,-1)
// mean no teleport.
void Square::SetTeleports() {
    if (teleportDestinationCoord == Vector2Int{-1, -1} || !field) return;
    teleportDestination = field->GetSquare(teleportDestinationCoord.x, teleportDestinationCoord.y);
    if (teleportDestination) teleportDestination->teleportOrigin = this;
}

void Square::SetDirection() {
    // A teleport replaces the step along gravity. With neither a destination nor an open
    // neighbour, nextSquare is null and the fall ends here.
    nextSquare = teleportDestination ? teleportDestination : GetNeighborInDirection(direction, true);
    if (!teleport) teleport = GetComponentInChildren<Teleport>(true);
    // Only the two ends of a teleport carry its presenter.
    if (!teleport && (teleportDestination || teleportOrigin)) {
        if (auto prefab = Match3Resources::LoadPrefab("Match3/Teleport")) {
            auto object = engine::Object::Instantiate(prefab, transform());
            teleport = object ? object->GetComponent<Teleport>() : nullptr;
        }
    }
    if (teleport) {
        teleport->isEntry = teleportDestination != nullptr;
        teleport->isExit = teleportOrigin != nullptr;
        teleport->angle = Vector2::SignedAngle(Vector2(0, -1), direction);
        // A presenter found on a square that is neither end is switched off; the angle is 0 when
        // gravity points down.
        teleport->gameObject()->SetActive(teleport->isEntry || teleport->isExit);
    }
}

void Square::GetSeqBeforeFromThis() {
    // Built in place at its final size: a field build does this for every square.
    std::vector<Square*>& before = sequenceBeforeThisSquare;
    before.clear();
    if (!sequence) return;
    std::size_t count = 0;
    // Numbers start at 0 at the bottom, so a larger number lies earlier in the fall. In a sequence
    // of 0, 1, 2, 3 the square numbered 1 gets 2 and 3, nearest first, the order in which
    // GetItemAbove searches.
    for (const Square* s : *sequence) count += s->orderInSequence > orderInSequence ? 1 : 0;
    before.reserve(count);
    for (Square* s : *sequence)
        if (s->orderInSequence > orderInSequence) before.push_back(s);
    auto earlier = [](Square* a, Square* b) { return a->orderInSequence < b->orderInSequence; };
    // A sequence lists its squares in their order already; only squares that
    // another sequence numbered since need sorting.
    const bool ordered = std::adjacent_find(before.begin(), before.end(), [&](Square* a, Square* b) { return !earlier(a, b); }) == before.end();
    if (!ordered) std::sort(before.begin(), before.end(), earlier);
}

// --- play -------------------------------------------------------------------------------

Item* Square::GenItem(bool falling, ItemsTypes itemType, int color, std::shared_ptr<const ItemForEditor> squareBlockItem) {
    if (IsNone() && !CanGoInto()) return nullptr;
    ObjectPooler* pool = ObjectPooler::Instance;
    std::shared_ptr<engine::GameObject> object;
    if (pool) {
        if (itemType != ItemsTypes::NONE) {
            object = pool->GetPooledObject(ItemsTypeName(itemType), this, true, false);
            if (object)
                if (auto a = object->GetComponent<engine::Animator>()) a->SetTrigger("bonus_appear");
        } else {
            object = pool->GetPooledObject("Item", this, true, false);
        }
        // When the pool has nothing under the kind's name, the editor record's path is tried by
        // its last part: "a/b" asks for "b", and a path without a slash is used whole.
        if (!object && squareBlockItem && !squareBlockItem->Item.empty()) {
            const auto slash = squareBlockItem->Item.rfind('/');
            object = pool->GetPooledObject(slash == std::string::npos ? squareBlockItem->Item : squareBlockItem->Item.substr(slash + 1),
                                           this, true, false);
        }
    }
    Item* piece = object ? object->GetComponent<Item>().get() : nullptr;
    if (!piece) {
        // An object without a piece component is switched off, so it does not stay active on the
        // board.
        if (object) object->SetActive(false);
        engine::Debug::LogError("there is no " + ItemsTypeName(itemType) + " in pool ");
        return nullptr;
    }
    object->transform()->SetLocalScale(Vector3(0.42f, 0.42f, 1));
    // Set before the bonus and the colour, so that the piece already knows its square and field
    // when those steps run.
    piece->square = this;
    piece->field = field;
    PlusFiveBonus::TrySpawn(*piece);
    // -1 lets the piece choose its colour; another value is applied just to pieces that can be
    // coloured.
    if (color == -1) piece->GenColor();
    else if (piece->colorableComponent) piece->colorableComponent->SetColor(color);
    piece->needFall = falling;
    const Vector3 here = worldPosition();
    if (!falling) object->transform()->SetPosition(Vector3(here.x, here.y, here.z - 0.2f));
    const GameState state = CurrentState();
    // In play, a piece at rest earlier in the path keeps this square from storing the new one,
    // although the new piece points here through its square field. An enter point has nothing
    // above it by definition, so it does store the piece.
    if (!((state == GameState::Tutorial || state == GameState::Playing) && IsHaveFallingItemsAbove())) SetItem(piece);
    if (falling) {
        const Vector2 back = GetReverseDirection();
        const float step = field ? field->squareHeight : 1.0f;
        // A falling piece starts one step back against gravity and drops into its square: with
        // gravity down, one squareHeight above it.
        object->transform()->SetPosition(Vector3(here.x + back.x * step, here.y + back.y * step, here.z - 0.2f));
        piece->SetJustCreatedItem(true);
        piece->StartFalling();
    }
    return piece;
}

void Square::DestroyBlock(bool destroyTarget) {
    // A non-zero value means the square was already hit, so further hits are ignored until
    // ReopenHitGuard clears it 0.2 seconds later. Outside a destroy pass the pass number is 0 and
    // hits are not held back.
    if (destroyIteration != 0) return;
    const int pass = LevelManager::THIS ? LevelManager::THIS->destLoopIterations : 0;
    if (pass != 0) {
        destroyIteration = pass;
        StartCoroutine(ReopenHitGuard());
    }
    if (IsUndestroyable() || cannotBeDestroy) return;

    auto isSpiral = [](const Square* s) { return s->item_ && s->item_->currentType == ItemsTypes::SPIRAL; };
    // Just an enterable square spreads its hit, to blocked neighbours and to spirals. A blocked
    // neighbour whose top layer bars entry does not pass it on, and a spiral does not hit other
    // spirals, so the spread comes to an end.
    if (GetSubSquare()->canMoveIn) {
        for (Square* n : GetAllNeghborsCross()) {
            if (!n->CanGoInto()) n->DestroyBlock(false);
            else if (isSpiral(n) && !isSpiral(this)) n->DestroyBlock(false);
        }
    }
    if (isSpiral(this) && LevelManager::THIS && LevelManager::THIS->services.destroyItem)
        LevelManager::THIS->services.destroyItem(*item_, false, true, nullptr, false);

    // Dead layers must go first, because the code below takes back() without testing whether it is
    // alive.
    std::erase_if(subSquares, [](const std::shared_ptr<Square>& s) { return !engine::Alive(s); });
    if (!subSquares.empty()) {
        auto top = subSquares.back();
        // A protected top layer gives way just to a hit with destroyTarget set. Jelly is not
        // removed here even then.
        if ((top->cannotBeDestroy && !destroyTarget) || type == SquareTypes::JellyBlock) return;
        // The layer leaves the list before the event, so listeners see the square without it,
        // while the local pointer keeps the layer alive for them.
        subSquares.pop_back();
        OnLayerDestroyed(*this, *top);
        engine::Object::Destroy(top->gameObject());
        // Destroyed objects are gone only at the end of the frame: the removed layer is already out of the list.
        type = subSquares.empty() ? SquareTypes::EmptySquare : GetSubSquare()->type;
        // The square is empty already; the call matters for an enter square, which may now start
        // the refill that the removed layer had blocked.
        if (CanGoInto() && !item_) SetItem(nullptr);
    }
    if (!GetSubSquare()->isSquareToClear) {
        if (!IsNone() && !IsObstacle() && !item_) SetItem(nullptr);
    } else {
        StartCoroutine(CheckClearTarget());
    }
}

engine::Routine Square::ReopenHitGuard() {
    co_await engine::WaitForSeconds(0.2f);
    destroyIteration = 0;
}

// With layers A, B, B the top kind occurs twice and the square is not cleared; with A, B it is,
// even though A remains.
bool Square::IsCleared() const {
    // The top layer's own layers are this square's layers of that kind.
    const Square* top = GetSubSquare();
    if (top == this) return true;
    int own = 0;
    for (const auto& s : subSquares)
        if (engine::Alive(s) && s->type == top->type) ++own;
    return own <= 1;
}

engine::Routine Square::CheckClearTarget() {
    co_await engine::WaitForSeconds(1.5f);
    // Tested after the wait, so the layers present then decide, not those at the time of the hit.
    if (IsCleared()) OnSquareCleared(*this);
}

// The mark lasts until the next turn end. Calling this again in the same turn keeps the one
// subscription.
void Square::SetDontDestroyOnMove() {
    dontDestroyOnThisMove = true;
    if (turnEndSubscribed_) return;
    LevelManager::OnTurnEnd.Add(Handler(&Square::OnNextMove, &kTurnEndTag));
    turnEndSubscribed_ = true;
}

void Square::OnNextMove() {
    dontDestroyOnThisMove = false;
    // The handler serves a single turn and removes itself; clearing the flag lets a later
    // SetDontDestroyOnMove subscribe again.
    LevelManager::OnTurnEnd.Remove(engine::Delegate<void()>::WithIdentity(this, &kTurnEndTag, [] {}));
    turnEndSubscribed_ = false;
}

void Square::GenerateSpiral() {
    // An inactive square keeps its pending mark, so a later load event can still make the spiral.
    // Once active, the mark is cleared before the attempt, and a square that already holds a piece
    // gets no spiral.
    if (!spiralPending || !isActiveAndEnabled()) return;
    spiralPending = false;
    if (!item_) GenItem(false, ItemsTypes::SPIRAL, -1, nullptr);
}

void Square::CheckFallOut() {
    if (LevelManager::THIS && LevelManager::THIS->StopFall()) return;
    Item* piece = item_;
    if (!piece || !CanGoOut()) return;
    Square* target = this;
    const Vector3 p = piece->transform()->position();
    const Vector3 s = worldPosition();
    // Depth is left out because pieces lie nearer than their square. An offset of (0.2, 0.2) is
    // about 0.28 and counts as resting; at 0.4 the target stays this square and nothing moves. The
    // tiny addition absorbs rounding at the limit.
    if (Vector2(p.x - s.x, p.y - s.y).magnitude() <= 0.3f + 1e-5f) target = GetNextSquareRecursively(this);
    if (target && target != this && target->CanGoInto() && !target->item_) piece->ReplaceCurrentSquareToFalling(target);
}

Square* Square::GetNextSquareRecursively(Square* origin) {
    Square* current = this;
    // Fall paths were checked to end when the level was read; the bound only guards against a damaged field.
    const int bound = field ? static_cast<int>(field->squaresArray.size()) + 1 : 1;
    for (int steps = 0; steps < bound; ++steps) {
        Square* next = current->nextSquare;
        // Returns the last square reached before a hole, a piece or a closed square, which is this
        // square itself when the first step is blocked.
        if (!next || next->IsNone() || next->item_ || !next->CanGoInto()) return current;
        const int gridDistance = std::abs(next->col - current->col) + std::abs(next->row - current->row);
        // A grid distance of 2 or more is a jump, as through a teleport. From origin number 8, a
        // jump to number 7 is allowed, but one to number 6 is not, so the piece stops at the
        // entrance and takes the jump in a later move.
        if (gridDistance >= 2 && origin->orderInSequence - next->orderInSequence >= 2) return current;
        current = next;
    }
    return current;
}

void Teleport::PlayEffect(Item* /*piece*/) {
    ++effectsPlayed;
    for (auto& effect : GetComponentsInChildren<engine::ParticleSystem>(true)) {
        // Stopping and clearing first makes an effect that is still running start over. Each
        // system is found by the search through the children, so the calls need not pass on to
        // children themselves.
        effect->Stop(false, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        effect->Play(false);
    }
}

}  // namespace Corvela
