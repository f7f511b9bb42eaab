#pragma once
// The web layer's background thread and its completion queue. One thread owns
// every transfer (a curl multi handle); the main thread only starts requests,
// reads their state and, once per frame, runs the completion callbacks that
// finished requests queued (PollCompleted). No callback ever runs on the
// transfer thread. The thread starts with the first request and is stopped
// at process exit (or by Shutdown), aborting whatever still runs.
//
// There is no cap on simultaneous transfers here: callers that want one (the
// module updater runs 8 at a time) keep their own count.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace web {

class WebRequest;

// Runs the callbacks of requests that finished since the last call, in the
// order they finished. Call it from the main thread once per frame. Answers
// how many callbacks ran.
std::size_t PollCompleted();

// Blocks until a callback is waiting for PollCompleted or the time passes;
// true when one is waiting. For tools, tests and benchmarks.
bool WaitForCompletions(std::chrono::milliseconds limit);

// Requests whose transfer is queued or running on the background thread.
[[nodiscard]] std::size_t ActiveTransferCount();

// Aborts every running request ("Request aborted") and joins the thread. The
// next request starts it again. Runs by itself at process exit.
void Shutdown();

namespace detail {

class Transfers {
public:
    static Transfers& Instance();
    // True once the process-wide instance was destroyed at exit; requests
    // touched after that (from other static destructors) must not reach it.
    static bool Gone();

    void Start(std::shared_ptr<WebRequest> request);
    // A request was aborted on the main thread: the thread drops its transfer.
    void Wake();
    // Queues the request's completion callback for PollCompleted.
    void Queue(std::shared_ptr<WebRequest> request);
    std::size_t PollCompleted();
    bool WaitForCompletions(std::chrono::milliseconds limit);
    std::size_t ActiveCount();
    void Shutdown();

    ~Transfers();

private:
    Transfers();
    struct Impl;
    std::unique_ptr<Impl> impl_;

    // Callbacks of the transfer library, run on the transfer thread.
    static std::size_t OnBody(char* bytes, std::size_t size, std::size_t count, void* request);
    static std::size_t OnHeader(char* bytes, std::size_t size, std::size_t count, void* request);
    static int OnProgress(void* request, std::int64_t downloadTotal, std::int64_t downloadNow,
                          std::int64_t uploadTotal, std::int64_t uploadNow);
};

}  // namespace detail

}  // namespace web
