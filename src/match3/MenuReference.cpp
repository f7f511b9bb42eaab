#include "match3/MenuReference.h"

#include <string>

#include "runtime/engine/GameObject.h"
#include "runtime/engine/Transform.h"

namespace Corvela {

MenuReference* MenuReference::THIS = nullptr;

MenuReference::~MenuReference() {
    if (THIS == this) THIS = nullptr;
}

void MenuReference::Awake() {
    THIS = this;
    engine::Transform* own = transform();
    auto child = [own](std::string_view name) -> std::shared_ptr<engine::GameObject> {
        engine::Transform* found = own->Find(name);
        return found ? found->gameObject() : nullptr;
    };
    PrePlay = child("PrePlay");
    PreCompleteBanner = child("PreCompleteBanner");
    MenuPlay = child("MenuPlay");
    MenuComplete = child("MenuComplete");
    MenuFailed = child("MenuFailed");
    PreFailed = child("PreFailed");
    BoostShop = child("BoostShop");
    LiveShop = child("LiveShop");
    GemsShop = child("GemsShop");
    Reward = child("Reward");
    Tutorials = child("Tutorials");
    PiggyBank = child("PiggyBank");
    Settings = child("Settings");

    // A copy: hiding a child runs its handlers, which may change the children.
    const std::vector<engine::Transform*> children = own->children();
    for (engine::Transform* each : children) {
        const std::string& name = each->gameObject()->name();
        if (name == "SettingsButton" || name == "Tutorials" || name == "Orientations" || name == "TutorialManager" ||
            name.find("Rate") != std::string::npos)
            continue;
        each->gameObject()->SetActive(false);
    }
}

void MenuReference::OnDestroy() {
    if (THIS == this) THIS = nullptr;
}

std::shared_ptr<engine::GameObject> MenuReference::Panel(std::string_view name) const {
    if (name == "PrePlay") return PrePlay;
    if (name == "PreCompleteBanner") return PreCompleteBanner;
    if (name == "MenuPlay") return MenuPlay;
    if (name == "MenuComplete") return MenuComplete;
    if (name == "MenuFailed") return MenuFailed;
    if (name == "PreFailed") return PreFailed;
    if (name == "BoostShop") return BoostShop;
    if (name == "LiveShop") return LiveShop;
    if (name == "GemsShop") return GemsShop;
    if (name == "Reward") return Reward;
    if (name == "Tutorials") return Tutorials;
    if (name == "PiggyBank") return PiggyBank;
    if (name == "Settings") return Settings;
    return nullptr;
}

bool MenuReference::SetPanelActive(std::string_view name, bool active) const {
    auto panel = Panel(name);
    if (!engine::Alive(panel)) return false;
    panel->SetActive(active);
    return true;
}

}  // namespace Corvela
