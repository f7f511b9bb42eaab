/*
 * Keeps typed key and value preferences in memory and stores them as one JSON file in the
 * persistent data folder. Each public call except ResetForTests goes through Open, which takes the
 * lock and loads the folder's file on first use or after the folder has changed. Setters and
 * deletes only alter the map and mark it dirty; the disk is written by Save, or by Open when the
 * folder changes. A file that could not be read in full is set aside before a new one takes its
 * place.
 */
#include "runtime/engine/PlayerPrefs.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "runtime/engine/Application.h"
#include "runtime/engine/DamagedFiles.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/DurableFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kFileName = "prefs.json";

// File layout: {"ints": {key: n}, "floats": {key: x}, "strings": {key: "text"}};
// a key appears in one section only. Floats that JSON cannot hold are written
// as the texts "NaN", "Infinity" and "-Infinity".
using Value = std::variant<int, float, std::string>;

// One instance serves the whole process, and lock guards every other field. dirty means the
// entries have changes not yet written.
struct PrefsState {
    std::mutex lock;
    bool loaded = false;
    std::string folder;  // the folder the entries were loaded from
    // The transparent comparator lets find take a string_view without building a std::string.
    std::map<std::string, Value, std::less<>> entries;
    bool dirty = false;
    bool keepAside = false;  // the file on disk could not be read in full
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

Json FloatToJson(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Widening to double is exact, so reading the number back and narrowing it gives the same
    // float.
    return static_cast<double>(value);
}

// Takes whole numbers too, so 3 reads as 3.0. Any text but the three special ones is refused and
// leaves out unchanged.
bool FloatFromJson(const Json& json, float& out) {
    if (json.is_number()) {
        out = static_cast<float>(json.get<double>());
        return true;
    }
    if (json.is_string()) {
        const auto& text = json.get_ref<const std::string&>();
        if (text == "NaN") out = std::numeric_limits<float>::quiet_NaN();
        else if (text == "Infinity") out = std::numeric_limits<float>::infinity();
        else if (text == "-Infinity") out = -std::numeric_limits<float>::infinity();
        else return false;
        return true;
    }
    return false;
}

bool IntFromJson(const Json& json, int& out) {
    if (json.is_number_integer()) {
        // Read in 64 bits before the range check, so 3000000000 is refused instead of wrapping to
        // a negative int. A number written as 1.0 is refused as well, because JSON integers and
        // floats are told apart.
        const auto wide = json.get<std::int64_t>();
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(wide);
        return true;
    }
    return false;
}

// Fills `entries` from the file's text; answers what was wrong, empty when all was well.
std::string ParseFile(const std::string& text, std::map<std::string, Value, std::less<>>& entries) {
    // With exceptions turned off, a syntax error gives a discarded value, which is tested next.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) return "the file is not valid JSON";
    if (!root.is_object()) return "the file does not hold a JSON object";
    std::string problems;
    auto note = [&problems](const std::string& problem) {
        if (!problems.empty()) problems += "; ";
        problems += problem;
    };
    // One bad section or key does not end the reading: the problem is noted and the rest is still
    // loaded, so a damaged file gives up as little as possible.
    for (auto& [section, items] : root.items()) {
        if (section != "ints" && section != "floats" && section != "strings") {
            note(fmt::format("unknown section \"{}\"", section));
            continue;
        }
        if (!items.is_object()) {
            note(fmt::format("section \"{}\" is not an object", section));
            continue;
        }
        for (auto& [key, json] : items.items()) {
            // The value met first stays. The library keeps object keys sorted, so a key with
            // readable values in both "floats" and "ints" keeps its float.
            if (entries.count(key)) {
                note(fmt::format("key \"{}\" appears in more than one section", key));
                continue;
            }
            bool ok = false;
            if (section == "ints") {
                int v = 0;
                if ((ok = IntFromJson(json, v))) entries[key] = v;
            } else if (section == "floats") {
                float v = 0;
                if ((ok = FloatFromJson(json, v))) entries[key] = v;
            } else if (json.is_string()) {
                ok = true;
                entries[key] = json.get<std::string>();
            }
            if (!ok) note(fmt::format("key \"{}\" in \"{}\" holds {}", key, section, json.dump()));
        }
    }
    return problems;
}

// The caller must hold the lock. Whatever was in memory is dropped, so unsaved changes have to be
// written before this call.
void LoadFrom(PrefsState& state, const std::string& folder) {
    state.entries.clear();
    state.dirty = false;
    state.keepAside = false;
    state.folder = folder;
    // Set before the file is touched, so a missing or unreadable file is not tried again on each
    // access.
    state.loaded = true;
    if (folder.empty()) return;  // no folder yet: memory only until one is set
    const fs::path path = fs::path(folder) / kFileName;
    std::error_code error;
    if (!fs::exists(path, error)) return;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    std::string problem;
    if (!in || in.bad()) problem = fmt::format("cannot read it ({})", std::strerror(errno));
    else problem = ParseFile(text.str(), state.entries);
    if (problem.empty()) return;
    // The entries may now hold only part of the file, so this flag makes the next save move the
    // file away before writing.
    state.keepAside = true;
    Debug::LogError(fmt::format("PlayerPrefs: {}: {}; the readable values are kept and the file will be set aside as "
                                "{}{}N before the next save",
                                path.string(), problem, kFileName, DamagedFiles::kSuffix));
}

// The caller must hold the lock, as the mutex is not recursive. With no changes and no file to set
// aside, the disk is not touched.
void SaveLocked(PrefsState& state) {
    if (!state.dirty && !state.keepAside) return;
    if (state.folder.empty()) {
        Debug::LogError("PlayerPrefs.Save: no persistent data folder is set; the preferences are kept in memory only");
        return;
    }
    const fs::path folder(state.folder);
    const fs::path path = folder / kFileName;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        Debug::LogError(fmt::format("PlayerPrefs.Save: cannot create {}: {}", folder.string(), error.message()));
        return;
    }
    if (state.keepAside && fs::exists(path, error)) {
        if (const FileResult aside = DamagedFiles::SetAside(path); !aside) {
            // Writing now would replace the only copy of the unreadable file.
            Debug::LogError(fmt::format("PlayerPrefs.Save: {}; nothing was written", aside.error));
            return;
        }
    }
    state.keepAside = false;

    // The sections are created up front, so each appears in the file even when it has no entries.
    Json root = {{"ints", Json::object()}, {"floats", Json::object()}, {"strings", Json::object()}};
    for (const auto& [key, value] : state.entries) {
        // The type held by the variant picks the section, and since the map holds a key once, it
        // lands in one section only.
        if (auto* i = std::get_if<int>(&value)) root["ints"][key] = *i;
        else if (auto* f = std::get_if<float>(&value)) root["floats"][key] = FloatToJson(*f);
        else root["strings"][key] = std::get<std::string>(value);
    }
    std::string text;
    try {
        // dump is strict by default and throws type_error on invalid UTF-8, which leads to the
        // more lenient second attempt.
        text = root.dump(2) + "\n";
    } catch (const Json::type_error&) {
        // JSON holds UTF-8 only; say so rather than change the text unnoticed.
        Debug::LogWarning("PlayerPrefs.Save: a text value is not valid UTF-8; its invalid bytes are saved as U+FFFD");
        text = root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    }
    if (const FileResult written = WriteFileDurably(path, text); !written) {
        Debug::LogError(fmt::format("PlayerPrefs.Save: {}", written.error));
        return;
    }
    // Reached only after a successful write. An earlier return leaves dirty as it was, so a later
    // Save to the same folder tries unsaved changes again.
    state.dirty = false;
}

// Locks the store and makes sure it holds the current folder's preferences.
// Unsaved changes of a previous folder are written there first.
std::unique_lock<std::mutex> Open(PrefsState& state) {
    std::unique_lock guard(state.lock);
    const std::string& folder = Application::persistentDataPath();
    if (!state.loaded || state.folder != folder) {
        // Has to come before LoadFrom, which replaces both the folder and the entries. When the
        // path moves from A to B, state.folder still names A here, so A's changes go to A.
        if (state.loaded) SaveLocked(state);
        LoadFrom(state, folder);
    }
    return guard;
}

template <typename T>
T Read(std::string_view key, T fallback) {
    auto& state = State();
    auto guard = Open(state);
    auto it = state.entries.find(key);
    if (it == state.entries.end()) return fallback;
    // No conversion between types: a key stored as the int 1 gives GetFloat its default, not 1.0.
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return fallback;
}

template <typename T>
void Write(std::string_view key, T value) {
    auto& state = State();
    auto guard = Open(state);
    auto it = state.entries.find(key);
    if (it == state.entries.end()) {
        state.entries.emplace(std::string(key), Value(std::move(value)));
        state.dirty = true;
        return;
    }
    // Writing an equal value of the same type returns without setting dirty, so it causes no later
    // disk write. A value of another type finds no match here and replaces the old one: SetFloat
    // over an int turns the entry into a float.
    if (const T* old = std::get_if<T>(&it->second)) {
        if constexpr (std::is_same_v<T, float>) {
            // Compare bits, so NaN over NaN is no change and -0 over 0 is one.
            if (std::memcmp(old, &value, sizeof(float)) == 0) return;
        } else {
            if (*old == value) return;
        }
    }
    it->second = std::move(value);
    state.dirty = true;
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Read<int>(key, defaultValue); }
void PlayerPrefs::SetInt(std::string_view key, int value) { Write<int>(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Read<float>(key, defaultValue); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Write<float>(key, value); }
// The default is copied into a std::string, so the result never points into the caller's buffer or
// the store.
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Read<std::string>(key, std::string(defaultValue));
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Write<std::string>(key, std::string(value)); }

// True for a value of any type, so a getter of another type can still answer its default.
bool PlayerPrefs::HasKey(std::string_view key) {
    auto& state = State();
    auto guard = Open(state);
    return state.entries.find(key) != state.entries.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& state = State();
    auto guard = Open(state);
    auto it = state.entries.find(key);
    // Deleting an absent key is no change and must not mark the store dirty.
    if (it == state.entries.end()) return;
    state.entries.erase(it);
    state.dirty = true;
}

// Empties memory only; the file keeps its old values until the next save.
void PlayerPrefs::DeleteAll() {
    auto& state = State();
    auto guard = Open(state);
    if (state.entries.empty()) return;
    state.entries.clear();
    state.dirty = true;
}

void PlayerPrefs::Save() {
    auto& state = State();
    // Open may already have saved a previous folder's changes and loaded the current one, in which
    // case SaveLocked finds nothing to write unless the loaded file was damaged.
    auto guard = Open(state);
    SaveLocked(state);
}

// Takes the lock directly, because Open could read or write a file. Unsaved changes are dropped,
// and with loaded cleared the next access reads from disk again.
void PlayerPrefs::ResetForTests() {
    auto& state = State();
    std::lock_guard guard(state.lock);
    state.entries.clear();
    state.loaded = false;
    state.folder.clear();
    state.dirty = false;
    state.keepAside = false;
}

}  // namespace engine
