// The road from the garden to a match-3 level and back, on the packed sample
// content with the real Lua host and the garden's scripts: the scripts open a
// level, the level scene starts it, the level's outcome (decided here by the
// test, as the level flow would store it) leaves through the complete or
// failed menu, reaches the scripts as "ExitLuaModule" and is kept in their
// storage, and the launch scene comes back.
#include <sys/wait.h>
#include "support/SourceTree.h"

#include <array>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "LaunchRoad.h"
#include "match3/AnimationEventManager.h"
#include "match3/InitScript.h"
#include "match3/LevelManager.h"
#include "match3/MenuReference.h"
#include "match3/presentation/MusicBase.h"
#include "resources/AudioManager.h"
#include "resources/LuaHelper.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/engine/PlayerPrefs.h"

using namespace launch_road;

namespace {

class Match3Road : public LaunchRoadTest {
protected:
    void Ready() {
        StartRun(FileLineServer(LineSettingsText(FileUrl(server))));
        ASSERT_TRUE(RunUntil([] { return AppReady(); })) << Dump();
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "Garden");
    }
    // Asks the scripts for the level, as the launcher's --play-level does, and waits for it to start.
    void PlayLevel(int level) {
        auto facade = Facade();
        ASSERT_TRUE(facade && facade->HasCommand("Garden.PlayLevel"));
        facade->SendNotification("Garden.PlayLevel", level);
        ASSERT_TRUE(RunUntil([] {
            return engine::SceneManager::GetActiveScene().name() == "Match3Game" && Corvela::InitScript::Instance &&
                   Corvela::LevelManager::THIS;
        }, 600)) << Dump();
        RunFrames(2);
    }
    // Leaves through a menu panel and waits for the launch scene.
    void Leave(const std::string& panel, bool next) {
        auto* menus = Corvela::MenuReference::THIS;
        ASSERT_TRUE(menus);
        auto object = menus->Panel(panel);
        ASSERT_TRUE(object);
        object->SetActive(true);
        RunFrames(2);
        auto controller = object->GetComponent<Corvela::AnimationEventManager>();
        ASSERT_TRUE(controller);
        if (next) controller->Next();
        else controller->CloseMenu();
        ASSERT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name() == "Launch"; }, 600)) << Dump();
    }
    [[nodiscard]] nlohmann::json Storage() const {
        return nlohmann::json::parse(ReadFile(dataDir / "garden_storage.json"), nullptr, false);
    }
    [[nodiscard]] std::string Dump() const {
        std::string text;
        for (const auto& line : log.Lines()) text += line.message + "\n";
        return text;
    }
};

TEST_F(Match3Road, AWonLevelAndALostOneReachTheScriptsStorage) {
    Ready();
    PlayLevel(2);
    using engine::PlayerPrefs;
    EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 2);
    // Prepared: the board is built and the camera moves to it.
    EXPECT_TRUE(Corvela::LevelManager::THIS->levelLoaded);
    EXPECT_TRUE(RunUntil([] { return Corvela::LevelManager::GetGameStatus() == Corvela::GameState::WaitForPopup; }, 60));
    EXPECT_EQ(Corvela::InitScript::Instance->lifes, 5);
    EXPECT_TRUE(Logged("[Garden] playing match-3 level 2"));

    // The win, as the level flow stores it.
    PlayerPrefs::SetInt("OpenLevel", 3);
    PlayerPrefs::SetInt("WinFlag", 1);
    Corvela::InitScript::Instance->AddStar(1);
    Leave("MenuComplete", /*next=*/true);
    nlohmann::json stored = Storage();
    ASSERT_TRUE(stored.is_object()) << ReadFile(dataDir / "garden_storage.json");
    EXPECT_EQ(stored.value("Match3.PlayingLevel", 0), 2);
    EXPECT_EQ(stored.value("Match3.WinFlag", -1), 1);
    EXPECT_EQ(stored.value("Match3.NextLevel", -1), 1);
    EXPECT_EQ(stored.value("Match3.Level", 0), 3);
    EXPECT_EQ(stored.value("Asset.13", 0), 1);
    EXPECT_TRUE(Logged("[Garden] match-3 level 2 won"));

    // Back on the launch scene the scripts still run; the next level is played and lost.
    RunFrames(30);
    PlayLevel(3);
    for (const char* key : {"WinFlag", "NextLevel", "G7Z19N3RF5OTW2UD"}) EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 0) << key;
    Leave("MenuFailed", /*next=*/false);
    stored = Storage();
    EXPECT_EQ(stored.value("Match3.PlayingLevel", 0), 3);
    EXPECT_EQ(stored.value("Match3.WinFlag", -1), 0);
    EXPECT_EQ(stored.value("Match3.NextLevel", -1), 0);
    EXPECT_EQ(stored.value("Match3.Level", 0), 3) << "a lost level does not move the garden on";
    EXPECT_EQ(stored.value("Asset.13", 0), 1);
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << Dump();
}

// Mended: the garden's music went on under a level. It stops for the level,
// whose own music plays, and the garden's plays again once the garden is back.
TEST_F(Match3Road, TheLevelPlaysItsOwnMusicInsteadOfTheGardens) {
    Ready();
    auto garden = Kestrune::LuaHelper::GetAudioManager("Garden");
    ASSERT_TRUE(garden);
    auto gardenMusicPlays = [&] {
        return garden->GetMusicID() != -1 && garden->GetState(garden->GetMusicID()) == Kestrune::AudioManager::kStatePlaying;
    };
    ASSERT_TRUE(RunUntil(gardenMusicPlays, 120));
    PlayLevel(2);
    EXPECT_FALSE(gardenMusicPlays());
    ASSERT_TRUE(RunUntil([] {
        auto* music = Corvela::MusicBase::Instance;
        return music && music->audioSource() && music->audioSource()->isPlaying();
    }, 600)) << "the level music never started";
    EXPECT_FALSE(gardenMusicPlays());
    Leave("MenuFailed", /*next=*/false);
    EXPECT_TRUE(RunUntil(gardenMusicPlays, 600));
}

TEST_F(Match3Road, APlayLevelRequestWithoutALevelNumberIsRefused) {
    Ready();
    Facade()->SendNotification("Garden.PlayLevel", std::string("three"));
    RunFrames(60);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Garden");
    EXPECT_TRUE(log.HasContaining("Garden.PlayLevel needs a level number of 1 or more, got three"));
}

// The launcher's --play-level, run as a person would: the garden asks for the level once it is ready.
std::pair<int, std::string> RunLauncher(const std::string& arguments) {
    const std::string command = std::string(testing_support::TestBinaryDir()) + "/pellorin " + arguments + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, output};
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(Match3RoadLauncher, PlayLevelOpensTheLevelOnceTheGardenIsReady) {
    std::string folder = (fs::temp_directory_path() / "pellorin-playlevel-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(folder.data()));
    // Real time, so the Lua host's worker is done long before the frames run out.
    const auto [code, output] = RunLauncher("--data " + folder + " --frames 150 --play-level 2");
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("[Garden] playing match-3 level 2"), std::string::npos) << output;
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    std::error_code ignored;
    fs::remove_all(folder, ignored);

    for (const char* bad : {"--play-level 0", "--play-level two", "--play-level"}) {
        const auto [badCode, badOutput] = RunLauncher(bad);
        EXPECT_EQ(badCode, 2) << bad;
        EXPECT_NE(badOutput.find("--play-level needs a"), std::string::npos) << bad << "\n" << badOutput;
    }
}

TEST(Match3RoadLauncher, AutoplayPlaysTheLevelToItsResultAndReturnsItToTheScripts) {
    std::string folder = (fs::temp_directory_path() / "pellorin-autoplay-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(folder.data()));
    const auto [code, output] = RunLauncher("--data " + folder + " --fast --frames 9000 --seed 7 --play-level 1 --autoplay");
    EXPECT_EQ(code, 0) << output;
    // The level was decided by its own moves, and the outcome reached the garden's storage.
    EXPECT_TRUE(output.find("win  score") != std::string::npos || output.find("lose  score") != std::string::npos) << output;
    EXPECT_NE(output.find("[Garden] match-3 level 1 "), std::string::npos) << output;
    // (The banner ad the level asks for reports that no ad is available: not a fault.)
    EXPECT_EQ(output.find("[ERROR]"), std::string::npos) << output;
    std::ifstream stored(fs::path(folder) / "garden_storage.json");
    const nlohmann::json storage = nlohmann::json::parse(stored, nullptr, false);
    ASSERT_TRUE(storage.is_object()) << output;
    EXPECT_EQ(storage.value("Match3.PlayingLevel", 0), 1);
    EXPECT_TRUE(storage.contains("Match3.WinFlag"));
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// With --fast the work handed to other threads (the Lua start-up, the module's
// installation) is waited for as it is handed off, so a seed repeats the whole
// road to the board.
TEST(Match3RoadLauncher, AFastAutoplayWithASeedRepeatsAcrossLaunches) {
    std::string lines[2];
    for (auto& line : lines) {
        std::string folder = (fs::temp_directory_path() / "pellorin-repeat-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(folder.data()));
        const auto [code, output] = RunLauncher("--data " + folder + " --fast --frames 9000 --seed 7 --play-level 3 --autoplay");
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        EXPECT_EQ(code, 0) << output;
        const auto start = output.find("[Autoplay] level 3 ");
        ASSERT_NE(start, std::string::npos) << output;
        line = output.substr(start, output.find('\n', start) - start);
    }
    EXPECT_EQ(lines[0], lines[1]);
}

}  // namespace
