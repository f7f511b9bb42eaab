#pragma once
// Which thread is the main one. Every thread gets a small int id the first
// time it asks (1, 2, 3 ... in asking order, process-wide); the app shell
// records the main thread's id at start-up.
namespace Pellorin {

class ThreadManagement {
public:
    // Records the calling thread as the main thread.
    static void Initialize();
    // 0 until Initialize runs.
    [[nodiscard]] static int MainThreadId();
    static void SetMainThreadId(int id);
    [[nodiscard]] static int GetCurrentThreadId();
    [[nodiscard]] static bool IsMainThread();
};

}  // namespace Pellorin
