#pragma once
// Reading and checking the match-3's data files: level containers
// ("Levels/Level_<n>"), the many-level list ("Levels/LevelScriptable"), the
// goal kinds ("Levels/TargetEditorScriptable") and per-level goal lists
// ("Levels/Targets/TargetLevel<n>"). A file is taken whole or refused: the
// first fault found is answered as one line naming the file and the field,
// e.g. "level file Levels/Level_12: levelData.fields[0].levelSquares has 80
// entries, expected 81".
//
// Field values are written by name; enumerations by name or number, vectors
// as [x, y] or {"x": .., "y": ..}. A field left out keeps its default; a key
// the record does not have is refused (it is most likely a typo).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "match3/LevelData.h"

namespace Corvela {

struct LevelScriptableData {
    int levelAmount = 99;
    std::vector<std::shared_ptr<LevelData>> levels;  // element n-1 is level n; null where none is stored
};

template <typename T>
struct FileRead {
    std::shared_ptr<T> value;  // null on failure
    std::string error;
    explicit operator bool() const { return value != nullptr; }
};

// `file` is the resource name used in messages ("Levels/Level_12").
[[nodiscard]] FileRead<LevelData> ReadLevelContainer(std::string_view text, const std::string& file);
[[nodiscard]] FileRead<LevelScriptableData> ReadLevelScriptable(std::string_view text, const std::string& file);
[[nodiscard]] FileRead<TargetEditorScriptable> ReadTargetEditorScriptable(std::string_view text, const std::string& file);
[[nodiscard]] FileRead<TargetLevel> ReadTargetLevel(std::string_view text, const std::string& file);

// Checks a record read from any container: sizes, squares, kinds, teleports,
// colours and fall paths. `where` prefixes field names ("levelData", "levels[3]").
// Answers "" when the record is sound.
[[nodiscard]] std::string ValidateLevelRecord(const LevelData& level, const std::string& where);

}  // namespace Corvela
