// The level controller's answer to a board without moves: the "no more
// matches" notice, the recolouring of the board until no group stands, the
// loss on the fourth regeneration of a level, and the idle routine that shows
// the gravity directions of a board with several.
#include <algorithm>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "match3/AI.h"
#include "match3/CombineManager.h"
#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/Square.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Time.h"

namespace Corvela {

using Scripts::Items::Item;
using engine::Vector3;

namespace {

// Recolouring passes before a board that keeps making groups is left as it is.
constexpr int kMaxRecolourPasses = 200;
// Pieces of a board whose pieces all fail to finish a direction animation are not waited for longer.
constexpr float kDirectionWaitLimit = 3.0f;

std::shared_ptr<Item> HandleOf(Item* piece) { return piece ? piece->gameObject()->GetComponent<Item>() : nullptr; }

}  // namespace

void LevelManager::NoMatches() {
    FieldBoard* board = field();
    if (board && board->fieldData && board->fieldData->noRegenLevel) {
        NoMovesWithoutRegen();
        return;
    }
    StartCoroutine(NoMatchesCor());
}

engine::Routine LevelManager::NoMatchesCor() {
    if (gameStatus() != GameState::Playing) co_return;
    dragBlocked = true;
    if (moveLoopHooks().playSound) moveLoopHooks().playSound("noMatch");
    auto notice = NoMoreMatches.lock();
    if (!notice) notice = engine::GameObject::Find("NoMoreMatches");
    if (notice) {
        NoMoreMatches = notice;
        notice->SetActive(true);
    }
    SetGameStatus(GameState::RegenLevel);
    co_await engine::WaitForSeconds(1.0f);
    ReGenLevel();
}

void LevelManager::ReGenLevel() {
    const int before = noMoreMatchesCount;
    noMoreMatchesCount += 1;
    if (before >= 3) {
        SetGameStatus(GameState::GameOver);
        return;
    }
    dragBlocked = true;
    StartCoroutine(RegenMatches(false));
    OnLevelLoaded();
}

void LevelManager::NoMovesWithoutRegen() {
    if (gameStatus() != GameState::Playing || !levelData || levelData->limitType != LIMIT::MOVES) return;
    FieldBoard* board = field();
    if (!board) return;
    // A special piece can always be swapped, so a board holding one still has a move.
    for (Item* piece : board->GetItems(false, {}, true))
        if (IsBonusType(piece->currentType) && piece->square && piece->square->CanGoOut()) return;
    engine::Debug::LogWarning(fmt::format("level {}: no move is left and the field may not regenerate; the level is lost", currentLevel));
    // Lost the way any level is lost: the failure banner, then the revive offer or the failed menu.
    SetGameStatus(GameState::PreFailed);
}

engine::Routine LevelManager::RegenMatches(bool falling) {
    if (gameStatus() == GameState::RegenLevel) co_await engine::WaitForSeconds(0.5f);
    FieldBoard* board = field();
    if (!board) co_return;
    if (falling) onlyFalling = true;
    else board->RegenItems(false);
    // Hidden by their scale, so they stay on the board (and in their squares) while they change.
    std::vector<std::pair<std::weak_ptr<Item>, Vector3>> hidden;
    for (Item* piece : board->GetItems(false, {}, false)) {
        hidden.emplace_back(HandleOf(piece), piece->transform()->localScale());
        piece->transform()->SetLocalScale(Vector3::zero());
    }
    co_await engine::WaitForFixedUpdate();
    for (int pass = 0;; ++pass) {
        co_await WaitWhileFall();
        board = field();
        if (!board) co_return;
        std::vector<std::vector<Item*>> groups = combineManager().GetCombinedItems(*board, false);
        if (AI::THIS)
            if (auto square = AI::THIS->GetMarmaladeCombines()) groups.push_back(square->items);
        std::erase_if(groups, [](const std::vector<Item*>& g) { return g.empty(); });
        co_await engine::WaitForEndOfFrame();
        if (groups.empty()) break;
        if (pass >= kMaxRecolourPasses) {
            engine::Debug::LogWarning(fmt::format("level {}: the board still makes groups after {} recolourings", currentLevel, pass));
            break;
        }
        for (const auto& group : groups)
            for (Item* piece : group) piece->GenColor();
    }
    if (moveLoopHooks().setPreBoosts) moveLoopHooks().setPreBoosts();
    if (!falling) dragBlocked = false;
    onlyFalling = false;
    if (gameStatus() == GameState::RegenLevel) SetGameStatus(GameState::Playing);
    co_await engine::WaitForEndOfFrame();
    // Back to their size over 0.3 s.
    const float start = engine::Time::time();
    for (;;) {
        const float t = std::min((engine::Time::time() - start) / 0.3f, 1.0f);
        for (auto& [weak, scale] : hidden)
            if (auto piece = weak.lock(); piece && engine::Alive(piece)) piece->transform()->SetLocalScale(scale * t);
        if (t >= 1.0f) break;
        co_await engine::NextFrame();
    }
}

engine::Routine LevelManager::IdleItemsDirection() {
    FieldBoard* board = field();
    if (!board) co_return;
    bool several = false;
    Square* first = nullptr;
    for (Square* s : board->squaresArray) {
        if (!s || s->IsNone()) continue;
        if (!first) first = s;
        else if (s->direction != first->direction) several = true;
    }
    if (!several) co_return;
    for (;;) {
        co_await engine::WaitForSeconds(3.0f);
        board = field();
        if (!board) co_return;
        if (gameStatus() != GameState::Playing || findMatchesStarted) {
            co_await engine::WaitForSeconds(1.0f);
            continue;
        }
        // Groups by the direction grouping of the squares (a square outside one counts alone).
        std::map<std::vector<Square*>, std::vector<Square*>> groups;
        for (Square* s : board->squaresArray) {
            if (!s || s->IsNone()) continue;
            std::vector<Square*> key = s->squaresGroup.empty() ? std::vector<Square*>{s} : s->squaresGroup;
            std::sort(key.begin(), key.end());
            groups[key].push_back(s);
        }
        std::vector<std::vector<Square*>> ordered;
        for (auto& [key, squares] : groups) ordered.push_back(squares);
        auto highest = [](const std::vector<Square*>& g) {
            int best = 0;
            for (Square* s : g) best = std::max(best, s->orderInSequence);
            return best;
        };
        std::stable_sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) { return highest(a) > highest(b); });
        for (const auto& group : ordered) {
            auto pending = std::make_shared<int>(0);
            for (Square* s : group) {
                Item* piece = s->GetItem();
                if (!piece) {
                    if (s->IsFree()) engine::Debug::LogWarning("[PellorinSDK] item is null");
                    continue;
                }
                if (piece->destroying) continue;
                ++*pending;
                auto reported = std::make_shared<bool>(false);
                piece->DirectionAnimation([pending, reported] {
                    if (*reported) return;
                    *reported = true;
                    --*pending;
                });
            }
            const float since = engine::Time::time();
            while (*pending > 0 && engine::Time::time() - since < kDirectionWaitLimit) co_await engine::NextFrame();
        }
        co_await engine::WaitForSeconds(1.0f);
    }
}

}  // namespace Corvela
