// An installed launcher runs from wherever it was installed, on what was installed with it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/ProgramRun.h"
#include "support/SourceTree.h"

namespace fs = std::filesystem;

namespace {

using testing_support::RunShell;

// Installs the build into a temporary prefix, moves it, then runs the launcher under different
// environments and checks its exit code, output and the files it leaves.
TEST(InstalledLauncher, FindsItsContentBesideItselfAndKeepsDataInTheUsersDataFolder) {
    std::string pattern = (fs::temp_directory_path() / "pellorin-install-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const fs::path root = pattern;
    const fs::path prefix = root / "prefix";
    const auto [installed, installLog] =
        RunShell("cmake --install '" + testing_support::TestBinaryDir() + "' --prefix '" + prefix.string() + "'");
    ASSERT_EQ(installed, 0) << installLog;
    EXPECT_TRUE(fs::is_directory(prefix / "share/pellorin/content/scenes"));
    EXPECT_TRUE(fs::is_directory(prefix / "share/pellorin/server"));
    EXPECT_TRUE(fs::is_directory(prefix / "share/pellorin/streaming-assets"));

    // Moved after installing, as a package or a copied folder would be.
    const fs::path moved = root / "elsewhere";
    fs::rename(prefix, moved);
    struct Case {
        std::string environment;
        fs::path data;
    };
    // In the first case both variables are set and XDG_DATA_HOME wins, so prefs.json is expected
    // in root/xdg/pellorin. In the second it is empty, which must count as unset, so the path
    // falls back to .local/share under HOME.
    const Case cases[] = {
        {"XDG_DATA_HOME='" + (root / "xdg").string() + "' HOME='" + (root / "home").string() + "'", root / "xdg/pellorin"},
        {"XDG_DATA_HOME= HOME='" + (root / "home").string() + "'", root / "home/.local/share/pellorin"},
    };
    for (const auto& c : cases) {
        // Starting from / means content cannot be found by way of the working directory, only from
        // the binary's own place.
        const auto [code, output] = RunShell("cd / && env " + c.environment + " '" + (moved / "bin/pellorin").string() +
                                          "' --fast --frames 30 --seed 3");
        EXPECT_EQ(code, 0) << c.environment << "\n" << output;
        EXPECT_NE(output.find("Use streaming assets. Garden, " + (moved / "share/pellorin/streaming-assets").string()),
                  std::string::npos)
            << output;
        EXPECT_TRUE(fs::exists(c.data / "prefs.json")) << c.environment << "\n" << output;
    }
    EXPECT_FALSE(fs::exists(moved / "bin/player-data")) << "nothing is written beside the binary";
    // With neither variable there is no place for the data, and the launcher must exit with 2 and
    // name the option.
    const auto [noHome, noHomeOutput] = RunShell("env -u XDG_DATA_HOME -u HOME '" + (moved / "bin/pellorin").string() + "' --frames 1");
    EXPECT_EQ(noHome, 2) << noHomeOutput;
    EXPECT_NE(noHomeOutput.find("give the data folder with --data"), std::string::npos) << noHomeOutput;
    // The error code overload keeps a failed cleanup from throwing.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

}  // namespace
