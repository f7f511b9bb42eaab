// One Timer pass over 10,000 frame handlers (100 owners of 100 each) against
// a plain loop over 10,000 std::function calls. BM_TimerUpdate runs both in
// each iteration, reports the timer pass as its time and prints the ratio
// timer / plain loop as the counter "ratio"; BM_PlainFunctionLoop is the
// baseline on its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

#include "framework/Timer.h"

namespace {

constexpr int kOwners = 100;
constexpr int kPerOwner = 100;
constexpr int kHandlers = kOwners * kPerOwner;

struct Target {
    long hits = 0;
    void Hit() { ++hits; }
};

std::vector<std::function<void()>> PlainCalls(std::vector<Target>& targets) {
    std::vector<std::function<void()>> calls;
    calls.reserve(targets.size());
    for (auto& t : targets) calls.emplace_back([&t] { t.Hit(); });
    return calls;
}

void BM_PlainFunctionLoop(benchmark::State& state) {
    std::vector<Target> targets(kHandlers);
    auto calls = PlainCalls(targets);
    for (auto _ : state) {
        for (auto& call : calls) call();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kHandlers);
}

void BM_TimerUpdate(benchmark::State& state) {
    std::vector<Target> targets(kHandlers);
    std::vector<Target> plainTargets(kHandlers);
    auto calls = PlainCalls(plainTargets);
    std::vector<int> owners(kOwners);
    Pellorin::Timer timer(Pellorin::UpdateType::Update);
    for (int o = 0; o < kOwners; ++o)
        for (int h = 0; h < kPerOwner; ++h)
            timer.FrameLoop(&owners[o], Pellorin::TimerAction(&targets[o * kPerOwner + h], &Target::Hit));

    using Clock = std::chrono::steady_clock;
    double timerSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (auto& call : calls) call();
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        timer.Update();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double pass = std::chrono::duration<double>(t2 - t1).count();
        plainSeconds += std::chrono::duration<double>(t1 - t0).count();
        timerSeconds += pass;
        state.SetIterationTime(pass);
    }
    if (plainSeconds > 0) state.counters["ratio"] = timerSeconds / plainSeconds;
    state.SetItemsProcessed(state.iterations() * kHandlers);
}

}  // namespace

BENCHMARK(BM_PlainFunctionLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimerUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);
