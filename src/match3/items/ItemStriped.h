#pragma once
// The striped piece (kinds VERTICAL_STRIPED and HORIZONTAL_STRIPED): clears
// its column or its row when set off by a swap, a second tap, or being
// destroyed by another effect. Two striped pieces clear a cross, a striped
// piece with a package three rows and three columns; pairs with a colour
// bomb or a marmalade are handled by that piece.
//
// The clears run on the level's clock with the stripe effect's length (a
// nominal one when the pool has no effect), so a missing or short effect
// never leaves the board waiting.
#include <functional>
#include <vector>

#include "match3/Item.h"
#include "runtime/engine/Routine.h"

namespace Corvela {
class Square;
}

namespace Corvela::Scripts::Items {

class ItemStriped final : public ItemKind {
public:
    Item* itemMain = nullptr;  // the piece whose kind decides the direction of the current clear
    int stripedType = -1;  // props state: -1 ready, -2 used (Destroy does nothing)
    // Lengths the clears wait on when the pool has no "StripedEffects" or "combo_boom".
    float stripeEffectLength = 0.6f;
    float comboEffectLength = 0.8f;

    void Check(Item* item1, Item* item2) override;
    void OnClickHandler(Item* mItem) override;
    // The line clear.
    void Destroy(Item* item1, Item* item2) override;
    void SetOrder(int order) override;
    void SetPropsType(int type) override { stripedType = type; }
    [[nodiscard]] int GetPropsType() override { return stripedType; }

    // Switches off the child "Sprite" and the skeletal child.
    void SetHideSprite();
    // Waits `sec` seconds of game time, then calls `callback`.
    engine::Routine WaitTimer(float sec, std::function<void()> callback);
    [[nodiscard]] std::vector<Square*> GetSquaresInRow(Square* square, ItemsTypes type) const;
    [[nodiscard]] std::vector<Item*> GetList(Square* square) const;

    // Striped + striped: the row and the column through this piece.
    void CheckStripes(Item* item1, Item* item2);
    // Striped + package: three rows and three columns around the package.
    engine::Routine CheckStripePackage(Item* item1, Item* item2);

protected:
    void OnEnable() override;

private:
    void LineClear(Item* item1, Item* item2);
    void CrossClear(Item* other);
    bool clearing_ = false;  // a line clear is under way; a repeated request is ignored
};

}  // namespace Corvela::Scripts::Items
