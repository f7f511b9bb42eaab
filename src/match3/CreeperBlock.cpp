/*
 * Lets two kinds of block spread by one square at the end of a turn. Start subscribes a block to
 * the turn-end event; each kind's handler passes MayGrow first, then picks a neighbour, adds the
 * layer through CreateObstacle and starts the cooldown. The cooldown flag and its time are static,
 * so one growth holds back the whole kind until the coroutine or the clock test in MayGrow ends
 * it. Disabling a block drops its subscription and raises thrivingBlockDestroyed; while that is
 * set, MayGrow refuses both kinds.
 */
#include "match3/CreeperBlock.h"

#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Time.h"

namespace Corvela {

bool CreeperBlock::blockCreated = false;
float CreeperBlock::createdAt = 0;
bool ThrivingBlock::blockCreated = false;
float ThrivingBlock::createdAt = 0;

namespace {
constexpr float kCooldown = 1.0f;
}  // namespace

// --- shared ---------------------------------------------------------------------------------

GrowingBlock::~GrowingBlock() { Unsubscribe(); }

void GrowingBlock::Subscribe() {
    if (subscribed_) return;
    std::weak_ptr<engine::Object> self;
    try {
        // Without a shared owner self stays empty, and the handler then does nothing.
        self = shared_from_this();
    } catch (const std::bad_weak_ptr&) {
    }
    // The event calls the handlers present when it was raised: a block that
    // went meanwhile must not react.
    LevelManager::OnTurnEnd.Add(engine::Delegate<void()>::WithIdentity(this, &subscribed_, [this, self] {
        if (self.expired() || destroyed() || !subscribed_) return;
        OnTurnEnd();
    }));
    subscribed_ = true;
}

void GrowingBlock::Unsubscribe() {
    if (!subscribed_) return;
    // Removal goes by the identity pair, so the empty body still matches the handler added in
    // Subscribe.
    LevelManager::OnTurnEnd.Remove(engine::Delegate<void()>::WithIdentity(this, &subscribed_, [] {}));
    subscribed_ = false;
}

void GrowingBlock::Start() {
    Square::Start();
    started_ = true;
    Subscribe();
}

void GrowingBlock::OnEnable() {
    // Before Start has run, subscribing is left to Start; this serves a block that is enabled
    // again later.
    if (started_) Subscribe();
}

void GrowingBlock::OnDisable() {
    Unsubscribe();
    if (LevelManager::THIS) LevelManager::THIS->thrivingBlockDestroyed = true;
}

void GrowingBlock::OnDestroy() {
    Unsubscribe();
    Square::OnDestroy();
}

bool GrowingBlock::MayGrow(bool& blockCreated, float createdAt) {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return false;
    if (lm->moveID == lastMoveID) return false;
    // Noted before the remaining tests, so a block refused by one of them does not try again in
    // the same move.
    lastMoveID = lm->moveID;
    if (lm->thrivingBlockDestroyed) return false;
    const float now = engine::Time::time();
    // With createdAt 12.5, a call at 13.0 is refused and one at 13.5 clears the flag. A time
    // before createdAt means that the clock has started over, so the old growth no longer counts.
    if (blockCreated && (now < createdAt || now - createdAt >= kCooldown)) blockCreated = false;
    if (blockCreated) return false;
    return field && field == lm->field();
}

bool GrowingBlock::CreateObstacle(Square& square, SquareTypes kind) {
    SquareBlocks record;
    SquareTypeLayer layer;
    layer.squareType = kind;
    record.blocks.push_back(layer);
    return square.SetType(record);
}

bool GrowingBlock::Overgrowable(const Square* square) {
    if (!square || !square->CanGoInto() || square->type != SquareTypes::EmptySquare) return false;
    const Item* piece = square->GetItem();
    return piece && piece->currentType == ItemsTypes::NONE;
}

// --- creeper ------------------------------------------------------------------------------------

void CreeperBlock::Start() {
    GrowingBlock::Start();
    if (LevelManager::THIS) LevelManager::THIS->AddSquare(this);
}

void CreeperBlock::OnDisable() {
    GrowingBlock::OnDisable();
    if (LevelManager::THIS) LevelManager::THIS->RemoveSquare(this);
}

void CreeperBlock::OnTurnEnd() {
    LevelManager* lm = LevelManager::THIS;
    // MayGrow comes first, so older links note the move too, and lm is known to be set when
    // _creeperIndex is read. Only the newest link goes on.
    if (!MayGrow(blockCreated, createdAt) || mIndex != lm->_creeperIndex) return;
    lm->thrivingBlockDestroyed = false;
    Square* from = mainSquare ? mainSquare : this;
    const auto next = lm->GetCreeperDirection(from, lm->creeperDirection);
    if (next.empty() || !Overgrowable(next.front())) return;
    if (!CreateObstacle(*next.front(), SquareTypes::CreeperVineBlock)) return;
    blockCreated = true;
    createdAt = engine::Time::time();
    StartCoroutine(ClearCreated());
}

engine::Routine CreeperBlock::ClearCreated() {
    co_await engine::WaitForSeconds(kCooldown);
    blockCreated = false;
}

// --- thriving -------------------------------------------------------------------------------------

void ThrivingBlock::OnTurnEnd() {
    LevelManager* lm = LevelManager::THIS;
    if (!MayGrow(blockCreated, createdAt)) return;
    lm->thrivingBlockDestroyed = false;
    Square* from = mainSquare ? mainSquare : this;
    for (Square* n : {from->GetNeighborBottom(true), from->GetNeighborTop(true), from->GetNeighborLeft(true), from->GetNeighborRight(true)}) {
        if (!Overgrowable(n)) continue;
        Item* piece = n->GetItem();
        // A refused layer ends the attempt: no other neighbour is tried, and the piece stays.
        if (!CreateObstacle(*n, SquareTypes::ThrivingBlock)) return;
        blockCreated = true;
        createdAt = engine::Time::time();
        StartCoroutine(ClearCreated());
        // Taken off the board outright: no score, no goal, no effect.
        n->SetItem(nullptr);
        // Square and piece let go of each other before the destroy, so neither still refers to the
        // other.
        piece->square = nullptr;
        engine::Object::Destroy(piece->gameObject());
        return;
    }
}

engine::Routine ThrivingBlock::ClearCreated() {
    co_await engine::WaitForSeconds(kCooldown);
    blockCreated = false;
}

}  // namespace Corvela
