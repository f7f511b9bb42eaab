/*
 * Runs web transfers on one background thread with libcurl and hands the results back through a
 * queue. Start puts a request in pending and wakes the thread; Run takes it from there, Begin
 * gives it an easy handle and enters it in running, and libcurl's callbacks feed it data. Finish,
 * Drop or StopEverything takes it out again, and a request with a result goes through Queue into
 * completed, where PollCompleted picks it up and runs its callback on the calling thread. Separate
 * mutexes guard starting and stopping, the pending list and the completed queue.
 */
#include "runtime/web/WebTransfers.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include <pthread.h>

#include <curl/curl.h>

#include "runtime/engine/BackgroundWork.h"
#include "runtime/engine/Debug.h"
#include "runtime/web/WebRequest.h"

namespace web {

std::size_t PollCompleted() { return detail::Transfers::Instance().PollCompleted(); }

bool WaitForCompletions(std::chrono::milliseconds limit) {
    return detail::Transfers::Instance().WaitForCompletions(limit);
}

std::size_t ActiveTransferCount() { return detail::Transfers::Instance().ActiveCount(); }

void Shutdown() { detail::Transfers::Instance().Shutdown(); }

namespace detail {

namespace {

// OnProgress takes std::int64_t where libcurl passes curl_off_t, so the two must have the same
// size.
static_assert(sizeof(curl_off_t) == sizeof(std::int64_t));

// Easy handles are kept for reuse; connections are pooled by the multi handle either way.
constexpr std::size_t kSpareHandles = 64;
// The thread wakes at least this often even when nothing happens.
constexpr int kIdlePollMs = 1000;
// Typed long because curl_easy_setopt is variadic and reads this option as a long. A longer
// redirect chain fails the transfer.
constexpr long kMaxRedirects = 32;

// Kept outside Transfers and constant-initialized, so it can be read before the instance exists
// and after it is destroyed.
constinit std::atomic<bool> gGone{false};

}  // namespace

struct Transfers::Impl {
    // Held while the thread is started or stopped; the thread itself never takes it.
    std::mutex lifecycle;
    std::thread thread;
    // Set before the thread starts and cleared after it is joined, both under lifecycle, so the
    // thread can read it without a lock.
    CURLM* multi = nullptr;

    std::mutex mutex;  // guards pending and stopping
    std::vector<std::shared_ptr<WebRequest>> pending;
    bool stopping = false;
    // Counts requests from Start until Ended. Relaxed order is enough because no other data is
    // published through it.
    std::atomic<std::size_t> active{0};

    // A transfer is done, and its request (if it has a result) is queued for the main thread.
    void Ended() {
        active.fetch_sub(1, std::memory_order_relaxed);
        engine::BackgroundWork::End();
    }

    std::mutex completedMutex;
    std::condition_variable completedChanged;
    std::deque<std::shared_ptr<WebRequest>> completed;

    // Owned by the transfer thread.
    std::unordered_map<CURL*, std::shared_ptr<WebRequest>> running;
    std::vector<CURL*> spare;

    Impl() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~Impl() { curl_global_cleanup(); }

    void Queue(std::shared_ptr<WebRequest> request) {
        {
            std::lock_guard lock(completedMutex);
            completed.push_back(std::move(request));
        }
        completedChanged.notify_all();
    }

    void Run();
    void Begin(const std::shared_ptr<WebRequest>& request);
    void Finish(CURL* easy, CURLcode code);
    // Ends a transfer whose request was aborted on the main thread.
    void Drop(CURL* easy);
    void Detach(CURL* easy, WebRequest& request);
    void StopEverything(std::vector<std::shared_ptr<WebRequest>>& notStarted);
};

Transfers& Transfers::Instance() {
    static Transfers transfers;
    return transfers;
}

Transfers::Transfers() : impl_(std::make_unique<Impl>()) {}

// Shutdown joins the thread before impl_ is destroyed, so curl_global_cleanup runs when no
// transfer is left.
Transfers::~Transfers() {
    Shutdown();
    gGone.store(true, std::memory_order_release);
}

bool Transfers::Gone() { return gGone.load(std::memory_order_acquire); }

void Transfers::Start(std::shared_ptr<WebRequest> request) {
    {
        std::lock_guard life(impl_->lifecycle);
        // A joinable thread means the queue is up. After Shutdown it is not joinable, so the next
        // Start builds both again.
        if (!impl_->thread.joinable()) {
            impl_->multi = curl_multi_init();
            if (!impl_->multi) {
                // This request was never counted in active, so it is finished here without a call
                // to Ended.
                if (request->FinishTransfer(CURLE_FAILED_INIT, 0, "cannot create the transfer queue")) Queue(request);
                return;
            }
            Impl* impl = impl_.get();
            impl_->thread = std::thread([impl] {
                pthread_setname_np(pthread_self(), "web-transfers");
                impl->Run();
            });
        }
        // Count before the push: once the request is in pending the thread may end it at once, and
        // taking 1 from an unsigned 0 would wrap to a huge count.
        impl_->active.fetch_add(1, std::memory_order_relaxed);
        engine::BackgroundWork::Begin();
        {
            std::lock_guard lock(impl_->mutex);
            impl_->pending.push_back(std::move(request));
        }
        // A wakeup sent while the thread is not polling makes its next poll return at once, so a
        // request pushed just after Run's swap does not wait out the idle time.
        curl_multi_wakeup(impl_->multi);
    }
    engine::BackgroundWork::HandedOff();
}

void Transfers::Wake() {
    std::lock_guard life(impl_->lifecycle);
    // The lifecycle lock keeps Shutdown from destroying the multi handle during this call. Without
    // a thread there is nothing to wake.
    if (impl_->multi) curl_multi_wakeup(impl_->multi);
}

void Transfers::Queue(std::shared_ptr<WebRequest> request) { impl_->Queue(std::move(request)); }

std::size_t Transfers::PollCompleted() {
    std::deque<std::shared_ptr<WebRequest>> batch;
    {
        std::lock_guard lock(impl_->completedMutex);
        // Taking the whole batch lets callbacks run without completedMutex, so they can start or
        // queue requests. Whatever is queued meanwhile waits for the next call.
        batch.swap(impl_->completed);
    }
    std::size_t ran = 0;
    for (auto& request : batch) {
        WebRequest::CompletedCallback callback;
        {
            std::lock_guard lock(request->mutex_);
            // Taken out under the request's lock, so a request queued twice runs its callback
            // once; the second time it is empty and skipped.
            callback = std::move(request->completed_);
            request->completed_ = nullptr;
        }
        if (!callback) continue;
        // Counted before the call, so a callback that throws still counts. With three requests,
        // one without a callback and one that throws, the answer is 2.
        ++ran;
        try {
            callback(*request);
        } catch (const std::exception& error) {
            engine::Debug::LogException(error);
        } catch (...) {
            engine::Debug::LogException(std::current_exception());
        }
    }
    return ran;
}

bool Transfers::WaitForCompletions(std::chrono::milliseconds limit) {
    std::unique_lock lock(impl_->completedMutex);
    // The predicate is checked before waiting, so a request already queued answers true at once,
    // and a spurious wakeup does not end the wait.
    return impl_->completedChanged.wait_for(lock, limit, [this] { return !impl_->completed.empty(); });
}

std::size_t Transfers::ActiveCount() { return impl_->active.load(std::memory_order_relaxed); }

void Transfers::Shutdown() {
    std::lock_guard life(impl_->lifecycle);
    if (!impl_->thread.joinable()) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    // Joining under lifecycle keeps Start out until the thread is gone, so no request can land in
    // pending after the thread's last swap.
    curl_multi_wakeup(impl_->multi);
    impl_->thread.join();
    curl_multi_cleanup(impl_->multi);
    impl_->multi = nullptr;
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = false;
}

// --- the transfer thread ------------------------------------------------------

void Transfers::Impl::Run() {
    std::vector<std::shared_ptr<WebRequest>> incoming;
    std::vector<CURL*> aborted;
    while (true) {
        bool stop = false;
        {
            std::lock_guard lock(mutex);
            // Read together with stopping under one lock: when stop is seen, incoming holds every
            // request that was still pending.
            incoming.swap(pending);
            stop = stopping;
        }
        if (stop) {
            StopEverything(incoming);
            return;
        }
        for (auto& request : incoming) Begin(request);
        incoming.clear();

        // A request is marked done by Abort before its transfer ends here.
        for (auto& [easy, request] : running)
            if (request->isDone()) aborted.push_back(easy);
        // Drop erases from running, which would break the loop above if it were called there;
        // hence the separate list.
        for (CURL* easy : aborted) Drop(easy);
        aborted.clear();

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int left = 0;
        // Finish gets the handle and result by value, because removing the handle from the multi
        // handle invalidates the message.
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);

        // Returns early on socket activity, a libcurl timeout or a wakeup from Start, Wake or
        // Shutdown.
        curl_multi_poll(multi, nullptr, 0, kIdlePollMs, nullptr);
    }
}

void Transfers::Impl::Begin(const std::shared_ptr<WebRequest>& request) {
    if (request->isDone()) {  // aborted before it got here
        Ended();
        return;
    }
    CURL* easy = nullptr;
    if (!spare.empty()) {
        easy = spare.back();
        spare.pop_back();
    } else {
        easy = curl_easy_init();
    }
    if (!easy) {
        if (request->FinishTransfer(CURLE_FAILED_INIT, 0, "cannot create a transfer")) Queue(request);
        Ended();
        return;
    }

    WebRequest& r = *request;
    // libcurl may leave the buffer untouched when there is no error text, and Finish copies it
    // either way.
    r.transferError_[0] = '\0';
    static_assert(sizeof(r.transferError_) >= CURL_ERROR_SIZE);
    curl_easy_setopt(easy, CURLOPT_URL, r.curlUrl_.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &r);
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r.transferError_);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfers::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfers::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &r);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfers::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &r);
    // Progress reports are off by default; without this OnProgress would not run and could not
    // stop an aborted transfer.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A server must not be able to send us to a local file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (r.timeoutSeconds_ > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(r.timeoutSeconds_));
    // Peer and host verification stay at the library's defaults (on).

    curl_slist* headers = nullptr;
    for (const auto& header : r.requestHeaders_)
        headers = curl_slist_append(headers, (header.name + ": " + header.value).c_str());
    if (r.method_ == "POST") {
        // Without this the library asks the server for leave before sending large bodies.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.uploadBody_.size()));
        // libcurl does not copy the body, so uploadBody_ must stay unchanged while the transfer
        // runs; running keeps the request alive. An empty body still needs a non-null pointer, or
        // libcurl would ask a read callback for the data.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                         r.uploadBody_.empty() ? "" : reinterpret_cast<const char*>(r.uploadBody_.data()));
    }
    r.headerList_ = headers;
    if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    r.easy_ = easy;
    const CURLMcode added = curl_multi_add_handle(multi, easy);
    if (added != CURLM_OK) {
        Detach(easy, r);
        if (r.FinishTransfer(CURLE_FAILED_INIT, 0, curl_multi_strerror(added))) Queue(request);
        Ended();
        return;
    }
    running.emplace(easy, request);
}

void Transfers::Impl::Detach(CURL* easy, WebRequest& request) {
    request.easy_ = nullptr;
    // The reset makes the handle forget the header list before that list is freed below, and
    // clears this request's pointers before reuse. With 64 handles already spare, the next one is
    // destroyed instead. A handle added to multi must be removed from it before coming here.
    curl_easy_reset(easy);
    if (spare.size() < kSpareHandles)
        spare.push_back(easy);
    else
        curl_easy_cleanup(easy);
    if (request.headerList_) {
        curl_slist_free_all(request.headerList_);
        request.headerList_ = nullptr;
    }
}

void Transfers::Impl::Finish(CURL* easy, CURLcode code) {
    auto found = running.find(easy);
    if (found == running.end()) return;
    std::shared_ptr<WebRequest> request = std::move(found->second);
    running.erase(found);
    // Status and error text are read while the handle still belongs to this request, since Detach
    // recycles or destroys it.
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    std::string transferError = request->transferError_;
    curl_multi_remove_handle(multi, easy);
    Detach(easy, *request);
    if (request->FinishTransfer(code, status, std::move(transferError))) Queue(request);
    Ended();
}

void Transfers::Impl::Drop(CURL* easy) {
    auto found = running.find(easy);
    if (found == running.end()) return;
    std::shared_ptr<WebRequest> request = std::move(found->second);
    running.erase(found);
    curl_multi_remove_handle(multi, easy);
    Detach(easy, *request);
    Ended();
}

void Transfers::Impl::StopEverything(std::vector<std::shared_ptr<WebRequest>>& notStarted) {
    for (auto& request : notStarted) {
        if (request->FinishAborted()) Queue(request);
        Ended();
    }
    notStarted.clear();
    while (!running.empty()) {
        // This copies the map entry on purpose: Drop erases it, and the copy keeps the request
        // alive for FinishAborted.
        auto [easy, request] = *running.begin();
        Drop(easy);
        if (request->FinishAborted()) Queue(request);
    }
    for (CURL* easy : spare) curl_easy_cleanup(easy);
    spare.clear();
}

// --- callbacks of the transfer library ------------------------------------------

std::size_t Transfers::OnBody(char* bytes, std::size_t size, std::size_t count, void* user) {
    auto* request = static_cast<WebRequest*>(user);
    curl_off_t announced = -1;
    // Stays -1 when the server gave no length.
    curl_easy_getinfo(static_cast<CURL*>(request->easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    // An answer other than the number of bytes received makes libcurl fail the transfer.
    return request->OnBodyBytes(bytes, size * count, announced);
}

std::size_t Transfers::OnHeader(char* bytes, std::size_t size, std::size_t count, void* user) {
    // Header lines are not null-terminated, so the length has to go along.
    static_cast<WebRequest*>(user)->OnHeaderLine(std::string_view(bytes, size * count));
    return size * count;
}

int Transfers::OnProgress(void* user, std::int64_t downloadTotal, std::int64_t downloadNow, std::int64_t /*uploadTotal*/,
                          std::int64_t uploadNow) {
    auto* request = static_cast<WebRequest*>(user);
    request->OnProgress(downloadTotal, downloadNow, uploadNow);
    return request->isDone() ? 1 : 0;  // stop a transfer whose request was aborted
}

}  // namespace detail

}  // namespace web
