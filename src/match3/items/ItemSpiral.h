#pragma once
// The spiral: an obstacle piece that a hit on its square or a neighbour's
// destroys; it takes part in no swap combination.
#include "match3/Item.h"

namespace Corvela::Scripts::Items {

class ItemSpiral final : public ItemKind {
public:

    void Destroy(Item* item1, Item* item2) override;
    [[nodiscard]] bool IsStaticOnStart() override;
    void SetOrder(int order) override;
    [[nodiscard]] Item* GetParentItem() override { return this; }
    void SetPropsType(int) override {}
    [[nodiscard]] int GetPropsType() override { return 0; }

protected:
    void OnEnable() override;
};

}  // namespace Corvela::Scripts::Items
