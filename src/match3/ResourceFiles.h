#pragma once
// Reads the match-3's data files from the resources folder: the resource
// "Levels/Level_3" is the file "<resources>/Levels/Level_3.asset.json".
// Names come from the game's own code and content, never from outside input,
// but a name that would leave the folder is refused all the same.
#include <optional>
#include <string>
#include <string_view>

namespace Corvela {

struct ResourceText {
    bool found = false;  // false: no such resource
    std::string text;
    std::string error;  // set when the resource exists but cannot be read
};

[[nodiscard]] ResourceText ReadDataAssetText(std::string_view resourceName);
// Any resource file: the name plus a suffix such as ".prefab.json".
[[nodiscard]] ResourceText ReadResourceFile(std::string_view resourceName, std::string_view suffix);
// The file a data-asset resource name maps to (for messages and tests).
[[nodiscard]] std::string DataAssetPath(std::string_view resourceName);

}  // namespace Corvela
