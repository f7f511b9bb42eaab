#pragma once
// The match-3's bridge to the player's assets and stored numbers on the Lua
// side. Every call looks its Lua function up through the Lua host anew, so a
// script reloaded between two calls is used at once. A missing host, function
// or table, or a script error, answers the default with one logged error and
// changes nothing; the level goes on.
#include <string>

namespace lua {
class LuaState;
}

namespace Corvela {

class Match2Lua {
public:
    // Lua asset ids (0 names no asset).
    static constexpr int kNoAsset = 0;
    static constexpr int kStarsAsset = 13;
    static constexpr int kLivesAsset = 14;

    // "Garden.UserProxy.GetAsset"(id); 0 when it cannot be asked.
    [[nodiscard]] static int GetUserAsset(int id);
    // "Garden.UserProxy.AddAsset"(id, delta).
    static void AddUserAsset(int id, int delta);
    // "Garden.UserProxy.HasUnlimitedLife"(); false when it cannot be asked.
    [[nodiscard]] static bool HasUnlimitedLife();
    // "Garden.Storage":GetNumber(key, defaultValue); defaultValue when it cannot be asked.
    [[nodiscard]] static int GetInt(const std::string& key, int defaultValue);
    // "Garden.Storage":SetNumber(key, value).
    static void SetInt(const std::string& key, int value);

    // Shows the device preference store to the scripts as engine.PlayerPrefs
    // (the scripts write "OpenLevel" before they start the match-3). Runs on
    // the Lua host's start-up worker and touches only the state.
    static void RegisterLua(lua::LuaState& state);
};

}  // namespace Corvela
