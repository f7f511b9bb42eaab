#pragma once
// Block layers that grow over the board at the end of a turn. A creeper
// (CreeperBlock) grows a chain of vines (CreeperVineBlock, the same class) one
// square per move from its newest link, in the level controller's current
// direction, turning when the way is blocked and backing off when no way is
// free; a destroyed link cuts the chain behind it. A thriving block spreads
// onto a neighbouring plain piece, which it destroys outright. Neither grows
// in a move in which one of them was destroyed, and each kind grows at most
// once a second across the board.
#include "match3/Square.h"
#include "runtime/engine/Routine.h"

namespace Corvela {

// What both kinds share: the once-per-move guard, the turn-end subscription
// and the signal that one of them was destroyed.
class GrowingBlock : public Square {
public:
    ~GrowingBlock() override;
    int lastMoveID = -1;  // the move this block last reacted to

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    virtual void OnTurnEnd() = 0;
    // The first steps of a turn-end reaction: once per move, not after a
    // destroyed growing block, not within 1 s of the kind's last growth
    // (`blockCreated` set at `createdAt`), only on the current field. The time
    // also ends a cool-down whose block went before it could clear the flag.
    [[nodiscard]] bool MayGrow(bool& blockCreated, float createdAt);
    // Adds a layer of `kind` on `square` (as a level record's one-layer block would).
    static bool CreateObstacle(Square& square, SquareTypes kind);
    // A neighbour a block may grow onto: enterable, with no layer, holding a plain piece.
    [[nodiscard]] static bool Overgrowable(const Square* square);

private:
    void Subscribe();
    void Unsubscribe();
    bool subscribed_ = false;
    bool started_ = false;
};

class CreeperBlock final : public GrowingBlock {
public:
    int mIndex = -1;  // the link's place in the chain; -1 when not in it
    // A vine grew less than 1 s ago (any creeper of the board).
    static bool blockCreated;
    static float createdAt;

protected:
    void Start() override;
    void OnDisable() override;
    void OnTurnEnd() override;

private:
    engine::Routine ClearCreated();
};

class ThrivingBlock final : public GrowingBlock {
public:
    // A thriving block grew less than 1 s ago (any of the board).
    static bool blockCreated;
    static float createdAt;

protected:
    void OnTurnEnd() override;

private:
    engine::Routine ClearCreated();
};

}  // namespace Corvela
