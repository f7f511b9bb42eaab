#pragma once
// The display state the display commands change beside what the engine's
// Application holds: the quality levels by name (the engine's six default
// levels, in order) with their enumeration, and which orientations the
// screen may rotate to on its own. Process-wide, main thread only.
#include <string>
#include <vector>

namespace Pellorin {

// The engine's quality-level enumeration; its values are the level indices.
enum class QualityLevel { Fastest = 0, Fast = 1, Simple = 2, Good = 3, Beautiful = 4, Fantastic = 5 };

class DisplaySettings {
public:
    // The names of the quality levels, index = level.
    [[nodiscard]] static const std::vector<std::string>& QualityNames();

    struct AutoRotation {
        bool landscapeLeft = true;
        bool landscapeRight = true;
        bool portrait = true;
        bool portraitUpsideDown = true;
        friend bool operator==(const AutoRotation&, const AutoRotation&) = default;
    };
    [[nodiscard]] static AutoRotation& autoRotation();

    // Everything back to the defaults (tests).
    static void ResetForTests();
};

}  // namespace Pellorin
