/*
 * Hands out thread ids and compares them with the recorded main one.
 */
#include "framework/ThreadManagement.h"

#include <atomic>

namespace Pellorin {
namespace {

std::atomic<int> nextThreadId{1};
std::atomic<int> mainThreadId{0};

}  // namespace

void ThreadManagement::Initialize() { mainThreadId.store(GetCurrentThreadId()); }

int ThreadManagement::MainThreadId() { return mainThreadId.load(); }

void ThreadManagement::SetMainThreadId(int id) { mainThreadId.store(id); }

int ThreadManagement::GetCurrentThreadId() {
    // The initializer runs once per thread, so later calls return the same id without touching the
    // counter.
    thread_local const int id = nextThreadId.fetch_add(1);
    return id;
}

bool ThreadManagement::IsMainThread() { return GetCurrentThreadId() == MainThreadId(); }

}  // namespace Pellorin
