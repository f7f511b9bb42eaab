#pragma once
// The package: a bonus piece that blows up the 5 x 5 area around it, set off
// by a swap, a second tap or an effect. Pairs with a colour bomb, a striped
// piece or a marmalade are handled by that piece; ItemDestroyAnimation runs
// the explosion's timing on the package object.
#include <functional>
#include <memory>

#include "match3/Item.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/Routine.h"

namespace Corvela::Scripts::Items {

class ItemDestroyAnimation final : public engine::Behaviour {
public:
    Item* item = nullptr;  // the package piece, taken at start
    bool started = false;
    std::shared_ptr<engine::GameObject> effectsObj;  // the explosion effect in play

    // around 1: the double explosion of two packages. A second call while one runs is ignored.
    void DestroyPackage(Item* item1, int around, std::function<void()> callback);

private:
    void Start() override;
    void OnDisable() override;
    engine::Routine Explode(Item* item1, std::function<void()> callback);
};

class ItemPackage final : public ItemKind {
public:
    std::shared_ptr<engine::Prefab> explosion, explosion2;  // template values
    int priority = 0;
    bool canBeStarted = true;
    int packageType = 0;  // the PropsType; -2 marks a package that must not explode

    [[nodiscard]] int GetPriority() const { return priority; }
    [[nodiscard]] bool CanBeStarted() const { return canBeStarted; }

    void Check(Item* item1, Item* item2) override;
    void OnClickHandler(Item* mItem) override;
    void Destroy(Item* item1, Item* item2) override;
    void SetOrder(int order) override;
    void SetPropsType(int type) override { packageType = type; }
    [[nodiscard]] int GetPropsType() override { return packageType; }

protected:
    void OnEnable() override;
};

}  // namespace Corvela::Scripts::Items
