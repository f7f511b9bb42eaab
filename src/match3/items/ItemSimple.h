#pragma once
// The plain coloured piece (kind NONE) and what the plain and special kinds
// share: the sorting of a piece's renderers, the level clock their delayed
// results run on, and weak handles that notice a piece went back to the pool.
#include <functional>
#include <memory>

#include "match3/Item.h"
#include "runtime/engine/Routine.h"

namespace Corvela::Scripts::Items {

// A handle on one life of a piece: false once the piece went back to the
// pool (or was taken out again for another square).
class PieceHandle {
public:
    PieceHandle() = default;
    explicit PieceHandle(Item* piece);
    [[nodiscard]] Item* get() const;
    explicit operator bool() const { return get() != nullptr; }

private:
    std::weak_ptr<engine::Object> object_;
    Item* piece_ = nullptr;
    int life_ = 0;
};

// How many times the piece was taken from the pool (each take starts a new life).
[[nodiscard]] int LifeOf(const Item& piece);
void StartNewLife(Item& piece);

// Runs a delayed result on the level controller's clock, so it comes even
// when an effect object is missing or goes early; on `fallback` without a level.
void RunOnLevelClock(engine::Behaviour& fallback, engine::Routine routine);
// Waits `seconds` of game time (none when not positive), then calls `callback`.
engine::Routine WaitThen(float seconds, std::function<void()> callback);

// The piece's renderers, sorted by their current order, get orders i, i + 1, ...;
// with `skeleton` the skeletal figure takes the layer and order of each in turn.
void SortRenderers(Item& piece, int order, bool skeleton);
// Hides (or shows) the piece's renderers and its "Sprite" child, except the selection mark.
void HidePieceSprites(Item& piece, bool hide);
// A tap on a selected bonus piece set it off: a move in a moves level, and the move counter.
void CountTapAsMove();
// Plays a slot of the scene's sound player; `limited` skips a clip started less than 0.2 s ago.
void PlaySound(const char* slot, bool limited);

class ItemSimple final : public ItemKind {
public:

    void Check(Item* item1, Item* item2) override;
    void Destroy(Item* item1, Item* item2) override;
    [[nodiscard]] bool IsStaticOnStart() override;
    void SetOrder(int order) override;
    void SetPropsType(int) override {}
    [[nodiscard]] int GetPropsType() override { return 0; }

protected:
    void OnEnable() override;
};

}  // namespace Corvela::Scripts::Items
