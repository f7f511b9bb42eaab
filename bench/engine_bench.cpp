// Engine frame costs, each against a baseline measured in the same run:
//  - one frame over 10,000 behaviours with an empty Update, against a plain
//    loop of 10,000 virtual calls that stay indirect (goal: at most 1.5x);
//  - 10,000 routines resumed every frame (goal: no allocation per resume;
//    operator new calls are counted while the frames run), against resuming
//    10,000 bare coroutine handles in a loop;
//  - building 81 copies of a small prefab, and switching 81 pooled copies on.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <coroutine>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Player.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/World.h"

// Counts every operator new of the bench binary (the one replacement in it).
namespace {
std::atomic<long long> allocations{0};
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kCount = 10000;

class EmptyUpdate : public engine::Behaviour {
public:
    long long calls = 0;

private:
    __attribute__((noinline)) void Update() override { ++calls; }
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainDerived : PlainBase {
    long long calls = 0;
    __attribute__((noinline)) void Update() override { ++calls; }
};
// A second derived type, so the compiler cannot turn the baseline's call
// into a direct one (as the engine's calls cannot be either).
struct PlainOther : PlainBase {
    long long calls = 0;
    __attribute__((noinline)) void Update() override { calls += 2; }
};

// Which type the baseline makes, decided at run time.
std::unique_ptr<PlainBase> MakePlain(int kind) {
    if (kind == 1) return std::make_unique<PlainOther>();
    return std::make_unique<PlainDerived>();
}

using Clock = std::chrono::steady_clock;

void BM_FrameOverBehavioursVsVirtualLoop(benchmark::State& state) {
    engine::Player player;
    std::vector<std::shared_ptr<engine::GameObject>> objects;
    for (int i = 0; i < kCount; ++i) objects.push_back(engine::GameObject::Create("o"));
    for (auto& o : objects) o->AddComponent<EmptyUpdate>();
    std::vector<std::unique_ptr<PlainBase>> plain;
    volatile int kind = 0;  // every object of one type, as the engine's are
    for (int i = 0; i < kCount; ++i) plain.push_back(MakePlain(kind));
    for (int i = 0; i < 3; ++i) player.Step(1.0f / 60.0f);  // first frames start them and drop unused walks

    double engineNs = 0, plainNs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        player.Step(1.0f / 60.0f);
        auto t1 = Clock::now();
        for (auto& p : plain) p->Update();
        auto t2 = Clock::now();
        benchmark::ClobberMemory();
        engineNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    // ratio = engine frame / plain loop; the goal is at most 1.5.
    state.counters["frame_us"] = engineNs / 1000.0 / static_cast<double>(state.iterations());
    state.counters["plain_us"] = plainNs / 1000.0 / static_cast<double>(state.iterations());
    state.counters["ratio"] = plainNs > 0 ? engineNs / plainNs : 0;
}
BENCHMARK(BM_FrameOverBehavioursVsVirtualLoop)->Unit(benchmark::kMicrosecond);

// The baseline: a bare coroutine resumed by hand, no engine around it.
struct Bare {
    struct promise_type {
        Bare get_return_object() { return Bare{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};
Bare BareTick(long long* resumes) {
    for (;;) {
        ++*resumes;
        co_await std::suspend_always{};
    }
}

class RoutineHost : public engine::Behaviour {
public:
    long long resumes = 0;
    engine::Routine Tick() {
        for (;;) {
            ++resumes;
            co_await engine::NextFrame();
        }
    }
};

void BM_RoutinesResumedPerFrame(benchmark::State& state) {
    engine::Player player;
    auto host = engine::GameObject::Create("Host")->AddComponent<RoutineHost>();
    std::size_t framesBefore = engine::Routine::framesAllocated();
    for (int i = 0; i < kCount; ++i) host->StartCoroutine(host->Tick());
    std::size_t framesMade = engine::Routine::framesAllocated() - framesBefore;
    for (int i = 0; i < 3; ++i) player.Step(1.0f / 60.0f);  // lists reach their steady size

    long long bareResumes = 0;
    std::vector<Bare> bare;
    for (int i = 0; i < kCount; ++i) bare.push_back(BareTick(&bareResumes));

    long long frames = 0;
    long long allocated = 0;
    long long resumesBefore = host->resumes;
    double engineNs = 0, bareNs = 0;
    for (auto _ : state) {
        long long before = allocations.load(std::memory_order_relaxed);
        auto t0 = Clock::now();
        player.Step(1.0f / 60.0f);
        auto t1 = Clock::now();
        allocated += allocations.load(std::memory_order_relaxed) - before;
        for (auto& b : bare) b.handle.resume();
        auto t2 = Clock::now();
        engineNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ++frames;
    }
    for (auto& b : bare) b.handle.destroy();
    long long resumed = host->resumes - resumesBefore;
    state.counters["frames_made"] = static_cast<double>(framesMade);  // one per routine, at its start
    state.counters["resumes_per_frame"] = static_cast<double>(resumed) / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(allocated) / static_cast<double>(frames);  // goal: 0
    state.counters["ns_per_resume"] = engineNs / static_cast<double>(resumed);
    state.counters["bare_ns_per_resume"] = bareNs / static_cast<double>(bareResumes ? bareResumes : 1);
    state.counters["ratio"] = bareNs > 0 ? engineNs / bareNs : 0;
}
BENCHMARK(BM_RoutinesResumedPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---------------------------------------------------------------------------
// Building and waking objects the way a board does: 81 copies of a small
// prefab (three objects, a behaviour with fields), and 81 pooled copies
// switched on and off again. Counter "allocs/op" is operator new calls per
// copy or per switch-on.

namespace {

class BenchPiece : public engine::Behaviour {
public:
    int color = 0;
    float speed = 0;
    std::string sprite;
    long long enables = 0;

private:
    void OnEnable() override { ++enables; }
};

constexpr int kBoardObjects = 81;

std::shared_ptr<engine::Prefab> BenchPiecePrefab() {
    static const bool registered = [] {
        engine::ComponentRegistry::Register<BenchPiece>("Bench.Piece")
            .Field("color", &BenchPiece::color)
            .Field("speed", &BenchPiece::speed)
            .Field("sprite", &BenchPiece::sprite);
        return true;
    }();
    (void)registered;
    return engine::Prefab::FromJson(R"({
        "name": "Piece",
        "components": [{"$type": "Bench.Piece", "color": 3, "speed": 1.5, "sprite": "item_red_sprite_name"}],
        "children": [{"name": "Sprite", "position": [0, 0.1, 0]}, {"name": "Anim", "scale": [1, 1, 1]}]
    })",
                                    "bench/Piece.prefab.json");
}

void BM_InstantiateSmallPrefab(benchmark::State& state) {
    engine::Player player;
    auto prefab = BenchPiecePrefab();
    auto parent = engine::GameObject::Create("Field");
    std::vector<std::shared_ptr<engine::GameObject>> copies;
    copies.reserve(kBoardObjects);
    long long news = 0;
    for (auto _ : state) {
        const long long before = allocations.load(std::memory_order_relaxed);
        for (int i = 0; i < kBoardObjects; ++i) copies.push_back(engine::Object::Instantiate(prefab, parent->transform()));
        news += allocations.load(std::memory_order_relaxed) - before;
        state.PauseTiming();
        for (auto& c : copies) engine::Object::DestroyImmediate(c);
        copies.clear();
        engine::World::Get().Compact();
        state.ResumeTiming();
    }
    state.counters["allocs/op"] =
        static_cast<double>(news) / static_cast<double>(state.iterations() * kBoardObjects);
}
BENCHMARK(BM_InstantiateSmallPrefab)->Unit(benchmark::kMicrosecond);

void BM_ActivatePooledObjects(benchmark::State& state) {
    engine::Player player;
    auto prefab = BenchPiecePrefab();
    auto pool = engine::GameObject::Create("Pool");
    std::vector<std::shared_ptr<engine::GameObject>> copies;
    for (int i = 0; i < kBoardObjects; ++i) {
        copies.push_back(engine::Object::Instantiate(prefab, pool->transform()));
        copies.back()->SetActive(false);
    }
    long long news = 0;
    for (auto _ : state) {
        const long long before = allocations.load(std::memory_order_relaxed);
        for (auto& c : copies) c->SetActive(true);
        news += allocations.load(std::memory_order_relaxed) - before;
        state.PauseTiming();
        for (auto& c : copies) c->SetActive(false);
        state.ResumeTiming();
    }
    state.counters["allocs/op"] =
        static_cast<double>(news) / static_cast<double>(state.iterations() * kBoardObjects);
}
BENCHMARK(BM_ActivatePooledObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
