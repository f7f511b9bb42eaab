#pragma once
// Values of the match-3 that outlive scene loads: the level flow writes them
// (a stored win, the levels started since launch) and the scene start-up and
// the menus read them on the next load of the level scene.
#include <optional>
#include <string>

namespace Corvela {

class CrosssceneData {
public:
    static bool openNextLevel;
    static bool win;               // set when a win has been stored
    static int passLevelCounter;   // levels started since launch
    static int totalLevels;        // number of levels, filled at start by the scene start-up
    static std::optional<std::string> selectedLanguage;  // the system language, once chosen

    // Back to the values of a fresh launch (tests).
    static void Reset();
};

}  // namespace Corvela
