// One TweenManager pass over 800 running float tweens (the match-3 sets room
// for 800) against a plain loop that eases and writes the same 800 values
// through std::function setters. BM_TweenManagerUpdate reports the manager's
// pass as its time and the ratio manager / plain loop as the counter "ratio".
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

#include "runtime/tween/Ease.h"
#include "runtime/tween/TweenManager.h"
#include "runtime/tween/Tweener.h"

namespace {

constexpr int kTweens = 800;

struct PlainTween {
    std::function<void(const float&)> setter;
    float from = 0, to = 1, elapsed = 0, duration = 1e9f;
};

void PlainPass(std::vector<PlainTween>& plain, float step) {
    for (auto& p : plain) {
        p.elapsed += step;
        const float t = tween::Evaluate(tween::Ease::OutQuad, p.elapsed / p.duration);
        p.setter(p.from + (p.to - p.from) * t);
    }
}

void BM_PlainEaseLoop(benchmark::State& state) {
    std::vector<float> values(kTweens);
    std::vector<PlainTween> plain(kTweens);
    for (int i = 0; i < kTweens; ++i) plain[i].setter = [&values, i](const float& v) { values[i] = v; };
    for (auto _ : state) {
        PlainPass(plain, 0.02f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}

void BM_TweenManagerUpdate(benchmark::State& state) {
    tween::TweenManager::Reset();
    tween::TweenManager::SetCapacity(kTweens);
    std::vector<float> values(kTweens), plainValues(kTweens);
    std::vector<PlainTween> plain(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        plain[i].setter = [&plainValues, i](const float& v) { plainValues[i] = v; };
        // Endless yoyo loops, so the tweens run for the whole benchmark.
        tween::To([&values, i] { return values[i]; }, [&values, i](const float& v) { values[i] = v; }, 1.0f, 1.0f)
            ->SetLoops(-1, tween::LoopType::Yoyo);
    }
    using Clock = std::chrono::steady_clock;
    double managerSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        PlainPass(plain, 0.02f);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        tween::TweenManager::Update(0.02f, 0.02f);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double pass = std::chrono::duration<double>(t2 - t1).count();
        plainSeconds += std::chrono::duration<double>(t1 - t0).count();
        managerSeconds += pass;
        state.SetIterationTime(pass);
    }
    if (plainSeconds > 0) state.counters["ratio"] = managerSeconds / plainSeconds;
    state.SetItemsProcessed(state.iterations() * kTweens);
    tween::TweenManager::Reset();
}

}  // namespace

BENCHMARK(BM_PlainEaseLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenManagerUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);
