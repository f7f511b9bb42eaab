/*
 * Builds the playable boards of a level and answers questions about their squares and pieces. Data
 * flows from LoadAndBuild, which fetches the level record, into GenerateLevel, which replaces the
 * old boards with one per field and fills them. Row, column and cell queries go through field(),
 * so they depend on the current sub-level, while the area queries start from the square they are
 * given. Components that must hold back falling register themselves through the static THIS
 * pointer, and StopFall reports whether one is still alive.
 */
#include "match3/LevelManager.h"

#include <algorithm>

#include <fmt/format.h>

#include <array>
#include <set>

#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LoadingManager.h"
#include "match3/Match3Resources.h"
#include "match3/ObjectPooler.h"
#include "match3/PieceLayer.h"
#include "match3/Square.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/LayerMask.h"
#include "runtime/physics2d/Physics2D.h"

namespace Corvela {

LevelManager* LevelManager::THIS = nullptr;
int LevelManager::Score = 0;
GameStateEvents LevelManager::OnMapState, LevelManager::OnEnterGame, LevelManager::OnLevelLoaded,
    LevelManager::OnWaitForTutorial, LevelManager::OnMenuPlay, LevelManager::OnSublevelChanged, LevelManager::OnMenuComplete,
    LevelManager::OnStartPlay, LevelManager::OnWin, LevelManager::OnLose, LevelManager::OnTurnEnd, LevelManager::OnCombo;

void LevelManager::Awake() {
    THIS = this;
    if (!debugSettings) debugSettings = Match3Resources::Load<DebugSettings>("Scriptable/DebugSettings");
    if (!fieldsParent) fieldsParent = transform();
}

LevelManager::~LevelManager() {
    // Only the registered controller clears the pointer, so an older one going away after a newer
    // one has woken leaves the newer one registered.
    if (THIS == this) THIS = nullptr;
}

// Clears the pointer at destruction already, since a shared_ptr may keep the component in memory
// long after its object was destroyed.
void LevelManager::OnDestroy() {
    if (THIS == this) THIS = nullptr;
}

GameState LevelManager::GetGameStatus() { return THIS ? THIS->gameStatus() : GameState::Map; }

void LevelManager::SetCurrentSubLevel(int subLevel) {
    currentSubLevel_ = subLevel;
    // Sub-levels count from 1 and the record's index from 0, so sub-level 2 stores index 1.
    if (levelData) levelData->currentSublevelIndex = subLevel - 1;
}

// Answers null when the sub-level has no board, as after DestroyBoards has emptied the list;
// callers must check for it.
FieldBoard* LevelManager::field() const {
    const int index = currentSubLevel_ - 1;
    if (index < 0 || index >= static_cast<int>(fieldBoards.size())) return nullptr;
    return fieldBoards[static_cast<std::size_t>(index)].get();
}

namespace {

// Pieces come from the pool and outlive the board they stood on: before a board
// goes, its pieces forget its squares and the ones in play go back to the pool.
void ReleasePiecesOf(FieldBoard& board) {
    const std::set<const Square*> squares(board.squaresArray.begin(), board.squaresArray.end());
    // The search takes in inactive pieces too, because they can still point at squares that are
    // about to be freed.
    for (const auto& piece : engine::Object::FindObjectsOfType<Scripts::Items::Item>(true)) {
        if (!piece || !engine::Alive(piece)) continue;
        // A piece is skipped only if none of its three links leads to this board; a previousSquare
        // here is enough to have it released.
        if (piece->field != &board && !squares.count(piece->square) && !squares.count(piece->previousSquare)) continue;
        piece->square = nullptr;
        piece->previousSquare = nullptr;
        piece->field = nullptr;
        auto object = piece->gameObject();
        // Inactive pieces only lose their links; putting back is for active ones.
        if (object && object->activeSelf() && ObjectPooler::Instance) ObjectPooler::Instance->PutBack(object);
    }
}

// The release must come before DestroyImmediate: it reads the board's squares, and pieces would
// otherwise keep pointers to freed ones.
void DestroyBoards(std::vector<std::shared_ptr<FieldBoard>>& boards) {
    for (auto& board : boards)
        if (board) {
            ReleasePiecesOf(*board);
            engine::Object::DestroyImmediate(board->gameObject());
        }
    boards.clear();
}

}  // namespace

bool LevelManager::GenerateLevel() {
    if (!levelData) {
        engine::Debug::LogError(fmt::format("level {}: nothing loaded to build", currentLevel));
        return false;
    }
    if (!fieldBoardPrefab) fieldBoardPrefab = Match3Resources::LoadPrefab("Match3/FieldBoard");
    if (!fieldBoardPrefab) {
        engine::Debug::LogError("level controller: the field template Match3/FieldBoard is missing");
        return false;
    }
    // Old boards go only once the record and the template are known to exist, so the two refusals
    // above leave the earlier boards standing.
    DestroyBoards(fieldBoards);
    for (std::size_t i = 0; i < levelData->fields.size(); ++i) {
        auto object = engine::Object::Instantiate(fieldBoardPrefab, fieldsParent ? fieldsParent : transform());
        auto board = object ? object->GetComponent<FieldBoard>() : nullptr;
        if (!board) {
            engine::Debug::LogError("level controller: the field template has no Corvela.FieldBoard component");
            if (object) engine::Object::DestroyImmediate(object);
            // Leaves fewer boards than fields, which the size comparison after the loop turns into
            // a failed build.
            break;
        }
        object->SetName(fmt::format("FieldBoard{}", i + 1));
        // Sub-levels lie side by side; the camera moves from one to the next.
        object->transform()->SetPosition(engine::Vector3(15.0f * static_cast<float>(i), 0, -10));
        // CreateField runs in a later loop, so each board has its field and level record before it
        // is filled.
        board->fieldData = levelData->fields[i];
        board->level = levelData;
        fieldBoards.push_back(board);
    }
    bool built = fieldBoards.size() == levelData->fields.size();
    // Boards are registered before any is built, so pieces of one know which board is current.
    for (std::size_t i = 0; built && i < fieldBoards.size(); ++i) built = fieldBoards[i]->CreateField();
    if (!built) {
        // One failed board discards them all, including those already filled, so callers never see
        // part of a level.
        DestroyBoards(fieldBoards);
        return false;
    }
    SetCurrentSubLevel(levelData->currentSublevelIndex + 1);
    // Goals counted from the board that found none of their things on it have nothing to do; the
    // others start from what the board holds (the designer's number of such a goal is not a count).
    levelData->RemoveEmptyFromLevelTargets();
    // This object sits beyond the last field, unless the fields hang under it.
    if (fieldsParent && fieldsParent != transform() && !fieldBoards.empty())
        transform()->SetPosition(fieldBoards.back()->transform()->position() + engine::Vector3(10, 0, -10) - cameraFieldOffset);
    // Runs last, when the boards are filled and the goals settled.
    if (setPreBoosts) setPreBoosts();
    return true;
}

bool LevelManager::LoadAndBuild(int level) {
    currentLevel = level;
    // Stays false until every board stands; a failed load or build returns with it false and
    // without raising OnLevelLoaded.
    levelLoaded = false;
    // Counters of one level start fresh with each level.
    Scripts::Items::ItemSceneBehaviour::finishBonusCounter = 0;
    destLoopIterations = 0;
    combo = 0;
    levelData = LoadingManager::LoadForPlay(currentLevel);
    if (!levelData) {
        // Nothing of an earlier level stays on show as if it were this one.
        DestroyBoards(fieldBoards);
        return false;
    }
    if (!GenerateLevel()) return false;
    levelLoaded = true;
    OnLevelLoaded();
    return true;
}

// Drops dead entries while answering, so a blocker that vanished without unregistering cannot hold
// the board forever. An entry counts as dead when its memory is gone or when the object is marked
// destroyed though something still holds it.
bool LevelManager::StopFall() {
    if (stopFall_.empty()) return false;  // asked by every resting piece each frame
    std::erase_if(stopFall_, [](const std::weak_ptr<engine::Object>& b) {
        auto held = b.lock();
        return !held || held->destroyed();
    });
    return !stopFall_.empty();
}

void LevelManager::AddFallBlocker(GameBlocker* blocker) {
    if (!blocker) return;
    // A blocker is listed once, however often it is added.
    for (const auto& b : stopFall_)
        if (b.lock().get() == blocker) return;
    std::weak_ptr<engine::Object> handle;
    try {
        // shared_from_this throws bad_weak_ptr when no shared_ptr owns the object.
        handle = blocker->shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        return;  // not on a scene object: nothing to wait for
    }
    stopFall_.push_back(handle);
}

void LevelManager::RemoveFallBlocker(GameBlocker* blocker) {
    std::erase_if(stopFall_, [blocker](const std::weak_ptr<engine::Object>& b) {
        auto held = b.lock();
        return !held || held.get() == blocker;
    });
}

void LevelManager::FindMatches() {
    if (services.findMatches) services.findMatches();
}

Square* LevelManager::GetSquare(int col, int row, bool safe) const {
    FieldBoard* board = field();
    return board ? board->GetSquare(col, row, safe) : nullptr;
}

GameBlocker::~GameBlocker() {
    // The weak handle has already expired when a destructor runs, so the entry is removed by the
    // !held test in RemoveFallBlocker, not by the pointer comparison.
    if (added_ && LevelManager::THIS) LevelManager::THIS->RemoveFallBlocker(this);
}

std::vector<Square*> LevelManager::GetRowSquare(int row) const {
    std::vector<Square*> out;
    if (FieldBoard* board = field())
        for (int c = 0; c < board->maxCols(); ++c)
            if (Square* s = board->GetSquare(c, row); s && !s->IsNone()) out.push_back(s);
    return out;
}

std::vector<Square*> LevelManager::GetColumnSquare(int col) const {
    std::vector<Square*> out;
    if (FieldBoard* board = field())
        for (int r = 0; r < board->maxRows(); ++r)
            if (Square* s = board->GetSquare(col, r); s && !s->IsNone()) out.push_back(s);
    return out;
}

namespace {
// Expects no null squares, which the row and column queries guarantee. Squares without a piece are
// left out, so a position in the result is not a column or row number.
std::vector<Scripts::Items::Item*> PiecesOf(const std::vector<Square*>& squares) {
    std::vector<Scripts::Items::Item*> out;
    for (Square* s : squares)
        if (s->GetItem()) out.push_back(s->GetItem());
    return out;
}
}  // namespace

std::vector<Scripts::Items::Item*> LevelManager::GetRow(int row) const { return PiecesOf(GetRowSquare(row)); }
std::vector<Scripts::Items::Item*> LevelManager::GetColumn(int col) const { return PiecesOf(GetColumnSquare(col)); }

// Walks the square's own field, which need not be the current one. Radius 1 covers up to 9 squares
// and radius 2 up to 25; cells for which the board has no square are left out, but NONE squares
// stay in, unlike in the row and column queries.
std::vector<Square*> LevelManager::Block(Square* square, int radius) const {
    std::vector<Square*> out;
    FieldBoard* board = square ? square->field : nullptr;
    if (!board) return out;
    for (int r = square->row - radius; r <= square->row + radius; ++r)
        for (int c = square->col - radius; c <= square->col + radius; ++c)
            if (Square* s = board->GetSquare(c, r)) out.push_back(s);
    return out;
}

std::vector<Square*> LevelManager::GetSquaresAroundSquare(Square* square) const { return Block(square, 1); }
std::vector<Square*> LevelManager::GetSquaresAroundSquare25(Square* square) const { return Block(square, 2); }

std::vector<Square*> LevelManager::GetSquaresCrossSquare(Square* square) const {
    std::vector<Square*> out;
    if (!square) return out;
    // The centre comes first, then bottom, top, left and right, with missing neighbours skipped.
    out.push_back(square);
    for (Square* s : {square->GetNeighborBottom(), square->GetNeighborTop(), square->GetNeighborLeft(), square->GetNeighborRight()})
        if (s) out.push_back(s);
    return out;
}

// Casts one line from the centre to each square of the block and keeps, per line, the piece
// closest to that target. Positions decide, not square ownership, so a piece in mid-fall is found
// where it currently is.
std::vector<Scripts::Items::Item*> LevelManager::CastAround(Square* square, int radius, bool withCentre) const {
    std::vector<Scripts::Items::Item*> out;
    if (!square) return out;
    const int mask = engine::LayerMask::GetMask({kPieceLayerName});
    const engine::Vector3 c3 = square->worldPosition();
    const engine::Vector2 centre(c3.x, c3.y);
    // Neighbouring lines can end on the same piece; this keeps it once, in order of discovery, and
    // ignores null.
    auto add = [&out](Scripts::Items::Item* piece) {
        if (piece && std::find(out.begin(), out.end(), piece) == out.end()) out.push_back(piece);
    };
    for (Square* target : Block(square, radius)) {
        const engine::Vector3 t3 = target->worldPosition();
        const engine::Vector2 goal(t3.x, t3.y);
        // A straight line to a square two away crosses three squares, and at most three hits are
        // kept per line.
        std::array<physics2d::RaycastHit2D, 3> hits;
        const int count = physics2d::Physics2D::LinecastNonAlloc(centre, goal, hits, mask);
        Scripts::Items::Item* nearest = nullptr;
        float best = 0;
        for (int i = 0; i < count; ++i) {
            auto piece = hits[static_cast<std::size_t>(i)].collider->GetComponentInParent<Scripts::Items::Item>(true);
            if (!piece) continue;
            // Measured to the target, not the centre. With squares 1.2 apart and a target at 2.4,
            // pieces resting at 0, 1.2 and 2.4 score 2.4, 1.2 and 0, so the last one wins.
            const float d = (hits[static_cast<std::size_t>(i)].collider->worldCenter() - goal).magnitude();
            if (!nearest || d < best) {
                nearest = piece.get();
                best = d;
            }
        }
        add(nearest);
    }
    // Taken from the square itself, so it does not depend on a cast; add drops it if already
    // found.
    if (withCentre) add(square->GetItem());
    return out;
}

std::vector<Scripts::Items::Item*> LevelManager::GetItemsAround8(Square* square) const { return CastAround(square, 1, false); }
std::vector<Scripts::Items::Item*> LevelManager::GetItemsAround9(Square* square) const { return CastAround(square, 1, true); }
std::vector<Scripts::Items::Item*> LevelManager::GetItemsAround24(Square* square) const { return CastAround(square, 2, false); }
std::vector<Scripts::Items::Item*> LevelManager::GetItemsAround25(Square* square) const { return CastAround(square, 2, true); }

void GameBlocker::Start() {
    if (LevelManager::THIS) {
        LevelManager::THIS->AddFallBlocker(this);
        // Set only after registering, so a blocker started without a controller never tries to
        // unregister.
        added_ = true;
    }
}

void GameBlocker::OnDisable() {
    if (added_ && LevelManager::THIS) LevelManager::THIS->RemoveFallBlocker(this);
    // Clearing the flag keeps OnDestroy and the destructor from unregistering a second time.
    added_ = false;
}

void GameBlocker::OnDestroy() {
    if (added_ && LevelManager::THIS) LevelManager::THIS->RemoveFallBlocker(this);
    added_ = false;
}

}  // namespace Corvela
