#pragma once
// Reads the match-3's data files from the resources folder: the resource
// "Levels/Level_3" is the file "<resources>/Levels/Level_3.asset.json".
// Names come from the game's own code and content, never from outside input,
// but a name that would leave the folder is refused all the same.
#include <map>
#include <memory>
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
// Identifies one version of a resource file, so parsed assets can be kept
// until the file changes.
struct FileStamp {
    bool found = false;
    long long modified = 0;
    unsigned long long size = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
[[nodiscard]] FileStamp StampOf(std::string_view resourceName, std::string_view suffix);

// Parsed assets by resource name, kept while their file stays the same.
template <typename T>
class ParsedCache {
public:
    [[nodiscard]] std::shared_ptr<T> Find(const std::string& key, const FileStamp& stamp) const {
        auto it = entries_.find(key);
        return it != entries_.end() && it->second.stamp == stamp ? it->second.value : nullptr;
    }
    void Keep(const std::string& key, const FileStamp& stamp, std::shared_ptr<T> value) { entries_[key] = {stamp, std::move(value)}; }

private:
    struct Entry {
        FileStamp stamp;
        std::shared_ptr<T> value;
    };
    std::map<std::string, Entry> entries_;
};

// The file a data-asset resource name maps to (for messages and tests).
[[nodiscard]] std::string DataAssetPath(std::string_view resourceName);

}  // namespace Corvela
