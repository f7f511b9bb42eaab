#pragma once
// One web request: a GET into memory (text, bytes, a picture, audio bytes) or a
// POST of a form or of raw bytes, over http, https or file URLs. Requests run
// on the web layer's background thread (WebTransfers.h) and are read from the
// main thread: poll isDone each frame, co_await the request in a routine
// (keepWaiting), or give it a completion callback that web::PollCompleted runs.
//
//   auto request = web::WebRequest::GetTexture(url);
//   request->SetTimeout(10);
//   co_await request->SendWebRequest();
//   if (request->result() == web::Result::Success) use(request->texture());
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/assets/Texture2D.h"
#include "runtime/web/UrlEncoding.h"

struct curl_slist;

namespace web {

namespace detail {
class Transfers;
}

enum class Result {
    InProgress,           // not sent yet or still running
    Success,              // the whole answer arrived with a status below 400 (or a file was read)
    ConnectionError,      // no complete answer: unreachable, time-out, cut short, aborted, unreadable file
    ProtocolError,        // the server answered with a status of 400 or more
    DataProcessingError,  // the answer arrived but could not be decoded (a picture that is not one)
};

// What the body is for: plain bytes or text, a picture decoded when the
// request finishes, or audio bytes left for the audio layer to decode.
enum class BodyKind { Buffer, Texture, Audio };

class WebRequest : public std::enable_shared_from_this<WebRequest> {
    struct Private {};

public:
    using CompletedCallback = std::function<void(WebRequest&)>;

    [[nodiscard]] static std::shared_ptr<WebRequest> Get(std::string url);
    // The body is decoded as a PNG or JPEG picture before the request counts as done.
    [[nodiscard]] static std::shared_ptr<WebRequest> GetTexture(std::string url);
    [[nodiscard]] static std::shared_ptr<WebRequest> GetAudioClip(std::string url);
    // A form post: fields escaped as "application/x-www-form-urlencoded" (UTF-8);
    // no fields send an empty body.
    [[nodiscard]] static std::shared_ptr<WebRequest> Post(std::string url, const Form& fields);
    // A post of raw bytes with their content type.
    [[nodiscard]] static std::shared_ptr<WebRequest> Post(std::string url, std::vector<std::uint8_t> body,
                                                          std::string contentType);

    WebRequest(Private, std::string url, std::string method, BodyKind kind);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    [[nodiscard]] const std::string& url() const { return url_; }
    [[nodiscard]] const std::string& method() const { return method_; }
    [[nodiscard]] BodyKind kind() const { return kind_; }

    // --- set before SendWebRequest; changes after it are refused with a logged error
    void SetRequestHeader(std::string name, std::string value);
    // Seconds for the whole request; 0 means no limit.
    [[nodiscard]] int timeout() const { return timeoutSeconds_; }
    void SetTimeout(int seconds);
    // Runs once on the thread that calls web::PollCompleted, after the request
    // is done (success, failure or abort). Given after the request is done, it
    // is queued at once.
    void OnCompleted(CompletedCallback callback);

    // Starts the transfer on the background thread. Returns the request, so a
    // routine can write `co_await request->SendWebRequest();`.
    WebRequest& SendWebRequest();
    // Stops the request: it is done at once with the error "Request aborted".
    // Does nothing when it is already done.
    void Abort();
    // Aborts when running and releases the downloaded body, picture and headers.
    void Dispose();

    // --- state, readable from the main thread at any time
    [[nodiscard]] bool isDone() const { return done_.load(std::memory_order_acquire); }
    // For routines: true until the request is done.
    [[nodiscard]] bool keepWaiting() const { return !isDone(); }
    // Blocks until the request is done or the time passes; true when done.
    // For tools and tests; the game polls instead.
    bool Wait(std::chrono::milliseconds limit) const;

    [[nodiscard]] Result result() const;
    [[nodiscard]] bool isNetworkError() const { return result() == Result::ConnectionError; }
    [[nodiscard]] bool isHttpError() const { return result() == Result::ProtocolError; }
    // Empty on success; otherwise why the request failed ("HTTP/1.1 404 Not Found",
    // "Request timeout", "Request aborted", the transfer library's text, ...).
    [[nodiscard]] std::string error() const;
    // The HTTP status of the last answer; 0 for file URLs and when no answer came.
    [[nodiscard]] long responseCode() const { return responseCode_.load(std::memory_order_acquire); }

    // 0..1: bytes received of the bytes announced; 1 once it succeeded.
    [[nodiscard]] float downloadProgress() const;
    [[nodiscard]] std::int64_t downloadedBytes() const { return downloaded_.load(std::memory_order_relaxed); }
    // The announced size of the body; -1 while unknown.
    [[nodiscard]] std::int64_t expectedBytes() const { return expected_.load(std::memory_order_relaxed); }
    // 0..1: bytes of the body sent; 1 once it succeeded (also without a body).
    [[nodiscard]] float uploadProgress() const;
    [[nodiscard]] std::int64_t uploadedBytes() const { return uploaded_.load(std::memory_order_relaxed); }

    // A header of the last answer, by case-insensitive name; empty when absent.
    [[nodiscard]] std::string GetResponseHeader(std::string_view name) const;
    // The headers of the last answer; a repeated header keeps its values joined by ", ".
    [[nodiscard]] std::map<std::string, std::string> GetResponseHeaders() const;

    // --- the body: empty until the request is done, and after Dispose. Kept
    // also for an HTTP error status, where it holds the server's error page.
    [[nodiscard]] const std::vector<std::uint8_t>& data() const;
    // The body as UTF-8 text, without a leading byte-order mark.
    [[nodiscard]] std::string text() const;
    // The decoded picture of a GetTexture request that succeeded, else null.
    // Made on the first call (on the caller's thread); later calls answer the same picture.
    [[nodiscard]] std::shared_ptr<engine::Texture2D> texture();

private:
    friend class detail::Transfers;

    struct Header {
        std::string name;
        std::string value;
    };

    // Called on the background thread.
    std::size_t OnBodyBytes(const char* bytes, std::size_t size, std::int64_t announced);
    void OnHeaderLine(std::string_view line);
    void OnProgress(std::int64_t downloadTotal, std::int64_t downloadNow, std::int64_t uploadNow);
    // The transfer ended with this transfer-library code and HTTP status.
    // These answer whether a completion callback must be queued.
    bool FinishTransfer(int curlCode, long status, std::string transferError);
    bool FinishAborted();  // the thread stopped with the transfer still running
    // Publishes the end state (lock held); false when already done or no callback waits.
    bool CompleteLocked(Result result, std::string error);

    const std::string url_;
    const std::string method_;
    const BodyKind kind_;
    std::vector<Header> requestHeaders_;
    std::vector<std::uint8_t> uploadBody_;  // read by the transfer while it runs; never changed after sending
    int timeoutSeconds_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable doneChanged_;
    bool sent_ = false;
    bool aborted_ = false;  // set once; the transfer stops writing from then on
    CompletedCallback completed_;
    Result result_ = Result::InProgress;
    std::string error_;
    std::string statusLine_;
    std::vector<Header> responseHeaders_;
    std::vector<std::uint8_t> body_;
    engine::Texture2D::DecodedImage decoded_;
    std::shared_ptr<engine::Texture2D> texture_;

    std::atomic<bool> done_{false};
    std::atomic<long> responseCode_{0};
    std::atomic<std::int64_t> downloaded_{0};
    std::atomic<std::int64_t> expected_{-1};
    std::atomic<std::int64_t> uploaded_{0};

    // Background-thread state of the running transfer.
    void* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    std::string curlUrl_;
    char transferError_[256] = {};  // the transfer library's error buffer (its documented size)
};

}  // namespace web
