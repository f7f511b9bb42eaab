#pragma once
// The small settings assets of the match-3 scene: debug switches
// ("Scriptable/DebugSettings"), the win reward ("Scriptable/WinReward"), the
// scene switch ("Scriptable/MapSwitcher").
#include <string>

#include "runtime/engine/ScriptableObject.h"

namespace Corvela {

class DebugSettings final : public engine::ScriptableObject {
public:
    bool BonusCombinesShowLog = false;
    bool DestroyLog = false;
    bool FallingLog = false;
    bool StackTrace = false;
    bool ShowLogImmediately = false;
    bool AI = false;  // automatic play
    bool AIRestart = true;  // automatic play restarts a decided level (off: the level ends with its menus)
    int testLevel = 0;
    float TimeScaleUI = 1.0f;
    float TimeScaleItems = 1.0f;
    bool enableHotkeys = true;
    // Key names ("" for none).
    std::string Win, Lose, Restart, SubSwitch, Print, Back, Regen;
    std::string TestLanguage = "English";
};

class WinReward final : public engine::ScriptableObject {
public:
    int levelsAmount = 0;     // levels offered to the scripts
    int winRewardAmount = 0;  // gems shown on a win; 0 or less shows none
};

class MapSwitcher final : public engine::ScriptableObject {
public:
    [[nodiscard]] std::string GetSceneName() const { return "Match3Game"; }
};

}  // namespace Corvela
