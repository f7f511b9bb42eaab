// The road from the garden to a match-3 level and back, on the packed sample
// content with the real Lua host and the garden's scripts: the scripts open a
// level, the level scene starts it, the level's outcome (decided here by the
// test, as the level flow would store it) leaves through the complete or
// failed menu, reaches the scripts as "ExitLuaModule" and is kept in their
// storage, and the launch scene comes back.
#include "support/ProgramRun.h"
#include "support/SourceTree.h"

#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "LaunchRoad.h"
#include "match3/AI.h"
#include "match3/AnimationEventManager.h"
#include "match3/BoostIcon.h"
#include "match3/FieldBoard.h"
#include "match3/InitScript.h"
#include "match3/Item.h"
#include "match3/LevelData.h"
#include "match3/LevelManager.h"
#include "match3/MenuReference.h"
#include "match3/Square.h"
#include "match3/presentation/MusicBase.h"
#include "resources/AudioManager.h"
#include "resources/LuaHelper.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/input/Input.h"
#include "runtime/input/InputScript.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/UIInput.h"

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
    // A colour digit per square of the current board ("." for none).
    [[nodiscard]] static std::string Board() {
        std::string board;
        if (auto* level = Corvela::LevelManager::THIS; level && level->field())
            for (Corvela::Square* square : level->field()->squaresArray) {
                auto* piece = square ? square->GetItem() : nullptr;
                board += piece && piece->color() >= 0 && piece->color() < 10 ? static_cast<char>('0' + piece->color()) : '.';
            }
        return board;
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

// The result panels' buttons are left by a tap where they are seen on the
// screen (the scene gives them no touch area and no handler of their own).
TEST_F(Match3Road, AResultPanelButtonTappedOnTheScreenLeavesTheLevel) {
    Ready();
    const struct {
        const char* panel;
        const char* button;
    } cases[] = {{"MenuComplete", "Image/Close"}, {"MenuComplete", "Image/Next"}, {"MenuFailed", "Image/Close"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + " " + c.button);
        PlayLevel(2);
        auto panel = Corvela::MenuReference::THIS ? Corvela::MenuReference::THIS->Panel(c.panel) : nullptr;
        ASSERT_TRUE(panel);
        panel->SetActive(true);
        RunFrames(2);
        engine::Transform* button = panel->transform()->Find(c.button);
        ASSERT_TRUE(button);
        EXPECT_TRUE(ui::UIInput::TapObject(*button->gameObject()));
        ASSERT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name() == "Launch"; }, 600)) << Dump();
        RunFrames(30);
    }
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << Dump();
}

// A finger on the screen: the hint search names a swap that matches, and an
// input script's press, drag and release reach the board through the input
// layer at the points where the game camera shows those pieces.
TEST_F(Match3Road, ASwapDraggedWithThePointerChangesTheBoardAndSpendsAMove) {
    Ready();
    PlayLevel(1);
    using Corvela::GameState;
    using Corvela::LevelManager;
    ASSERT_TRUE(RunUntil([] { return LevelManager::GetGameStatus() == GameState::Playing; }, 1200)) << Dump();
    RunFrames(10);
    LevelManager* level = LevelManager::THIS;
    ASSERT_TRUE(level && level->levelData && Corvela::AI::THIS);
    ASSERT_TRUE(Corvela::AI::THIS->FindPossibleMove());
    Corvela::Scripts::Items::Item* piece = Corvela::AI::THIS->TipItem();
    ASSERT_TRUE(piece);
    const engine::Vector3 way = Corvela::AI::THIS->vDirection;
    auto camera = Corvela::InitScript::GetGameCamera();
    ASSERT_TRUE(camera);
    const engine::Vector3 at = piece->transform()->position();
    const engine::Vector3 from = camera->WorldToScreenPoint(at);
    const engine::Vector3 to = camera->WorldToScreenPoint(at + way * level->squareWidth);
    const int movesBefore = level->levelData->limit;
    const int moveIdBefore = level->moveID;
    const std::string boardBefore = Board();

    // Played as `pellorin --input` plays a script, from now on.
    const std::string script = fmt::format("0.00 down {0} {1}\n0.05 move {2} {3}\n0.10 move {4} {5}\n0.20 up {4} {5}\n",
                                           from.x, from.y, (from.x + to.x) / 2, (from.y + to.y) / 2, to.x, to.y);
    std::string problem;
    auto events = input::InputScript::Parse(script, problem);
    ASSERT_TRUE(events) << problem;
    input::InputScript::Play(std::move(*events));
    ASSERT_TRUE(RunUntil([&] { return level->moveID == moveIdBefore + 1; }, 120)) << Dump();
    EXPECT_EQ(level->levelData->limit, movesBefore - 1);
    EXPECT_TRUE(RunUntil([] { return LevelManager::GetGameStatus() == GameState::Playing && !LevelManager::THIS->findMatchesStarted; }, 600));
    EXPECT_NE(Board(), boardBefore);

    // With a boost chosen, a tap on a piece sets the boost off there and spends it.
    Corvela::BoostIcon* bomb = nullptr;
    for (const auto& icon : level->InGameBoosts)
        if (icon && icon->type == Corvela::BoostType::Bomb) bomb = icon.get();
    ASSERT_TRUE(bomb);
    level->SetActivatedBoost(bomb);
    Corvela::FieldBoard* field = level->field();
    ASSERT_TRUE(field);
    Corvela::Scripts::Items::Item* target = nullptr;
    for (Corvela::Square* square : field->squaresArray)
        if (auto* piece = square ? square->GetItem() : nullptr; piece && piece->currentType == Corvela::ItemsTypes::NONE)
            target = piece;
    ASSERT_TRUE(target);
    const engine::Vector3 tap = camera->WorldToScreenPoint(target->transform()->position());
    input::Input::PointerDown(tap.x, tap.y);
    input::Input::PointerUp(tap.x, tap.y);
    EXPECT_TRUE(RunUntil([&] {
        const Corvela::BoostIcon* active = level->ActivatedBoost();
        return !active || active->type != Corvela::BoostType::Bomb;
    }, 60)) << "the boost was not set off";
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << Dump();
}

// A level the content lacks does not leave the player on an empty board: the
// level is left at once, and the scripts take it back as not won.
TEST_F(Match3Road, ALevelThatCannotBeLoadedGoesBackToTheGarden) {
    Ready();
    Facade()->SendNotification("Garden.PlayLevel", 999);
    ASSERT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name() == "Match3Game"; }, 600)) << Dump();
    ASSERT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name() == "Launch"; }, 600)) << Dump();
    EXPECT_TRUE(log.HasContaining("match-3 level 999 cannot be loaded; back to the garden")) << Dump();
    const nlohmann::json stored = Storage();
    ASSERT_TRUE(stored.is_object()) << Dump();
    EXPECT_EQ(stored.value("Match3.PlayingLevel", 0), 999);
    EXPECT_EQ(stored.value("Match3.WinFlag", -1), 0);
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
using testing_support::RunPellorin;

TEST(Match3RoadLauncher, PlayLevelOpensTheLevelOnceTheGardenIsReady) {
    std::string folder = (fs::temp_directory_path() / "pellorin-playlevel-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(folder.data()));
    // Real time, so the Lua host's worker is done long before the frames run out.
    const auto [code, output] = RunPellorin("--data " + folder + " --frames 150 --play-level 2");
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("[Garden] playing match-3 level 2"), std::string::npos) << output;
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    std::error_code ignored;
    fs::remove_all(folder, ignored);

    for (const char* bad : {"--play-level 0", "--play-level two", "--play-level"}) {
        const auto [badCode, badOutput] = RunPellorin(bad);
        EXPECT_EQ(badCode, 2) << bad;
        EXPECT_NE(badOutput.find("--play-level needs a"), std::string::npos) << bad << "\n" << badOutput;
    }
}

TEST(Match3RoadLauncher, AutoplayPlaysTheLevelToItsResultAndReturnsItToTheScripts) {
    std::string folder = (fs::temp_directory_path() / "pellorin-autoplay-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(folder.data()));
    const auto [code, output] = RunPellorin("--data " + folder + " --fast --frames 9000 --seed 7 --play-level 1 --autoplay");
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
        const auto [code, output] = RunPellorin("--data " + folder + " --fast --frames 9000 --seed 7 --play-level 3 --autoplay");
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

namespace {

// The README's example: its input script and the command line that plays it.
struct ReadmeExample {
    std::string script;
    std::string arguments;  // the launcher's arguments, "--input swap.txt" included
};

ReadmeExample ReadReadmeExample() {
    const std::string readme = ReadFile(fs::path(testing_support::ContentDir()).parent_path() / "README.md");
    ReadmeExample example;
    const std::size_t intro = readme.find("An input script has one pointer event per line");
    const std::size_t open = readme.find("```\n", intro);
    const std::size_t close = open == std::string::npos ? open : readme.find("```", open + 4);
    if (close == std::string::npos) return example;
    example.script = readme.substr(open + 4, close - open - 4);
    const std::string call = "scripts/play.sh ";
    const std::size_t command = readme.find(call, close);
    if (command == std::string::npos) return example;
    const std::size_t from = command + call.size();
    example.arguments = readme.substr(from, readme.find('\n', from) - from);
    return example;
}

}  // namespace

// The README's example swaps two pieces on the board of the level it names:
// the screen it ends on differs from that of the same run without the script
// (a seeded fast run repeats frame for frame).
TEST(Match3RoadLauncher, TheReadmeInputScriptSwapsOnTheBoardOfItsLevel) {
    const ReadmeExample example = ReadReadmeExample();
    ASSERT_NE(example.script.find(" down "), std::string::npos) << example.script;
    const std::size_t input = example.arguments.find("--input swap.txt");
    ASSERT_NE(input, std::string::npos) << example.arguments;
    ASSERT_NE(example.arguments.find("--snapshot shots"), std::string::npos) << example.arguments;

    std::string folder = (fs::temp_directory_path() / "pellorin-readme-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(folder.data()));
    const fs::path root = folder;
    WriteFile(root / "swap.txt", example.script);
    std::string pictures[2];
    for (int withInput = 0; withInput < 2; ++withInput) {
        const fs::path run = root / (withInput ? "with" : "without");
        std::string arguments = example.arguments;
        arguments.replace(input, std::string("--input swap.txt").size(),
                          withInput ? "--input " + (root / "swap.txt").string() : std::string());
        arguments.replace(arguments.find("--snapshot shots"), std::string("--snapshot shots").size(),
                          "--snapshot " + (run / "shots").string());
        const auto [code, output] = RunPellorin(arguments + " --data " + (run / "data").string());
        EXPECT_EQ(code, 0) << output;
        EXPECT_EQ(output.find("[ERROR]"), std::string::npos) << output;
        fs::path last;
        for (const auto& entry : fs::directory_iterator(run / "shots")) last = std::max(last, entry.path());
        ASSERT_FALSE(last.empty()) << output;
        pictures[withInput] = ReadFile(last);
    }
    EXPECT_NE(pictures[0], pictures[1]) << "the swap changed nothing on the screen";
    std::error_code ignored;
    fs::remove_all(root, ignored);
}
