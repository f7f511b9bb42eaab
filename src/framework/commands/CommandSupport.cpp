#include "framework/commands/CommandSupport.h"

#include <cctype>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "resources/LuaHelper.h"
#include "resources/LuaManager.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"

namespace Pellorin {
namespace {

template <typename T>
std::optional<T> StoredRecord(const char* key) {
    if (auto shared = Blackboard::Get<std::shared_ptr<T>>(key)) return *shared;
    const std::any value = Blackboard::Get(key);
    if (const T* record = std::any_cast<T>(&value)) return *record;
    return std::nullopt;
}

FlatValue FromLua(const lua::LuaTable& table, const char* key) {
    switch (table.TypeOf(key)) {
        case lua::Type::None:
        case lua::Type::Nil:
            return {};
        case lua::Type::Boolean:
            return table.Get<bool>(key).value_or(false);
        case lua::Type::Number:
            return table.Get<double>(key).value_or(0.0);
        case lua::Type::String:
            return table.Get<std::string>(key).value_or(std::string());
        default:
            return true;  // a table, function or object: given, but neither number nor text
    }
}

}  // namespace

std::shared_ptr<mvc::Facade> AppFacade() { return Blackboard::Get<std::shared_ptr<mvc::Facade>>(BBKeys::AppFacade); }

std::optional<LineSettings> StoredLineSettings() { return StoredRecord<LineSettings>(BBKeys::LineSettings); }
std::optional<LocalSettings> StoredLocalSettings() { return StoredRecord<LocalSettings>(BBKeys::LocalSettings); }

bool StartUpInfoLogsEnabled() {
    if (engine::Application::isEditor()) return true;
    auto line = StoredLineSettings();
    return line && line->log == 1;
}

void LogBodyTypeError(std::string_view commandName) {
    engine::Debug::LogError("[ERROR] " + std::string(commandName) + " notification.Body type is error!");
}

bool IsModuleName(std::string_view name) {
    if (name.empty()) return false;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    }
    return true;
}

std::optional<FlatTable> BodyAsFlatTable(const std::any& body, std::initializer_list<const char*> keys) {
    if (const auto* flat = std::any_cast<FlatTable>(&body)) return *flat;
    const auto* table = std::any_cast<lua::LuaTable>(&body);
    if (!table || !table->IsValid()) return std::nullopt;
    FlatTable out;
    for (const char* key : keys) out.Set(key, FromLua(*table, key));
    return out;
}

namespace {
template <typename... T>
std::optional<double> AnyNumber(const std::any& body) {
    std::optional<double> out;
    auto take = [&out](const auto* value) {
        if (!out && value) out = static_cast<double>(*value);
    };
    (take(std::any_cast<T>(&body)), ...);
    return out;
}
}  // namespace

std::optional<double> BodyAsNumber(const std::any& body) {
    return AnyNumber<double, float, int, long, long long, unsigned, unsigned long, unsigned long long, short,
                     unsigned short, signed char, unsigned char>(body);
}

std::optional<std::string> BodyAsText(const std::any& body) {
    if (const auto* text = std::any_cast<std::string>(&body)) return *text;
    if (const auto* view = std::any_cast<std::string_view>(&body)) return std::string(*view);
    if (const auto* chars = std::any_cast<const char*>(&body))
        return *chars ? std::optional<std::string>(*chars) : std::nullopt;
    return std::nullopt;
}

lua::LuaTable MakeScriptTable(const FlatTable& table) {
    auto lua = Kestrune::LuaHelper::managers() ? Kestrune::LuaHelper::GetLuaManager() : nullptr;
    if (!lua) return {};
    lua::LuaTable made = lua->CreateLuaTable();
    if (!made.IsValid() || made.RefId() <= 0) return {};
    for (const auto& [key, value] : table) {
        if (const bool* flag = value.AsBool())
            made.Set(key, *flag);
        else if (const double* number = value.AsNumber())
            made.Set(key, *number);
        else if (const std::string* text = value.AsText())
            made.Set(key, *text);
    }
    return made;
}

}  // namespace Pellorin
