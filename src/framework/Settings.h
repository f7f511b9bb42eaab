#pragma once
// The three configuration records: the line settings downloaded from the line
// server at start-up, and the local and storage settings shipped as data
// assets in the resources folder ("LocalSettings", "StorageSettings").
//
// All three read JSON objects by field name: a field missing from the object
// keeps its default, and so does a field given as null; a field of the wrong
// type (or an integer out of range) keeps its default and is reported as an
// error line that names the field. A text that is no JSON object is answered
// as a failure, not logged, so the caller can treat it as a failed attempt.
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Pellorin {

// A record read from JSON, or why the text could not be read at all.
template <typename T>
struct SettingsRead {
    std::optional<T> value;
    std::string error;                     // set when value is empty
    std::vector<std::string> fieldErrors;  // the error lines also written to the log

    explicit operator bool() const { return value.has_value(); }
};

struct LineSettings {
    std::string version = "1.0.0";  // newest app version text
    std::int32_t versionCode = 100;  // newest app version number
    std::int32_t language = 1;
    std::string abUrl;
    std::string resUrl;       // base address of the resource server for all modules
    std::string shareUrl;     // web page of the update dialog's second button
    std::string downloadUrl;  // app package address for the in-app update
    // Non-zero: in-game log console; 1: also the information logs of start-up and updates.
    std::int32_t log = 0;
    std::int32_t launchModuleID = 0;
    std::string launchModuleName;
    std::int32_t enableNppa = 0;  // non-zero: ask the platform's anti-addiction check before loading

    [[nodiscard]] static SettingsRead<LineSettings> FromJson(std::string_view text);
    [[nodiscard]] static SettingsRead<LineSettings> FromJsonObject(const nlohmann::json& object);
    [[nodiscard]] nlohmann::ordered_json ToJsonObject() const;
    [[nodiscard]] std::string ToJson() const;
    friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

struct LocalSettings {
    std::string version = "1.0.0";  // the installed app's version text
    std::int32_t versionCode = 100;  // the installed app's version number
    std::string line;      // release line code; its first four characters matter
    std::string lineUrl;   // address of the line server
    std::string lineFile;  // name of the line-settings file on that server
    std::string umengKey;  // application key of the analytics service

    [[nodiscard]] static SettingsRead<LocalSettings> FromJson(std::string_view text);
    [[nodiscard]] static SettingsRead<LocalSettings> FromJsonObject(const nlohmann::json& object);
    // "LocalSettings" of the resources folder: the data asset, or else a plain
    // JSON text of that name. Null with `error` set when neither reads.
    [[nodiscard]] static std::shared_ptr<const LocalSettings> LoadFromResources(std::string* error = nullptr);
    [[nodiscard]] nlohmann::ordered_json ToJsonObject() const;
    [[nodiscard]] std::string ToJson() const;
    friend bool operator==(const LocalSettings&, const LocalSettings&) = default;
};

struct StorageSettings {
    // The key of the encrypted storage. Error lines never show its value.
    std::string secretKey;

    [[nodiscard]] static SettingsRead<StorageSettings> FromJson(std::string_view text);
    [[nodiscard]] static SettingsRead<StorageSettings> FromJsonObject(const nlohmann::json& object);
    [[nodiscard]] nlohmann::ordered_json ToJsonObject() const;
    [[nodiscard]] std::string ToJson() const;
    friend bool operator==(const StorageSettings&, const StorageSettings&) = default;
};

// Registers the settings data-asset types ("Pellorin.LocalSettings",
// "Pellorin.StorageSettings") unless they are; reading "LocalSettings" does it
// first, so any part of the game that reads the settings can load the asset.
void RegisterSettingsTypes();

}  // namespace Pellorin
