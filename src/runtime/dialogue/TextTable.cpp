/*
 * Builds tables of translated texts from JSON and looks them up by key and language. Content
 * arrives either through FromJson at once, or through SetSourceTree and a later Awake; both go
 * through Assign, which accepts a tree as a whole or leaves the table as it was. The free
 * functions at the end serve one process-wide current table.
 */
#include "runtime/dialogue/TextTable.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "runtime/dialogue/Localization.h"
#include "runtime/engine/Debug.h"

namespace dialogue {

namespace {
// Null until SetCurrentTextTable is called with a table.
std::shared_ptr<const TextTable>& Current() {
    static std::shared_ptr<const TextTable> table;
    return table;
}
}  // namespace

std::shared_ptr<TextTable> TextTable::FromJson(std::string_view text, const std::string& file) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& problem) {
        engine::Debug::LogError(fmt::format("[ERROR] text table {}: not valid JSON ({})", file, problem.what()));
        return nullptr;
    }
    auto table = engine::ScriptableObject::CreateInstance<TextTable>();
    table->SetName(file);
    // Assign has already logged the reason, so the caller just gets null.
    if (!table->Assign(root, file)) return nullptr;
    return table;
}

bool TextTable::Assign(const nlohmann::json& root, const std::string& file) {
    auto fail = [&](const std::string& why) {
        engine::Debug::LogError(fmt::format("[ERROR] text table {}: {}", file, why));
        return false;
    };
    if (!root.is_object()) return fail("the table must be a JSON object");
    std::string language = "en";
    // Rows are collected in locals and moved into the members after the last check, so an error in
    // a late row does not leave a half-filled table.
    std::map<std::string, std::map<std::string, std::string>, std::less<>> texts;
    if (auto it = root.find("defaultLanguage"); it != root.end()) {
        if (!it->is_string()) return fail("\"defaultLanguage\" must be a text");
        language = it->get<std::string>();
    }
    // A table without "texts" is accepted and has no rows.
    if (auto rows = root.find("texts"); rows != root.end()) {
        if (!rows->is_array()) return fail("\"texts\" must be an array");
        for (const auto& row : *rows) {
            // The order matters: reading a missing key from a const JSON object with [] is
            // undefined, so contains has to come first.
            if (!row.is_object() || !row.contains("key") || !row["key"].is_string())
                return fail("every row of \"texts\" needs a \"key\" text");
            const std::string key = row["key"].get<std::string>();
            for (auto it = row.begin(); it != row.end(); ++it) {
                if (it.key() == "key") continue;
                if (!it->is_string())
                    return fail(fmt::format("key \"{}\": the text for \"{}\" must be a text", key, it.key()));
                // {"key":"Gate","en":"Gate","de":"Tor"} stores two texts under Gate. Rows that
                // repeat a key are merged, and the later text wins for the same language. A row
                // with nothing but its key adds no entry.
                texts[key][it.key()] = it->get<std::string>();
            }
        }
    }
    defaultLanguage = std::move(language);
    texts_ = std::move(texts);
    return true;
}

void TextTable::SetSourceTree(const nlohmann::json& tree) { source_ = std::make_shared<nlohmann::json>(tree); }

void TextTable::Awake() {
    // Without a source tree, texts set by other means are kept.
    if (!source_) return;
    Assign(*source_, name().empty() ? std::string("data asset") : name());
    // The tree is dropped even when Assign failed, so it is tried once.
    source_.reset();
}

void TextTable::SetText(std::string key, std::string language, std::string text) {
    texts_[std::move(key)][std::move(language)] = std::move(text);
}

bool TextTable::HasKey(std::string_view key) const { return texts_.find(key) != texts_.end(); }

std::optional<std::string> TextTable::GetText(std::string_view key, std::string_view language) const {
    auto row = texts_.find(key);
    if (row == texts_.end()) return std::nullopt;
    // The inner map compares plain strings, so unlike the key the language has to be copied for
    // the lookup.
    auto text = row->second.find(std::string(language));
    // An empty text counts as missing, which lets GetLocalizedText fall back.
    if (text == row->second.end() || text->second.empty()) return std::nullopt;
    return text->second;
}

std::string TextTable::GetLocalizedText(std::string_view key) const {
    // With language "fr", default "en" and a row holding just "en":"Gate", the first lookup fails
    // and the second gives "Gate". An unknown key comes back as its own text.
    if (auto text = GetText(key, Localization::language())) return *text;
    if (auto text = GetText(key, defaultLanguage)) return *text;
    return std::string(key);
}

// The returned pointer keeps its table alive even after another becomes current.
std::shared_ptr<const TextTable> CurrentTextTable() { return Current(); }
void SetCurrentTextTable(std::shared_ptr<const TextTable> table) { Current() = std::move(table); }

std::string GetLocalizedText(std::string_view key) {
    const auto& table = Current();
    return table ? table->GetLocalizedText(key) : std::string(key);
}

}  // namespace dialogue
