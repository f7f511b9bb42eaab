/*
 * Keeps one process-wide list of start-up functions and calls those of a given load type on
 * request. Entries stay in the list after they ran, so a later Run calls them again.
 */
#include "runtime/engine/RuntimeInitialize.h"

#include <exception>
#include <vector>

#include "runtime/engine/Debug.h"

namespace engine {
namespace {

struct Entry {
    int id;
    RuntimeInitializeLoadType when;
    std::function<void()> function;
    std::string name;
};

struct Registry {
    std::vector<Entry> entries;
    int nextId = 1;
};

// Built on first use, so registrars that run during static initialization of other source files
// find it ready.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

int RuntimeInitialize::Register(RuntimeInitializeLoadType when, std::function<void()> function, std::string name) {
    auto& registry = TheRegistry();
    int id = registry.nextId++;
    registry.entries.push_back({id, when, std::move(function), std::move(name)});
    return id;
}

void RuntimeInitialize::Unregister(int id) {
    std::erase_if(TheRegistry().entries, [id](const Entry& e) { return e.id == id; });
}

void RuntimeInitialize::Run(RuntimeInitializeLoadType when) {
    // Copies let a function register or unregister others without disturbing the loop; such
    // changes count from the next Run.
    std::vector<Entry> due;
    for (auto& e : TheRegistry().entries)
        if (e.when == when) due.push_back(e);
    for (auto& e : due) {
        try {
            e.function();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
}

}  // namespace engine
