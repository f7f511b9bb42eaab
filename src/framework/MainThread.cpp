/*
 * Queues actions for each update phase in two stages. Producers append to pending under the
 * phase's lock; the main thread shifts pending into runner and then runs it with no lock held, so
 * an action may itself call Run for the same phase without deadlocking.
 */
#include "framework/MainThread.h"

#include <array>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "runtime/engine/Debug.h"

namespace Pellorin {
namespace {

struct PhaseQueues {
    std::mutex lock;                  // guards pending only
    std::deque<MainThread::Action> pending;
    std::deque<MainThread::Action> runner;  // main thread only
};

struct MainThreadState {
    std::array<PhaseQueues, 3> phases;
};

// Created on first use and never destroyed, so workers still running while
// the process exits can queue safely.
MainThreadState& State() {
    static MainThreadState* state = new MainThreadState();
    return *state;
}

PhaseQueues& Phase(UpdateType updateType) {
    // Checked as an integer, because an enum value made by a cast can lie outside 0 to 2 and would
    // index past the array.
    const int index = static_cast<int>(updateType);
    if (index < 0 || index > 2)
        throw std::invalid_argument("MainThread: unknown update type " + std::to_string(index));
    return State().phases[static_cast<std::size_t>(index)];
}

}  // namespace

void MainThread::Run(Action action, UpdateType updateType) {
    PhaseQueues& phase = Phase(updateType);
    if (!action) {
        engine::Debug::LogError("MainThread.Run: the action is empty; nothing was queued");
        return;
    }
    std::lock_guard guard(phase.lock);
    phase.pending.push_back(std::move(action));
}

void MainThread::HandleActions(UpdateType updateType) {
    PhaseQueues& phase = Phase(updateType);
    {
        std::lock_guard guard(phase.lock);
        for (auto& action : phase.pending) phase.runner.push_back(std::move(action));
        phase.pending.clear();
    }
    // Actions queued from here on land in pending and wait for the next call.
    while (!phase.runner.empty()) {
        Action action = std::move(phase.runner.front());
        // Removed before it runs, so an action that throws is not run again: with A, B and C
        // queued and B throwing, only C is left for the next call.
        phase.runner.pop_front();
        action();
    }
}

std::size_t MainThread::QueuedCount(UpdateType updateType) {
    PhaseQueues& phase = Phase(updateType);
    std::lock_guard guard(phase.lock);
    // The lock does not cover runner, so this count belongs on the main thread.
    return phase.pending.size() + phase.runner.size();
}

void MainThread::ResetForTests() {
    for (PhaseQueues& phase : State().phases) {
        // Swapped out so that the actions are destroyed after the lock is released; a captured
        // object's destructor may then call Run.
        std::deque<Action> pending;
        {
            std::lock_guard guard(phase.lock);
            pending.swap(phase.pending);
        }
        std::deque<Action> runner;
        runner.swap(phase.runner);
    }
}

}  // namespace Pellorin
