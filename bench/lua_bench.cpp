// Calls across the Lua binding layer against the raw C API doing the same
// work, in the same run: Lua calling a bound C++ static function against a
// hand-written lua_CFunction, and C++ calling a Lua function through
// LuaFunction against lua_rawgeti + lua_pcall. The goal is each within 1.5x
// of raw; the Ratio benchmarks time both paths interleaved and report
// "ratio" (bound / raw) and the Lua heap growth per bound call with the
// collector stopped: the call paths allocate nothing, so only one-off
// allocations (compiled traces) show, as a tiny fraction of a byte.
#include <benchmark/benchmark.h>

#include <chrono>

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

void BM_LuaToCpp_Ratio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    LuaToCpp bench;
    Clock::duration raw{}, bound{};
    lua_gc(bench.lua.L(), LUA_GCSTOP, 0);
    const double heapBefore = LuaHeapBytes(bench.lua.L());
    std::int64_t boundCalls = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(bench.Run(bench.raw));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(bench.Run(bench.bound));
        const auto t2 = Clock::now();
        raw += t1 - t0;
        bound += t2 - t1;
        boundCalls += kCallsPerRun;
    }
    const double heapGrowth = LuaHeapBytes(bench.lua.L()) - heapBefore;
    lua_gc(bench.lua.L(), LUA_GCRESTART, 0);
    state.counters["ratio"] = static_cast<double>(bound.count()) / static_cast<double>(raw.count());
    // The raw loop allocates nothing either, so all growth would be the bound path's.
    state.counters["lua_bytes_per_call"] = heapGrowth / static_cast<double>(boundCalls);
}
BENCHMARK(BM_LuaToCpp_Ratio);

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
    using Clock = std::chrono::steady_clock;
    CppToLua bench;
    Clock::duration raw{}, bound{};
    lua_gc(bench.lua.L(), LUA_GCSTOP, 0);
    const double heapBefore = LuaHeapBytes(bench.lua.L());
    std::int64_t boundCalls = 0;
    double x = 0, y = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kCallsPerRun; ++i) benchmark::DoNotOptimize(x = bench.Raw(x, 1));
        const auto t1 = Clock::now();
        for (int i = 0; i < kCallsPerRun; ++i) benchmark::DoNotOptimize(y = bench.Bound(y, 1));
        const auto t2 = Clock::now();
        raw += t1 - t0;
        bound += t2 - t1;
        boundCalls += kCallsPerRun;
    }
    const double heapGrowth = LuaHeapBytes(bench.lua.L()) - heapBefore;
    lua_gc(bench.lua.L(), LUA_GCRESTART, 0);
    state.counters["ratio"] = static_cast<double>(bound.count()) / static_cast<double>(raw.count());
    state.counters["lua_bytes_per_call"] = heapGrowth / static_cast<double>(boundCalls);
}
BENCHMARK(BM_CppToLua_Ratio);

}  // namespace
