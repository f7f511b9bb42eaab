// Calls across the Lua binding layer against the raw C API doing the same
// work, in the same run: Lua calling a bound C++ static function against a
// hand-written lua_CFunction, and C++ calling a Lua function through
// LuaFunction against lua_rawgeti + lua_pcall. The goals: Lua into C++
// within 1.5x of raw, C++ into Lua within 1.3x. The Ratio benchmarks time both paths in the same iterations (in
// alternating order, each path in a state of its own) and report "ratio"
// (bound / raw) as the median of several repetitions, and the Lua heap growth
// per bound call with the collector stopped: the call paths allocate
// nothing, so only one-off allocations (compiled traces) show, as a tiny
// fraction of a byte.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "runtime/lua/Lua.h"

namespace {

constexpr int kCallsPerRun = 1000;

int RawAdd(lua_State* L) {
    const double a = luaL_checknumber(L, 1);
    const double b = luaL_checknumber(L, 2);
    lua_pushnumber(L, a + b);
    return 1;
}

// A state with both functions, and a Lua loop calling each kCallsPerRun times.
struct LuaToCpp {
    LuaToCpp() {
        lua.Module("Bench").Function("Add", [](double a, double b) { return a + b; });
        lua_pushcfunction(lua.L(), &RawAdd);
        lua_setglobal(lua.L(), "RawAdd");
        lua.DoString(
            "function LoopBound(n) local f, s = Bench.Add, 0 for i = 1, n do s = f(s, i) end return s end "
            "function LoopRaw(n) local f, s = RawAdd, 0 for i = 1, n do s = f(s, i) end return s end");
        bound = lua.GetFunction("LoopBound");
        raw = lua.GetFunction("LoopRaw");
    }
    double Run(const lua::LuaFunction& loop) { return loop.Call<double>(kCallsPerRun).value_or(0); }

    lua::LuaState lua;
    lua::LuaFunction bound, raw;
};

// A state with a Lua function that C++ calls both ways.
struct CppToLua {
    CppToLua() {
        lua.DoString("function add(a, b) return a + b end");
        function = lua.GetFunction("add");
        lua_getglobal(lua.L(), "add");
        ref = luaL_ref(lua.L(), LUA_REGISTRYINDEX);
    }
    double Raw(double a, double b) {
        lua_State* L = lua.L();
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushnumber(L, a);
        lua_pushnumber(L, b);
        if (lua_pcall(L, 2, 1, 0) != 0) {
            lua_pop(L, 1);
            return 0;
        }
        const double result = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return result;
    }
    double Bound(double a, double b) { return function.Call<double>(a, b).value_or(0); }

    lua::LuaState lua;
    lua::LuaFunction function;
    int ref = LUA_NOREF;
};

double LuaHeapBytes(lua_State* L) { return lua_gc(L, LUA_GCCOUNT, 0) * 1024.0 + lua_gc(L, LUA_GCCOUNTB, 0); }

void BM_LuaToCpp_Raw(benchmark::State& state) {
    LuaToCpp bench;
    for (auto _ : state) benchmark::DoNotOptimize(bench.Run(bench.raw));
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}
BENCHMARK(BM_LuaToCpp_Raw);

void BM_LuaToCpp_Bound(benchmark::State& state) {
    LuaToCpp bench;
    for (auto _ : state) benchmark::DoNotOptimize(bench.Run(bench.bound));
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}
BENCHMARK(BM_LuaToCpp_Bound);

// Times a raw pass and a bound pass per iteration, in alternating order so
// neither always runs on the other's warm caches, and reports bound / raw.
// Each path runs in a state of its own: the two Lua loops then never share
// compiled traces or hot counters, which otherwise skews one of them.
template <typename RawPass, typename BoundPass>
void TimeRatio(benchmark::State& state, lua_State* boundState, std::int64_t callsPerPass, RawPass raw, BoundPass bound) {
    using Clock = std::chrono::steady_clock;
    Clock::duration rawTime{}, boundTime{};
    lua_gc(boundState, LUA_GCSTOP, 0);
    const double heapBefore = LuaHeapBytes(boundState);
    std::int64_t boundCalls = 0;
    bool rawFirst = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        rawFirst ? raw() : bound();
        const auto t1 = Clock::now();
        rawFirst ? bound() : raw();
        const auto t2 = Clock::now();
        rawTime += rawFirst ? t1 - t0 : t2 - t1;
        boundTime += rawFirst ? t2 - t1 : t1 - t0;
        boundCalls += callsPerPass;
        rawFirst = !rawFirst;
    }
    const double heapGrowth = LuaHeapBytes(boundState) - heapBefore;
    lua_gc(boundState, LUA_GCRESTART, 0);
    state.counters["ratio"] = static_cast<double>(boundTime.count()) / static_cast<double>(rawTime.count());
    // The raw path allocates nothing either, so all growth would be the bound path's.
    state.counters["lua_bytes_per_call"] = heapGrowth / static_cast<double>(boundCalls);
    state.SetItemsProcessed(state.iterations() * callsPerPass * 2);
}

void BM_LuaToCpp_Ratio(benchmark::State& state) {
    LuaToCpp rawBench, boundBench;
    TimeRatio(
        state, boundBench.lua.L(), kCallsPerRun, [&] { benchmark::DoNotOptimize(rawBench.Run(rawBench.raw)); },
        [&] { benchmark::DoNotOptimize(boundBench.Run(boundBench.bound)); });
}
// The median of several runs: one run on a loaded machine says little.
BENCHMARK(BM_LuaToCpp_Ratio)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_CppToLua_Raw(benchmark::State& state) {
    CppToLua bench;
    double x = 0;
    for (auto _ : state) benchmark::DoNotOptimize(x = bench.Raw(x, 1));
}
BENCHMARK(BM_CppToLua_Raw);

void BM_CppToLua_Bound(benchmark::State& state) {
    CppToLua bench;
    double x = 0;
    for (auto _ : state) benchmark::DoNotOptimize(x = bench.Bound(x, 1));
}
BENCHMARK(BM_CppToLua_Bound);

void BM_CppToLua_Ratio(benchmark::State& state) {
    CppToLua rawBench, boundBench;
    double x = 0, y = 0;
    TimeRatio(
        state, boundBench.lua.L(), kCallsPerRun,
        [&] {
            for (int i = 0; i < kCallsPerRun; ++i) benchmark::DoNotOptimize(x = rawBench.Raw(x, 1));
        },
        [&] {
            for (int i = 0; i < kCallsPerRun; ++i) benchmark::DoNotOptimize(y = boundBench.Bound(y, 1));
        });
}
BENCHMARK(BM_CppToLua_Ratio)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
