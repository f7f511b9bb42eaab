#pragma once
// The plus-five bonus of time-limit levels: a small picture riding on a
// plain piece; collecting it (the piece is destroyed) gives 5 more seconds.
// BindSortingOrder keeps it drawn just above its piece.
#include <memory>

#include "runtime/engine/Animator.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Routine.h"

namespace ui {
class Renderer;
class Canvas;
}  // namespace ui

namespace Corvela {

namespace Scripts::Items {
class Item;
}

// Every frame the targets that exist take the source's sorting layer and its order plus `offset`.
class BindSortingOrder final : public engine::Behaviour {
public:
    std::shared_ptr<ui::Renderer> sourceObject;
    std::shared_ptr<ui::Canvas> destObject;
    std::shared_ptr<ui::Renderer> destObjectSR;
    int offset = 0;

private:
    void Update() override;
};

class PlusFiveBonus final : public engine::Behaviour {
public:
    std::shared_ptr<engine::GameObject> sprite;  // picture of the bonus
    std::shared_ptr<engine::Animator> animation;  // collection animation ("collect" trigger)
    int seconds = 5;                              // added to the time limit when collected in play

    // The spawn check of a new plain piece: in a time-limit level, 1 in 30
    // (1 in 5 while the level is prepared), while fewer bonuses than the
    // piece's SpawnAmount ride on the board.
    static void TrySpawn(Scripts::Items::Item& piece);
    // The piece is destroyed in a time-limit level: its bonus is collected.
    static void CollectFrom(Scripts::Items::Item& piece);
    // Removes a bonus still riding on the piece, without collecting it.
    static void Drop(Scripts::Items::Item& piece);
    // Non-destroying pieces of the current board that carry a bonus.
    [[nodiscard]] static int CountOnBoard();

    // Leaves the piece, plays its clip, goes 1 s later; adds `seconds` to the limit while playing.
    void Destroy();
};

}  // namespace Corvela
