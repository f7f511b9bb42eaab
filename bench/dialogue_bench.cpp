// Link conditions of conversations evaluated through the dialogue Lua
// (DialogueLua::IsTrue: the condition text looked up among the compiled
// conditions, called protected, its result read as a boolean) against the
// same expressions precompiled as Lua functions and called through the raw
// C API (lua_rawgeti + lua_pcall + lua_toboolean), in the same run. One pass
// is 10,000 evaluations over a set of conditions such as the entries of a
// database carry. The Ratio benchmark times both paths in the same
// iterations, in alternating order and each in a state of its own, and
// reports "ratio" (layer / raw) as the median of several repetitions; the
// goal is at most 1.5.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "runtime/dialogue/DialogueLua.h"

namespace {

constexpr int kEvaluationsPerPass = 10000;

const std::vector<std::string>& Conditions() {
    static const std::vector<std::string> conditions = {
        "Variable.gold >= 5",
        "Variable.met == true",
        "Item.Find_Key.State == 'active'",
        "Variable.gold > 2 and Variable.met",
        "Actor.Jorun.Age < 40",
        "Variable.day == 3 or Variable.gold == 0",
        "not Variable.met",
        "Item.Old_Key.Weight + Variable.gold > 4",
    };
    return conditions;
}

void Fill(dialogue::DialogueLua& lua) {
    lua.RunScript(
        "Variable.gold = 7; Variable.met = true; Variable.day = 3; Item.Find_Key = {State = 'active'}; "
        "Item.Old_Key = {Weight = 2}; Actor.Jorun = {Age = 30}");
}

struct Layer {
    Layer() { Fill(lua); }
    int Pass() {
        int trueCount = 0;
        const auto& conditions = Conditions();
        for (int i = 0; i < kEvaluationsPerPass; ++i)
            trueCount += lua.IsTrue(conditions[static_cast<std::size_t>(i) % conditions.size()], "bench") ? 1 : 0;
        return trueCount;
    }
    dialogue::DialogueLua lua;
};

struct Raw {
    Raw() {
        Fill(lua);
        lua_State* L = lua.L();
        for (const std::string& condition : Conditions()) {
            const std::string source = "return " + condition;
            luaL_loadbuffer(L, source.data(), source.size(), "=bench");
            refs.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
        }
    }
    int Pass() {
        lua_State* L = lua.L();
        int trueCount = 0;
        for (int i = 0; i < kEvaluationsPerPass; ++i) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, refs[static_cast<std::size_t>(i) % refs.size()]);
            if (lua_pcall(L, 0, 1, 0) != 0) {
                lua_pop(L, 1);
                continue;
            }
            trueCount += lua_toboolean(L, -1) ? 1 : 0;
            lua_pop(L, 1);
        }
        return trueCount;
    }
    dialogue::DialogueLua lua;
    std::vector<int> refs;
};

void BM_LinkConditions_Raw(benchmark::State& state) {
    Raw raw;
    for (auto _ : state) benchmark::DoNotOptimize(raw.Pass());
    state.SetItemsProcessed(state.iterations() * kEvaluationsPerPass);
}
BENCHMARK(BM_LinkConditions_Raw);

void BM_LinkConditions_Layer(benchmark::State& state) {
    Layer layer;
    for (auto _ : state) benchmark::DoNotOptimize(layer.Pass());
    state.SetItemsProcessed(state.iterations() * kEvaluationsPerPass);
}
BENCHMARK(BM_LinkConditions_Layer);

void BM_LinkConditions_Ratio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Raw raw;
    Layer layer;
    if (raw.Pass() != layer.Pass()) {
        state.SkipWithError("the two paths disagree on the conditions");
        return;
    }
    Clock::duration rawTime{}, layerTime{};
    bool rawFirst = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(rawFirst ? raw.Pass() : layer.Pass());
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(rawFirst ? layer.Pass() : raw.Pass());
        const auto t2 = Clock::now();
        rawTime += rawFirst ? t1 - t0 : t2 - t1;
        layerTime += rawFirst ? t2 - t1 : t1 - t0;
        rawFirst = !rawFirst;
    }
    state.counters["ratio"] = static_cast<double>(layerTime.count()) / static_cast<double>(rawTime.count());
    state.SetItemsProcessed(state.iterations() * kEvaluationsPerPass * 2);
}
// The median of several runs: one run on a loaded machine says little.
BENCHMARK(BM_LinkConditions_Ratio)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
