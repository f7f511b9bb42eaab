/*
 * Runs a board from one move to rest: a request for matches starts a coroutine that destroys
 * marked pieces, waits for falls and goal flights, searches for groups, marks them and goes round
 * again until nothing changes. The waits at the top hold weak handles taken when each wait is
 * created, so the loop can suspend while pieces vanish. While a loop runs, further requests only
 * ask it for another pass. Once the board is settled the turn ends, in a fixed order: input is
 * released, hints are searched, animations finish, listeners are told, and the win or loss is
 * checked.
 */
#include "match3/LevelManagerMoveLoop.h"

#include <algorithm>

#include "match3/CombineManager.h"
#include "match3/DestroyingPipeline.h"
#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/Square.h"
#include "match3/SwapInput.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/Time.h"

namespace Corvela {

using Scripts::Items::Item;

namespace {

// Taken once per wait: pieces that appear later are not waited for, and a destroyed one simply
// expires. Without a level or field the list is empty and the wait ends at its first check.
std::vector<std::weak_ptr<Item>> SnapshotPieces() {
    std::vector<std::weak_ptr<Item>> out;
    FieldBoard* field = LevelManager::THIS ? LevelManager::THIS->field() : nullptr;
    if (!field) return out;
    for (Square* s : field->squaresArray)
        if (Item* piece = s ? s->GetItem() : nullptr)
            if (auto shared = piece->gameObject()->GetComponent<Item>()) out.push_back(shared);
    return out;
}

// Exists, is alive and switched on.
std::shared_ptr<Item> Present(const std::weak_ptr<Item>& weak) {
    auto piece = weak.lock();
    return piece && engine::Alive(piece) && piece->gameObject()->activeInHierarchy() ? piece : nullptr;
}

}  // namespace

// --- waits ----------------------------------------------------------------------------------

WaitWhileDestroyPipeline::WaitWhileDestroyPipeline(const std::vector<Item*>& items, Delays delays) {
    // The callback holds the flag weakly, so a pipeline that finishes after this wait is gone
    // writes nowhere.
    std::weak_ptr<bool> done = done_;
    DestroyingPipeline::Instance().DestroyItems(items, std::move(delays), [done] {
        if (auto d = done.lock()) *d = true;
    });
}

WaitWhileDestroying::WaitWhileDestroying() : items_(SnapshotPieces()), startTime_(engine::Time::time()) {}

bool WaitWhileDestroying::keepWaiting() {
    if (engine::Time::time() - startTime_ > 1.0f)
        for (const auto& weak : items_)
            if (auto piece = Present(weak); piece && piece->destroying) piece->RestartDestroy();
    return std::any_of(items_.begin(), items_.end(), [](const auto& weak) {
        auto piece = Present(weak);
        return piece && piece->destroying;
    });
}

// The argument is ignored; only the pieces present now are watched.
WaitWhileFall::WaitWhileFall(bool /*generateNewItems*/) : items_(SnapshotPieces()) {}

bool WaitWhileFall::keepWaiting() {
    return std::any_of(items_.begin(), items_.end(), [](const auto& weak) {
        auto piece = Present(weak);
        return piece && piece->falling;
    });
}

// Animations with no live target, such as block breaks, are left out here and do not hold up a
// pass; the turn end waits for those too.
WaitWhileCollect::WaitWhileCollect() {
    if (LevelManager::THIS)
        for (const auto& weak : LevelManager::THIS->animateItems)
            if (auto a = weak.lock(); a && engine::Alive(a) && !a->target.expired()) items_.push_back(a);
}

bool WaitWhileCollect::keepWaiting() {
    return std::any_of(items_.begin(), items_.end(), [](const auto& weak) {
        auto a = weak.lock();
        return a && engine::Alive(a);
    });
}

// The clock runs from construction, not from the first check, and 0 seconds is over at once.
WaitForSecCustom::WaitForSecCustom(float seconds) : until_(engine::Time::time() + seconds) {}

bool WaitForSecCustom::keepWaiting() { return engine::Time::time() < until_ && !stopWait; }

// The event keeps a delegate to this object, so the destructor must remove an equal one or the
// next turn end would call into a dead wait.
WaitForNextMove::WaitForNextMove() { LevelManager::OnTurnEnd.Add(engine::Delegate<void()>(this, &WaitForNextMove::Fired)); }
WaitForNextMove::~WaitForNextMove() { LevelManager::OnTurnEnd.Remove(engine::Delegate<void()>(this, &WaitForNextMove::Fired)); }

WaitForSubLevelChange::WaitForSubLevelChange() {
    LevelManager::OnSublevelChanged.Add(engine::Delegate<void()>(this, &WaitForSubLevelChange::Fired));
}
WaitForSubLevelChange::~WaitForSubLevelChange() {
    LevelManager::OnSublevelChanged.Remove(engine::Delegate<void()>(this, &WaitForSubLevelChange::Fired));
}

bool WaitForListNull::keepWaiting() {
    return std::any_of(list_.begin(), list_.end(), [](const auto& weak) {
        auto object = weak.lock();
        return object && engine::Alive(object);
    });
}

// --- the level controller's move loop --------------------------------------------------------

CombineManager& LevelManager::combineManager() {
    if (!combineManager_) combineManager_ = std::make_shared<CombineManager>();
    return *combineManager_;
}

MoveLoopHooks& LevelManager::moveLoopHooks() {
    if (!moveLoopHooks_) moveLoopHooks_ = std::make_shared<MoveLoopHooks>();
    return *moveLoopHooks_;
}

void LevelManager::InstallMoveLoop() {
    // A second loop on the same board is prevented here: a request during a run sets a flag that
    // the running loop reads before it may stop.
    services.findMatches = [this] {
        if (!findMatchesStarted) StartCoroutine(FallingDown());
        else checkMatchesAgain = true;
    };
    services.matchesAround = [this](Item& piece) {
        std::vector<MatchGroup> out;
        for (Combine& g : combineManager().GetMatchesAround(piece)) out.push_back(MatchGroup{std::move(g.items), g.nextType});
        return out;
    };
    services.destroyItem = [](Item& piece, bool showScore, bool particles, Item* explodedItem, bool explEffect) {
        piece.DestroyItem(showScore, particles, explodedItem, explEffect);
    };
    services.fieldGroups = [this](FieldBoard& board) {
        std::vector<MatchGroup> out;
        for (Combine& g : combineManager().GetCombines(board, ItemsTypes::NONE))
            out.push_back(MatchGroup{std::move(g.items), g.nextType});
        return out;
    };
    DestroyingPipeline::Instance();
    // The check keeps a repeated install from adding a second input component.
    if (!GetComponent<SwapInput>()) gameObject()->AddComponent<SwapInput>();
    InstallLevelFlow();
}

engine::Routine LevelManager::FindMatchDelay() {
    co_await engine::WaitForSeconds(0.2f);
    if (THIS) THIS->FindMatches();
}

// Blocking is time-limited: the routine started here lifts a block left standing. It starts on
// false as well, and needs an active object to run on.
void LevelManager::SetDragBlocked(bool value) {
    dragBlocked = value;
    if (gameObject() && gameObject()->activeInHierarchy()) StartCoroutine(ResetBlock(moveID));
}

// Tied to the move it was started for: a timer from move 7 leaves the block alone once moveID is
// 8.
engine::Routine LevelManager::ResetBlock(int move) {
    co_await engine::WaitForSeconds(3.0f);
    if (moveID == move && dragBlocked) dragBlocked = false;
}

void LevelManager::DestroyItems(bool withoutEffects) {
    FieldBoard* board = field();
    if (!board) return;
    for (Item* piece : board->GetItems(false, {}, false)) {
        // Plain pieces are skipped, so only those with a special type go.
        if (piece->currentType != ItemsTypes::NONE) continue;
        if (withoutEffects) {
            if (piece->anim) piece->anim->SetTrigger("disappear");
        } else {
            piece->DestroyItem(false, true, nullptr, false);
        }
    }
}

engine::Routine LevelManager::FallingDown() {
    findMatchesStarted = true;
    thrivingBlockDestroyed = false;
    combo = 0;
    MoveLoopHooks& hooks = moveLoopHooks();
    if (hooks.allowShowTip) hooks.allowShowTip(false);
    if (FieldBoard* board = field())
        for (Item* piece : board->GetItems(false, {}, true))
            if (piece->anim) piece->anim->StopPlayback();
    destLoopIterations = 0;
    for (;;) {
        checkMatchesAgain = false;
        destLoopIterations += 1;
        // Fetched again in each pass and after the waits, because the field may change while the
        // routine is suspended. With no field the loop stops, yet the turn end below still runs.
        FieldBoard* board = field();
        if (!board) break;
        std::vector<Item*> marked;
        for (Item* piece : board->GetItems(false, {}, true))
            if (piece->destroyNext) marked.push_back(piece);
        if (!marked.empty()) co_await WaitWhileDestroyPipeline(marked);
        co_await WaitWhileDestroying();
        while (StopFall()) co_await engine::NextFrame();
        co_await WaitWhileFall();
        co_await WaitWhileCollect();

        board = field();
        if (!board) break;
        // Nothing suspends between this search and the marking below, so the raw piece pointers in
        // the groups stay current.
        std::vector<Combine> groups = combineManager().GetCombines(*board, ItemsTypes::NONE);
        const bool anyGroup = std::any_of(groups.begin(), groups.end(), [](const Combine& g) { return !g.items.empty(); });
        if (!anyGroup) {
            const auto all = board->GetItems(false, {}, false);
            const bool destroyingNow = std::any_of(all.begin(), all.end(), [](Item* p) { return p->destroying; });
            // All must hold to stop: no group, nothing being destroyed, no empty square and no new
            // request. One unfilled square is enough for another pass.
            if (!destroyingNow && board->GetEmptySquares().empty() && !checkMatchesAgain) break;
        }
        // Groups found after the first pass's fall are destroyed from the second pass on.
        if (destLoopIterations >= 2)
            for (Combine& g : groups) {
                if (g.items.empty()) continue;
                // One protected piece holds back its whole group, which the next pass finds again.
                if (std::any_of(g.items.begin(), g.items.end(), [](Item* p) { return p->dontDestroyForThisCombine; })) continue;
                // For a group of 4, one random piece receives the group's next type and all 4 are
                // marked, the chosen one included. A group seen in pass 1 is thus marked in pass 2
                // and collected at the top of pass 3.
                Item* chosen = g.items[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(g.items.size())))];
                chosen->SetNextType(g.nextType);
                for (Item* piece : g.items) piece->destroyNext = true;
            }
        if (animateItems.empty() || std::all_of(animateItems.begin(), animateItems.end(), [](const auto& w) { return w.expired(); }))
            if (hooks.recountGoals) hooks.recountGoals();
        // A pass takes at least one frame: waits that are already over do not wait, and a
        // group held back (a piece protected for this combine) must not spin the frame.
        co_await engine::NextFrame();
    }

    // The turn ends.
    if (combo >= 3 && gameStatus() == GameState::Playing) {
        std::vector<std::shared_ptr<engine::GameObject>> words;
        for (const auto& w : gratzWords)
            if (auto word = w.lock(); word && engine::Alive(word)) words.push_back(word);
        if (!words.empty()) words[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(words.size())))]->SetActive(true);
        // Reset first, so whatever OnCombo runs already reads 0.
        combo = 0;
        OnCombo();
    }
    SetDragBlocked(false);
    // Cleared before the early return and the waits below; otherwise a later request would only
    // set a flag that no loop reads.
    findMatchesStarted = false;
    checkMatchesAgain = false;
    if (gameStatus() != GameState::Playing) co_return;
    if (hooks.checkPossibleCombines) hooks.checkPossibleCombines();
    // The status is tested again because the hint search may have changed it; then only the pause
    // is skipped and the turn still ends.
    if (gameStatus() == GameState::Playing) co_await engine::WaitForSeconds(0.3f);
    auto animating = [this] {
        return std::any_of(animateItems.begin(), animateItems.end(), [](const auto& w) { return !w.expired(); });
    };
    while (animating()) co_await engine::NextFrame();
    // Releases the routines waiting for the next move; listeners run before the win or loss is
    // decided.
    OnTurnEnd();
    if (hooks.checkWinLose) hooks.checkWinLose();
}

}  // namespace Corvela
