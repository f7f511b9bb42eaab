/*
 * Turns a boost kind into its name and looks up a product's shown texts by reference, with the
 * record's own text as the default.
 */
#include "match3/BoostProduct.h"

#include "match3/LocalizationManager.h"

namespace Corvela {

std::string BoostTypeName(BoostType type) {
    // The order has to follow BoostType's numbers: 4 gives "Bomb", while 12 gives the text "12".
    static constexpr const char* kNames[] = {"ExtraMoves", "Packages",  "Stripes",     "ExtraTime", "Bomb",
                                             "MulticolorCandy", "FreeMove", "ExplodeArea", "Marmalade", "None"};
    const int index = static_cast<int>(type);
    if (index < 0 || index > 9) return std::to_string(index);
    return kNames[index];
}

std::string BoostProduct::GetName() const { return LocalizationManager::GetText(nameLocalizationReference, name); }

std::string BoostProduct::GetDescription() const {
    return LocalizationManager::GetText(descriptionLocalizationRefrence, description);
}

}  // namespace Corvela
