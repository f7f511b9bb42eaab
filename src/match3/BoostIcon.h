#pragma once
// The button of one boost: an in-level boost on the level screen (activated
// by a tap, then applied by the level flow) or a pre-level boost on the
// level-start menu (ticked, then placed when the level starts). It shows the
// owned count (the scripts' user asset of the kind), a "buy more" sign when
// none is owned, and opens the boost shop for its product then; after a
// purchase the activation runs again. The child "Lock" is shown while
// another in-level boost is activated.
#include <functional>
#include <memory>

#include "match3/BoostProduct.h"
#include "match3/BoostType.h"
#include "runtime/engine/Behaviour.h"

namespace ui {
class Label;
}

namespace Corvela {

class BoostShop;

class BoostIcon final : public engine::Behaviour {
public:
    std::shared_ptr<ui::Label> boostCount;  // shows the owned count
    BoostType type = BoostType::None;
    std::shared_ptr<engine::GameObject> plus;     // "buy more", shown when none is owned
    std::shared_ptr<engine::GameObject> counter;  // count badge, shown when some are owned
    std::shared_ptr<engine::GameObject> check;    // tick mark
    BoostProduct boostProduct;                    // the shop's entry of this boost (taken from the shop on enable)
    bool checkOn = false;                         // ticked or activated

    // The shop of the menus' "BoostShop" panel, shared by every icon (found again once the scene changed).
    static std::weak_ptr<Corvela::BoostShop> BoostShop;
    [[nodiscard]] static Corvela::BoostShop* SharedShop();

    // The icon's button.
    void ActivateBoost();
    // Ticks or unticks (ExtraMoves never), setting the level's pre-boost amount of the kind.
    void Check(bool checkIt);
    // Second tap: clears the activated boost without spending it, or unticks on the level map.
    void UnCheckBoost();
    // The level-start menu opened: unticked, pre-boost amounts 0, the owned count shown.
    void InitBoost();
    void OpenBoostShop(const BoostProduct& boost, std::function<void()> callback);

    // Shows "Lock" and hides "Indicator"; UnLockBoost does the opposite and refreshes the count.
    void LockBoost();
    void UnLockBoost();
    // "Lock" is shown; an icon without that child is never locked.
    [[nodiscard]] bool IsLocked() const;
    // The owned count of the kind (the scripts' asset; pre-level kinds their pre-boost asset).
    [[nodiscard]] int OwnedCount() const;

private:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void ShowCount();
    [[nodiscard]] engine::GameObject* Child(std::string_view name) const;
    bool shown_ = false;  // the enable steps ran once
};

}  // namespace Corvela
