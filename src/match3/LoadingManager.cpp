/*
 * Finds level records in the data files, parses them and hands out copies for play. Parsed records
 * stay in caches that are looked up by resources folder, name and file stamp, and LoadLevel
 * answers with deep copies so that play cannot alter a cached record. LoadForPlay builds on
 * LoadlLevel, which builds on LoadLevel; a null from one step ends the whole chain. The level list
 * is read through one helper, shared by the level lookup and the two queries about which levels
 * exist.
 */
#include "match3/LoadingManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "match3/LevelFiles.h"
#include "match3/ResourceFiles.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"

namespace Corvela {
namespace {

constexpr const char* kLevelList = "Levels/LevelScriptable";

// The resources folder is part of the key, so the same asset name under another folder gets an
// entry of its own.
std::string CacheKey(const std::string& name) { return engine::Application::resourcesPath() + "|" + name; }

// logMissing silences only the case of a list that is not there; a list that cannot be read or
// parsed is logged either way.
FileRead<LevelScriptableData> ReadLevelList(bool logMissing) {
    // Stored records are read-only: they are parsed once per version of their file.
    static ParsedCache<LevelScriptableData> cache;
    FileRead<LevelScriptableData> result;
    // The stamp is taken before the text is read. If the file changes in between, the newer text
    // is kept under the older stamp, and the next lookup, made with the new stamp, reads the file
    // again.
    const FileStamp stamp = StampOf(kLevelList, ".asset.json");
    // The assignment is intended: a cache hit is returned at once, while a miss or an absent file
    // leaves null and goes on to the read below, which fills in the error.
    if ((result.value = stamp.found ? cache.Find(CacheKey(kLevelList), stamp) : nullptr)) return result;
    const ResourceText text = ReadDataAssetText(kLevelList);
    if (!text.found) {
        result.error = fmt::format("level file {}: not found", kLevelList);
        if (logMissing) engine::Debug::LogError(result.error);
        return result;
    }
    if (!text.error.empty()) {
        result.error = fmt::format("level file {}: {}", kLevelList, text.error);
        engine::Debug::LogError(result.error);
        return result;
    }
    result = ReadLevelScriptable(text.text, kLevelList);
    if (!result) engine::Debug::LogError(result.error);
    else cache.Keep(CacheKey(kLevelList), stamp, result.value);
    return result;
}

}  // namespace

std::shared_ptr<LevelData> ScriptableLevelManager::LoadLevel(int level) {
    if (level < 1) {
        engine::Debug::LogError(fmt::format("level {}: level numbers start at 1", level));
        return nullptr;
    }
    const std::string name = "Levels/Level_" + std::to_string(level);
    static ParsedCache<LevelData> cache;
    const FileStamp stamp = StampOf(name, ".asset.json");
    std::shared_ptr<LevelData> stored = stamp.found ? cache.Find(CacheKey(name), stamp) : nullptr;
    // The cached record is shared by later calls, so the caller gets a copy and never the record
    // itself.
    if (stored) return stored->DeepCopy(level);
    const ResourceText text = ReadDataAssetText(name);
    if (text.found) {
        // A level file that exists but cannot be read ends the search here. The list is asked only
        // when there is no such file, so a broken file is reported and not hidden by the list's
        // element.
        if (!text.error.empty()) {
            engine::Debug::LogError(fmt::format("level file {}: {}", name, text.error));
            return nullptr;
        }
        auto read = ReadLevelContainer(text.text, name);
        if (!read) {
            engine::Debug::LogError(read.error);
            return nullptr;
        }
        stored = read.value;
        cache.Keep(CacheKey(name), stamp, stored);
    } else {
        // The list is probed before ReadLevelList so that the error can name the level and both
        // places searched; the helper would name only the list.
        const ResourceText listText = ReadDataAssetText(kLevelList);
        if (!listText.found) {
            engine::Debug::LogError(fmt::format("level {}: neither {} nor {} exists", level, name, kLevelList));
            return nullptr;
        }
        auto list = ReadLevelList(true);
        if (!list) return nullptr;
        const auto& levels = list.value->levels;
        // Level n is element n-1: in a list of 20, level 20 reads index 19 and level 21 fails. A
        // null element counts as no level too.
        if (level > static_cast<int>(levels.size()) || !levels[static_cast<std::size_t>(level - 1)]) {
            engine::Debug::LogError(fmt::format("level {}: {} does not exist and {} holds no level {}", level, name, kLevelList, level));
            return nullptr;
        }
        stored = levels[static_cast<std::size_t>(level - 1)];
    }
    return stored->DeepCopy(level);
}

std::shared_ptr<LevelData> LoadingManager::LoadlLevel(int level) {
    auto loaded = ScriptableLevelManager::LoadLevel(level);
    if (!loaded) return nullptr;
    loaded->CheckLayers();
    if (!loaded->LoadTargetObject()) return nullptr;
    return loaded;
}

std::shared_ptr<LevelData> LoadingManager::LoadForPlay(int level, std::shared_ptr<LevelData> /*record*/) {
    // Later steps may replace LevelData::THIS, so the value at entry is kept and every failure
    // path returns through restore().
    const auto previous = LevelData::THIS;
    auto restore = [&]() -> std::shared_ptr<LevelData> {
        LevelData::THIS = previous;
        return nullptr;
    };
    // Every step below asks for the goal kinds; their file is looked at once.
    LevelData::GoalKindsLook oneLook;
    // Asked before any level file is read, so that missing goal kinds end the load at the start.
    if (!LevelData::GoalKinds()) return restore();
    auto loaded = LoadlLevel(level);
    if (!loaded) return restore();
    // The intermediate copy is dropped here, so its fields move into the play copy.
    auto play = loaded->TakeForPlay(level);
    if (!play) return restore();
    // The goal objects are loaded again, this time on the play copy, and the counters are built
    // only if that succeeds.
    if (!play->LoadTargetObject() || !play->InitTargetObjects(true)) return restore();
    return play;
}

int LoadingManager::GetLastLevelNum() {
    auto list = ReadLevelList(false);
    return list ? list.value->levelAmount : 0;
}

std::vector<int> LoadingManager::ShippedLevels() {
    auto hasFile = [](int level) { return StampOf("Levels/Level_" + std::to_string(level), ".asset.json").found; };
    std::vector<int> shipped;
    int listed = 0;
    // Borrowed from `read`, which keeps the record alive until the function returns.
    const LevelScriptableData* list = nullptr;
    auto read = ReadLevelList(false);
    if (read) {
        list = read.value.get();
        // The larger of the two numbers is used, so a levelAmount of 50 with 40 elements still has
        // levels 41 to 50 checked for files of their own. Gaps up to this number are skipped, but
        // past it the search ends at the first missing file: after 50, files 51, 52 and 54 add
        // only 51 and 52.
        listed = std::max(list->levelAmount, static_cast<int>(list->levels.size()));
    }
    for (int level = 1; level <= listed; ++level) {
        const auto index = static_cast<std::size_t>(level - 1);
        const bool inList = list && index < list->levels.size() && list->levels[index];
        if (inList || hasFile(level)) shipped.push_back(level);
    }
    // Single-level files past the list's end count too.
    for (int level = listed + 1; hasFile(level); ++level) shipped.push_back(level);
    return shipped;
}

}  // namespace Corvela
