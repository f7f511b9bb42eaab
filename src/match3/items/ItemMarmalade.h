#pragma once
// The marmalade (ItemsTypes::MARMALADE). Set off, it launches its flights
// (MarmaladeFly children): each lifts off, hovers over the field, picks a
// target by a fixed order of candidate sets, nearest first, and flies to it
// to destroy it, or first to turn it into the partner's kind when the
// marmalade was combined with a striped piece or a package. The piece itself
// goes back to the pool once every flight has landed.
#include <memory>
#include <vector>

#include "match3/Item.h"
#include "runtime/engine/ParticleSystem.h"

namespace Corvela {
class Square;
}

namespace Corvela::Scripts::Items {

class MarmaladeFly;

class ItemMarmalade final : public ItemKind {
public:
    // Removed without launching (the colour bomb + colour bomb sweep sets it); cleared when initialised.
    bool noMarmaladeLaunch = false;
    // The flights; the MarmaladeFly children when the template names none.
    std::vector<std::shared_ptr<MarmaladeFly>> marmalades;
    std::shared_ptr<engine::ParticleSystem> explodeEffect;  // played when set off; may be absent
    bool destroyStarted = false;  // the flights were launched (once per life)

    void InitItem() override;
    void Check(Item* item1, Item* item2) override;
    void OnClickHandler(Item* mItem) override;
    void Destroy(Item* item1, Item* item2) override;
    void SetOrder(int order) override;
    void SetPropsType(int /*type*/) override {}
    [[nodiscard]] int GetPropsType() override { return 0; }

    // Launches every active flight; `kind` is what the targets turn into.
    void CreateMarmalade(ItemsTypes kind);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void GatherFlights();
    engine::Routine RemoveWhenLanded();
};

// Registers the marmalade and its flight.
void RegisterMarmaladeTypes();

}  // namespace Corvela::Scripts::Items
