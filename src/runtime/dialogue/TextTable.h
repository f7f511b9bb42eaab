#pragma once
// A text table: texts by key and language code, read from JSON
//   {"defaultLanguage": "en", "texts": [{"key": "Hello", "en": "Hello", "zh": "你好"}, ...]}
// (content/README.md, section "Conversation databases"). A look-up answers
// the text of the current language (Localization), else the text of the
// default language, else the key itself, so an untranslated key still shows.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "runtime/engine/ScriptableObject.h"

namespace dialogue {

class TextTable : public engine::ScriptableObject {
public:
    TextTable() = default;

    // Empty (error logged, naming the file) when the text is no text table.
    static std::shared_ptr<TextTable> FromJson(std::string_view text, const std::string& file);
    // Reads parsed JSON into this table; false (logged, the table unchanged) when it is no text table.
    bool Assign(const nlohmann::json& tree, const std::string& file);
    // A table shipped as a data asset holds its JSON here until it is read.
    void SetSourceTree(const nlohmann::json& tree);

    void SetText(std::string key, std::string language, std::string text);
    [[nodiscard]] bool HasKey(std::string_view key) const;
    // The text for the key in one language; empty when it has none.
    [[nodiscard]] std::optional<std::string> GetText(std::string_view key, std::string_view language) const;
    // The text in the current language with the fallbacks above.
    [[nodiscard]] std::string GetLocalizedText(std::string_view key) const;

    std::string defaultLanguage = "en";

protected:
    void Awake() override;

private:
    std::map<std::string, std::map<std::string, std::string>, std::less<>> texts_;
    std::shared_ptr<nlohmann::json> source_;
};

// The text table the layer looks texts up in (set by the game), or null.
[[nodiscard]] std::shared_ptr<const TextTable> CurrentTextTable();
void SetCurrentTextTable(std::shared_ptr<const TextTable> table);
// The localized text of a key in the current text table; the key itself without one.
[[nodiscard]] std::string GetLocalizedText(std::string_view key);

}  // namespace dialogue
