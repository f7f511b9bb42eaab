// The game launcher: sets up the device folders, loads the launch scene and
// drives the frame loop in real time (or as fast as possible with --fast).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "LauncherOptions.h"
#include "framework/GameRegistration.h"
#include "runtime/audio/AudioTypes.h"
#include "runtime/audio/Mixer.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/Player.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/host/HostBridge.h"
#include "runtime/host/LocalHost.h"
#include "runtime/input/InputScript.h"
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

float FrameStep() {
    int rate = engine::Application::targetFrameRate();
    return 1.0f / static_cast<float>(rate > 0 ? rate : 60);
}

}  // namespace

int main(int argc, char** argv) {
    // --input FILE: a script of timed pointer events (runtime/input/InputScript.h).
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string inputScript;
    for (std::size_t i = 0; i < arguments.size(); ++i)
        if (arguments[i] == "--input") {
            if (i + 1 >= arguments.size()) {
                std::fprintf(stderr, "pellorin: --input needs a file\n%s", launcher::LauncherUsage());
                return 2;
            }
            inputScript = arguments[i + 1];
            arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            break;
        }
    std::vector<input::TimedPointerEvent> inputEvents;
    if (!inputScript.empty()) {
        std::string error;
        auto events = input::InputScript::Load(inputScript, error);
        if (!events) {
            std::fprintf(stderr, "pellorin: %s\n", error.c_str());
            return 2;
        }
        inputEvents = std::move(*events);
    }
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

    const fs::path exeFolder = ExecutableFolder();
    if (options.contentDir.empty()) options.contentDir = PELLORIN_CONTENT_DIR;
    if (options.dataDir.empty()) options.dataDir = (exeFolder / "player-data").string();
    if (options.streamingAssetsDir.empty()) options.streamingAssetsDir = (exeFolder / "streaming-assets").string();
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

    engine::Debug::AddSink(&engine::WriteLogLineToStderr);
    engine::Application::SetPersistentDataPath(Absolute(options.dataDir));
    engine::Application::SetStreamingAssetsPath(Absolute(options.streamingAssetsDir));
    engine::Application::SetResourcesPath((content / "resources").string());
    engine::Application::SetTemporaryCachePath((fs::path(Absolute(options.dataDir)) / "tmp").string());
    if (options.seed) engine::Random::InitState(static_cast<int>(*options.seed));

    engine::Player player;
    // No phone here: a local host answers the platform layer as a phone would.
    engine::HostBridge::SetCurrentActivity(std::make_shared<engine::LocalHost>());
    player.AddHook(engine::PlayerHook::FrameStart, [] { web::PollCompleted(); });
    player.AddHook(engine::PlayerHook::Quit, [] { engine::PlayerPrefs::Save(); });
    engine::SceneManager::SetBuiltInScenesFolder((content / "scenes").string());
    audio::RegisterAudioTypes();
    Pellorin::RegisterGame();
    if (!options.audioOut.empty() && !audio::Mixer::StartRecording(Absolute(options.audioOut))) return 2;
    if (!engine::SceneManager::LoadScene("Launch")) {
        engine::Debug::LogError("the launch scene \"Launch\" could not be loaded");
        return 1;
    }
    if (!inputEvents.empty()) input::InputScript::Play(std::move(inputEvents));

    using Clock = std::chrono::steady_clock;
    auto nextFrame = Clock::now();
    for (int frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
        float step = FrameStep();
        if (player.Step(step) == engine::StepResult::Quit) {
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
    // Out of frames: quit as the game would, so quit handlers and saves run.
    engine::Application::Quit();
    player.Step(FrameStep());
    if (audio::Mixer::isRecording()) audio::Mixer::StopRecording();
    return 0;
}
