// The board against the frame budget of 1/60 s, in one run:
//  - BM_BuildAndFillField: building a 9 x 9 field and its first fill (the
//    level read, squares, links, pieces and the removal of accidental lines),
//    reported as one frame's share of the budget;
//  - BM_ColumnDropFrame: the frames while a full column of 9 pieces is
//    refilled and settles, reported per frame as a share of the budget.
// Counter "budget_%" is the share (goal: under 2 % on one core). Wall time
// moves with the machine's load; for comparing changes, count instructions
// instead (valgrind --tool=callgrind
// --toggle-collect='Corvela::LevelManager::LoadAndBuild*' on this binary
// with --benchmark_filter=BuildAndFill). Each iteration is a fresh world:
// its first build of a square or piece template comes from the data, the
// later ones from the template's prototype, and the level file is read from
// disk only by the first iteration.
#include <benchmark/benchmark.h>


#include <chrono>
#include <memory>


#include "match3/FieldBoard.h"
#include "Match3BenchWorld.h"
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

using Clock = std::chrono::steady_clock;
constexpr double kFrameBudget = 1.0 / 60.0;

using BenchResources = match3_bench::Match3BenchResources;

// The match-3 scene objects with a filled pool, and the level built and filled.
struct Match3World : match3_bench::Match3BenchWorld {
    using Match3BenchWorld::Match3BenchWorld;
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
};

void BM_BuildAndFillField(benchmark::State& state) {
    BenchResources resources(20);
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
    BenchResources resources(20);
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
