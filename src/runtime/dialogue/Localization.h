#pragma once
// The language of conversations and text tables, as a language code ("en",
// "zh", "zh-TW", ...; empty means the texts as written). It starts as the
// code of the engine's system language (engine::Application::systemLanguage)
// and can be set by code or by a system-language number (the numbering of
// SystemLanguageName below).
#include <string>
#include <string_view>

namespace dialogue {

class Localization {
public:
    // The current language code.
    [[nodiscard]] static std::string language();
    static void SetLanguage(std::string code);
    // Sets the language from a system-language number (SystemLanguageName).
    static void SetLanguage(int systemLanguage);
    // Back to following the engine's system language.
    static void UseSystemLanguage();

    // The code for a system-language name ("English" -> "en", "ChineseTraditional" -> "zh-TW"); "" for unknown names.
    [[nodiscard]] static std::string LanguageCode(std::string_view systemLanguageName);
    // System-language numbers: 0 Afrikaans, 1 Arabic, 2 Basque, 3 Belarusian, 4 Bulgarian, 5 Catalan,
    // 6 Chinese, 7 Czech, 8 Danish, 9 Dutch, 10 English, 11 Estonian, 12 Faroese, 13 Finnish, 14 French,
    // 15 German, 16 Greek, 17 Hebrew, 18 Hungarian, 19 Icelandic, 20 Indonesian, 21 Italian, 22 Japanese,
    // 23 Korean, 24 Latvian, 25 Lithuanian, 26 Norwegian, 27 Polish, 28 Portuguese, 29 Romanian,
    // 30 Russian, 31 SerboCroatian, 32 Slovak, 33 Slovenian, 34 Spanish, 35 Swedish, 36 Thai, 37 Turkish,
    // 38 Ukrainian, 39 Vietnamese, 40 ChineseSimplified, 41 ChineseTraditional, 42 Unknown.
    [[nodiscard]] static std::string SystemLanguageName(int number);

    static void ResetForTests();
};

}  // namespace dialogue
