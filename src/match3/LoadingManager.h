#pragma once
// Turns a level number into a playable copy of its record. A level is looked
// up as the single-level file "Levels/Level_<n>" first and, when that does not
// exist, as element n-1 of "Levels/LevelScriptable". Every failure (missing
// level, broken file, unknown goal kind, missing goal list) is logged once,
// naming the file and the field, and answered with null: callers never get a
// partly built copy.
#include <memory>
#include <vector>

#include "match3/LevelData.h"

namespace Corvela {

class ScriptableLevelManager {
public:
    // A deep copy of the stored record of the level, or null (logged).
    [[nodiscard]] static std::shared_ptr<LevelData> LoadLevel(int level);
};

class LoadingManager {
public:
    // A play copy with its goal counters built; it becomes LevelData::THIS.
    // `record` is not used. On failure LevelData::THIS is left as it was.
    [[nodiscard]] static std::shared_ptr<LevelData> LoadForPlay(int level, std::shared_ptr<LevelData> record = nullptr);
    // A converted copy of the stored record (no goal counters), or null.
    [[nodiscard]] static std::shared_ptr<LevelData> LoadlLevel(int level);
    // levelAmount of "Levels/LevelScriptable"; 0 when it is missing or broken.
    [[nodiscard]] static int GetLastLevelNum();
    // The numbers of the levels that have a stored record (their own file or
    // an element of the list), ascending; a record is found, not yet read.
    [[nodiscard]] static std::vector<int> ShippedLevels();
};

}  // namespace Corvela
