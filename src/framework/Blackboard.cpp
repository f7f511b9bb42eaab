#include "framework/Blackboard.h"

namespace Pellorin {
namespace {

struct BlackboardState {
    Blackboard::Memory baseMemory;
    // Node-based, so references to a scope's store stay valid as scopes are added.
    std::unordered_map<std::string, Blackboard::Memory, Blackboard::StringHash, std::equal_to<>> scopeMemory;
    std::vector<Blackboard::Dirty> dirtyMemory;
    std::vector<std::size_t> frameDirtyMemory;  // indexes into dirtyMemory of this update's due entries
};

BlackboardState& State() {
    static BlackboardState state;
    return state;
}

// Drops the due entries from the queue even when a write throws, so no entry
// is applied twice.
struct DueEntryRemover {
    BlackboardState& state;
    ~DueEntryRemover() {
        auto& due = state.frameDirtyMemory;
        if (due.empty()) return;
        auto& queue = state.dirtyMemory;
        std::size_t write = 0, next = 0;
        for (std::size_t read = 0; read < queue.size(); ++read) {
            if (next < due.size() && due[next] == read) {
                ++next;
                continue;
            }
            if (write != read) queue[write] = std::move(queue[read]);
            ++write;
        }
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(write), queue.end());
        due.clear();
    }
};

}  // namespace

Blackboard::Memory& Blackboard::GetMemory(std::string_view scope) {
    return scope.empty() ? State().baseMemory : GetScopeMemory(scope);
}

Blackboard::Memory& Blackboard::GetScopeMemory(std::string_view scope) {
    auto& state = State();
    if (scope.empty()) return state.baseMemory;
    auto it = state.scopeMemory.find(scope);
    if (it == state.scopeMemory.end()) it = state.scopeMemory.emplace(std::string(scope), Memory{}).first;
    return it->second;
}

const BlackboardValue* Blackboard::Find(std::string_view key, std::string_view scope) {
    auto& memory = GetMemory(scope);
    auto it = memory.find(key);
    return it == memory.end() ? nullptr : &it->second;
}

std::any Blackboard::Get(std::string_view key, std::string_view scope) {
    const BlackboardValue* value = Find(key, scope);
    return value ? value->any() : std::any{};
}

void Blackboard::Set(std::string_view key, BlackboardValue value, std::string_view scope) {
    auto& memory = GetMemory(scope);
    auto it = memory.find(key);
    if (it == memory.end()) {
        memory.emplace(std::string(key), std::move(value));
        return;
    }
    // Swap first so the old value is released after the store is consistent:
    // its destructor may itself use the blackboard.
    BlackboardValue old = std::move(it->second);
    it->second = std::move(value);
}

void Blackboard::SetDirty(std::string_view key, BlackboardValue value, float time, std::string_view scope) {
    State().dirtyMemory.push_back(Dirty{std::string(key), std::move(value), std::string(scope), time, 0.0f});
}

void Blackboard::Remove(std::string_view key, std::string_view scope) {
    auto& memory = GetMemory(scope);
    auto it = memory.find(key);
    if (it == memory.end()) return;
    BlackboardValue old = std::move(it->second);
    memory.erase(it);
}

void Blackboard::Update(float deltaTime) {
    auto& state = State();
    DueEntryRemover remover{state};
    // Entries queued while this walk runs (by a released value's destructor)
    // wait for the next update.
    const std::size_t count = state.dirtyMemory.size();
    for (std::size_t i = 0; i < count; ++i) {
        Dirty& entry = state.dirtyMemory[i];
        entry.timer += deltaTime;
        if (entry.time <= entry.timer) {
            state.frameDirtyMemory.push_back(i);
            // The entry leaves the queue after the walk, so its parts can move.
            std::string key = std::move(entry.key);
            std::string scope = std::move(entry.scope);
            Set(key, std::move(entry.value), scope);
        }
    }
}

const std::vector<Blackboard::Dirty>& Blackboard::PendingWrites() { return State().dirtyMemory; }

void Blackboard::ResetForTests() {
    auto& state = State();
    // Release the values outside the containers, in case a destructor writes back.
    Memory base = std::move(state.baseMemory);
    auto scopes = std::move(state.scopeMemory);
    auto dirty = std::move(state.dirtyMemory);
    state.baseMemory.clear();
    state.scopeMemory.clear();
    state.dirtyMemory.clear();
    state.frameDirtyMemory.clear();
}

}  // namespace Pellorin
