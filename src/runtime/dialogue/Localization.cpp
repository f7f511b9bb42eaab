/*
 * Answers which language code is in force and converts between system-language numbers, names and
 * codes. One process-wide optional holds an explicit choice; while it is unset, each query asks
 * the engine again, so a change of system language shows without any reset. Numbers become names
 * by table position and names become codes by a search of the same table.
 */
#include "runtime/dialogue/Localization.h"

#include <iterator>
#include <optional>

#include "runtime/engine/Application.h"

namespace dialogue {

namespace {

struct Language {
    const char* name;
    const char* code;
};
// Indexed by the system-language number.
const Language kLanguages[] = {
    {"Afrikaans", "af"},  {"Arabic", "ar"},      {"Basque", "eu"},      {"Belarusian", "be"},
    {"Bulgarian", "bg"},  {"Catalan", "ca"},     {"Chinese", "zh"},     {"Czech", "cs"},
    {"Danish", "da"},     {"Dutch", "nl"},       {"English", "en"},     {"Estonian", "et"},
    {"Faroese", "fo"},    {"Finnish", "fi"},     {"French", "fr"},      {"German", "de"},
    {"Greek", "el"},      {"Hebrew", "he"},      {"Hungarian", "hu"},   {"Icelandic", "is"},
    {"Indonesian", "id"}, {"Italian", "it"},     {"Japanese", "ja"},    {"Korean", "ko"},
    {"Latvian", "lv"},    {"Lithuanian", "lt"},  {"Norwegian", "no"},   {"Polish", "pl"},
    {"Portuguese", "pt"}, {"Romanian", "ro"},    {"Russian", "ru"},     {"SerboCroatian", "sh"},
    {"Slovak", "sk"},     {"Slovenian", "sl"},   {"Spanish", "es"},     {"Swedish", "sv"},
    {"Thai", "th"},       {"Turkish", "tr"},     {"Ukrainian", "uk"},   {"Vietnamese", "vi"},
    {"ChineseSimplified", "zh"}, {"ChineseTraditional", "zh-TW"}, {"Unknown", ""},
};

// Empty while the language follows the engine's system language.
std::optional<std::string>& Chosen() {
    // The optional keeps "nothing chosen" apart from a chosen code that happens to be empty.
    static std::optional<std::string> chosen;
    return chosen;
}

}  // namespace

std::string Localization::language() {
    if (Chosen()) return *Chosen();
    return LanguageCode(engine::Application::systemLanguage());
}

void Localization::SetLanguage(std::string code) { Chosen() = std::move(code); }

// Goes from number to name to code, so 15 gives "German" and then "de". The result counts as an
// explicit choice and stays until UseSystemLanguage.
void Localization::SetLanguage(int systemLanguage) { SetLanguage(LanguageCode(SystemLanguageName(systemLanguage))); }

void Localization::UseSystemLanguage() { Chosen().reset(); }

std::string Localization::LanguageCode(std::string_view systemLanguageName) {
    // Names must match exactly, including letter case. Different names may share a code: "Chinese"
    // and "ChineseSimplified" both give "zh".
    for (const Language& language : kLanguages)
        if (systemLanguageName == language.name) return language.code;
    return "";
}

std::string Localization::SystemLanguageName(int number) {
    // The bounds check guards the table access; 43 entries make 0 to 42 valid, so -1 and 43 both
    // answer "Unknown".
    if (number < 0 || number >= static_cast<int>(std::size(kLanguages))) return "Unknown";
    return kLanguages[number].name;
}

void Localization::ResetForTests() { Chosen().reset(); }

}  // namespace dialogue
