/*
 * Builds the match-3 board from a field record and answers questions about its squares and pieces.
 * CreateField makes the squares, adds their layers, links teleports and enter points, orders the
 * fall sequences, centres the board and fills in pieces; each stage reads what earlier ones
 * stored, so their order matters. The result is squaresArray, a row-by-row grid without null slots
 * that the query methods walk directly. DeleteMatches then recolours ready-made lines over several
 * frames before it lets the game status move on.
 */
#include "match3/FieldBoard.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "match3/ColorableComponent.h"
#include "match3/Item.h"
#include "match3/ObjectPooler.h"
#include "match3/Square.h"
#include "match3/presentation/DirectionCloudEffect.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Random.h"

namespace Corvela {

using engine::Vector2;
using engine::Vector3;
using Scripts::Items::Waypoint;

namespace {

// A square the board leaves out: no layers, or a last layer that is NONE or a rim.
bool IsHoleRecord(const SquareBlocks& record) {
    // The last layer decides; a record without a layer list falls back to its single block value.
    SquareTypes last = record.blocks.empty() ? record.block : record.blocks.back().squareType;
    return last == SquareTypes::NONE || IsRim(last);
}

// Tells CreateField whether SetType has work to do: a square whose last layer is NONE or
// EmptySquare needs no block built on it.
bool HasBlockAboveEmpty(const SquareBlocks& record) {
    if (!record.blocks.empty()) {
        const SquareTypes last = record.blocks.back().squareType;
        return last != SquareTypes::NONE && last != SquareTypes::EmptySquare;
    }
    return record.block != SquareTypes::NONE && record.block != SquareTypes::EmptySquare;
}

// Pieces that may be part of a line: in place, combinable, and plain, spiral or time bomb.
bool CanLineUp(const Item* piece) {
    if (!piece || piece->destroying || piece->falling || !piece->Combinable) return false;
    const ItemsTypes t = piece->currentType;
    return t == ItemsTypes::NONE || t == ItemsTypes::SPIRAL || t == ItemsTypes::TimeBomb;
}

}  // namespace

// A GameField assigned beforehand is kept. CreateField repeats the test, so it also works when it
// is called before Awake.
void FieldBoard::Awake() {
    if (!GameField) GameField = transform();
}

bool FieldBoard::CreateField() {
    if (!GameField) GameField = transform();
    if (!fieldData) {
        engine::Debug::LogError("field board: no field record to build from");
        return false;
    }
    if (!squarePrefab) {
        engine::Debug::LogError("field board: the square template is missing");
        return false;
    }
    const int rows = fieldData->maxRows, cols = fieldData->maxCols;
    // Slots run row by row: with 9 columns, row 2, column 3 is slot 2 * 9 + 3 = 21. They start as
    // null so that a square CreateSquare could not make shows up as a gap.
    squaresArray.assign(static_cast<std::size_t>(rows * cols), nullptr);
    // 1. squares
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) CreateSquare(c, r, fieldData->levelSquares[static_cast<std::size_t>(r * cols + c)]);
    // The stages below dereference the slots without a test, so a single gap ends the build here.
    if (std::find(squaresArray.begin(), squaresArray.end(), nullptr) != squaresArray.end()) return false;
    // 2. layers; squares covered by a big block share the anchor's layer
    for (int i = 0; i < rows * cols; ++i) {
        const SquareBlocks& record = fieldData->levelSquares[static_cast<std::size_t>(i)];
        // A level played without one of its blocks would be another level: the build fails instead.
        if (!squaresArray[static_cast<std::size_t>(i)]->IsNone() && HasBlockAboveEmpty(record) &&
            !squaresArray[static_cast<std::size_t>(i)]->SetType(record))
            return false;
    }
    // A pass of its own, because the anchor's layers must already exist, and an anchor may stand
    // later in the grid than a square it covers.
    for (int i = 0; i < rows * cols; ++i) {
        for (const auto& layer : fieldData->levelSquares[static_cast<std::size_t>(i)].blocks) {
            if (!layer.anotherSquare) continue;
            Square* anchor = GetSquare(layer.originalPos.x, layer.originalPos.y);
            Square* covered = squaresArray[static_cast<std::size_t>(i)];
            // The anchor itself is left out: it has the layer already, and pushing into its
            // subSquares while the loop below walks that same list would invalidate the loop.
            if (!anchor || anchor == covered) continue;
            for (const auto& sub : anchor->subSquares)
                if (sub->type == layer.squareType) {
                    // The same layer object is shared, not a new one made, so anchor and covered
                    // square refer to one block. The type is then read back from the covered
                    // square's current layer.
                    covered->subSquares.push_back(sub);
                    covered->type = covered->GetSubSquare()->type;
                    break;
                }
        }
    }
    // 3.-6. teleports, enter squares, directions
    for (Square* s : squaresArray) s->SetTeleports();
    {
        // Each walk to an enter point passes the squares above it: the square
        // each one is fed from is looked up once here instead of once per walk.
        std::vector<Square*> previous(squaresArray.size());
        for (std::size_t i = 0; i < squaresArray.size(); ++i) previous[i] = squaresArray[i]->GetPreviousSquare();
        auto previousOf = [&](Square* s) {
            // SlotOf gives the array size for a square outside the grid, which has no cached entry
            // and is asked directly.
            const std::size_t slot = SlotOf(s);
            return slot < previous.size() ? previous[slot] : s->GetPreviousSquare();
        };
        for (Square* s : squaresArray) s->enterSquare = EnterPointOf(s, previousOf);
    }
    enterPoints = static_cast<int>(std::count_if(squaresArray.begin(), squaresArray.end(), [](Square* s) { return s->isEnterPoint; }));
    for (Square* s : squaresArray) s->SetDirection();
    // 7.-8. fall order
    SetOrderInSequence();
    // The squares of one sequence share it, and with it the answer: each sequence is looked at once.
    std::vector<std::pair<const std::vector<Square*>*, bool>> linked;
    for (Square* s : squaresArray) {
        s->GetSeqBeforeFromThis();
        const std::vector<Square*>* sequence = s->sequence.get();
        auto known = std::find_if(linked.begin(), linked.end(), [&](const auto& e) { return e.first == sequence; });
        if (known == linked.end()) {
            // A sequence counts as linked when it is not empty, holds no NONE or undestroyable
            // square and has an enter point. One undestroyable square thus turns the answer to
            // false for the whole sequence, including the squares above it.
            bool sound = sequence && !sequence->empty();
            bool hasEnter = false;
            if (sound)
                for (Square* q : *sequence) {
                    if (q->IsNone() || q->IsUndestroyable()) sound = false;
                    if (q->isEnterPoint) hasEnter = true;
                }
            known = linked.insert(linked.end(), {sequence, sound && hasEnter});
        }
        s->linkedEnterSquare = known->second;
    }
    // Squares falling the same way form the groups the idle direction hint shows.
    DirectionCloudEffect::SetGroupSquares(squaresArray);
    // 9. centre
    SetPivot();
    // Must follow SetPivot, since the board is shifted by the height of its pivot.
    SetPosY(0);
    // 10.-12. pieces
    GenerateNewItems(false);
    StartCoroutine(DeleteMatches());
    if (level && level->enableMarmalade) CreateMarmalade();
    return true;
}

// On failure the slot in squaresArray stays null, which is how CreateField learns of it; a
// half-made object is removed at once.
void FieldBoard::CreateSquare(int col, int row, const SquareBlocks& record) {
    auto object = engine::Object::Instantiate(squarePrefab, GameField);
    auto square = object ? object->GetComponent<Square>() : nullptr;
    if (!square) {
        engine::Debug::LogError("field board: the square template has no square component");
        if (object) engine::Object::DestroyImmediate(object);
        return;
    }
    squareObjects_.push_back(object);
    {
        // "Square_<col>_<row>", written in place: every square of every build is named.
        char text[40] = "Square_";
        // The buffer has room to spare: 7 characters of prefix, at most 11 for each 32-bit number
        // and one '_' make 30 of 40. No terminator is written, as the string is built from the
        // range text to at.
        char* const end = text + sizeof text;
        char* at = std::to_chars(text + 7, end - 1, col).ptr;  // room is left for the '_'
        *at++ = '_';
        at = std::to_chars(at, end, row).ptr;
        object->SetName(std::string(text, at));
    }
    // Columns grow to the right and rows grow downwards, hence the minus: row 3 lies three
    // squareHeight below the first square.
    object->transform()->SetLocalPosition(
        Vector3(firstSquarePosition.x + static_cast<float>(col) * squareWidth, firstSquarePosition.y - static_cast<float>(row) * squareHeight, 0));
    square->row = row;
    square->col = col;
    square->field = this;
    square->hashCode = square->GetHashCode();
    square->direction = record.direction;
    square->isEnterPoint = record.enterSquare;
    square->teleportDestinationCoord = record.teleportCoordinatesLinked;
    square->sortingOrder = 0;
    // A chessboard of the template's picture and the alternate one.
    if ((row + col) % 2 == 1 && !squareSprite1.empty()) square->sprite = squareSprite1;
    // A hole still gets a square object, typed NONE and not drawn. This keeps the grid free of
    // null slots, and the walks test IsNone instead.
    if (IsHoleRecord(record)) {
        square->type = SquareTypes::NONE;
        square->spriteShown = false;
    }
    squaresArray[static_cast<std::size_t>(row * fieldData->maxCols + col)] = square.get();
}

// Takes grid coordinates, x as column and y as row, not a world position. They are rounded to the
// nearest cell: (2.6, 1.2) asks for column 3, row 1.
Square* FieldBoard::GetSquare(Vector2 position) const {
    const Vector2Int p = Vector2Int::RoundToInt(position);
    return GetSquare(p.x, p.y, false);
}

// Returns a copy of the whole grid, holes included; the parameter has no effect.
std::vector<Square*> FieldBoard::GetSquares(bool /*withUndestroyble*/) const { return squaresArray; }

// Walks from square to square against the fall until it meets an enter point that is not a hole. A
// chain that ends without one gives its topmost square, so callers that need a real enter point
// must test isEnterPoint, as GetEmptySquares does. The lookup is a parameter so that CreateField
// can pass its cached table and GetEnterPoint the live links.
template <typename PreviousOf>
Square* FieldBoard::EnterPointOf(Square* square, PreviousOf previousOf) const {
    // A walk without a circle passes every square at most once; one that
    // takes more steps than the field has squares runs in a circle.
    const std::size_t bound = squaresArray.size() + 1;
    Square* s = square;
    for (std::size_t steps = 0; s && steps < bound; ++steps) {
        if (s->isEnterPoint && !s->IsNone()) return s;
        Square* previous = previousOf(s);
        if (!previous) return s;
        s = previous;
    }
    return square;  // the links run in a circle: the square feeds itself
}

Square* FieldBoard::GetEnterPoint(Square* square) const {
    return EnterPointOf(square, [](Square* s) { return s->GetPreviousSquare(); });
}

// Tries the slot computed from row and col first and confirms that it holds this very square;
// otherwise it searches the grid. A square not found gives squaresArray.size(), which callers must
// expect.
std::size_t FieldBoard::SlotOf(const Square* square) const {
    const int cols = maxCols();
    const std::size_t slot = static_cast<std::size_t>(square->row * cols + square->col);
    if (square->col >= 0 && square->col < cols && slot < squaresArray.size() && squaresArray[slot] == square) return slot;
    const auto it = std::find(squaresArray.begin(), squaresArray.end(), square);
    return it == squaresArray.end() ? squaresArray.size() : static_cast<std::size_t>(it - squaresArray.begin());
}

// Splits the grid into fall sequences, stored from the end of the fall to its start. Walks begin
// at enter points, then at unassigned squares fed by nothing or by a hole, then at whatever is
// left, so each square ends up in at least one sequence. For a column A, B, C falling towards C,
// the stored list is C, B, A.
std::vector<std::shared_ptr<const std::vector<Square*>>> FieldBoard::GetSquareSequence() const {
    std::vector<std::shared_ptr<const std::vector<Square*>>> sequences;
    // Marks by grid slot instead of sets: the walks below ask them for every square they pass.
    const std::size_t count = squaresArray.size();
    // One slot more than the grid, so that the "not found" value of SlotOf is still a valid index.
    std::vector<char> assigned(count + 1, 0);
    std::vector<unsigned> onPath(count + 1, 0);  // the walk number that last passed a slot
    unsigned walk = 0;
    auto build = [&](Square* start) {
        // A new number makes the marks of earlier walks stale without clearing the list; since it
        // starts at 1, the initial 0 matches no walk.
        ++walk;
        std::vector<Square*> list;
        list.reserve(std::min<std::size_t>(count, 16));  // most falls are one column or row long
        Square* s = start;
        list.push_back(s);
        onPath[SlotOf(s)] = walk;
        // A hole is listed alone, without following its links, so it too gets a sequence.
        if (!s->IsNone()) {
            for (s = s->nextSquare; s && !s->IsNone(); s = s->nextSquare) {
                unsigned& mark = onPath[SlotOf(s)];
                // A square already met in this walk means the links run in a circle; stopping here
                // keeps the walk finite.
                if (mark == walk) break;
                mark = walk;
                list.push_back(s);
            }
        }
        std::reverse(list.begin(), list.end());
        for (Square* q : list) assigned[SlotOf(q)] = 1;
        sequences.push_back(std::make_shared<const std::vector<Square*>>(std::move(list)));
    };
    for (Square* s : squaresArray)
        if (s->isEnterPoint && !s->IsNone()) build(s);
    for (Square* s : squaresArray) {
        if (assigned[SlotOf(s)]) continue;
        Square* previous = s->GetPreviousSquare();
        if (!previous || previous->IsNone()) build(s);
    }
    // Whatever no head reached (a square fed by a square that feeds another first) starts its own.
    for (Square* s : squaresArray)
        if (!assigned[SlotOf(s)]) build(s);
    return sequences;
}

// Order 0 is the square where the fall ends, and higher numbers lie further up the path. A square
// reached by several walks keeps the sequence that was stored last.
void FieldBoard::SetOrderInSequence() {
    for (const auto& sequence : GetSquareSequence()) {
        for (std::size_t i = 0; i < sequence->size(); ++i) {
            Square* s = (*sequence)[i];
            s->sequence = sequence;
            s->orderInSequence = static_cast<int>(i);
        }
    }
}

// Lists the path along nextSquare with both ends included, so equal start and destination give one
// waypoint. The seen set ends a walk in a circle. A null square or an unreachable destination
// leaves out empty, whatever it held before.
void FieldBoard::GetWaypoints(Square* startSquare, Square* destSquare, std::vector<Waypoint>& out) const {
    out.clear();
    if (!startSquare || !destSquare) return;
    std::set<const Square*> seen;
    for (Square* s = startSquare; s && seen.insert(s).second; s = s->nextSquare) {
        const Vector3 p = s->worldPosition();
        out.push_back(Waypoint{p, s, s->teleportOrigin != nullptr});
        if (s == destSquare) return;
    }
    out.clear();  // the links never reach the destination
}

void FieldBoard::GenerateNewItems(bool falling) {
    IngredientsByEditor = false;
    for (const auto& record : fieldData->levelSquares)
        if (record.item && record.item->ItemType == ItemsTypes::INGREDIENT) IngredientsByEditor = true;
    for (Square* s : squaresArray) {
        // Squares that hold a piece are passed over, so repeated calls fill gaps and replace
        // nothing. The test for solid squares above applies only to falling pieces; the first fill
        // also reaches covered squares.
        if (s->IsNone() || !s->CanGoInto() || (falling && s->IsHaveSolidAbove()) || s->GetItem() || s->spiralPending) continue;
        if (!falling) {
            const auto& record = fieldData->levelSquares[static_cast<std::size_t>(s->row * maxCols() + s->col)];
            // A record entry with neither a name nor a special type counts as no designer piece,
            // and the square gets a generated one below.
            if (record.item && (!record.item->Item.empty() || record.item->ItemType != ItemsTypes::NONE)) {
                if (Item* placed = s->GenItem(false, record.item->ItemType, record.item->Color, record.item)) {
                    // This mark makes DeleteMatches leave the piece's colour alone.
                    placed->tutorialUsableItem = true;
                    placed->itemForEditor = record.item;
                    s->SetItem(placed);
                }
            }
        }
        // Also the fallback when the designer's piece could not be made.
        if (!s->GetItem()) s->GenItem(falling, ItemsTypes::NONE, -1, nullptr);
    }
}

// Gives plain pieces new colours in place; no piece is created, moved or removed. Special pieces
// and those below a solid square keep their colour.
void FieldBoard::RegenItems(bool /*falling*/) {
    for (Square* s : squaresArray) {
        Item* piece = s->GetItem();
        if (!piece || piece->currentType != ItemsTypes::NONE || s->IsNone() || !s->CanGoInto() || s->IsHaveSolidAbove()) continue;
        if (piece->colorableComponent) piece->colorableComponent->RandomizeColor();
    }
}

// The filters add up. onlySimple also drops a plain piece whose NextType is set, as it is about to
// become something else; exceptItems is compared by pointer.
std::vector<Item*> FieldBoard::GetItems(bool onlySimple, const std::vector<Item*>& exceptItems, bool nonDestroying) const {
    std::vector<Item*> out;
    for (Square* s : squaresArray) {
        Item* piece = s->GetItem();
        if (!piece) continue;
        if (onlySimple && (piece->currentType != ItemsTypes::NONE || piece->NextType() != ItemsTypes::NONE)) continue;
        if (nonDestroying && piece->destroying) continue;
        if (std::find(exceptItems.begin(), exceptItems.end(), piece) != exceptItems.end()) continue;
        out.push_back(piece);
    }
    return out;
}

// A free square without a piece is listed only if new pieces can arrive: nothing solid above, a
// sequence CreateField found linked, and an upward walk that ended at a real enter point rather
// than just the topmost square.
std::vector<Square*> FieldBoard::GetEmptySquares() const {
    std::vector<Square*> out;
    for (Square* s : squaresArray)
        if (s->IsFree() && !s->GetItem() && !s->IsHaveSolidAbove() && s->linkedEnterSquare && s->enterSquare &&
            s->enterSquare->isEnterPoint)
            out.push_back(s);
    return out;
}

Square* FieldBoard::GetTopSquareInCol(int col) const {
    for (int r = 0; r < maxRows(); ++r)
        if (Square* s = GetSquare(col, r); s && !s->IsNone()) return s;
    return nullptr;
}

int FieldBoard::CountSquaresByType(SquareTypes type) const {
    return static_cast<int>(std::count_if(squaresArray.begin(), squaresArray.end(), [type](Square* s) { return s->type == type; }));
}

// Follows the fall rather than the grid: the front of a sequence is where its pieces come to rest,
// so the squares may lie in different rows. The set keeps a square shared by sequences from being
// listed twice.
std::vector<Square*> FieldBoard::GetBottomRow() const {
    std::vector<Square*> out;
    std::set<const Square*> seen;
    for (Square* s : squaresArray) {
        if (!s->sequence || s->sequence->empty()) continue;
        Square* last = s->sequence->front();
        if (!last->IsNone() && seen.insert(last).second) out.push_back(last);
    }
    return out;
}

// The counterpart of GetBottomRow, taking the back of each sequence, where its fall starts.
std::vector<Square*> FieldBoard::GetTopRow() const {
    std::vector<Square*> out;
    std::set<const Square*> seen;
    for (Square* s : squaresArray) {
        if (!s->sequence || s->sequence->empty()) continue;
        Square* first = s->sequence->back();
        if (!first->IsNone() && seen.insert(first).second) out.push_back(first);
    }
    return out;
}

std::vector<Item*> FieldBoard::GetSimpleItemsInRow(int row) const {
    std::vector<Item*> out;
    for (int c = 0; c < maxCols(); ++c) {
        Square* s = GetSquare(c, row);
        Item* piece = s ? s->GetItem() : nullptr;
        if (piece && !piece->destroying && piece->currentType == ItemsTypes::NONE) out.push_back(piece);
    }
    return out;
}

// Pieces are handled before the squares' blocks. Without a destroyItem service the pieces are left
// alone, but the blocks are still hit. item1 is passed on as the exploding piece.
void FieldBoard::DestroyItemsAround(Square* square, Item* item1) {
    LevelManager* lm = LevelManager::THIS;
    if (!lm || !square) return;
    if (lm->services.destroyItem)
        for (Item* piece : lm->GetItemsAround25(square))
            if (piece->Combinable || piece->Explodable()) lm->services.destroyItem(*piece, true, true, item1, false);
    for (Square* s : lm->GetSquaresAroundSquare25(square)) s->DestroyBlock(false);
}

std::vector<Item*> FieldBoard::GetItemsByColor(int color) const {
    std::vector<Item*> out;
    for (Item* piece : GetItems(false, {}, true))
        if (piece->color() == color) out.push_back(piece);
    return out;
}

std::vector<Item*> FieldBoard::GetRandomItems(int count) const {
    const std::vector<Item*> pool = GetItems(true, {}, true);
    // The limit is what ends the loop below, which draws until it has count different pieces:
    // asking for 10 from a pool of 4 gives 4. An empty pool gives 0, so it is not indexed.
    count = std::clamp(count, 0, static_cast<int>(pool.size()));
    std::vector<Item*> out;
    while (static_cast<int>(out.size()) < count) {
        Item* drawn = pool[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
        if (std::find(out.begin(), out.end(), drawn) == out.end()) out.push_back(drawn);
    }
    return out;
}

// Draws roughly a sixth to a third of the simple pieces. Range leaves out its upper end, so a is 5
// or 6 and b is 3 or 4; with 60 pieces the lower bound is 12 or 10, the upper 20 or 15, and n
// falls between 10 and 19.
std::vector<Item*> FieldBoard::GetItemsByRandom() const {
    const int c = static_cast<int>(GetItems(true, {}, true).size());
    const int a = engine::Random::Range(5, 7);
    const int b = engine::Random::Range(3, 5);
    const int n = std::clamp(engine::Random::Range(c / a, c / b), 0, c);
    return GetRandomItems(n);
}

std::vector<Item*> FieldBoard::GetAllExtaItems() const {
    std::vector<Item*> out;
    for (Item* piece : GetItems(false, {}, false))
        if (piece->currentType != ItemsTypes::NONE && piece->Combinable) out.push_back(piece);
    return out;
}

// A piece counts when its square has no neighbour on four sides or does not let it out, so both
// kinds are cut off from ordinary swaps. Pieces being destroyed are included.
std::vector<Item*> FieldBoard::GetLonelyItemsOrCage() const {
    std::vector<Item*> out;
    for (Item* piece : GetItems(false, {}, false)) {
        Square* s = piece->square;
        if (!s) continue;
        const bool alone = !s->GetNeighborBottom() && !s->GetNeighborTop() && !s->GetNeighborLeft() && !s->GetNeighborRight();
        if (alone || !s->CanGoOut()) out.push_back(piece);
    }
    return out;
}

Vector2 FieldBoard::GetPosition() const {
    if (!engine::Alive(pivot)) return {0, 0};
    const Vector3 p = pivot->transform()->position();
    return {p.x, p.y};
}

// Spans the square positions, not their outer edges, so nine columns give a width of eight column
// steps. Holes count as well, which keeps the centre that of the full grid.
engine::Rect FieldBoard::GetFieldRect() const {
    if (squaresArray.empty()) return {};
    Vector3 lo = squaresArray.front()->worldPosition(), hi = lo;
    for (Square* s : squaresArray) {
        const Vector3 p = s->worldPosition();
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    return engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

// The pivot is made once and reused while alive. As a child of the board it moves along with it,
// which SetPosY depends on.
void FieldBoard::SetPivot() {
    if (!engine::Alive(pivot)) {
        pivot = engine::GameObject::Create("Pivot");
        pivot->transform()->SetParent(transform(), false);
    }
    const engine::Rect r = GetFieldRect();
    pivot->transform()->SetPosition(Vector3((r.xMin() + r.xMax()) * 0.5f, (r.yMin() + r.yMax()) * 0.5f, 0));
}

void FieldBoard::SetPosY(float y) {
    const Vector3 p = transform()->position();
    const float pivotY = GetPosition().y;
    // Moves the board by what the pivot lacks: with the board at 1, the pivot at -4 and y = 0, the
    // board goes to 5 and carries the pivot to 0.
    transform()->SetPosition(Vector3(p.x, p.y + (y - pivotY), 0));
}

// Scans the rows, then the columns, for runs of three or more pieces of one colour. A piece where
// a row run and a column run cross is listed in both groups; they are not merged here.
std::vector<MatchGroup> FieldBoard::FindLineGroups() const {
    std::vector<MatchGroup> groups;
    const int rows = maxRows(), cols = maxCols();
    // One run list for every line, so the scan allocates once.
    std::vector<Item*> run;
    run.reserve(static_cast<std::size_t>(std::max(rows, cols)));
    auto scan = [&](bool columns) {
        const int lines = columns ? cols : rows, length = columns ? rows : cols;
        for (int line = 0; line < lines; ++line) {
            run.clear();
            auto close = [&] {
                if (run.size() >= 3) groups.push_back(MatchGroup{run, ItemsTypes::NONE});
                run.clear();
            };
            for (int i = 0; i < length; ++i) {
                Square* s = columns ? GetSquare(line, i) : GetSquare(i, line);
                Item* piece = s ? s->GetItem() : nullptr;
                // A gap or a piece that cannot line up ends the run, so pieces on either side of
                // it do not join.
                if (!CanLineUp(piece)) {
                    close();
                    continue;
                }
                // Comparing with the last piece is enough, as a run holds one colour. Colours 1,
                // 1, 1, 2, 2 close a group of three at the first 2, which then opens the next run.
                if (!run.empty() && run.back()->color() != piece->color()) close();
                run.push_back(piece);
            }
            // A run that reaches the edge of the board has no following piece to close it.
            close();
        }
    };
    scan(false);
    scan(true);
    return groups;
}

// Repeats until a pass recolours nothing, because new colours can form new lines. Only then are
// firstFillDone and the WaitForPopup status set, so the status change waits for a settled board.
engine::Routine FieldBoard::DeleteMatches() {
    for (;;) {
        // Read again on each pass, as the level manager may change between frames; without its
        // fieldGroups service the plain line scan is used.
        LevelManager* lm = LevelManager::THIS;
        const std::vector<MatchGroup> groups = lm && lm->services.fieldGroups ? lm->services.fieldGroups(*this) : FindLineGroups();
        bool recoloured = false;
        for (const auto& g : groups)
            for (Item* piece : g.items)
                if (!piece->tutorialUsableItem) {
                    piece->GenColor();
                    recoloured = true;
                }
        // Groups made of the designer's pieces alone are kept as placed.
        if (!recoloured) break;
        co_await engine::NextFrame();
    }
    firstFillDone = true;
    if (LevelManager::THIS) LevelManager::THIS->SetGameStatus(GameState::WaitForPopup);
}

void FieldBoard::CreateMarmalade() {
    std::vector<Item*> candidates;
    for (Item* piece : GetItems(true, {}, true))
        if (!piece->tutorialItem) candidates.push_back(piece);
    if (candidates.empty()) return;
    Item* first = candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    first->SetType(ItemsTypes::MARMALADE, false);
    // The first piece leaves the list so the second draw cannot pick it again. With a single
    // candidate just one marmalade is made.
    std::erase(candidates, first);
    if (candidates.empty()) return;
    Item* second = candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    second->SetType(ItemsTypes::MARMALADE, false);
}

}  // namespace Corvela
