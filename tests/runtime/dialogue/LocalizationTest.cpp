// The current language, text tables with their fallbacks, localized fields and bark durations.
#include <gtest/gtest.h>

#include "runtime/dialogue/BarkDuration.h"
#include "runtime/dialogue/DialogueLua.h"
#include "runtime/dialogue/Localization.h"
#include "runtime/dialogue/TextTable.h"
#include "runtime/engine/Application.h"
#include "support/CapturedLog.h"

namespace {

using dialogue::Localization;
using dialogue::TextTable;

// The language is static state. The first two checks need it to follow the system; a chosen
// language then outlasts the change to German, until UseSystemLanguage drops the choice and "de"
// appears.
TEST(DialogueLocalization, FollowsTheSystemLanguageUntilOneIsChosen) {
    engine::Application::SetSystemLanguage("ChineseSimplified");
    EXPECT_EQ(Localization::language(), "zh");
    engine::Application::SetSystemLanguage("English");
    EXPECT_EQ(Localization::language(), "en");
    // One overload takes a number, the other the language code itself.
    Localization::SetLanguage(41);
    EXPECT_EQ(Localization::language(), "zh-TW");
    Localization::SetLanguage(std::string("fr"));
    engine::Application::SetSystemLanguage("German");
    EXPECT_EQ(Localization::language(), "fr");
    Localization::UseSystemLanguage();
    EXPECT_EQ(Localization::language(), "de");
    EXPECT_EQ(Localization::SystemLanguageName(10), "English");
    EXPECT_EQ(Localization::SystemLanguageName(99), "Unknown");
}

// The row zh/bye shows that an empty translation counts as missing, so the default "en" answers
// with "Bye". French has no texts at all and also ends at "en"; a key absent from the table comes
// back unchanged.
TEST(TextTable, LooksUpTheCurrentLanguageThenTheDefaultThenTheKey) {
    auto table = TextTable::FromJson(R"({"defaultLanguage": "en", "texts": [
        {"key": "hello", "en": "Hello", "zh": "你好"},
        {"key": "bye", "en": "Bye", "zh": ""}]})",
                                     "Texts.json");
    // The table is dereferenced below, so a failed parse has to end the test here.
    ASSERT_TRUE(table);
    struct Case {
        const char* language;
        const char* key;
        const char* expected;
    } cases[] = {
        {"zh", "hello", "你好"}, {"zh", "bye", "Bye"}, {"fr", "hello", "Hello"}, {"en", "missing", "missing"},
    };
    for (const Case& c : cases) {
        Localization::SetLanguage(std::string(c.language));
        EXPECT_EQ(table->GetLocalizedText(c.key), c.expected) << c.language << " " << c.key;
    }
    // The free function reads a shared current table, so this check has to come before
    // SetCurrentTextTable.
    EXPECT_EQ(dialogue::GetLocalizedText("hello"), "hello") << "without a current table the key answers";
    dialogue::SetCurrentTextTable(table);
    Localization::SetLanguage(std::string("zh"));
    EXPECT_EQ(dialogue::GetLocalizedText("hello"), "你好");
}

// Each refusal logs exactly one error: a root that is no object, an entry without a key, and a
// text that is a number. The size is asserted first because the third message is then read by
// index.
TEST(TextTable, RefusesMalformedTablesNamingTheFile) {
    testing_support::CapturedLog log;
    EXPECT_FALSE(TextTable::FromJson("[1]", "A.json"));
    EXPECT_FALSE(TextTable::FromJson(R"({"texts": [{"en": "no key"}]})", "B.json"));
    EXPECT_FALSE(TextTable::FromJson(R"({"texts": [{"key": "k", "en": 3}]})", "C.json"));
    ASSERT_EQ(log.Errors().size(), 3u);
    EXPECT_EQ(log.Errors()[2], "[ERROR] text table C.json: key \"k\": the text for \"en\" must be a text");
}

// A localized value lives in a field of its own, with the language code as suffix. Writing
// "Description_zh" leaves "Description" alone, which is why switching to English, where nothing
// localized was written, still finds the plain text.
TEST(DialogueLocalization, LocalizedFieldsFallBackToThePlainField) {
    auto& lua = dialogue::DialogueLua::Instance();
    lua.SetTableField("Actor", "Jorun", "Description", lua::Value("A gardener"));
    Localization::SetLanguage(std::string("zh"));
    EXPECT_EQ(dialogue::DialogueLua::LocalizedFieldName("Description"), "Description_zh");
    EXPECT_EQ(*lua.GetLocalizedTableField("Actor", "Jorun", "Description").AsString(), "A gardener");
    lua.SetLocalizedTableField("Actor", "Jorun", "Description", lua::Value("园丁"));
    EXPECT_EQ(*lua.GetLocalizedTableField("Actor", "Jorun", "Description").AsString(), "园丁");
    EXPECT_EQ(*lua.GetTableField("Actor", "Jorun", "Description_zh").AsString(), "园丁");
    Localization::SetLanguage(std::string("en"));
    EXPECT_EQ(*lua.GetLocalizedTableField("Actor", "Jorun", "Description").AsString(), "A gardener");
}

// The rate is 12 characters a second: 60 make 5 s, while the 11 of "Hello there" would make 0.92 s
// and are raised to 2 s. The 36 letters in tags last 3 s; counting the 11 characters of markup
// would give about 3.9 s. The Chinese row shows that characters count, not UTF-8 bytes, which
// would triple its time.
TEST(BarkDuration, CharactersAtAFixedRateWithAMinimum) {
    struct Case {
        std::string text;
        float seconds;
    } cases[] = {
        {"", 2.0f},
        {"Hello there", 2.0f},
        {std::string(60, 'a'), 5.0f},
        {"[em1]" + std::string(36, 'b') + "[/em1]", 3.0f},  // markup does not count
        {"你好你好你好你好你好你好你好你好你好你好你好你好你好你好你好你好你好你好你好你好你好你好你好你好你好你好你好你好你好你好", 5.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(dialogue::GetBarkDuration(c.text), c.seconds) << c.text;
}

}  // namespace
