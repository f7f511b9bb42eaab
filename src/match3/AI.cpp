/*
 * Searches the match-3 board for a playable move, hints at it after a delay and, with a debug
 * setting, plays it. A repeating coroutine calls FindPossibleMove, whose pattern tests fill
 * currentPreCombine and record the moving piece and its direction. ShowTip copies the pieces into
 * weak handles and showTipCor animates them if no move was made meanwhile. When there is neither a
 * move nor a colour bomb, the level manager is told through NoMatches. The move loop reaches the
 * search and its results through hooks that capture this object, so they must be dropped before it
 * dies.
 */
#include "match3/AI.h"

#include <algorithm>
#include <cmath>

#include "match3/ColorableComponent.h"
#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/Match3Resources.h"
#include "match3/ObjectPooler.h"
#include "match3/Square.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Random.h"

namespace Corvela {

using Scripts::Items::Item;
using engine::Vector3;

AI* AI::THIS = nullptr;

namespace {

// World y points up while grid rows count downward, so a step to a higher row is kDown.
const Vector3 kUp(0, 1, 0), kDown(0, -1, 0), kLeft(-1, 0, 0), kRight(1, 0, 0);

// Pieces that never take part in a hinted line: they make their own effects when moved.
bool ExcludedKind(ItemsTypes t) {
    return t == ItemsTypes::MARMALADE || t == ItemsTypes::PACKAGE || t == ItemsTypes::VERTICAL_STRIPED ||
           t == ItemsTypes::HORIZONTAL_STRIPED;
}

// The world direction of a grid step (rows grow downward).
Vector3 GridToWorld(int dCol, int dRow) {
    // Keeps the sign of each step and drops its length: two columns right gives (1, 0, 0), and one
    // row down gives (0, -1, 0).
    return Vector3(static_cast<float>(dCol > 0) - static_cast<float>(dCol < 0), static_cast<float>(dRow < 0) - static_cast<float>(dRow > 0), 0);
}

// Fetches the owning pointer through the game object, since a raw Item pointer cannot tell later
// whether the piece still exists. Without a piece or game object the handle is empty.
std::weak_ptr<Item> HandleOf(Item* piece) {
    if (!piece || !piece->gameObject()) return {};
    return piece->gameObject()->GetComponent<Item>();
}

// The moving piece of a line pattern, the two pieces it completes (row and
// column offsets from T) and the way it moves into T.
struct LinePattern {
    int moverRow, moverCol;
    int aRow, aCol, bRow, bCol;
    Vector3 direction;
};

constexpr int kLinePatternCount = 12;
// In the first entry the mover sits below T and goes up to join the pieces one and two columns to
// the left. The direction constants must stay defined above this table, because objects in one
// file are initialised from top to bottom.
const LinePattern kLinePatterns[kLinePatternCount] = {
    {1, 0, 0, -1, 0, -2, kUp},    {-1, 0, 0, -1, 0, -2, kDown}, {1, 0, 0, 1, 0, 2, kUp},     {-1, 0, 0, 1, 0, 2, kDown},
    {0, 1, -1, 0, -2, 0, kLeft},  {0, 1, 1, 0, 2, 0, kLeft},    {0, -1, -1, 0, -2, 0, kRight}, {0, -1, 1, 0, 2, 0, kRight},
    {0, -1, 0, 1, 0, 2, kRight},  {0, 1, 0, -1, 0, -2, kLeft},  {-1, 0, 1, 0, 2, 0, kDown},   {1, 0, -1, 0, -2, 0, kUp},
};

// 3 x 3 around T, row by row from the top left: 1 a piece of the colour, 2 the moving piece.
constexpr int kMatrixCount = 8;
// The centre cell is T and is 0 in all eight. In the first matrix the mover below T goes up and
// completes a 2 x 2 block with the pieces to the left, above and above left.
constexpr int kMatrices[kMatrixCount][9] = {
    {1, 1, 0, 1, 0, 0, 0, 2, 0}, {1, 1, 0, 1, 0, 2, 0, 0, 0}, {0, 1, 1, 0, 0, 1, 0, 2, 0}, {0, 1, 1, 2, 0, 1, 0, 0, 0},
    {0, 0, 0, 2, 0, 1, 0, 1, 1}, {0, 2, 0, 0, 0, 1, 0, 1, 1}, {0, 2, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0, 1, 0, 2, 1, 1, 0},
};

}  // namespace

AI::~AI() {
    DropHooks();
    // The comparison protects a newer instance that has already put itself in THIS.
    if (THIS == this) THIS = nullptr;
}

void AI::Awake() {
    THIS = this;
    if (!_debugSettings) _debugSettings = Match3Resources::Load<DebugSettings>("Scriptable/DebugSettings");
    InstallHooks();
}

// The level controller may be created after this component.
void AI::Start() { InstallHooks(); }

void AI::OnDestroy() {
    DropHooks();
    if (THIS == this) THIS = nullptr;
}

// Called from both Awake and Start; hooksInstalled_ turns the second call into a no-op once the
// first has found a level manager.
void AI::InstallHooks() {
    LevelManager* lm = LevelManager::THIS;
    if (!lm || hooksInstalled_) return;
    MoveLoopHooks& hooks = lm->moveLoopHooks();
    hooks.checkPossibleCombines = [this] { CheckPossibleCombines(); };
    hooks.allowShowTip = [this](bool allow) { allowShowTip = allow; };
    // Only the pieces still on the board: one may have been taken off since the search.
    hooks.currentPreCombine = [this] {
        std::vector<Item*> alive;
        for (Item* piece : currentPreCombine)
            if (engine::Alive(piece) && piece->gameObject()->activeInHierarchy()) alive.push_back(piece);
        return alive;
    };
    hooks.tipItem = [this] { return tipItem; };
    hooks.tipDirection = [this] { return vDirection; };
    hooksInstalled_ = true;
}

void AI::DropHooks() {
    if (!hooksInstalled_) return;
    // Cleared even when the level manager is already gone, as there is then nothing left to reset.
    hooksInstalled_ = false;
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return;
    MoveLoopHooks& hooks = lm->moveLoopHooks();
    hooks.checkPossibleCombines = nullptr;
    hooks.allowShowTip = nullptr;
    hooks.currentPreCombine = nullptr;
    hooks.tipItem = nullptr;
    hooks.tipDirection = nullptr;
}

// Takes the first pooled object with the template name "Item" that has colours. If there is none,
// itemSprites stays empty and the next search tries again.
void AI::InitSprites() {
    if (ObjectPooler* pool = ObjectPooler::Instance)
        for (const auto& marker : pool->pooledObjects)
            if (marker && engine::Alive(marker) && marker->templateName == "Item")
                if (auto colours = marker->gameObject()->GetComponent<IColorableComponent>()) {
                    itemSprites = colours;
                    return;
                }
}

int AI::ColorCount() const {
    LevelManager* lm = LevelManager::THIS;
    const int limit = lm && lm->levelData ? lm->levelData->colorLimit : 0;
    if (!itemSprites) return limit;
    const int sprites = static_cast<int>(itemSprites->GetSprites(lm ? lm->currentLevel : 1).size());
    // When both counts are known the smaller one holds: 6 sprites with a limit of 5 give 5. When
    // one is 0, the max picks the other, so a limit of 0 with 6 sprites gives 6.
    return sprites > 0 && limit > 0 ? std::min(sprites, limit) : std::max(sprites, limit);
}

// --- the search routine --------------------------------------------------------------------

void AI::CheckPossibleCombines() {
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    // One search at a time: the newest call's search is the one that counts.
    if (search_.running()) StopCoroutine(search_);
    search_ = StartCoroutine(CheckPossibleCombinesCor());
}

// One round of the search. It ends by starting the next round and storing it in search_, so
// CheckPossibleCombines can stop whichever round is current.
engine::Routine AI::CheckPossibleCombinesCor() {
    if (!itemSprites) InitSprites();
    co_await engine::WaitForSeconds(1.0f);
    allowShowTip = true;
    LevelManager* lm = LevelManager::THIS;
    if (lm && lm->field()) {
        maxRow = lm->field()->maxRows();
        maxCol = lm->field()->maxCols();
    }
    gotTip = false;
    for (;;) {
        // Read again after each wait, since the level manager may have gone while the routine
        // slept. Without one the chain ends, until CheckPossibleCombines starts it anew.
        lm = LevelManager::THIS;
        if (!lm) co_return;
        const GameState state = lm->gameStatus();
        if ((state == GameState::Playing || state == GameState::Tutorial) && !lm->dragBlocked) break;
        co_await engine::WaitForEndOfFrame();
    }
    // A MULTICOLOR piece on the board is by itself enough to hold back NoMatches, even when no
    // hint came out of the search.
    const bool found = FindPossibleMove();
    // A hint found while an earlier hint routine still runs counts as found too.
    // The autoplay regenerates too: without a move it would wait for ever.
    if (!lm->dragBlocked && !ColorBombOnField() && !found) lm->NoMatches();
    co_await engine::WaitForEndOfFrame();
    // While a move is still being resolved, the next round is put off by two more seconds.
    if (LevelManager::THIS && LevelManager::THIS->dragBlocked) co_await engine::WaitForSeconds(2.0f);
    search_ = StartCoroutine(CheckPossibleCombinesCor());
}

// Besides answering, it stores the hint and starts showing it. Colours form the outer loop, so a
// line of a lower colour index is preferred to one of a higher index anywhere on the board.
bool AI::FindPossibleMove(bool* bombHint) {
    if (bombHint) *bombHint = false;
    LevelManager* lm = LevelManager::THIS;
    field_ = lm ? lm->field() : nullptr;
    if (!field_) return false;
    // GetSquare and the pattern tests use these limits, so they are refreshed before the scan.
    maxRow = field_->maxRows();
    maxCol = field_->maxCols();
    const int colours = ColorCount();
    for (int color = 0; color < colours; ++color) {
        if (changeTipAI && engine::Random::Range(0, 2) == 0) continue;
        for (int col = 0; col < maxCol; ++col)
            for (int row = 0; row < maxRow; ++row) {
                Square* target = field_->GetSquare(col, row);
                // A swap also sends the target's own piece the other way, so the target must hold
                // one that may leave.
                if (!target || target->IsNone() || !target->CanGoOut() || !target->GetItem()) continue;
                // The first test that succeeds leaves its pieces in currentPreCombine, and the
                // later ones, which would clear it, are not run. BonusPair ignores the colour, so
                // a bonus pair can be chosen already during the first colour's pass.
                if (LinePatterns(target, color) || (squareHints && CheckMatrix(target, color)) || GetCrossCombine(target, color) ||
                    BonusPair(target)) {
                    ShowTip(false);
                    return true;
                }
            }
    }
    currentPreCombine.clear();
    if (ColorBombFallback()) {
        if (bombHint) *bombHint = true;
        ShowTip(true);
        return true;
    }
    return false;
}

bool AI::Usable(const Item* piece) const {
    if (!piece->Combinable) return false;
    LevelManager* lm = LevelManager::THIS;
    // During the tutorial, pieces not marked tutorialUsableItem are kept out of hints.
    return !(lm && lm->gameStatus() == GameState::Tutorial) || piece->tutorialUsableItem;
}

Square* AI::GetSquare(int row, int col, const Square* current) const {
    // The arguments here are row, then column, but the field takes column, then row. The range
    // test comes first so that pattern offsets may point off the board.
    if (!field_ || row < 0 || col < 0 || row >= maxRow || col >= maxCol) return nullptr;
    Square* square = field_->GetSquare(col, row);
    if (!square) return nullptr;
    if (Item* piece = square->GetItem(); piece && ExcludedKind(piece->currentType)) return nullptr;
    if (current && current != square) {
        // The step is a pure direction from current to the square, so a piece two columns to the
        // right is checked against the same restriction, (1, 0), as the direct neighbour.
        const engine::Vector2 step(GridToWorld(col - current->col, row - current->row).x, GridToWorld(col - current->col, row - current->row).y);
        for (const auto& r : current->directionRestriction)
            if (r == step) return nullptr;
    }
    return square;
}

bool AI::CheckSquare(Square* square, int color, bool moveThis) {
    if (!square) return false;
    Item* piece = square->GetItem();
    if (!piece || ExcludedKind(piece->currentType) || piece->color() != color || !Usable(piece)) return false;
    // The mover goes to the front because Found reads it from there. Pieces are added even if the
    // pattern fails later, so callers clear the list before each attempt.
    if (moveThis) currentPreCombine.insert(currentPreCombine.begin(), piece);
    else currentPreCombine.push_back(piece);
    return true;
}

// The moving piece must also be free to leave its square, or the hint could not be played.
bool AI::Found(Square* target, Vector3 direction) {
    // The target must let a piece in, as the mover ends up there.
    if (currentPreCombine.empty() || !target->CanGoInto()) return false;
    Item* mover = currentPreCombine.front();
    if (!mover->square || !mover->square->CanGoOut()) return false;
    // Two records of the same move: tipItem and vDirection serve the hooks, while the weak
    // autoMover_ with autoDirection_ serves PlayHint and HintMove.
    tipItem = mover;
    vDirection = direction;
    autoMover_ = HandleOf(mover);
    autoDirection_ = direction;
    return true;
}

bool AI::LinePatterns(Square* target, int color) {
    const int r = target->row, c = target->col;
    for (const LinePattern& p : kLinePatterns) {
        currentPreCombine.clear();
        // For T at row 4, column 5, the first pattern looks at the mover in row 5, column 5 and
        // the pair in row 4, columns 4 and 3.
        const int rows[] = {r + p.moverRow, r + p.aRow, r + p.bRow}, cols[] = {c + p.moverCol, c + p.aCol, c + p.bCol};
        bool inside = true;
        for (int i = 0; i < 3; ++i) inside = inside && rows[i] >= 0 && rows[i] < maxRow && cols[i] >= 0 && cols[i] < maxCol;
        if (!inside) continue;
        int count = 0;
        if (CheckSquare(GetSquare(rows[0], cols[0], target), color, true)) ++count;
        if (CheckSquare(GetSquare(rows[1], cols[1], target), color, false)) ++count;
        if (CheckSquare(GetSquare(rows[2], cols[2], target), color, false)) ++count;
        // All three pieces have to match; two of the colour leave the attempt to the next pattern.
        if (count == 3 && Found(target, p.direction)) {
            currentCombineType = CombineType::LShape;
            return true;
        }
    }
    return false;
}

bool AI::CheckMatrix(Square* target, int color) {
    const int r = target->row, c = target->col;
    for (const auto& matrix : kMatrices) {
        currentPreCombine.clear();
        int count = 0;
        bool inside = true;
        Vector3 direction;
        // The moving piece is counted first.
        for (int pass = 0; pass < 2 && inside; ++pass)
            for (int cell = 0; cell < 9; ++cell) {
                const int mark = matrix[cell];
                // The first pass takes the cell marked 2 and the second those marked 1; cells
                // marked 0 are not examined, so they may hold anything.
                if (mark == 0 || (pass == 0) != (mark == 2)) continue;
                // Turns the index into offsets from T: cell 7 is one row down in the same column
                // (dr 1, dc 0), and the mover's direction is the reverse of that, up.
                const int dr = cell / 3 - 1, dc = cell % 3 - 1;
                if (r + dr < 0 || r + dr >= maxRow || c + dc < 0 || c + dc >= maxCol) {
                    inside = false;
                    break;
                }
                if (CheckSquare(GetSquare(r + dr, c + dc, target), color, mark == 2)) ++count;
                if (mark == 2) direction = GridToWorld(-dc, -dr);
            }
        // Three resting pieces and the mover make four; T becomes the last corner of the block.
        if (inside && count == 4 && Found(target, direction)) {
            currentCombineType = CombineType::VShape;
            return true;
        }
    }
    return false;
}

// Finds a line that closes around the target: two opposite neighbours of the colour, with a third
// coming in from the other axis.
bool AI::GetCrossCombine(Square* target, int color) {
    currentPreCombine.clear();
    if (!target->CanGoInto() || !target->CanGoOut()) return false;
    struct Near {
        Square* square;
        bool vertical;
    };
    const Near around[] = {{target->GetNeighborBottom(true), true},
                           {target->GetNeighborTop(true), true},
                           {target->GetNeighborLeft(true), false},
                           {target->GetNeighborRight(true), false}};
    std::vector<Item*> vertical, horizontal;
    for (const Near& n : around) {
        Item* piece = n.square ? n.square->GetItem() : nullptr;
        if (!piece || ExcludedKind(piece->currentType) || piece->color() != color || !Usable(piece)) continue;
        (n.vertical ? vertical : horizontal).push_back(piece);
    }
    if (vertical.size() + horizontal.size() != 3 || vertical.empty() || horizontal.empty()) return false;
    // The piece alone on its axis moves. With matches left, right and below, the lower one goes up
    // and the row left, target, right is complete.
    const bool moverVertical = vertical.size() == 1;
    Item* mover = moverVertical ? vertical.front() : horizontal.front();
    const auto& pair = moverVertical ? horizontal : vertical;
    if (!mover->square || !mover->square->CanGoOut()) return false;
    currentPreCombine = {mover, pair[0], pair[1]};
    const Vector3 direction = GridToWorld(target->col - mover->square->col, target->row - mover->square->row);
    if (!Found(target, direction)) return false;
    currentCombineType = CombineType::LShape;
    return true;
}

// Here the target's own piece is the mover and goes toward the neighbour, unlike the other
// patterns, where a piece enters the target. Colours are not compared.
bool AI::BonusPair(Square* target) {
    currentPreCombine.clear();
    Item* piece = target->GetItem();
    if (!piece || piece->currentType == ItemsTypes::NONE || piece->currentType == ItemsTypes::TimeBomb) return false;
    if (!piece->Combinable || !piece->CombinableWithBonus || !target->CanGoInto() || !target->CanGoOut()) return false;
    for (Square* n : {target->GetNeighborBottom(true), target->GetNeighborTop(true), target->GetNeighborLeft(true), target->GetNeighborRight(true)}) {
        Item* other = n ? n->GetItem() : nullptr;
        if (!other || other->currentType == ItemsTypes::NONE || !other->CombinableWithBonus) continue;
        // The first neighbour with CombinableWithBonus settles the answer, whether or not it can
        // take part in the swap.
        if (!other->Combinable || !n->CanGoOut()) return false;
        currentPreCombine = {piece, other};
        tipItem = piece;
        vDirection = GridToWorld(n->col - target->col, n->row - target->row);
        autoMover_ = HandleOf(piece);
        autoDirection_ = vDirection;
        return true;
    }
    return false;
}

bool AI::ColorBombFallback() {
    currentPreCombine.clear();
    if (!field_) return false;
    for (Item* bomb : field_->GetItems(false, {}, true)) {
        if (bomb->currentType != ItemsTypes::MULTICOLOR) continue;
        Square* s = bomb->square;
        // The first MULTICOLOR piece in the list decides the result; later ones are not looked at.
        if (!s || !s->CanGoOut()) return false;
        for (Square* n : {s->GetNeighborBottom(true), s->GetNeighborTop(true), s->GetNeighborLeft(true), s->GetNeighborRight(true)}) {
            Item* other = n ? n->GetItem() : nullptr;
            if (!other) continue;
            if (!n->CanGoOut()) return false;
            currentPreCombine = {other, bomb};
            // The tutorial's tipItem and vDirection stay as they were; the autoplay moves the neighbour onto the bomb.
            autoMover_ = HandleOf(other);
            // Points from the neighbour to the bomb: a neighbour one column to the right gives -1,
            // so it moves left.
            autoDirection_ = GridToWorld(s->col - n->col, s->row - n->row);
            return true;
        }
        return false;
    }
    return false;
}

bool AI::ColorBombOnField() const {
    LevelManager* lm = LevelManager::THIS;
    FieldBoard* board = lm ? lm->field() : nullptr;
    if (!board) return false;
    for (Item* piece : board->GetItems(false, {}, true))
        if (piece->currentType == ItemsTypes::MULTICOLOR) return true;
    return false;
}

// Looks for a finished 2 x 2 block of one colour rather than a possible move, and leaves the hint
// state untouched. The first block wins, column by column and from the top of each.
std::optional<Combine> AI::GetMarmaladeCombines() const {
    LevelManager* lm = LevelManager::THIS;
    FieldBoard* board = lm ? lm->field() : nullptr;
    if (!board) return std::nullopt;
    auto plain = [](Square* s) -> Item* {
        Item* piece = s ? s->GetItem() : nullptr;
        return piece && !piece->destroying && piece->Combinable && !ExcludedKind(piece->currentType) &&
                       piece->currentType != ItemsTypes::MULTICOLOR
                   ? piece
                   : nullptr;
    };
    // Stops one short of the last column and row because each cell is the top left corner of a
    // block: 9 columns give corners 0 to 7.
    for (int col = 0; col + 1 < board->maxCols(); ++col)
        for (int row = 0; row + 1 < board->maxRows(); ++row) {
            Item* a = plain(board->GetSquare(col, row));
            Item* b = plain(board->GetSquare(col + 1, row));
            Item* c = plain(board->GetSquare(col, row + 1));
            Item* d = plain(board->GetSquare(col + 1, row + 1));
            if (!a || !b || !c || !d) continue;
            const int colour = a->color();
            if (b->color() != colour || c->color() != colour || d->color() != colour) continue;
            Combine square;
            square.items = {a, b, c, d};
            square.color = colour;
            square.vCount = 2;
            square.hCount = 2;
            square.nextType = ItemsTypes::MARMALADE;
            return square;
        }
    return std::nullopt;
}

// --- showing the hint -------------------------------------------------------------------------

void AI::ShowTip(bool /*bombHint*/) {
    // Weak handles, because a piece may be destroyed during the wait before the animation.
    hintPieces_.clear();
    for (Item* piece : currentPreCombine) hintPieces_.push_back(HandleOf(piece));
    gotTip = true;
    // A routine already waiting reads hintPieces_ after its delay and so shows this newer hint; a
    // second one is not needed.
    if (corCount == 0) StartCoroutine(showTipCor());
}

engine::Routine AI::showTipCor() {
    ++corCount;
    // The destructor lowers the count on each co_return and also when the suspended coroutine is
    // destroyed. A count left above zero would stop ShowTip from ever starting another hint.
    struct Count {
        int& n;
        ~Count() { --n; }
    } count{corCount};
    gotTip = true;
    LevelManager* lm = LevelManager::THIS;
    if (!lm) co_return;
    // Remembered so that a move made during the wait, which changes moveID, cancels the hint.
    tipID = lm->moveID;
    co_await engine::WaitForSeconds(1.0f);
    lm = LevelManager::THIS;
    if (!lm || lm->dragBlocked || !allowShowTip || lm->moveID != tipID) co_return;
    std::vector<std::shared_ptr<Item>> pieces;
    for (const auto& weak : hintPieces_) {
        auto piece = weak.lock();
        // One lost piece cancels the whole hint, since the remaining ones no longer show the full
        // combination.
        if (!piece || !engine::Alive(piece) || !piece->gameObject()->activeInHierarchy() || piece->destroying) co_return;
        pieces.push_back(piece);
    }
    if (pieces.empty()) co_return;
    for (const auto& piece : pieces)
        if (piece->anim) {
            piece->anim->SetBool("package_idle", false);
            piece->anim->SetTrigger("tip");
        }
    // The autoplay is limited to the Playing state, so it makes no moves during the tutorial,
    // although the hint itself is shown there.
    if (_debugSettings && _debugSettings->AI && lm->gameStatus() == GameState::Playing) PlayHint();
}

// Gives the piece to move, or null when it has gone or is being destroyed; direction is written
// only on success. The raw pointer keeps nothing alive, so it should be used at once.
AI::Item* AI::HintMove(engine::Vector3& direction) const {
    auto mover = autoMover_.lock();
    if (!mover || !engine::Alive(mover) || !mover->square || mover->destroying) return nullptr;
    direction = autoDirection_;
    return mover.get();
}

void AI::PlayHint() {
    LevelManager* lm = LevelManager::THIS;
    auto mover = autoMover_.lock();
    // Checked afresh, because a match search or a blocked drag means the board is not ready for
    // another swap.
    if (!lm || !mover || !engine::Alive(mover) || !mover->square || lm->findMatchesStarted || lm->dragBlocked) return;
    // What a press and a drag of a finger do before the swap starts.
    lm->lastTouchedItem = mover.get();
    LevelManager::OnStartPlay();
    lm->tutorialTime = false;
    // Traces of an earlier touch are cleared before the made-up drag of half a unit is passed on.
    // A hint going right, (1, 0), passes (-0.5, 0).
    mover->switchDirection = Vector3::zero();
    mover->clickThis = false;
    mover->dragThis = false;
    // The drag delta is the press point minus the pointer: against the way the piece goes.
    mover->SwitchDirection(Vector3(-autoDirection_.x * 0.5f, -autoDirection_.y * 0.5f, 0));
}

}  // namespace Corvela
