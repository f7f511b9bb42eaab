// One frame of 100 behaviour trees of 20 tasks each (sequences, a selector
// whose first branch guards the rest with a lower-priority abort, trivial
// actions), driven by the frame driver, against a plain loop making the same
// virtual task calls on the same task objects. A tree runs to its last action,
// which answers Running once, so each tree takes two frames per run: the
// second resumes the running branch and rechecks the guard, then the tree
// restarts. One iteration is those two frames. Counters: "ratio" (trees /
// plain loop, goal at most 3) and "frameShare%" (one frame of all trees as a
// share of a 1/60 s frame, goal under 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "runtime/behavior/Composites.h"
#include "runtime/behavior/TreeComponent.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Player.h"

namespace {

using behavior::TaskStatus;

constexpr int kTrees = 100;

class Trivial final : public behavior::Action {
public:
    void OnStart() override { ++starts; }
    TaskStatus OnTick() override {
        ++ticks;
        return TaskStatus::Success;
    }
    void OnEnd() override { ++ends; }
    int starts = 0, ticks = 0, ends = 0;
};

class Never final : public behavior::Conditional {
public:
    TaskStatus OnTick() override {
        ++ticks;
        return TaskStatus::Failure;
    }
    int ticks = 0;
};

// Running at its first tick, Success at its second.
class Yield final : public behavior::Action {
public:
    void OnStart() override { ticks = 0; }
    TaskStatus OnTick() override { return ++ticks >= 2 ? TaskStatus::Success : TaskStatus::Running; }
    int ticks = 0;
};

struct BenchTree {
    std::vector<behavior::Task*> leaves;  // in the order the tree enters them
    Never* guard = nullptr;
    Yield* last = nullptr;
};

// Selector [Sequence(lower priority) [Never, Trivial],
//           Sequence [8 x Trivial, Sequence [5 x Trivial], Yield]]: 20 tasks.
std::unique_ptr<behavior::Tree> MakeTree(BenchTree& out) {
    auto tree = std::make_unique<behavior::Tree>("bench");
    auto* root = tree->SetRoot<behavior::Selector>();
    auto* guarded = root->Add<behavior::Sequence>();
    guarded->abortType = behavior::AbortType::LowerPriority;
    out.guard = guarded->Add<Never>();
    out.leaves.push_back(out.guard);
    out.leaves.push_back(guarded->Add<Trivial>());
    auto* body = root->Add<behavior::Sequence>();
    for (int i = 0; i < 8; ++i) out.leaves.push_back(body->Add<Trivial>());
    auto* inner = body->Add<behavior::Sequence>();
    for (int i = 0; i < 5; ++i) out.leaves.push_back(inner->Add<Trivial>());
    out.last = body->Add<Yield>();
    out.leaves.push_back(out.last);
    return tree;
}

// The calls the trees make on their leaves in one run (two frames).
void PlainRun(std::vector<BenchTree>& trees) {
    for (auto& t : trees) {
        for (behavior::Task* task : t.leaves) {
            task->OnStart();
            task->OnTick();
            task->OnEnd();
        }
        t.last->OnTick();   // the second frame's tick of the running action
        t.guard->OnTick();  // and the recheck of the guard
        for (behavior::Task* task : t.leaves) task->OnTreeCompleted();
    }
}

void BM_PlainTaskCalls(benchmark::State& state) {
    std::vector<BenchTree> trees(kTrees);
    std::vector<std::unique_ptr<behavior::Tree>> owned;
    for (auto& t : trees) owned.push_back(MakeTree(t));
    for (auto _ : state) {
        PlainRun(trees);
        benchmark::ClobberMemory();
    }
}

void BM_BehaviorTreeFrame(benchmark::State& state) {
    engine::Player player;
    std::vector<BenchTree> trees(kTrees);
    std::vector<std::shared_ptr<engine::GameObject>> objects;
    for (auto& t : trees) {
        auto object = engine::GameObject::Create("npc");
        auto component = object->AddComponent<behavior::TreeComponent>();
        component->restartWhenComplete = true;
        component->SetTree(MakeTree(t));
        objects.push_back(object);
    }
    constexpr float kFrame = 1.0f / 60.0f;
    for (int i = 0; i < 4; ++i) player.Step(kFrame);  // past the first entry
    using Clock = std::chrono::steady_clock;
    double treeSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        PlainRun(trees);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        player.Step(kFrame);
        player.Step(kFrame);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double frames = std::chrono::duration<double>(t2 - t1).count();
        plainSeconds += std::chrono::duration<double>(t1 - t0).count();
        treeSeconds += frames;
        state.SetIterationTime(frames);
    }
    if (plainSeconds > 0) state.counters["ratio"] = treeSeconds / plainSeconds;
    if (state.iterations() > 0)
        state.counters["frameShare%"] = 100.0 * (treeSeconds / (2.0 * state.iterations())) / kFrame;
    int guardTicks = 0;
    for (auto& t : trees) guardTicks += t.guard->ticks;
    if (guardTicks == 0) state.SkipWithError("the guard was never checked");
    player.Shutdown();
}

}  // namespace

BENCHMARK(BM_PlainTaskCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BehaviorTreeFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
