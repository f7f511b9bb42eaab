// Kestrune.Utility's level queries and settings line from Lua, on the
// fixture resources of tests/fixtures/utility_levels.
#include <filesystem>
#include "support/SourceTree.h"
#include <fstream>
#include <string>

#include "framework/GameRegistration.h"
#include "match3/LevelData.h"
#include "match3/LocalizationManager.h"
#include "resources/UtilityTestHost.h"
#include "runtime/assets/Resources.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

class UtilityLevels : public utility_test::UtilityTest {
protected:
    UtilityLevels() {
        Pellorin::RegisterGame();
        fs::copy(fs::path(testing_support::ContentDir()) / "../tests/fixtures/utility_levels/resources", Resources(),
                 fs::copy_options::recursive);
        engine::Application::SetResourcesPath(Resources().string());
        engine::Resources::UnloadUnusedAssets();
        Corvela::LocalizationManager::Reset();
        Run(R"lua(
            U = Kestrune.Utility
            function keep(answer) got = answer end
        )lua");
    }
    ~UtilityLevels() override {
        engine::Resources::UnloadUnusedAssets();
        Corvela::LocalizationManager::Reset();
    }
    fs::path Resources() const { return tempDir() / "resources"; }
};

TEST_F(UtilityLevels, LevelTargetSummarisesTheGoalsOfTheOpenLevel) {
    // No "OpenLevel" stored: level 1.
    Run("U.GameGetLevelTarget(keep)");
    EXPECT_EQ(Eval<std::string>("return type(got)"), "table");
    // Star goal dropped beside the others, ordered by count, the icon escaped.
    EXPECT_EQ(Eval<std::string>("return got.sprites"), R"([FromLevel:stone:7,Manually:"cake ""big"", red":12])");
    // The description comes from the language table (its default text when the table has none).
    EXPECT_EQ(Eval<std::string>("return got.descrip"), "Collect every cake");
    EXPECT_EQ(Eval<int>("return got.difficulty"), 2);
    ASSERT_TRUE(Corvela::LevelData::THIS);
    EXPECT_EQ(Corvela::LevelData::THIS->levelNum, 1);
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << log.Errors().front();
}

TEST_F(UtilityLevels, LevelsPastTheEndOrMissingAnswerAnEmptyText) {
    EXPECT_EQ(Eval<int>("return U.GameGetTotalLevels()"), 2);
    engine::PlayerPrefs::SetInt("OpenLevel", 3);
    Run("got = nil U.GameGetLevelTarget(keep)");
    EXPECT_EQ(Eval<std::string>("return type(got) .. ':' .. got"), "string:");
    EXPECT_FALSE(log.HasErrorsOrExceptions());

    // Level 2 is within the total but has no record: the loader says why, the script gets the same empty text.
    engine::PlayerPrefs::SetInt("OpenLevel", 2);
    Run("got = nil U.GameGetLevelTarget(keep)");
    EXPECT_EQ(Eval<std::string>("return type(got) .. ':' .. got"), "string:");
    EXPECT_FALSE(log.Errors().empty());

    // Without a callback nothing is answered and nothing fails.
    engine::PlayerPrefs::SetInt("OpenLevel", 1);
    Run("U.GameGetLevelTarget(nil)");
}

TEST_F(UtilityLevels, TotalLevelsIsZeroWithoutTheRewardAsset) {
    fs::remove(Resources() / "Scriptable/WinReward.asset.json");
    engine::Resources::UnloadUnusedAssets();
    EXPECT_EQ(Eval<int>("return U.GameGetTotalLevels()"), 0);
    Run("U.GameGetLevelTarget(keep)");
    EXPECT_EQ(Eval<std::string>("return got"), "");
}

TEST_F(UtilityLevels, SettingsLineIsItsFirstFourCharactersOrWhatThereIs) {
    EXPECT_EQ(Eval<std::string>("return U.GetSettingsLine()"), "tap1");
    struct Case {
        const char* file;  // the resource file's content, or null for none
        const char* line;
    } cases[] = {
        {R"({"$type": "Pellorin.LocalSettings", "line": "ab"})", "ab"},
        {R"({"$type": "Pellorin.LocalSettings"})", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        fs::remove(Resources() / "LocalSettings.asset.json");
        if (c.file) std::ofstream(Resources() / "LocalSettings.asset.json") << c.file;
        engine::Resources::UnloadUnusedAssets();
        EXPECT_EQ(Eval<std::string>("return U.GetSettingsLine()"), c.line) << (c.file ? c.file : "no file");
    }
}

TEST(UtilityFormatField, EscapesLineBreaksAndQuotesFieldsWithCommasOrQuotes) {
    struct Case {
        std::optional<std::string> in;
        std::string out;
    } cases[] = {
        {std::nullopt, ""},
        {"", ""},
        {"plain", "plain"},
        {"two\nlines\r", "two\\nlines\\r"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"x, \"y\"\nz", "\"x, \"\"y\"\"\\nz\""},
    };
    for (const Case& c : cases) EXPECT_EQ(Kestrune::Utility::FormatField(c.in), c.out) << c.in.value_or("(null)");
}

}  // namespace
