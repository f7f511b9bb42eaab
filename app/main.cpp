// The game launcher: sets up the device folders, loads the launch scene and
// drives the frame loop in real time (or as fast as possible with --fast).
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "InstallLayout.h"
#include "LauncherOptions.h"
#include "WindowRun.h"
#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "framework/GameRegistration.h"
#include "framework/Settings.h"
#include "framework/commands/StartUpCommand.h"
#include "match3/InitScript.h"
#include "match3/LevelAutoplay.h"
#include "match3/LoadingManager.h"
#include "platform/clients/RendererScreenReader.h"
#include "platform/util/NewBehaviourScript.h"
#include "resources/Constants.h"
#include "runtime/assets/Resources.h"
#include "runtime/audio/Mixer.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/BackgroundWork.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/DurableFile.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Player.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/engine/Time.h"
#include "runtime/host/HostBridge.h"
#include "runtime/host/LocalHost.h"
#include "runtime/input/InputScript.h"
#include "runtime/mvc/Facade.h"
#include "runtime/render/SoftwareRenderer.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/render/UIScene.h"
#include "runtime/web/WebTransfers.h"

namespace fs = std::filesystem;

namespace {

fs::path ExecutableFolder() {
    std::error_code error;
    auto self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

std::string Absolute(const std::string& path) {
    std::error_code error;
    auto absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

std::string FileUrl(const fs::path& folder) { return "file://" + folder.lexically_normal().string(); }

// The line server of a run is a folder of the data folder: the content's line
// settings, with resUrl naming the resource server of this run (--server, or
// the build's server tree through file://). The local settings are pointed
// at it, so start-up reads it like any line server. Answers false (logged)
// when the line settings cannot be read or written.
bool PrepareLineServer(const fs::path& content, const fs::path& dataDir, const std::string& resUrl) {
    const fs::path source = content / "line" / "line.json";
    std::ifstream in(source, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto read = Pellorin::LineSettings::FromJson(text.str());
    if (!in || !read) {
        std::fprintf(stderr, "pellorin: the line settings %s cannot be read: %s\n", source.c_str(),
                     in ? read.error.c_str() : "no such file");
        return false;
    }
    auto local = engine::Resources::Load<Pellorin::LocalSettings>("LocalSettings");
    if (!local) {
        std::fprintf(stderr, "pellorin: the resources folder has no LocalSettings\n");
        return false;
    }
    Pellorin::LineSettings line = *read.value;
    line.resUrl = resUrl;
    const fs::path folder = dataDir / "line";
    const fs::path target = folder / local->lineFile;
    if (const engine::FileResult written = engine::WriteFileDurably(target, line.ToJson(), {.createFolders = true});
        !written) {
        std::fprintf(stderr, "pellorin: %s\n", written.error.c_str());
        return false;
    }
    // The settings asset is loaded once per run, so start-up reads this very object.
    local->lineUrl = FileUrl(folder);
    return true;
}

// --autoplay: every level scene that loads gets the component that plays it.
void AddAutoplay(engine::Scene scene, engine::LoadSceneMode) {
    if (scene.name() != Corvela::InitScript::kLevelSceneName) return;
    engine::GameObject::Create("Autoplay")->AddComponent<Corvela::LevelAutoplay>();
}

// --autoplay-input: the same, with its moves and taps made through the pointer.
void AddPointerAutoplay(engine::Scene scene, engine::LoadSceneMode) {
    if (scene.name() != Corvela::InitScript::kLevelSceneName) return;
    engine::GameObject::Create("Autoplay")->AddComponent<Corvela::LevelAutoplay>()->throughPointer = true;
}

// --input and --record-input, once the player runs: false (logged) when the recording cannot be written.
bool StartInputScripts(std::vector<input::TimedPointerEvent> events, const std::string& recordPath) {
    if (!recordPath.empty()) {
        std::string problem;
        if (!input::InputScript::Record(Absolute(recordPath), problem)) {
            std::fprintf(stderr, "pellorin: %s\n", problem.c_str());
            return false;
        }
    }
    if (!events.empty()) input::InputScript::Play(std::move(events));
    return true;
}

// --play-level: once the scripts have reported the app ready (the facade's
// one-shot "InitAppComplete" command is gone), asks them once to play the level.
void PlayLevelWhenReady(int level, bool& sent) {
    if (level <= 0 || sent) return;
    auto facade = Pellorin::Blackboard::Get<std::shared_ptr<mvc::Facade>>(Pellorin::BBKeys::AppFacade);
    if (!facade || facade->HasCommand("InitAppComplete")) return;
    sent = true;
    if (!facade->HasCommand("Garden.PlayLevel")) {
        engine::Debug::LogError("--play-level: the scripts take no \"Garden.PlayLevel\"; the level is not played");
        return;
    }
    facade->SendNotification("Garden.PlayLevel", level);
}

// Ctrl-C and SIGTERM: the handler only raises this flag (all a signal handler
// may safely do); the frame loop sees it and quits through the engine, as the
// game quits. The handler is reset after it ran, so a second Ctrl-C ends the
// process at once when the quit itself hangs.
volatile std::sig_atomic_t quitSignal = 0;

extern "C" void OnQuitSignal(int signal) { quitSignal = signal; }

void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// "1 to 12", or "1 to 3, 5 and 9": the level numbers as a person reads them.
std::string DescribeLevels(const std::vector<int>& levels) {
    std::vector<std::string> runs;
    for (std::size_t i = 0; i < levels.size();) {
        std::size_t j = i;
        while (j + 1 < levels.size() && levels[j + 1] == levels[j] + 1) ++j;
        runs.push_back(j == i ? std::to_string(levels[i])
                              : std::to_string(levels[i]) + " to " + std::to_string(levels[j]));
        i = j + 1;
    }
    std::string text;
    for (std::size_t i = 0; i < runs.size(); ++i)
        text += (i == 0 ? "" : i + 1 == runs.size() ? " and " : ", ") + runs[i];
    return text;
}

float FrameStep() {
    int rate = engine::Application::targetFrameRate();
    return 1.0f / static_cast<float>(rate > 0 ? rate : 60);
}

// Draws the screen as the frame just run left it (unless a capture already
// did) and writes it as DIR/frame-000123.png (the number of frames run).
void WriteSnapshot(const std::string& folder, int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", frame);
    auto& renderer = render::SoftwareRenderer::Instance();
    if (renderer.lastRenderedGameFrame() != engine::Time::frameCount()) renderer.Render();
    std::string error;
    if (!renderer.SavePNG((fs::path(folder) / name).string(), error))
        engine::Debug::LogError("snapshot " + std::string(name) + ": " + error);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    auto parsed = launcher::ParseLauncherOptions(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "pellorin: %s\n%s", parsed.error.c_str(), launcher::LauncherUsage());
        return 2;
    }
    auto options = parsed.options;
    if (options.help) {
        std::fputs(launcher::LauncherUsage(), stdout);
        return 0;
    }
    std::vector<input::TimedPointerEvent> inputEvents;
    if (!options.inputScript.empty()) {
        std::string problem;
        auto events = input::InputScript::Load(options.inputScript, problem);
        if (!events) {
            std::fprintf(stderr, "pellorin: %s\n", problem.c_str());
            return 2;
        }
        inputEvents = std::move(*events);
    }

    const fs::path exeFolder = ExecutableFolder();
    const auto defaults =
        launcher::FindDefaultFolders(exeFolder, PELLORIN_CONTENT_DIR, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (options.contentDir.empty()) options.contentDir = defaults.content.string();
    if (options.dataDir.empty()) options.dataDir = defaults.data.string();
    if (options.streamingAssetsDir.empty()) options.streamingAssetsDir = defaults.streamingAssets.string();
    if (options.dataDir.empty()) {
        std::fprintf(stderr, "pellorin: neither XDG_DATA_HOME nor HOME is set: give the data folder with --data\n");
        return 2;
    }
    const fs::path content = Absolute(options.contentDir);
    if (!fs::is_directory(content / "scenes")) {
        std::fprintf(stderr, "pellorin: no scenes folder in the content folder %s\n", content.c_str());
        return 2;
    }
    std::error_code error;
    fs::create_directories(options.dataDir, error);
    if (error) {
        std::fprintf(stderr, "pellorin: cannot create the data folder %s: %s\n", options.dataDir.c_str(),
                     error.message().c_str());
        return 2;
    }

    if (!options.snapshotDir.empty()) {
        options.snapshotDir = Absolute(options.snapshotDir);
        fs::create_directories(options.snapshotDir, error);
        if (error) {
            std::fprintf(stderr, "pellorin: cannot create the snapshot folder %s: %s\n", options.snapshotDir.c_str(),
                         error.message().c_str());
            return 2;
        }
    }

    std::unique_ptr<launcher::WindowRun> window;
    if (options.window) {
        std::string problem;
        window = launcher::WindowRun::Open(problem);
        if (!window) {
            std::fprintf(stderr, "pellorin: --window: %s\n", problem.c_str());
            return 2;
        }
    }

    engine::Debug::AddSink(&engine::WriteLogLineToStderr);
    // From here on a quit signal is seen by the frame loop (before it, the default ends the process).
    InstallQuitSignals();
    engine::Application::SetPersistentDataPath(Absolute(options.dataDir));
    engine::Application::SetStreamingAssetsPath(Absolute(options.streamingAssetsDir));
    engine::Application::SetResourcesPath((content / "resources").string());
    engine::Application::SetTemporaryCachePath((fs::path(Absolute(options.dataDir)) / "tmp").string());
    if (options.playLevel > 0) {
        const std::vector<int> shipped = Corvela::LoadingManager::ShippedLevels();
        if (std::find(shipped.begin(), shipped.end(), options.playLevel) == shipped.end()) {
            if (shipped.empty())
                std::fprintf(stderr, "pellorin: there is no match-3 level %d: the content folder %s ships none\n",
                             options.playLevel, content.c_str());
            else
                std::fprintf(stderr, "pellorin: there is no match-3 level %d; the shipped levels are %s\n",
                             options.playLevel, DescribeLevels(shipped).c_str());
            return 2;
        }
    }
    if (options.seed) engine::Random::InitState(static_cast<int>(*options.seed));
    if (!options.luaDevDirs.empty()) {
        std::vector<std::string> folders;
        for (const auto& folder : options.luaDevDirs) {
            if (!fs::is_directory(folder)) {
                std::fprintf(stderr, "pellorin: no Lua folder %s\n", folder.c_str());
                return 2;
            }
            folders.push_back(Absolute(folder));
        }
        std::string list;
        for (const auto& folder : folders) list += (list.empty() ? "" : ", ") + folder;
        engine::Debug::LogWarning("Lua developer mode: scripts are read from " + list);
        Kestrune::Constants::SetDeveloperMode(true, std::move(folders));
    }

    engine::Player player;
    // No phone here: a local host answers the platform layer as a phone would.
    engine::HostBridge::SetCurrentActivity(std::make_shared<engine::LocalHost>());
    player.AddHook(engine::PlayerHook::FrameStart, [] { web::PollCompleted(); });
    player.AddHook(engine::PlayerHook::Quit, [] { engine::PlayerPrefs::Save(); });
    // The screen is drawn on request only: for screen captures and snapshots.
    render::AttachUIScene(render::SoftwareRenderer::Instance());
    // World sprites (the match-3 board) through the main camera, below the UI.
    render::AttachSpritePass(render::SoftwareRenderer::Instance());
    GameCenterSDK::clients::InstallRendererScreenReader();
    int framesRun = 0;
    int lastSnapshot = -1;
    auto snapshotAtExit = [&] {
        if (!options.snapshotDir.empty() && lastSnapshot != framesRun) WriteSnapshot(options.snapshotDir, framesRun);
    };
    // Running back to back, work handed to other threads (downloads, file
    // writes, bundle reads, the Lua start-up) is waited for as it is handed
    // off, so every frame finds it where a quick machine would.
    if (options.fast) engine::BackgroundWork::WaitAtHandOff(true);
    engine::SceneManager::SetBuiltInScenesFolder((content / "scenes").string());
    Pellorin::RegisterGame();
    Pellorin::StartUpCommand::Install();
    std::string resUrl = options.serverUrl;
    while (!resUrl.empty() && resUrl.back() == '/') resUrl.pop_back();
    if (resUrl.empty()) resUrl = FileUrl(defaults.server);
    if (!PrepareLineServer(content, Absolute(options.dataDir), resUrl)) return 2;
    GameCenterSDK::NewBehaviourScript::Register();
    if (!options.audioOut.empty() && !audio::Mixer::StartRecording(Absolute(options.audioOut))) return 2;
    if (window) window->StartSound();
    if (!engine::SceneManager::LoadScene("Launch")) {
        engine::Debug::LogError("the launch scene \"Launch\" could not be loaded");
        return 1;
    }
    if (!StartInputScripts(std::move(inputEvents), options.recordInput)) return 2;
    if (options.autoplay)
        engine::SceneManager::sceneLoaded() += engine::Delegate<void(engine::Scene, engine::LoadSceneMode)>(
            options.autoplayInput ? &AddPointerAutoplay : &AddAutoplay);

    using Clock = std::chrono::steady_clock;
    auto nextFrame = Clock::now();
    bool playLevelSent = false;
    bool quitAsked = false;
    for (int frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
        if (quitSignal != 0 && !quitAsked) {
            quitAsked = true;
            engine::Debug::Log(fmt::format("[INFO] {} received: the game quits",
                                           quitSignal == SIGTERM ? "SIGTERM" : "SIGINT"));
            engine::Application::Quit();
        }
        if (window && window->BeforeFrame()) nextFrame = Clock::now();
        float step = FrameStep();
        const bool quit = player.Step(step) == engine::StepResult::Quit;
        ++framesRun;
        if (window) window->AfterFrame();
        PlayLevelWhenReady(options.playLevel, playLevelSent);
        if (options.snapshotEvery > 0 && framesRun % options.snapshotEvery == 0) {
            WriteSnapshot(options.snapshotDir, framesRun);
            lastSnapshot = framesRun;
        }
        if (quit) {
            snapshotAtExit();
            if (audio::Mixer::isRecording()) audio::Mixer::StopRecording();
            return 0;
        }
        if (!options.fast) {
            nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(step));
            auto now = Clock::now();
            if (nextFrame > now) std::this_thread::sleep_for(nextFrame - now);
            else nextFrame = now;  // a slow frame does not make the next ones rush
        }
    }
    // Out of frames: the last frame run is the snapshot; then quit as the
    // game would, so quit handlers and saves run.
    snapshotAtExit();
    engine::Application::Quit();
    player.Step(FrameStep());
    if (audio::Mixer::isRecording()) audio::Mixer::StopRecording();
    return 0;
}
