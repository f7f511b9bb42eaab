/*
 * Finds the menu panels by name under its own object and hands them out by name or field. Awake
 * publishes THIS, fills the fields from the kPanels table and only then hides the children. Panel
 * and SetPanelActive go through the same table, so a new panel needs both a field and a table row.
 */
#include "match3/MenuReference.h"

#include <string>
#include <utility>

#include "runtime/engine/GameObject.h"
#include "runtime/engine/Transform.h"

namespace Corvela {

MenuReference* MenuReference::THIS = nullptr;

namespace {

// Each panel field and the name of the child it holds.
using PanelField = std::shared_ptr<engine::GameObject> MenuReference::*;
constexpr std::pair<std::string_view, PanelField> kPanels[] = {
    {"PrePlay", &MenuReference::PrePlay},
    {"PreCompleteBanner", &MenuReference::PreCompleteBanner},
    {"MenuPlay", &MenuReference::MenuPlay},
    {"MenuComplete", &MenuReference::MenuComplete},
    {"MenuFailed", &MenuReference::MenuFailed},
    {"PreFailed", &MenuReference::PreFailed},
    {"BoostShop", &MenuReference::BoostShop},
    {"LiveShop", &MenuReference::LiveShop},
    {"GemsShop", &MenuReference::GemsShop},
    {"Reward", &MenuReference::Reward},
    {"Tutorials", &MenuReference::Tutorials},
    {"PiggyBank", &MenuReference::PiggyBank},
    {"Settings", &MenuReference::Settings},
};

}  // namespace

MenuReference::~MenuReference() {
    // THIS may already point to a newer registry that woke after this one; only the current owner
    // may clear it.
    if (THIS == this) THIS = nullptr;
}

void MenuReference::Awake() {
    THIS = this;
    engine::Transform* own = transform();
    auto child = [own](std::string_view name) -> std::shared_ptr<engine::GameObject> {
        engine::Transform* found = own->Find(name);
        return found ? found->gameObject() : nullptr;
    };
    // Filled before anything is hidden, so a handler run by the hiding already finds every panel.
    for (const auto& [name, field] : kPanels) this->*field = child(name);

    // A copy: hiding a child runs its handlers, which may change the children.
    const std::vector<engine::Transform*> children = own->children();
    for (engine::Transform* each : children) {
        const std::string& name = each->gameObject()->name();
        // The first four names must match exactly, while "Rate" may stand anywhere: "RateUs" stays
        // visible, "rateUs" is hidden.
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
    for (const auto& [panelName, field] : kPanels)
        if (name == panelName) return this->*field;
    return nullptr;
}

bool MenuReference::SetPanelActive(std::string_view name, bool active) const {
    auto panel = Panel(name);
    // The fields keep a panel's pointer even after the panel was destroyed, so a test for null
    // alone wouldn't do.
    if (!engine::Alive(panel)) return false;
    panel->SetActive(active);
    return true;
}

}  // namespace Corvela
