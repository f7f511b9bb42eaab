#pragma once
// One entry of the boost shop, written in the scene with the shop panel:
// which boost it sells, how many one purchase gives and for how many gems,
// its texts (localised by reference, with a default) and the shop's object
// that shows this boost. The shop charges and gives what this record says;
// its labels only show the numbers.
#include <memory>
#include <string>

#include "match3/BoostType.h"

namespace engine {
class GameObject;
}

namespace Corvela {

// The kind's name ("Bomb"); its number for a value outside the kinds.
[[nodiscard]] std::string BoostTypeName(BoostType type);

struct BoostProduct {
    BoostType boostType = BoostType::None;
    std::string icon;  // sprite name of the boost's picture
    std::string description;
    int descriptionLocalizationRefrence = 0;
    std::string name;
    int nameLocalizationReference = 0;
    int count = 1;      // boosts one purchase gives
    int GemPrices = 0;  // gems one purchase costs
    std::shared_ptr<engine::GameObject> boostIconObject;  // the shop's picture of this boost

    [[nodiscard]] std::string GetName() const;
    [[nodiscard]] std::string GetDescription() const;
    [[nodiscard]] int GetCount() const { return count; }
};

}  // namespace Corvela
