// Autoplay of every shipped level, headless and as the launcher runs it (the
// audio types registered, so the scene's sources play through the mixer):
// the level scene loads, its start-up component prepares the level, the hint
// search makes every move until the level is decided. Each level is played
// once with each of the seeds 1 to 7, so one run shows a level designer
// balance and speed side by side: simulated seconds per wall second, the
// moves played, and the share of the seeds on which the hints won (every
// shipped level is meant to be won on at least two of the seven). Once with
// the mixer alone (goal: at least 1,000x on one core) and once with a
// recording of the sound running, as with --audio-out (goal: at least 500x).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "match3/LevelAutoplay.h"
#include "match3/LevelManager.h"
#include "match3/Match3Resources.h"
#include "match3/Match3Types.h"
#include "match3/MenuReference.h"
#include "runtime/audio/AudioTypes.h"
#include "runtime/audio/Mixer.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Player.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/host/HostBridge.h"
#include "runtime/host/LocalHost.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFirstSeed = 1;
constexpr int kLastSeed = 7;

bool Shown(const char* name) {
    Corvela::MenuReference* menus = Corvela::MenuReference::THIS;
    if (!menus) return false;
    auto panel = menus->Panel(name);
    return panel && panel->activeInHierarchy();
}

bool Decided() { return Shown("MenuComplete") || Shown("MenuFailed"); }

void RunAutoplay(benchmark::State& state, bool recorded) {
    const int levelNumber = static_cast<int>(state.range(0));
    const fs::path data = fs::temp_directory_path() / ("pellorin-autoplay-bench-" + std::to_string(::getpid()));
    fs::create_directories(data);
    engine::Application::SetPersistentDataPath(data.string());
    engine::Application::SetResourcesPath((fs::path(PELLORIN_CONTENT_DIR) / "resources").string());
    engine::HostBridge::SetCurrentActivity(std::make_shared<engine::LocalHost>());
    audio::RegisterAudioTypes();
    constexpr float kStep = 1.0f / 60.0f;
    constexpr int kMostFrames = 60 * 60 * 10;
    double simulated = 0, wall = 0, moves = 0, decided = 0, won = 0, runs = 0;
    for (auto _ : state) {
        for (int seed = kFirstSeed; seed <= kLastSeed; ++seed) {
            state.PauseTiming();
            auto player = std::make_unique<engine::Player>();
            audio::Mixer::Reset();
            engine::SceneManager::SetBuiltInScenesFolder((fs::path(PELLORIN_CONTENT_DIR) / "scenes").string());
            Corvela::RegisterMatch3Types();
            Corvela::Match3Resources::InstallAssetResolver();
            engine::Random::InitState(seed);
            engine::PlayerPrefs::SetInt("OpenLevel", levelNumber);
            if (!engine::SceneManager::LoadScene("Match3Game")) {
                state.SkipWithError("the level scene \"Match3Game\" does not load");
                return;
            }
            // Closing the result menu would leave the level for the scripts, which do not run here.
            engine::GameObject::Create("Autoplay")->AddComponent<Corvela::LevelAutoplay>()->closeAfter = 1e9f;
            if (recorded && !audio::Mixer::StartRecording((data / "autoplay.wav").string())) {
                state.SkipWithError("the sound recording does not start");
                return;
            }
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            int frames = 0;
            while (frames < kMostFrames && !Decided()) {
                player->Step(kStep);
                ++frames;
            }
            const auto end = std::chrono::steady_clock::now();
            if (recorded) audio::Mixer::StopRecording();
            state.PauseTiming();
            wall += std::chrono::duration<double>(end - start).count();
            simulated += frames * static_cast<double>(kStep);
            if (Corvela::LevelManager::THIS) moves += Corvela::LevelManager::THIS->moveID;
            decided += Decided() ? 1 : 0;
            won += Shown("MenuComplete") ? 1 : 0;
            runs += 1;
            player.reset();
            audio::Mixer::Reset();
            state.ResumeTiming();
        }
    }
    state.counters["sim_x"] = wall > 0 ? simulated / wall : 0;
    state.counters["sim_s"] = simulated / runs;
    state.counters["moves"] = moves / runs;
    state.counters["decided"] = decided / runs;
    state.counters["win_rate"] = won / runs;  // over the seeds 1 to 7
    engine::HostBridge::SetCurrentActivity(nullptr);
    std::error_code ignored;
    fs::remove_all(data, ignored);
}

void BM_AutoplayShippedLevel(benchmark::State& state) { RunAutoplay(state, false); }
void BM_AutoplayShippedLevelRecorded(benchmark::State& state) { RunAutoplay(state, true); }

BENCHMARK(BM_AutoplayShippedLevel)->DenseRange(1, 13)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoplayShippedLevelRecorded)->DenseRange(1, 13)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
