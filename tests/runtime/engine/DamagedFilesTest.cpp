// The rule for unreadable files: moved beside themselves with their bytes as
// they were, numbered, the newest few kept.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/engine/DamagedFiles.h"
#include "support/TempFolderTest.h"

namespace fs = std::filesystem;
using engine::DamagedFiles;

namespace {

class DamagedFilesTest : public testing_support::TempFolderTest {
protected:
    // The order is that of CopiesOf, newest first, and the tests compare it as such.
    [[nodiscard]] std::vector<std::string> Contents(const fs::path& path) const {
        std::vector<std::string> out;
        for (const auto& copy : DamagedFiles::CopiesOf(path)) out.push_back(Read(copy));
        return out;
    }
};

}  // namespace

TEST_F(DamagedFilesTest, TwoDamagesKeepTwoCopiesWithTheirBytes) {
    const fs::path file = root_ / "prefs.json";
    // The length is given because the text holds zero bytes: without it the string would end at
    // the first one, after three bytes instead of six.
    const std::string first("\xFF\xFE{\0\"\0", 6);  // UTF-16 bytes stay bytes
    Plant(file, first);
    fs::path copy;
    ASSERT_TRUE(DamagedFiles::SetAside(file, &copy));
    EXPECT_EQ(copy, root_ / "prefs.json.damaged.1");
    // The name must be free again, since the next damaged file is planted under it.
    EXPECT_FALSE(fs::exists(file));

    Plant(file, "{ second damage");
    ASSERT_TRUE(DamagedFiles::SetAside(file, &copy));
    EXPECT_EQ(copy, root_ / "prefs.json.damaged.2");
    EXPECT_EQ(Contents(file), (std::vector<std::string>{"{ second damage", first}));
}

TEST_F(DamagedFilesTest, OnlyTheNewestFewAreKeptAndOtherFilesAreLeftAlone) {
    const fs::path file = root_ / "save";
    // Near misses of the pattern: no number, a word in place of the number, nothing after the dot,
    // and a numbered copy of another file. None may be counted or deleted.
    const std::vector<std::string> bystanders = {"save.corrupt", "save.damaged.old", "save.damaged.", "other.damaged.9"};
    for (const auto& name : bystanders) Plant(root_ / name, name);
    for (int i = 1; i <= 5; ++i) {
        Plant(file, "damage " + std::to_string(i));
        ASSERT_TRUE(DamagedFiles::SetAside(file));
    }
    // The list below is written for a limit of three: of damages 1 to 5, the first two are gone.
    ASSERT_EQ(DamagedFiles::kCopiesKept, 3u);
    EXPECT_EQ(Contents(file), (std::vector<std::string>{"damage 5", "damage 4", "damage 3"}));
    // Numbers go on rising after old copies are dropped, so the fifth damage is 5 and not a reused
    // 1.
    EXPECT_EQ(DamagedFiles::CopiesOf(file).front(), root_ / "save.damaged.5");
    for (const auto& name : bystanders) EXPECT_EQ(Read(root_ / name), name) << name;
}

TEST_F(DamagedFilesTest, NumbersGoOnPastGapsAndTenIsNewerThanNine) {
    const fs::path file = root_ / "save";
    // A lone 9 with no 1 to 8: the next number is the highest plus one, not the first free one.
    Plant(root_ / "save.damaged.9", "nine");
    Plant(file, "ten");
    fs::path copy;
    ASSERT_TRUE(DamagedFiles::SetAside(file, &copy));
    EXPECT_EQ(copy, root_ / "save.damaged.10");
    // Ordered by number, as comparing names as text would rank 9 above 10.
    EXPECT_EQ(Contents(file), (std::vector<std::string>{"ten", "nine"}));
}

TEST_F(DamagedFilesTest, AMissingFileIsAFailureThatCreatesNothing) {
    const engine::FileResult result = DamagedFiles::SetAside(root_ / "absent");
    EXPECT_EQ(result.code, ENOENT);
    EXPECT_NE(result.error.find((root_ / "absent").string()), std::string::npos) << result.error;
    // The folder stays empty, so no empty copy was made for the file that was not there.
    EXPECT_TRUE(fs::is_empty(root_));
}
