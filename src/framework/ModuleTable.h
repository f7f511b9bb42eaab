#pragma once
// The table of the game's modules (the match-3, the garden, ...) by name.
// Each module adds itself at start-up with the component types its scenes
// and assets name and the start that "StartModule" runs for it, so the
// framework starts a module without knowing which modules exist.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Pellorin {

struct GameModule {
    std::string name;                    // the name "StartModule" carries, e.g. "Match3"
    std::function<void()> registerTypes;  // may be empty; safe to run more than once
    std::function<void()> start;          // may be empty: the module then starts from its scripts alone
};

class ModuleTable {
public:
    // Adds the module, or replaces the one of the same name, and registers its
    // types at once. A module without a name is a programming error
    // (std::invalid_argument).
    static void Register(GameModule module);
    static void Unregister(std::string_view name);
    [[nodiscard]] static bool Contains(std::string_view name);
    // Module names in the order they were first registered.
    [[nodiscard]] static std::vector<std::string> Names();
    // Runs the module's start. False, with nothing run, for a name not in the table.
    static bool Start(std::string_view name);
};

}  // namespace Pellorin
