// Autoplay of every shipped level, headless: the level scene loads, its
// start-up component prepares the level, the hint search makes every move
// until the level is decided. Each level is played once with each of the
// seeds 1 to 7, so one run shows a level designer balance and speed side by
// side: simulated seconds per wall second (goal: at least 500x on one core),
// the moves played, and the share of the seeds on which the hints won
// (every shipped level is meant to be won on at least two of the seven).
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

void BM_AutoplayShippedLevel(benchmark::State& state) {
    const int levelNumber = static_cast<int>(state.range(0));
    const fs::path data = fs::temp_directory_path() / ("pellorin-autoplay-bench-" + std::to_string(::getpid()));
    fs::create_directories(data);
    engine::Application::SetPersistentDataPath(data.string());
    engine::Application::SetResourcesPath((fs::path(PELLORIN_CONTENT_DIR) / "resources").string());
    engine::HostBridge::SetCurrentActivity(std::make_shared<engine::LocalHost>());
    constexpr float kStep = 1.0f / 60.0f;
    constexpr int kMostFrames = 60 * 60 * 10;
    double simulated = 0, wall = 0, moves = 0, decided = 0, won = 0, runs = 0;
    for (auto _ : state) {
        for (int seed = kFirstSeed; seed <= kLastSeed; ++seed) {
            state.PauseTiming();
            auto player = std::make_unique<engine::Player>();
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
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            int frames = 0;
            while (frames < kMostFrames && !Decided()) {
                player->Step(kStep);
                ++frames;
            }
            const auto end = std::chrono::steady_clock::now();
            state.PauseTiming();
            wall += std::chrono::duration<double>(end - start).count();
            simulated += frames * static_cast<double>(kStep);
            if (Corvela::LevelManager::THIS) moves += Corvela::LevelManager::THIS->moveID;
            decided += Decided() ? 1 : 0;
            won += Shown("MenuComplete") ? 1 : 0;
            runs += 1;
            player.reset();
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

BENCHMARK(BM_AutoplayShippedLevel)->DenseRange(1, 13)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
