#include "framework/Settings.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "runtime/assets/Resources.h"
#include "runtime/assets/TextAsset.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Debug.h"

namespace Pellorin {

namespace {

std::string_view KindOf(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::string: return "a text";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "null";
    }
}

// Reads the fields of one record from a JSON object, collecting an error line
// for each field that is present with a value it cannot take.
class FieldReader {
public:
    FieldReader(const nlohmann::json& object, std::string_view record, std::vector<std::string>& errors)
        : object_(object), record_(record), errors_(errors) {}

    void Text(const char* field, std::string& target, bool secret = false) {
        const nlohmann::json* value = Find(field);
        if (!value) return;
        if (value->is_string()) {
            target = value->get<std::string>();
            return;
        }
        Reject(field, *value, "a text", secret ? std::string("its default") : Quote(target), secret);
    }

    void Int32(const char* field, std::int32_t& target) {
        const nlohmann::json* value = Find(field);
        if (!value) return;
        if (auto number = AsInt32(*value)) {
            target = *number;
            return;
        }
        Reject(field, *value, "a 32-bit integer", std::to_string(target));
    }

private:
    const nlohmann::json* Find(const char* field) const {
        auto it = object_.find(field);
        if (it == object_.end() || it->is_null()) return nullptr;
        return &*it;
    }

    static std::optional<std::int32_t> AsInt32(const nlohmann::json& value) {
        constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
        constexpr auto highest = std::numeric_limits<std::int32_t>::max();
        if (value.is_number_unsigned()) {
            auto n = value.get<std::uint64_t>();
            if (n <= static_cast<std::uint64_t>(highest)) return static_cast<std::int32_t>(n);
        } else if (value.is_number_integer()) {
            auto n = value.get<std::int64_t>();
            if (n >= lowest && n <= highest) return static_cast<std::int32_t>(n);
        } else if (value.is_number_float()) {
            // Writers that print every number with a fraction: 100.0 is 100.
            double d = value.get<double>();
            if (std::isfinite(d) && d == std::floor(d) && d >= lowest && d <= highest)
                return static_cast<std::int32_t>(d);
        }
        return std::nullopt;
    }

    static std::string Quote(const std::string& text) { return "\"" + text + "\""; }

    void Reject(const char* field, const nlohmann::json& value, std::string_view expected, const std::string& kept,
                bool secret = false) {
        // A secret field's value stays out of the log, whatever its type.
        std::string shown = secret ? std::string("hidden") : value.dump();
        if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
        std::string line = fmt::format("[ERROR] {}: field \"{}\" holds {} ({}), expected {}; keeping {}.", record_,
                                       field, KindOf(value), shown, expected, kept);
        engine::Debug::LogError(line);
        errors_.push_back(std::move(line));
    }

    const nlohmann::json& object_;
    std::string_view record_;
    std::vector<std::string>& errors_;
};

template <typename T, typename Fill>
SettingsRead<T> ReadObject(const nlohmann::json& object, std::string_view record, Fill fill) {
    SettingsRead<T> result;
    if (!object.is_object()) {
        result.error = fmt::format("{}: the JSON text holds {}, expected an object", record, KindOf(object));
        return result;
    }
    T settings;
    FieldReader reader(object, record, result.fieldErrors);
    fill(reader, settings);
    result.value = std::move(settings);
    return result;
}

template <typename T>
SettingsRead<T> ReadText(std::string_view text, std::string_view record) {
    nlohmann::json object;
    try {
        object = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& error) {
        SettingsRead<T> result;
        result.error = fmt::format("{}: the text is not valid JSON ({})", record, error.what());
        return result;
    }
    return T::FromJsonObject(object);
}

}  // namespace

SettingsRead<LineSettings> LineSettings::FromJson(std::string_view text) {
    return ReadText<LineSettings>(text, "LineSettings");
}

SettingsRead<LineSettings> LineSettings::FromJsonObject(const nlohmann::json& object) {
    return ReadObject<LineSettings>(object, "LineSettings", [](FieldReader& r, LineSettings& s) {
        r.Text("version", s.version);
        r.Int32("versionCode", s.versionCode);
        r.Int32("language", s.language);
        r.Text("abUrl", s.abUrl);
        r.Text("resUrl", s.resUrl);
        r.Text("shareUrl", s.shareUrl);
        r.Text("downloadUrl", s.downloadUrl);
        r.Int32("log", s.log);
        r.Int32("launchModuleID", s.launchModuleID);
        r.Text("launchModuleName", s.launchModuleName);
        r.Int32("enableNppa", s.enableNppa);
    });
}

nlohmann::ordered_json LineSettings::ToJsonObject() const {
    return {{"version", version},          {"versionCode", versionCode}, {"language", language},
            {"abUrl", abUrl},              {"resUrl", resUrl},           {"shareUrl", shareUrl},
            {"downloadUrl", downloadUrl},  {"log", log},                 {"launchModuleID", launchModuleID},
            {"launchModuleName", launchModuleName}, {"enableNppa", enableNppa}};
}

std::string LineSettings::ToJson() const { return ToJsonObject().dump(2); }

SettingsRead<LocalSettings> LocalSettings::FromJson(std::string_view text) {
    return ReadText<LocalSettings>(text, "LocalSettings");
}

SettingsRead<LocalSettings> LocalSettings::FromJsonObject(const nlohmann::json& object) {
    return ReadObject<LocalSettings>(object, "LocalSettings", [](FieldReader& r, LocalSettings& s) {
        r.Text("version", s.version);
        r.Int32("versionCode", s.versionCode);
        r.Text("line", s.line);
        r.Text("lineUrl", s.lineUrl);
        r.Text("lineFile", s.lineFile);
        r.Text("umengKey", s.umengKey);
    });
}

nlohmann::ordered_json LocalSettings::ToJsonObject() const {
    return {{"version", version}, {"versionCode", versionCode}, {"line", line},
            {"lineUrl", lineUrl}, {"lineFile", lineFile},       {"umengKey", umengKey}};
}

std::string LocalSettings::ToJson() const { return ToJsonObject().dump(2); }

SettingsRead<StorageSettings> StorageSettings::FromJson(std::string_view text) {
    return ReadText<StorageSettings>(text, "StorageSettings");
}

SettingsRead<StorageSettings> StorageSettings::FromJsonObject(const nlohmann::json& object) {
    return ReadObject<StorageSettings>(object, "StorageSettings", [](FieldReader& r, StorageSettings& s) {
        r.Text("secretKey", s.secretKey, /*secret=*/true);
    });
}

nlohmann::ordered_json StorageSettings::ToJsonObject() const { return {{"secretKey", secretKey}}; }

std::string StorageSettings::ToJson() const { return ToJsonObject().dump(2); }

void RegisterSettingsTypes() {
    if (engine::ComponentRegistry::Find("Pellorin.LocalSettings")) return;
    engine::ComponentRegistry::Register<LocalSettings>("Pellorin.LocalSettings")
        .Field("version", &LocalSettings::version)
        .Field("versionCode", &LocalSettings::versionCode)
        .Field("line", &LocalSettings::line)
        .Field("lineUrl", &LocalSettings::lineUrl)
        .Field("lineFile", &LocalSettings::lineFile)
        .Field("umengKey", &LocalSettings::umengKey);
    engine::ComponentRegistry::Register<StorageSettings>("Pellorin.StorageSettings")
        .Field("secretKey", &StorageSettings::secretKey);
}

std::shared_ptr<const LocalSettings> LocalSettings::LoadFromResources(std::string* error) {
    RegisterSettingsTypes();
    if (auto asset = engine::Resources::Load<LocalSettings>("LocalSettings")) return asset;
    auto text = engine::Resources::LoadText("LocalSettings");
    if (!text) {
        if (error) *error = "no LocalSettings in the resources folder";
        return nullptr;
    }
    auto read = FromJson(text->text());
    if (!read) {
        if (error) *error = read.error;
        return nullptr;
    }
    return std::make_shared<const LocalSettings>(std::move(*read.value));
}

}  // namespace Pellorin
