#pragma once
// The device preference store: int, float and text values by key, kept in one
// JSON file ("prefs.json") in the persistent data folder. Loaded on first use,
// reloaded when the folder changes, written atomically by Save.
//
// Set only changes memory; Save writes the file when something changed (so it
// is cheap to call often), and the frame driver calls it at quit. Each key
// holds one type: reading it as another type answers the default.
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    [[nodiscard]] static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    [[nodiscard]] static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    [[nodiscard]] static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);

    [[nodiscard]] static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the file durably (see DurableFile.h) when there are unsaved
    // changes. A file that could not be read is first set aside as
    // "prefs.json.damaged.N" (see DamagedFiles.h), so it is never overwritten.
    static void Save();

    // Forgets everything in memory without saving; the next use loads afresh.
    static void ResetForTests();
};

}  // namespace engine
