#pragma once
// The registry of the match-3 menus (MenuReference::THIS): the panel objects,
// all children of its own object, found by name when it wakes. On waking it
// hides every child except the settings button, the tutorials, the
// orientation layouts, the tutorial manager and the rating prompt.
#include <memory>
#include <string_view>

#include "runtime/engine/Behaviour.h"

namespace engine {
class GameObject;
}

namespace Corvela {

class MenuReference final : public engine::Behaviour {
public:
    ~MenuReference() override;
    static MenuReference* THIS;

    // The panels (null when the scene has no child of that name).
    std::shared_ptr<engine::GameObject> PrePlay, PreCompleteBanner, MenuPlay, MenuComplete, MenuFailed, PreFailed,
        BoostShop, LiveShop, GemsShop, Reward, Tutorials, PiggyBank, Settings;

    // A panel by its name (one of the fields above), or null.
    [[nodiscard]] std::shared_ptr<engine::GameObject> Panel(std::string_view name) const;
    // Shows or hides a panel by name; false when there is none.
    bool SetPanelActive(std::string_view name, bool active) const;

private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Corvela
