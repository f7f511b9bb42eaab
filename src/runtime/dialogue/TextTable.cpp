#include "runtime/dialogue/TextTable.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "runtime/dialogue/Localization.h"
#include "runtime/engine/Debug.h"

namespace dialogue {

namespace {
std::shared_ptr<const TextTable>& Current() {
    static std::shared_ptr<const TextTable> table;
    return table;
}
}  // namespace

std::shared_ptr<TextTable> TextTable::FromJson(std::string_view text, const std::string& file) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<TextTable> {
        engine::Debug::LogError(fmt::format("[ERROR] text table {}: {}", file, why));
        return nullptr;
    };
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& problem) {
        return fail(std::string("not valid JSON (") + problem.what() + ")");
    }
    if (!root.is_object()) return fail("the table must be a JSON object");
    auto table = engine::ScriptableObject::CreateInstance<TextTable>();
    table->SetName(file);
    if (auto it = root.find("defaultLanguage"); it != root.end()) {
        if (!it->is_string()) return fail("\"defaultLanguage\" must be a text");
        table->defaultLanguage = it->get<std::string>();
    }
    auto texts = root.find("texts");
    if (texts == root.end()) return table;
    if (!texts->is_array()) return fail("\"texts\" must be an array");
    for (const auto& row : *texts) {
        if (!row.is_object() || !row.contains("key") || !row["key"].is_string())
            return fail("every row of \"texts\" needs a \"key\" text");
        const std::string key = row["key"].get<std::string>();
        for (auto it = row.begin(); it != row.end(); ++it) {
            if (it.key() == "key") continue;
            if (!it->is_string()) return fail(fmt::format("key \"{}\": the text for \"{}\" must be a text", key, it.key()));
            table->SetText(key, it.key(), it->get<std::string>());
        }
    }
    return table;
}

void TextTable::SetText(std::string key, std::string language, std::string text) {
    texts_[std::move(key)][std::move(language)] = std::move(text);
}

bool TextTable::HasKey(std::string_view key) const { return texts_.find(key) != texts_.end(); }

std::optional<std::string> TextTable::GetText(std::string_view key, std::string_view language) const {
    auto row = texts_.find(key);
    if (row == texts_.end()) return std::nullopt;
    auto text = row->second.find(std::string(language));
    if (text == row->second.end() || text->second.empty()) return std::nullopt;
    return text->second;
}

std::string TextTable::GetLocalizedText(std::string_view key) const {
    if (auto text = GetText(key, Localization::language())) return *text;
    if (auto text = GetText(key, defaultLanguage)) return *text;
    return std::string(key);
}

std::shared_ptr<const TextTable> CurrentTextTable() { return Current(); }
void SetCurrentTextTable(std::shared_ptr<const TextTable> table) { Current() = std::move(table); }

std::string GetLocalizedText(std::string_view key) {
    const auto& table = Current();
    return table ? table->GetLocalizedText(key) : std::string(key);
}

}  // namespace dialogue
