/*
 * Calls script functions for assets and stored numbers, and turns their answers into plain C++
 * values. Each call starts from the global table of the running Lua state, walks the dotted name
 * to a function and calls it. UserProxy functions are called plainly, while Garden.Storage methods
 * get their table as first argument. When a step finds nothing it logs and yields an empty
 * function, which the public methods turn into their default. RegisterLua goes the other way and
 * exposes the preference store to the scripts.
 */
#include "match3/Match2Lua.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "resources/LuaHelper.h"
#include "resources/LuaManager.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/lua/Lua.h"

namespace Corvela {
namespace {

void Fail(std::string_view what, std::string_view why) {
    engine::Debug::LogError(fmt::format("[ERROR] Match2Lua: {} {}; the default answer is used", what, why));
}

// The global table of the host's state, or empty (logged) without a ready host.
std::optional<lua::LuaTable> Globals(std::string_view what) {
    // The managers are checked before the Lua manager is asked for. A missing manager, a host no
    // longer alive, a missing environment and a null state all end in the one error below.
    std::shared_ptr<Kestrune::LuaManager> host =
        Kestrune::LuaHelper::managers() ? Kestrune::LuaHelper::GetLuaManager() : nullptr;
    Kestrune::LuaEnv* env = engine::Alive(host) ? host->GetLuaEnv() : nullptr;
    lua_State* L = env ? env->GetLuaStatePtr() : nullptr;
    if (!L) {
        Fail(what, "cannot be called: the Lua host is not running");
        return std::nullopt;
    }
    // The global table is pushed only so that the wrapper can be built from its stack slot; the
    // pop then brings the stack back to its former height.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua::LuaTable globals(L, -1);
    lua_pop(L, 1);
    return globals;
}

// The table under a dotted name ("Garden.Storage"), walked without logging; empty when missing.
lua::LuaTable FindTable(const lua::LuaTable& globals, std::string_view dotted) {
    lua::LuaTable table = globals;
    std::size_t start = 0;
    while (table && start <= dotted.size()) {
        // min turns npos into the text's length, so the last part needs no case of its own. For
        // "Garden.Storage" the parts end at 6 and 14; start then becomes 15, past the length of
        // 14, and the loop ends. A missing table ends it earlier.
        const std::size_t dot = std::min(dotted.find('.', start), dotted.size());
        table = table.GetTable(std::string(dotted.substr(start, dot - start)));
        start = dot + 1;
    }
    return table;
}

// The function "Table.Name" of a dotted name, or empty (logged).
lua::LuaFunction FindFunction(std::string_view dotted) {
    auto globals = Globals(dotted);
    if (!globals) return {};
    // The split is at the last dot: "Garden.UserProxy.GetAsset" gives the owner "Garden.UserProxy"
    // and the function "GetAsset". A name without a dot is looked up among the globals.
    const std::size_t dot = dotted.rfind('.');
    lua::LuaTable owner = dot == std::string_view::npos ? *globals : FindTable(*globals, dotted.substr(0, dot));
    lua::LuaFunction function =
        owner ? owner.GetFunction(std::string(dot == std::string_view::npos ? dotted : dotted.substr(dot + 1)))
              : lua::LuaFunction{};
    if (!function) Fail(dotted, "cannot be called: the scripts define no such function");
    return function;
}

// The method of "Garden.Storage" bound to the table (called with it first), or empty (logged).
lua::LuaFunction StorageMethod(std::string_view method) {
    // The name is put together first because every error below reports it, also when the host is
    // missing.
    const std::string what = fmt::format("Garden.Storage:{}", method);
    auto globals = Globals(what);
    if (!globals) return {};
    lua::LuaTable storage = FindTable(*globals, "Garden.Storage");
    if (!storage) {
        Fail(what, "cannot be called: the scripts define no table Garden.Storage");
        return {};
    }
    lua::LuaFunction function = storage.GetFunction(std::string(method));
    if (!function) {
        Fail(what, "cannot be called: Garden.Storage has no such function");
        return {};
    }
    // Binding the table does what a colon call does in Lua: GetNumber receives the storage, then
    // the key, then the default.
    return function.WithSelf(storage);
}

// A Lua number as an int, rounded to nearest (ties to even) and clamped to the int range.
int ToInt(double value) {
    // NaN has to go first: it fails both range comparisons, and converting it to int is undefined.
    if (std::isnan(value)) return 0;
    const double rounded = std::nearbyint(value);
    // The range is checked while the value is still a double, because converting one outside the
    // int range is undefined. 2.5 becomes 2, 3.5 becomes 4 and 3e9 becomes 2147483647.
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

}  // namespace

int Match2Lua::GetUserAsset(int id) {
    lua::LuaFunction function = FindFunction("Garden.UserProxy.GetAsset");
    if (!function) return 0;
    // A script error or a non-number answer is logged by the call itself.
    const std::optional<double> answer = function.Call<double>(id);
    return answer ? ToInt(*answer) : 0;
}

void Match2Lua::AddUserAsset(int id, int delta) {
    // The function is tested in the condition, so a failed lookup, already logged, skips the call.
    // The result is dropped because there is nothing to hand back.
    if (lua::LuaFunction function = FindFunction("Garden.UserProxy.AddAsset")) (void)function.Call(id, delta);
}

bool Match2Lua::HasUnlimitedLife() {
    lua::LuaFunction function = FindFunction("Garden.UserProxy.HasUnlimitedLife");
    if (!function) return false;
    // A call without a usable answer counts as no unlimited life.
    return function.Call<bool>().value_or(false);
}

int Match2Lua::GetInt(const std::string& key, int defaultValue) {
    lua::LuaFunction function = StorageMethod("GetNumber");
    if (!function) return defaultValue;
    // The default goes to the script as well, which can answer with it for an unknown key; the
    // fallback below covers a call that gives no number.
    const std::optional<double> answer = function.Call<double>(key, defaultValue);
    return answer ? ToInt(*answer) : defaultValue;
}

void Match2Lua::SetInt(const std::string& key, int value) {
    if (lua::LuaFunction function = StorageMethod("SetNumber")) (void)function.Call(key, value);
}

void Match2Lua::RegisterLua(lua::LuaState& state) {
    using engine::PlayerPrefs;
    // The defaults of the three getters are optional, so a script may leave them out and get 0,
    // 0.0 or the empty text for a missing key. Writes reach the store through the setters, and a
    // script calls Save itself to have them saved at once.
    state.Module("engine")
        .Class<PlayerPrefs>("PlayerPrefs")
        .Static("GetInt", [](const std::string& key, std::optional<int> defaultValue) {
            return PlayerPrefs::GetInt(key, defaultValue.value_or(0));
        })
        .Static("SetInt", [](const std::string& key, int value) { PlayerPrefs::SetInt(key, value); })
        .Static("GetFloat", [](const std::string& key, std::optional<float> defaultValue) {
            return PlayerPrefs::GetFloat(key, defaultValue.value_or(0.0f));
        })
        .Static("SetFloat", [](const std::string& key, float value) { PlayerPrefs::SetFloat(key, value); })
        .Static("GetString", [](const std::string& key, std::optional<std::string> defaultValue) {
            return PlayerPrefs::GetString(key, defaultValue.value_or(std::string()));
        })
        .Static("SetString", [](const std::string& key, const std::string& value) { PlayerPrefs::SetString(key, value); })
        .Static("HasKey", [](const std::string& key) { return PlayerPrefs::HasKey(key); })
        .Static("DeleteKey", [](const std::string& key) { PlayerPrefs::DeleteKey(key); })
        .Static("Save", [] { PlayerPrefs::Save(); });
}

}  // namespace Corvela
