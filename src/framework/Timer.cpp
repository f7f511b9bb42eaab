/*
 * Runs actions after a delay counted in elapsed time or in updates, grouped by owner pointer.
 * Invoke and FrameLoop both go through CreateHandler; each Update then walks the owners in order
 * and fires the handlers that are due. Actions may add, reset or clear handlers during that walk,
 * so nothing is erased while updating_ is set: removals only mark entries, and Sweep compacts the
 * lists after the walk. index_ maps an owner to its place in actions_ and must follow each shift
 * of that vector. The pass number keeps a handler scheduled during a pass from running in that
 * same pass.
 */
#include "framework/Timer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "runtime/engine/Time.h"

namespace Pellorin {

TimeHandler::TimeHandler(const void* thisObj, TimerAction action, float duration, int loop, TimeLoopType loopType,
                         UpdateType handlerType, bool unscaled)
    : thisObj(thisObj),
      duration(duration),
      loop(loop),
      loopType(loopType),
      handlerType(handlerType),
      unscaled(unscaled),
      time(duration),
      cycle(loop),
      action(std::move(action)) {}

void TimeHandler::Reset() {
    time = duration;
    cycle = loop;
}

bool TimeHandler::Update() {
    // In frame mode each update counts as 1, so a duration of 3 fires on the third update.
    float step = 1.0f;
    if (loopType == TimeLoopType::Duration) {
        if (handlerType == UpdateType::FixedUpdate)
            step = unscaled ? engine::Time::fixedUnscaledDeltaTime() : engine::Time::fixedDeltaTime();
        else
            step = unscaled ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
        deltaTime = step;
    }
    return FrameLoop(step);
}

// Fires at most once per call. Loop 0 and loop 1 both fire once, loop 3 fires three times and a
// negative loop never ends by itself.
bool TimeHandler::FrameLoop(float delta) {
    // With duration 1, a negative loop and a step of 2.5, time falls to -1.5, the action runs and
    // time becomes -0.5; a next step of 0.25 gives -0.75, so it fires again and 0.25 remains.
    time -= delta;
    if (time > 0) return true;
    action();
    if (cycle > 0) {
        cycle -= 1;
        time += duration;
    }
    if (cycle == 0) return false;
    // What is left is carried, so a long frame's lost periods fire in the next updates.
    if (cycle < 0) time += duration;
    return true;
}

Timer::Timer(UpdateType handlerType) : handlerType_(handlerType) {}

Timer::Handler Timer::Invoke(const void* thisObj, TimerAction action, float duration, int loop, bool unscaled) {
    return CreateHandler(thisObj, std::move(action), duration, loop, TimeLoopType::Duration, unscaled);
}

Timer::Handler Timer::FrameLoop(const void* thisObj, TimerAction action, float duration, int loop) {
    return CreateHandler(thisObj, std::move(action), duration, loop, TimeLoopType::Frame, false);
}

Timer::Handler Timer::CreateHandler(const void* thisObj, TimerAction action, float duration, int loop,
                                    TimeLoopType loopType, bool unscaled) {
    if (!action) throw std::invalid_argument("Timer: a handler needs an action (owner given, action empty)");
    const std::size_t owner = GetOrCreateOwner(thisObj);
    // An action already scheduled for this owner is not added twice: the existing handler is
    // returned with its own duration and loop, and the new ones are ignored. Slots can be null
    // after Reset.
    for (const Handler& existing : actions_[owner].handlers)
        if (existing && existing->scheduled_ && existing->action == action) return existing;
    auto handler = std::make_shared<TimeHandler>(thisObj, std::move(action), duration, loop, loopType, handlerType_,
                                                 unscaled);
    Schedule(*handler);
    actions_[owner].handlers.push_back(handler);
    return handler;
}

Timer::Handler Timer::Reset(Handler handler) {
    if (!handler) return handler;
    auto& list = actions_[GetOrCreateOwner(handler->thisObj)].handlers;
    auto slot = std::find(list.begin(), list.end(), handler);
    if (slot != list.end() && !handler->scheduled_ && handler.get() != firing_) {
        // Finished or cleared earlier in this pass and not yet swept: a revived
        // handler goes to the end of the list like any other, so its old slot
        // becomes a hole that the sweep removes.
        *slot = nullptr;
        needsSweep_ = true;
        slot = list.end();
    }
    if (slot == list.end()) list.push_back(handler);
    handler->Reset();
    Schedule(*handler);
    if (handler.get() == firing_) firingReset_ = true;
    return handler;
}

void Timer::Clear(const void* thisObj) {
    const std::size_t owner = FindOwner(thisObj);
    if (owner == npos) return;
    for (const Handler& handler : actions_[owner].handlers)
        if (handler) handler->scheduled_ = false;
    // Dropped at once, so an action that invokes for the same owner later in this pass gets a
    // fresh entry at the end instead of the cleared one.
    index_.erase(thisObj);
    if (updating_) {
        // Storage goes at the end of the pass; the walk skips the entry from now on.
        actions_[owner].cleared = true;
        needsSweep_ = true;
        return;
    }
    // Released after the schedule is consistent: a destructor may use the timer.
    OwnerEntry removed = std::move(actions_[owner]);
    actions_.erase(actions_.begin() + static_cast<std::ptrdiff_t>(owner));
    // Entries behind the gap moved down by one: after removing index 1 of 4, the former 2 and 3
    // are found at 1 and 2.
    for (std::size_t i = owner; i < actions_.size(); ++i) index_[actions_[i].owner] = i;
}

void Timer::Clear(const void* thisObj, const TimerAction& action) {
    const std::size_t owner = FindOwner(thisObj);
    if (owner == npos) return;
    auto& list = actions_[owner].handlers;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] && list[i]->scheduled_ && list[i]->action == action) {
            Unschedule(owner, i);
            return;
        }
    }
}

void Timer::Clear(const void* thisObj, const Handler& handler) {
    if (!handler) return;
    const std::size_t owner = FindOwner(thisObj);
    if (owner == npos) return;
    auto& list = actions_[owner].handlers;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == handler) {
            if (handler->scheduled_) Unschedule(owner, i);
            return;
        }
    }
}

void Timer::Update() {
    if (updating_) throw std::logic_error("Timer::Update was called from one of its own actions");
    ++pass_;
    updating_ = true;
    try {
        // Owners and handlers added by actions land past these counts (or are
        // stamped with this pass) and start in the next pass. Everything is
        // looked up by index because actions may grow the containers.
        const std::size_t ownerCount = actions_.size();
        for (std::size_t i = 0; i < ownerCount; ++i) {
            const std::size_t count = actions_[i].handlers.size();
            for (std::size_t j = 0; j < count && !actions_[i].cleared; ++j) {
                TimeHandler* handler = actions_[i].handlers[j].get();
                if (!handler || !handler->scheduled_ || handler->addedInPass_ == pass_) continue;
                firing_ = handler;
                firingReset_ = false;
                bool pending = handler->Update();
                firing_ = nullptr;
                // Timer::Reset already set time and cycle inside the action, but FrameLoop then
                // went on to take a cycle and add a duration. With duration 1 and loop 3 that left
                // cycle 2 and time 2, so they are restored to 3 and 1.
                if (firingReset_) {
                    // Reset by its own action: restart after this firing.
                    handler->Reset();
                    pending = true;
                }
                if (!pending && handler->scheduled_) {
                    handler->scheduled_ = false;
                    needsSweep_ = true;
                }
            }
        }
    } catch (...) {
        // FrameLoop had not yet taken a cycle or added a duration when the action threw, so the
        // handler fires again in the next pass unless the action reset or cleared it. Handlers
        // behind it are not run in this one.
        firing_ = nullptr;
        updating_ = false;
        Sweep();
        throw;
    }
    updating_ = false;
    Sweep();
}

// An owner whose handlers have all finished still counts, since Sweep removes only entries that
// Clear marked.
bool Timer::HasOwner(const void* thisObj) const { return FindOwner(thisObj) != npos; }

std::vector<Timer::Handler> Timer::Handlers(const void* thisObj) const {
    std::vector<Handler> out;
    const std::size_t owner = FindOwner(thisObj);
    if (owner == npos) return out;
    for (const Handler& handler : actions_[owner].handlers)
        if (handler && handler->scheduled_) out.push_back(handler);
    return out;
}

// index_ is counted because actions_ still holds cleared owners until the sweep.
std::size_t Timer::OwnerCount() const { return index_.size(); }

std::size_t Timer::FindOwner(const void* thisObj) const {
    auto it = index_.find(thisObj);
    return it == index_.end() ? npos : it->second;
}

std::size_t Timer::GetOrCreateOwner(const void* thisObj) {
    const std::size_t found = FindOwner(thisObj);
    if (found != npos) return found;
    actions_.push_back(OwnerEntry{thisObj, {}, false});
    index_.emplace(thisObj, actions_.size() - 1);
    return actions_.size() - 1;
}

void Timer::Unschedule(std::size_t ownerIndex, std::size_t handlerIndex) {
    auto& list = actions_[ownerIndex].handlers;
    list[handlerIndex]->scheduled_ = false;
    if (updating_) {
        needsSweep_ = true;
        return;
    }
    // Keeps the handler alive until the list has closed the gap; if this is the last reference,
    // its destructor runs only as this function returns.
    Handler removed = std::move(list[handlerIndex]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(handlerIndex));
}

void Timer::Schedule(TimeHandler& handler) {
    handler.scheduled_ = true;
    // Between passes pass_ is still the number of the last one, and Update raises it first, so a
    // handler scheduled there runs in the very next pass.
    handler.addedInPass_ = pass_;
}

void Timer::Sweep() {
    if (!needsSweep_) return;
    needsSweep_ = false;
    // Removed handlers and owners are released after the containers are
    // consistent again, since their destructors may call back into the timer.
    std::vector<Handler> deadHandlers;
    std::vector<OwnerEntry> deadOwners;
    std::size_t write = 0;
    for (std::size_t read = 0; read < actions_.size(); ++read) {
        if (actions_[read].cleared) {
            deadOwners.push_back(std::move(actions_[read]));
            continue;
        }
        auto& list = actions_[read].handlers;
        std::size_t kept = 0;
        for (std::size_t h = 0; h < list.size(); ++h) {
            if (!list[h] || !list[h]->scheduled_) {
                deadHandlers.push_back(std::move(list[h]));
                continue;
            }
            if (kept != h) list[kept] = std::move(list[h]);
            ++kept;
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
        if (write != read) {
            actions_[write] = std::move(actions_[read]);
            // The index follows the entry to its new place; cleared owners left the index in
            // Clear.
            index_[actions_[write].owner] = write;
        }
        ++write;
    }
    actions_.erase(actions_.begin() + static_cast<std::ptrdiff_t>(write), actions_.end());
}

}  // namespace Pellorin
