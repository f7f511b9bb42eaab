#pragma once
// The ingredient: a piece to be brought down to the bottom, where the goals
// collect it. Effects cannot destroy it, and it reacts to no swap.
#include "match3/Item.h"

namespace Corvela::Scripts::Items {

class ItemIngredient final : public ItemKind {
public:

    void Check(Item*, Item*) override {}
    // Landed: the goals of the ReachBottom kind collect the ingredients in bottom squares.
    void OnStopFall() override;
    void Destroy(Item*, Item*) override {}
    void SetOrder(int order) override;
    void SetPropsType(int) override {}
    [[nodiscard]] int GetPropsType() override { return 0; }

protected:
    void OnEnable() override;
};

}  // namespace Corvela::Scripts::Items
