/*
 * Connects a behaviour to the World, which carries out enabling, routine control and the dropping
 * of unused callbacks. The behaviour itself keeps its message handlers and its list of routine
 * states, and answers queries from them.
 */
#include "runtime/engine/Behaviour.h"

#include "runtime/engine/World.h"

namespace engine {

Behaviour::Behaviour() { isBehaviour_ = true; }

Behaviour::~Behaviour() {
    // Routine states are shared and may outlive the behaviour, so their back pointer is cleared
    // before it dangles.
    for (auto& state : routines_) state->owner = nullptr;
}

void Behaviour::Update() { World::Get().DropCallback(*this, kHasUpdate); }

void Behaviour::LateUpdate() { World::Get().DropCallback(*this, kHasLateUpdate); }

void Behaviour::FixedUpdate() { World::Get().DropCallback(*this, kHasFixedUpdate); }

void Behaviour::SetEnabled(bool enabled) {
    if (destroyed()) return;
    World::Get().SetEnabled(*this, enabled);
}

bool Behaviour::isActiveAndEnabled() const { return (state_ & kLive) != 0; }

RoutineHandle Behaviour::StartCoroutine(Routine routine) { return World::Get().StartRoutine(*this, std::move(routine)); }

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
    auto state = handle.state();
    // A handle from another behaviour fails the owner test and is ignored.
    if (state && state->owner == this) World::Get().StopRoutine(state);
}

void Behaviour::StopAllCoroutines() { World::Get().StopAllRoutines(*this); }

int Behaviour::runningRoutineCount() const {
    int count = 0;
    // The list may still hold finished routines, so its size is not the answer.
    for (auto& s : routines_)
        if (!s->finished) ++count;
    return count;
}

void Behaviour::RegisterMessage(std::string method, std::function<void(const std::string&)> handler) {
    for (auto& h : messages_) {
        if (h.method == method) {
            h.call = std::move(handler);
            return;
        }
    }
    messages_.push_back({std::move(method), std::move(handler)});
}

void Behaviour::RegisterMessage(std::string method, std::function<void()> handler) {
    // The wrapper drops the text, so both overloads share one list and a name has one handler
    // whichever form registered it.
    RegisterMessage(std::move(method), std::function<void(const std::string&)>(
                                           [h = std::move(handler)](const std::string&) { h(); }));
}

bool Behaviour::HandlesMessage(std::string_view method) const {
    for (auto& h : messages_)
        if (h.method == method) return true;
    return false;
}

}  // namespace engine
