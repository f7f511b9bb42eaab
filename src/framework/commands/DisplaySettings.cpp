#include "framework/commands/DisplaySettings.h"

namespace Pellorin {

const std::vector<std::string>& DisplaySettings::QualityNames() {
    static const std::vector<std::string> names = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    return names;
}

DisplaySettings::AutoRotation& DisplaySettings::autoRotation() {
    static AutoRotation rotation;
    return rotation;
}

void DisplaySettings::ResetForTests() { autoRotation() = AutoRotation{}; }

}  // namespace Pellorin
