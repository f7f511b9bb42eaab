// The move loop, in one run:
//  - BM_GetCombines: the field-wide match search (CombineManager::GetCombines)
//    on a full 9 x 9 board against a plain flood fill over the same pieces'
//    colours, timed alternately; counter "ratio" is search time over flood-fill
//    time (goal: within 3). Arg 0: a settled board without lines; arg 1: a board
//    with four lines, two of them crossing.
//  - BM_WholeTurn: a swap played through injected pointer events, then every
//    frame to the end of the turn (destruction, falls, refill, cascades), run
//    headless with the fixed 1/60 s step; counter "sim_x" is simulated seconds
//    per wall second (goal: at least 500 on one core).
#include <benchmark/benchmark.h>


#include <chrono>
#include <memory>


#include "Match3BenchWorld.h"
#include "match3/CombineManager.h"
#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/ColorableComponent.h"
#include "match3/LevelManager.h"
#include "match3/Match3Resources.h"
#include "match3/Match3Types.h"
#include "match3/ObjectPooler.h"
#include "match3/Square.h"
#include "match3/SwapInput.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Player.h"
#include "runtime/engine/Random.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Camera.h"

namespace {

using Clock = std::chrono::steady_clock;

using MoveBenchResources = match3_bench::Match3BenchResources;

struct MoveWorld : match3_bench::Match3BenchWorld {
    explicit MoveWorld(const MoveBenchResources& resources) : Match3BenchWorld(resources) { input::Input::Reset(); }
    bool Build() {
        if (!level->LoadAndBuild(1)) return false;
        level->InstallMoveLoop();
        for (int i = 0; i < 600 && !(level->field()->firstFillDone && !level->findMatchesStarted); ++i) player->Step(1.0f / 60);
        level->SetGameStatus(Corvela::GameState::Playing);
        // The match detector is made once per level (its shapes read from disk); not part of a turn.
        (void)level->combineManager();
        engine::Application::SetScreenSize(900, 900);
        auto cameraObject = engine::GameObject::Create("GameCamera");
        camera = cameraObject->AddComponent<ui::Camera>();
        camera->orthographicSize_ = 6;
        const auto centre = At(4, 4)->worldPosition();
        cameraObject->transform()->SetPosition(engine::Vector3(centre.x, centre.y, -10));
        level->GetComponent<Corvela::SwapInput>()->gameCamera = camera;
        return level->field()->firstFillDone;
    }
    [[nodiscard]] Corvela::Square* At(int c, int r) const { return level->field()->GetSquare(c, r); }
    void Paint(int c, int r, int colour) const { At(c, r)->GetItem()->colorableComponent->SetColor(colour); }
    // No line anywhere with colours 0 to 3; colour 4 is left for the lines the bench draws.
    void Repaint() const {
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) Paint(c, r, (c + 2 * r) % 4);
    }
    std::shared_ptr<ui::Camera> camera;
};

// Connected groups of one colour with three or more pieces, by a breadth-first fill.
int FloodFillGroups(const Corvela::FieldBoard& field) {
    const int cols = field.maxCols(), rows = field.maxRows();
    int colours[81];
    bool seen[81] = {};
    for (int i = 0; i < cols * rows; ++i) {
        Corvela::Square* s = field.GetSquare(i % cols, i / cols);
        Corvela::Item* piece = s ? s->GetItem() : nullptr;
        colours[i] = piece && !piece->destroying && !piece->falling ? piece->color() : -1 - i;
    }
    int groups = 0, queue[81];
    for (int start = 0; start < cols * rows; ++start) {
        if (seen[start]) continue;
        int head = 0, tail = 0;
        queue[tail++] = start;
        seen[start] = true;
        while (head < tail) {
            const int i = queue[head++], c = i % cols, r = i / cols;
            const int next[4] = {c > 0 ? i - 1 : -1, c + 1 < cols ? i + 1 : -1, r > 0 ? i - cols : -1, r + 1 < rows ? i + cols : -1};
            for (int n : next)
                if (n >= 0 && !seen[n] && colours[n] == colours[i]) {
                    seen[n] = true;
                    queue[tail++] = n;
                }
        }
        if (tail >= 3) ++groups;
    }
    return groups;
}

void BM_GetCombines(benchmark::State& state) {
    MoveBenchResources resources(1000000);
    MoveWorld world(resources);
    if (!world.Build()) {
        state.SkipWithError("the field did not build");
        return;
    }
    world.Repaint();
    if (state.range(0) == 1) {
        for (int c = 0; c < 5; ++c) world.Paint(c, 1, 4);  // a row of five
        for (int r = 3; r < 6; ++r) world.Paint(7, r, 4);  // a column of three
        for (int c = 1; c < 4; ++c) world.Paint(c, 7, 4);  // an L of three and three
        for (int r = 5; r < 7; ++r) world.Paint(1, r, 4);
    }
    Corvela::CombineManager& manager = world.level->combineManager();
    double search = 0, fill = 0;
    std::size_t found = 0;
    int filled = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto groups = manager.GetCombines(*world.level->field(), Corvela::ItemsTypes::NONE);
        auto t1 = Clock::now();
        filled += FloodFillGroups(*world.level->field());
        auto t2 = Clock::now();
        found += groups.size();
        benchmark::DoNotOptimize(groups);
        search += std::chrono::duration<double>(t1 - t0).count();
        fill += std::chrono::duration<double>(t2 - t1).count();
    }
    benchmark::DoNotOptimize(filled);
    const double n = static_cast<double>(state.iterations());
    state.counters["groups"] = static_cast<double>(found) / n;
    state.counters["search_us"] = search / n * 1e6;
    state.counters["floodfill_us"] = fill / n * 1e6;
    state.counters["ratio"] = fill > 0 ? search / fill : 0;
}

void BM_WholeTurn(benchmark::State& state) {
    MoveBenchResources resources(1000000);
    MoveWorld world(resources);
    if (!world.Build()) {
        state.SkipWithError("the field did not build");
        return;
    }
    int turns = 0;
    engine::Delegate<void()> counter([&turns] { ++turns; });
    Corvela::LevelManager::OnTurnEnd.Add(counter);
    double wall = 0, simulated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.Repaint();
        for (int c : {0, 1, 3}) world.Paint(c, 8, 4);
        const int before = turns;
        const auto from = world.camera->WorldToScreenPoint(world.At(3, 8)->worldPosition());
        const auto to = world.camera->WorldToScreenPoint(world.At(2, 8)->worldPosition());
        input::Input::PointerDown(from.x, from.y);
        input::Input::PointerMove((from.x + to.x) / 2, from.y);
        input::Input::PointerMove(from.x + (to.x - from.x) * 0.6f, from.y);
        input::Input::PointerUp(from.x + (to.x - from.x) * 0.6f, from.y);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        int frames = 0;
        for (; frames < 3000 && turns == before; ++frames) world.player->Step(1.0f / 60);
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        simulated += frames / 60.0;
        if (turns == before) {
            state.SkipWithError("the turn did not end");
            break;
        }
    }
    Corvela::LevelManager::OnTurnEnd.Remove(counter);
    state.counters["sim_s_per_turn"] = simulated / static_cast<double>(state.iterations());
    state.counters["sim_x"] = wall > 0 ? simulated / wall : 0;
}

BENCHMARK(BM_GetCombines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeTurn)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
