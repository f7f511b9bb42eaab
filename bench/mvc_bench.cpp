// A notification to 100 mediators through a facade, against the same 100
// handlers called directly through a virtual call. The goal is at most 3x.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "runtime/mvc/Facade.h"

namespace {

constexpr int kMediators = 100;
const std::string kKey = "bench.mvc";
const std::string kName = "Tick";

// Both roads end in this handler, so the difference between them is the cost of dispatch alone.
class CountingMediator : public mvc::Mediator {
public:
    // The counter is borrowed, not owned: it must outlive the mediator.
    CountingMediator(std::string name, long* counter) : Mediator(std::move(name)), counter_(counter) {}
    std::vector<std::string> ListNotificationInterests() override { return {kName}; }
    void HandleNotification(mvc::INotification& notification) override {
        ++*counter_;
        // Uses the body, so that the compiler can't drop reading it and both roads do the same
        // work.
        benchmark::DoNotOptimize(notification.Body());
    }

private:
    long* counter_;
};

struct Setup {
    // Declared first and so destroyed last: the mediators held below keep a raw pointer to it. For
    // the same reason a Setup must not be copied or moved once built.
    long counter = 0;
    std::shared_ptr<mvc::Facade> facade;
    std::vector<std::shared_ptr<mvc::Mediator>> direct;  // the same handlers, for the baseline

    Setup() {
        // Every benchmark here shares one key, so a core left under it is dropped before the
        // facade is fetched.
        mvc::Facade::RemoveCore(kKey);
        facade = mvc::Facade::GetInstance(kKey);
        for (int i = 0; i < kMediators; ++i) {
            auto mediator = std::make_shared<CountingMediator>("m" + std::to_string(i), &counter);
            facade->RegisterMediator(mediator);
            direct.push_back(mediator);
        }
    }
    ~Setup() { mvc::Facade::RemoveCore(kKey); }

    void Direct(mvc::INotification& notification) {
        // Calls go through the base pointer and skip the lookup by name; one call adds 100 to the
        // counter.
        for (auto& mediator : direct) mediator->HandleNotification(notification);
    }
    void Send() { facade->SendNotification(kName, 1); }
};

void BM_Mvc_Direct100VirtualCalls(benchmark::State& state) {
    Setup setup;
    mvc::Notification notification(kName, 1);
    for (auto _ : state) setup.Direct(notification);
    benchmark::DoNotOptimize(setup.counter);
}
BENCHMARK(BM_Mvc_Direct100VirtualCalls);

void BM_Mvc_Notify100Mediators(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) setup.Send();
    benchmark::DoNotOptimize(setup.counter);
}
BENCHMARK(BM_Mvc_Notify100Mediators);

// Both in one loop, timed in batches, so the ratio compares like with like.
void BM_Mvc_NotifyToDirectRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    // One clock reading spans 64 rounds of 100 handlers, 6,400 calls, so the cost of reading the
    // clock hardly shows.
    constexpr int kBatch = 64;
    Setup setup;
    // Built once, as in the direct loop above; a send builds its own notification.
    mvc::Notification notification(kName, 1);
    Clock::duration direct{}, notify{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) setup.Direct(notification);
        auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) setup.Send();
        auto t2 = Clock::now();
        direct += t1 - t0;
        notify += t2 - t1;
    }
    benchmark::DoNotOptimize(setup.counter);
    // A round is one notification to all 100 mediators: 10 iterations give 640 rounds, and the
    // nanoseconds below are per round, not per handler.
    const double rounds = static_cast<double>(state.iterations()) * kBatch;
    const double directNs = std::chrono::duration<double, std::nano>(direct).count() / rounds;
    const double notifyNs = std::chrono::duration<double, std::nano>(notify).count() / rounds;
    state.counters["direct_ns"] = directNs;
    state.counters["notify_ns"] = notifyNs;
    // Stays 0 if no direct time was measured, instead of dividing by zero.
    state.counters["ratio"] = directNs > 0 ? notifyNs / directNs : 0;
}
BENCHMARK(BM_Mvc_NotifyToDirectRatio);

}  // namespace
