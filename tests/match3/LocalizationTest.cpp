/*
 * Checks how `id: text` language files are read and how texts are looked up by id.
 * ParseLocalization turns the text of one file into a table and logs a warning for each line it
 * has to skip. LocalizationManager keeps the table and the language as static state, filled by
 * LoadLanguage or by the first GetText, and LocalizeText puts a text on its label. Because that
 * state is shared, the manager tests reset it before and after each run and read from a temporary
 * folder.
 */
#include <gtest/gtest.h>
#include "support/SourceTree.h"

#include <filesystem>
#include <fstream>

#include "match3/DebugSettings.h"
#include "match3/Localization.h"
#include "match3/LocalizationManager.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/ui/Label.h"
#include "support/EngineTest.h"

namespace {

namespace fs = std::filesystem;
using Corvela::LocalizationManager;
using Corvela::LocalizationTable;
using Corvela::ParseLocalization;

TEST(LocalizationParser, ReadsIdsAndTextsByTheLineRule) {
    // The id is what stands before the first colon and the text runs to the second, so "13: Time:
    // left" gives 13 and "Time". The whole id must be a number: "x1", "3x" and an empty id are all
    // skipped, hence 3 warnings. Blank lines and an empty text are no faults and warn of nothing.
    struct Case {
        const char* name;
        const char* text;
        LocalizationTable expected;
        int warnings;
    } cases[] = {
        {"plain line", "12: Hello", {{12, "Hello"}}, 0},
        {"text ends at a second colon", "13: Time: left", {{13, "Time"}}, 0},
        {"white space and carriage returns trimmed", "  7 :  Moves  \r\n\n\n8:Time\r\n", {{7, "Moves"}, {8, "Time"}}, 0},
        {"empty text kept as empty", "5:", {{5, ""}}, 0},
        {"negative id", "-3: minus", {{-3, "minus"}}, 0},
        {"blank and white-space lines dropped", "\n   \n1: a\n\t\n", {{1, "a"}}, 0},
        {"no colon skipped, rest read", "1: a\nno colon here\n2: b", {{1, "a"}, {2, "b"}}, 1},
        {"id not a number skipped", "x1: a\n2: b\n3x: c\n: d", {{2, "b"}}, 3},
        {"repeated id keeps the first", "4: first\n4: second", {{4, "first"}}, 1},
        {"UTF-8 texts", "0: 条生命，剩余", {{0, "条生命，剩余"}}, 0},
    };
    for (const auto& c : cases) {
        // A log for each case, so the count holds the warnings of that text alone.
        testing_support::CapturedLog log;
        EXPECT_EQ(ParseLocalization(c.text, "Localization/Test"), c.expected) << c.name;
        EXPECT_EQ(static_cast<int>(log.Warnings().size()), c.warnings) << c.name;
    }
}

TEST(LocalizationParser, WarningNamesTheFileAndLine) {
    testing_support::CapturedLog log;
    (void)ParseLocalization("1: a\n\nbroken", "Localization/English");
    ASSERT_EQ(log.Warnings().size(), 1u);
    // The blank second line counts too, so the number matches what an editor shows for the file.
    EXPECT_EQ(log.Warnings()[0], "localisation Localization/English line 3: no \":\" in \"broken\", line skipped");
}

class LocalizationManagerTest : public testing_support::EngineTest {
protected:
    LocalizationManagerTest() {
        fs::create_directories(tempDir() / "resources" / "Localization");
        // The folder has to exist before a test writes into it, and the path has to be set before
        // the first lookup loads a table.
        engine::Application::SetResourcesPath((tempDir() / "resources").string());
        LocalizationManager::Reset();
    }
    ~LocalizationManagerTest() override { LocalizationManager::Reset(); }

    void Write(const std::string& language, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test loads it.
        std::ofstream(tempDir() / "resources" / "Localization" / (language + ".txt")) << text;
    }
};

TEST_F(LocalizationManagerTest, TextsByIdWithTheCallersFallback) {
    // Id 77 is in the table with an empty text, id 99 is not in it; a lookup treats both alike.
    Write("English", "41: Moves\n77:\n");
    LocalizationManager::LoadLanguage("English");
    EXPECT_EQ(LocalizationManager::GetText(41, "fallback"), "Moves");
    EXPECT_EQ(LocalizationManager::GetText(77, "fallback"), "fallback") << "empty text gives the fallback";
    EXPECT_EQ(LocalizationManager::GetText(99, "fallback"), "fallback") << "missing id gives the fallback";
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(LocalizationManagerTest, MissingLanguageReadsTheFallbackLanguage) {
    // Only the Chinese file exists, so a text for French shows which language stands in.
    Write("Chinese", "41: 步数");
    LocalizationManager::LoadLanguage("French");
    EXPECT_EQ(LocalizationManager::GetText(41, "x"), "步数");
}

TEST_F(LocalizationManagerTest, NoFileLogsAndAnswersTheEmptyText) {
    LocalizationManager::LoadLanguage("French");
    // With no table at all the answer is empty and the caller's "Moves" is not used, unlike a
    // missing id in a loaded table. The single error below names the language asked for, and the
    // lookup adds none.
    EXPECT_EQ(LocalizationManager::GetText(41, "Moves"), "");
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"French language file not exist"});
}

TEST_F(LocalizationManagerTest, MalformedLinesAreSkippedAndTheRestOfTheFileRead) {
    Write("English", "41: Moves\nno colon\nx7: bad id\n77: Time\n41: again\n88: Life\n");
    LocalizationManager::LoadLanguage("English");
    EXPECT_EQ(LocalizationManager::GetText(41, ""), "Moves");
    EXPECT_EQ(LocalizationManager::GetText(77, ""), "Time");
    EXPECT_EQ(LocalizationManager::GetText(88, ""), "Life");
    // One each for the line without a colon, the id "x7" and the second 41, whose first text
    // stays.
    EXPECT_EQ(log.Warnings().size(), 3u);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(LocalizationManagerTest, FirstTextLoadsTheSystemLanguage) {
    Write("English", "1: one");
    Write("German", "1: eins");
    engine::Application::SetSystemLanguage("German");
    // Nothing was loaded before this call, so the lookup itself picks the language. The English
    // file is there to show that the system language decides.
    EXPECT_EQ(LocalizationManager::GetText(1, ""), "eins");
    EXPECT_EQ(LocalizationManager::language(), "German");
}

TEST_F(LocalizationManagerTest, ComponentLoadsOnceAndLabelsTakeTheirTexts) {
    Write("English", "41: Moves");
    auto first = engine::GameObject::Create("LocalizationManager");
    auto* manager = first->AddComponent<LocalizationManager>().get();
    EXPECT_EQ(LocalizationManager::THIS, manager);
    auto second = engine::GameObject::Create("LocalizationManager");
    second->AddComponent<LocalizationManager>();
    // The second manager is gone only after a frame has run.
    RunFrames(1);
    EXPECT_TRUE(second->destroyed()) << "a second manager removes itself";
    EXPECT_EQ(LocalizationManager::THIS, manager);

    auto labelObject = engine::GameObject::Create("Word");
    // Inactive while the label gets its own text and the id is set, because the text is replaced
    // on activation, without waiting for a frame.
    labelObject->SetActive(false);
    auto label = labelObject->AddComponent<ui::Label>();
    label->SetText("Limit");
    auto localize = labelObject->AddComponent<Corvela::LocalizeText>();
    localize->instanceID = 41;
    labelObject->SetActive(true);
    EXPECT_EQ(label->text(), "Moves");
    // The text from before the replacement is kept, so it can still be read.
    EXPECT_EQ(localize->originalText(), "Limit");
}

TEST_F(LocalizationManagerTest, ShippedFilesReadWithoutWarnings) {
    // Replaces the temporary folder set by the fixture with the real content.
    engine::Application::SetResourcesPath((fs::path(testing_support::ContentDir()) / "resources").string());
    for (const std::string language : {"English", "Chinese"}) {
        LocalizationManager::LoadLanguage(language);
        for (const int id : {0, 41, 47, 77, 86, 87, 88})
            EXPECT_FALSE(LocalizationManager::GetText(id, "").empty()) << language << " " << id;
        // Both files must hold the same number of texts, so a new id goes into each of them and
        // this number changes too.
        EXPECT_EQ(LocalizationManager::table().size(), 19u) << language;
    }
    // Chinese was loaded last in the loop, and its table is still the current one.
    EXPECT_EQ(LocalizationManager::GetText(41, ""), "步数");
    EXPECT_TRUE(log.Warnings().empty());
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
