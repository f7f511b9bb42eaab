#include "resources/LuaBindings.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "resources/AudioManagerLua.h"
#include "resources/LuaHostTypes.h"
#include "resources/ResourceManagerLua.h"
#include "resources/UtilityLua.h"

namespace Kestrune {
namespace {

// The game's own registrations, in order: the host's types first (the
// scene object, the manager types with their base chain, Constants,
// LuaHelper, LuaManager, LuaSceneBehaviour, Pellorin.UI.UIManager), then one
// call for each subsystem that shows its members to the scripts.
void RegisterGameTypes(lua::LuaState& state) {
    RegisterHostLuaTypes(state);
    RegisterUtilityLua(state);
    AssetBundles::RegisterResourceManagerLua(state);
    RegisterAudioManagerLua(state);
}

struct Entry {
    std::string name;
    LuaBindings::Binder binder;
};

// Added on the main thread and read by the start-up worker, hence the lock.
struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void LuaBindings::Add(const std::string& name, Binder binder) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (Entry& entry : registry.entries) {
        if (entry.name == name) {
            entry.binder = std::move(binder);
            return;
        }
    }
    registry.entries.push_back({name, std::move(binder)});
}

bool LuaBindings::Remove(const std::string& name) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return std::erase_if(registry.entries, [&](const Entry& entry) { return entry.name == name; }) > 0;
}

std::vector<std::string> LuaBindings::Names() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<std::string> names;
    for (const Entry& entry : registry.entries) names.push_back(entry.name);
    return names;
}

void LuaBindings::RunAll(lua::LuaState& state) {
    RegisterGameTypes(state);
    std::vector<Entry> entries;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        entries = registry.entries;
    }
    for (const Entry& entry : entries)
        if (entry.binder) entry.binder(state);
}

}  // namespace Kestrune
