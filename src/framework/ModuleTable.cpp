/*
 * Keeps the modules in one process-wide vector that is searched by name; Register replaces an
 * entry in place, so it keeps its position. There is no lock, so callers must not change the table
 * from several threads at once.
 */
#include "framework/ModuleTable.h"

#include <algorithm>
#include <stdexcept>

namespace Pellorin {
namespace {

std::vector<GameModule>& Modules() {
    static std::vector<GameModule> modules;
    return modules;
}

std::vector<GameModule>::iterator FindModule(std::string_view name) {
    auto& modules = Modules();
    return std::find_if(modules.begin(), modules.end(), [name](const GameModule& m) { return m.name == name; });
}

}  // namespace

void ModuleTable::Register(GameModule module) {
    if (module.name.empty()) throw std::invalid_argument("ModuleTable: a module needs a name");
    if (module.registerTypes) module.registerTypes();
    // Looked up only after registerTypes has run, since that callback may change the vector and
    // invalidate an iterator. If the callback throws, the module is not added.
    auto found = FindModule(module.name);
    if (found != Modules().end())
        *found = std::move(module);
    else
        Modules().push_back(std::move(module));
}

void ModuleTable::Unregister(std::string_view name) {
    auto found = FindModule(name);
    if (found != Modules().end()) Modules().erase(found);
}

bool ModuleTable::Contains(std::string_view name) { return FindModule(name) != Modules().end(); }

std::vector<std::string> ModuleTable::Names() {
    std::vector<std::string> names;
    for (const auto& module : Modules()) names.push_back(module.name);
    return names;
}

bool ModuleTable::Start(std::string_view name) {
    auto found = FindModule(name);
    if (found == Modules().end()) return false;
    // A copy: the start may register or remove modules.
    auto start = found->start;
    // An empty start still returns true, which means the name is known, not that anything ran.
    if (start) start();
    return true;
}

}  // namespace Pellorin
