// The board against the frame budget of 1/60 s, in one run:
//  - BM_BuildAndFillField: building a 9 x 9 field and its first fill (the
//    level read, squares, links, pieces and the removal of accidental lines),
//    reported as one frame's share of the budget;
//  - BM_ColumnDropFrame: the frames while a full column of 9 pieces is
//    refilled and settles, reported per frame as a share of the budget.
// Counter "budget_%" is the share (goal: under 2 % on one core).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/Match3Resources.h"
#include "match3/Match3Types.h"
#include "match3/ObjectPooler.h"
#include "match3/Square.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Player.h"
#include "runtime/engine/Random.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;
constexpr double kFrameBudget = 1.0 / 60.0;

// A resources folder with the game's templates and one plain 9 x 9 level.
class BenchResources {
public:
    BenchResources() {
        root_ = fs::temp_directory_path() / ("pellorin-m3-bench-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        const fs::path content = fs::path(PELLORIN_CONTENT_DIR) / "resources";
        for (const char* folder : {"Match3", "Blocks", "Scriptable"})
            fs::copy(content / folder, root_ / folder, fs::copy_options::recursive);
        fs::create_directories(root_ / "Levels" / "Targets");
        fs::copy(content / "Levels" / "TargetEditorScriptable.asset.json", root_ / "Levels" / "TargetEditorScriptable.asset.json");
        json squares = json::array();
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                squares.push_back({{"position", {c, r}}, {"direction", {0, -1}}, {"enterSquare", r == 0},
                                   {"blocks", json::array({{{"squareType", "EmptySquare"}}})}});
        json level = {{"$type", "Corvela.LevelContainer"},
                      {"levelData", {{"limit", 20}, {"colorLimit", 5}, {"target", {{"name", "Stars"}}},
                                     {"subTargetsContainers", json::array({{{"count", 1}}})},
                                     {"fields", json::array({{{"maxRows", 9}, {"maxCols", 9}, {"levelSquares", squares}}})}}}};
        std::ofstream(root_ / "Levels" / "Level_1.asset.json") << level.dump();
        json goals = {{"$type", "Corvela.TargetLevel"},
                      {"targets", json::array({{{"targetType", {{"type", 0}}}, {"CountDrawer", {{"count", 1}}}}})}};
        std::ofstream(root_ / "Levels" / "Targets" / "TargetLevel1.asset.json") << goals.dump();
    }
    ~BenchResources() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    [[nodiscard]] std::string path() const { return root_.string(); }

private:
    fs::path root_;
};

// A fresh world with the match-3 scene objects and a filled pool.
struct Match3World {
    explicit Match3World(const BenchResources& resources) {
        engine::Application::SetResourcesPath(resources.path());
        player = std::make_unique<engine::Player>();
        Corvela::RegisterMatch3Types();
        Corvela::Match3Resources::InstallAssetResolver();
        engine::Random::InitState(1);
        auto poolObject = engine::GameObject::Create("ObjectPooler");
        pool = poolObject->AddComponent<Corvela::ObjectPooler>().get();
        pool->FillPool();
        level = engine::GameObject::Create("LevelManager")->AddComponent<Corvela::LevelManager>().get();
    }
    bool Build() {
        if (!level->LoadAndBuild(1)) return false;
        for (int i = 0; i < 20 && !level->field()->firstFillDone; ++i) player->Step(1.0f / 60);
        return level->field()->firstFillDone;
    }
    [[nodiscard]] bool Settled() const {
        for (Corvela::Square* s : level->field()->squaresArray) {
            auto* piece = s->GetItem();
            if (!piece || piece->falling || piece->needFall) return false;
        }
        return true;
    }
    std::unique_ptr<engine::Player> player;
    Corvela::ObjectPooler* pool = nullptr;
    Corvela::LevelManager* level = nullptr;
};

void BM_BuildAndFillField(benchmark::State& state) {
    BenchResources resources;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<Match3World>(resources);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        if (!world->Build()) {
            state.SkipWithError("the field did not build");
            break;
        }
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    if (state.iterations() > 0)
        state.counters["budget_%"] = 100.0 * seconds / static_cast<double>(state.iterations()) / kFrameBudget;
}

void BM_ColumnDropFrame(benchmark::State& state) {
    BenchResources resources;
    Match3World world(resources);
    if (!world.Build()) {
        state.SkipWithError("the field did not build");
        return;
    }
    for (int i = 0; i < 120; ++i) world.player->Step(1.0f / 60);
    double seconds = 0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int r = 0; r < 9; ++r) {
            Corvela::Square* s = world.level->field()->GetSquare(4, r);
            auto* piece = s->GetItem();
            s->SetItem(nullptr);
            if (piece) piece->DestroyBehaviour();
        }
        state.ResumeTiming();
        // Until the column is full and at rest again.
        for (int i = 0; i < 600; ++i) {
            const auto t0 = Clock::now();
            world.player->Step(1.0f / 60);
            seconds += std::chrono::duration<double>(Clock::now() - t0).count();
            ++frames;
            if (world.Settled()) break;
        }
    }
    if (frames > 0) {
        state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
        state.counters["budget_%"] = 100.0 * seconds / static_cast<double>(frames) / kFrameBudget;
    }
}

BENCHMARK(BM_BuildAndFillField)->Unit(benchmark::kMicrosecond)->Iterations(30);
BENCHMARK(BM_ColumnDropFrame)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
