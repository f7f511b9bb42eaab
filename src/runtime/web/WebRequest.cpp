/*
 * Holds one request's settings, its progress and its answer, shared between the calling thread and
 * the transfer thread. SendWebRequest hands the request to detail::Transfers; body bytes, header
 * lines and progress then come in through the On... methods, and FinishTransfer or FinishAborted
 * ends it. Abort can end it from the caller's side at any moment. All these endings meet in
 * CompleteLocked, where the first one wins. The mutex guards the answer and the flags, while the
 * counters and done_ are atomics that can be read without it.
 */
#include "runtime/web/WebRequest.h"

#include <algorithm>
#include <cctype>

#include <curl/curl.h>
#include <fmt/format.h>

#include "runtime/assets/TextAsset.h"
#include "runtime/engine/Debug.h"
#include "runtime/web/WebTransfers.h"

namespace web {

namespace {

// Reserving for the announced size saves copies; a server cannot make us
// reserve more than this up front by announcing a huge body.
constexpr std::int64_t kMaxReserve = 64 * 1024 * 1024;

// The sizes are compared first, so std::equal can't read past the end of b. The casts matter
// because std::tolower is undefined for negative char values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// A line break inside a header would end it early and turn the rest into a further header line.
bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The transfer library refuses spaces and control bytes in URLs, and file URLs
// are built by gluing "file://" to a plain path, where "#" and "?" are part of
// the file name. Escape exactly those; everything else goes through untouched.
std::string TransferUrl(std::string_view url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const bool isFile = url.size() >= 5 && EqualsIgnoreCase(url.substr(0, 5), "file:");
    std::string out;
    out.reserve(url.size());
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f || (isFile && (c == '#' || c == '?'))) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// Gives data() something to refer to that outlives the call.
const std::vector<std::uint8_t>& EmptyBody() {
    static const std::vector<std::uint8_t> empty;
    return empty;
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_shared<WebRequest>(Private{}, std::move(url), "GET", BodyKind::Buffer);
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(std::string url) {
    return std::make_shared<WebRequest>(Private{}, std::move(url), "GET", BodyKind::Texture);
}

std::shared_ptr<WebRequest> WebRequest::GetAudioClip(std::string url) {
    return std::make_shared<WebRequest>(Private{}, std::move(url), "GET", BodyKind::Audio);
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const Form& fields) {
    const std::string encoded = EncodeForm(fields);
    return Post(std::move(url), std::vector<std::uint8_t>(encoded.begin(), encoded.end()),
                "application/x-www-form-urlencoded");
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<std::uint8_t> body,
                                             std::string contentType) {
    auto request = std::make_shared<WebRequest>(Private{}, std::move(url), "POST", BodyKind::Buffer);
    request->uploadBody_ = std::move(body);
    // With an empty content type no such header is set here.
    if (!contentType.empty()) request->SetRequestHeader("Content-Type", std::move(contentType));
    return request;
}

// The constructor is public so that std::make_shared can call it, and the Private tag keeps it for
// the factories above. Requests must be owned by a shared_ptr, as shared_from_this is used to send
// and to queue them.
WebRequest::WebRequest(Private, std::string url, std::string method, BodyKind kind)
    : url_(std::move(url)), method_(std::move(method)), kind_(kind) {}

WebRequest::~WebRequest() {
    // The transfer library keeps only a pointer to this list, so it has to live as long as the
    // transfer that uses it.
    if (headerList_) curl_slist_free_all(headerList_);
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    std::lock_guard lock(mutex_);
    if (sent_) {
        engine::Debug::LogError(fmt::format("web request {}: header {} set after the request was sent", url_, name));
        return;
    }
    if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
        engine::Debug::LogError(fmt::format("web request {}: refused header name '{}' (empty, or with ':' or a line break "
                                            "in the name or value)",
                                            url_, name));
        return;
    }
    // Setting a header again replaces its value and keeps the first spelling: "content-type" after
    // "Content-Type" changes the one entry.
    for (auto& header : requestHeaders_) {
        if (EqualsIgnoreCase(header.name, name)) {
            header.value = std::move(value);
            return;
        }
    }
    requestHeaders_.push_back({std::move(name), std::move(value)});
}

void WebRequest::SetTimeout(int seconds) {
    std::lock_guard lock(mutex_);
    if (sent_) {
        engine::Debug::LogError(fmt::format("web request {}: time-out set after the request was sent", url_));
        return;
    }
    if (seconds < 0) {
        engine::Debug::LogError(fmt::format("web request {}: time-out of {} seconds, expected 0 or more", url_, seconds));
        return;
    }
    timeoutSeconds_ = seconds;
}

// Checking for done under the same lock that stores the callback settles the race with a finishing
// transfer. Either CompleteLocked sees the callback and its caller queues the request, or this
// method sees it done and queues it itself.
void WebRequest::OnCompleted(CompletedCallback callback) {
    bool queueNow = false;
    {
        std::lock_guard lock(mutex_);
        completed_ = std::move(callback);
        queueNow = completed_ && isDone();
    }
    if (queueNow && !detail::Transfers::Gone()) detail::Transfers::Instance().Queue(shared_from_this());
}

WebRequest& WebRequest::SendWebRequest() {
    {
        std::lock_guard lock(mutex_);
        // An abort before sending also makes the request done, so it can't be started afterwards.
        if (sent_ || isDone()) {
            engine::Debug::LogError(fmt::format("web request {}: sent twice, or sent after it was aborted", url_));
            return *this;
        }
        sent_ = true;
        curlUrl_ = TransferUrl(url_);
    }
    if (detail::Transfers::Gone()) {  // the process is exiting
        // The answer is dropped, because there is no Transfers left to queue a callback with.
        FinishAborted();
        return *this;
    }
    detail::Transfers::Instance().Start(shared_from_this());
    return *this;
}

// Completes the request right here without waiting for the transfer thread. The aborted_ flag then
// makes OnBodyBytes refuse further data, and Wake is called only for a request that was sent.
void WebRequest::Abort() {
    bool queue = false;
    bool wasSent = false;
    {
        std::lock_guard lock(mutex_);
        if (isDone()) return;
        aborted_ = true;
        wasSent = sent_;
        queue = CompleteLocked(Result::ConnectionError, "Request aborted");
    }
    // Notified after the lock is released, so a woken waiter can take the mutex straight away.
    doneChanged_.notify_all();
    if (detail::Transfers::Gone()) return;
    auto& transfers = detail::Transfers::Instance();
    if (queue) transfers.Queue(shared_from_this());
    if (wasSent) transfers.Wake();
}

void WebRequest::Dispose() {
    // Must come before the lock below, since Abort takes the same non-recursive mutex. Afterwards
    // the request is done, and OnBodyBytes adds nothing more to an aborted one.
    Abort();
    std::lock_guard lock(mutex_);
    // References handed out earlier by data() see this change, so callers must be finished with
    // the bytes.
    body_ = {};
    decoded_ = {};
    texture_.reset();
    responseHeaders_ = {};
}

bool WebRequest::Wait(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // The predicate covers both a request that is done before the wait begins and spurious
    // wake-ups.
    return doneChanged_.wait_for(lock, limit, [this] { return isDone(); });
}

Result WebRequest::result() const {
    std::lock_guard lock(mutex_);
    return result_;
}

std::string WebRequest::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

float WebRequest::downloadProgress() const {
    // Success is tested first, because the size may never have been announced; 300 of 1200 bytes
    // give 0.25, and an unknown size gives 0 until the end.
    if (isDone() && result() == Result::Success) return 1.0f;
    const std::int64_t expected = expectedBytes();
    if (expected <= 0) return 0.0f;
    const double fraction = static_cast<double>(downloadedBytes()) / static_cast<double>(expected);
    return static_cast<float>(std::min(fraction, 1.0));
}

float WebRequest::uploadProgress() const {
    if (isDone() && result() == Result::Success) return 1.0f;
    // Without a body there is nothing to divide by, so progress jumps from 0 to 1 on success. The
    // body is read without the lock, as it doesn't change after sending.
    if (uploadBody_.empty()) return 0.0f;
    const double fraction = static_cast<double>(uploadedBytes()) / static_cast<double>(uploadBody_.size());
    return static_cast<float>(std::min(fraction, 1.0));
}

std::string WebRequest::GetResponseHeader(std::string_view name) const {
    std::lock_guard lock(mutex_);
    std::string value;
    for (const auto& header : responseHeaders_) {
        if (!EqualsIgnoreCase(header.name, name)) continue;
        if (!value.empty()) value += ", ";
        value += header.value;
    }
    return value;
}

std::map<std::string, std::string> WebRequest::GetResponseHeaders() const {
    std::lock_guard lock(mutex_);
    std::map<std::string, std::string> headers;
    for (const auto& header : responseHeaders_) {
        // Keys are compared with case here, unlike in GetResponseHeader, so "ETag" and "etag"
        // would be two entries.
        auto [it, inserted] = headers.try_emplace(header.name, header.value);
        if (!inserted) it->second += ", " + header.value;
    }
    return headers;
}

// Returns a reference without taking the lock. That relies on isDone: its acquire load pairs with
// the release store in CompleteLocked, which makes the finished body visible to the reader.
const std::vector<std::uint8_t>& WebRequest::data() const {
    // Once done, only Dispose (main thread) changes the body.
    if (!isDone()) return EmptyBody();
    return body_;
}

std::string WebRequest::text() const { return engine::TextFromBytes(data()); }

std::shared_ptr<engine::Texture2D> WebRequest::texture() {
    std::lock_guard lock(mutex_);
    // The decoded pixels are moved into the texture, so this may happen only once; texture_ then
    // answers later calls.
    if (!texture_ && kind_ == BodyKind::Texture && isDone() && result_ == Result::Success && decoded_.width > 0)
        texture_ = std::make_shared<engine::Texture2D>(std::move(decoded_));
    return texture_;
}

// --- background thread ------------------------------------------------------

std::size_t WebRequest::OnBodyBytes(const char* bytes, std::size_t size, std::int64_t announced) {
    std::lock_guard lock(mutex_);
    if (aborted_) return 0;  // makes the transfer stop with a write error
    // Runs for the first piece only. An announced 200 MiB reserves 64 MiB, and the vector grows by
    // itself beyond that.
    if (body_.empty() && announced > 0) body_.reserve(static_cast<std::size_t>(std::min(announced, kMaxReserve)));
    body_.insert(body_.end(), bytes, bytes + size);
    downloaded_.store(static_cast<std::int64_t>(body_.size()), std::memory_order_relaxed);
    // Any other number than the size passed in would tell the transfer library to stop.
    return size;
}

void WebRequest::OnHeaderLine(std::string_view line) {
    line = Trim(line);
    // The blank line that closes a header block ends up here.
    if (line.empty()) return;
    std::lock_guard lock(mutex_);
    if (line.size() >= 5 && EqualsIgnoreCase(line.substr(0, 5), "HTTP/")) {
        // A new answer begins (after a redirect or an interim answer): forget the last one's headers.
        statusLine_ = std::string(line);
        responseHeaders_.clear();
        return;
    }
    const auto colon = line.find(':');
    // Lines without a colon or without a name are ignored. The split is at the first colon, so
    // "Host: a:80" gives "Host" and "a:80".
    if (colon == std::string_view::npos || colon == 0) return;
    responseHeaders_.push_back({std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
}

void WebRequest::OnProgress(std::int64_t downloadTotal, std::int64_t /*downloadNow*/, std::int64_t uploadNow) {
    // The library reports 0 while the size is unknown; skipping it leaves expected_ at -1 or at
    // the last known size.
    if (downloadTotal > 0) expected_.store(downloadTotal, std::memory_order_relaxed);
    uploaded_.store(uploadNow, std::memory_order_relaxed);
}

bool WebRequest::FinishTransfer(int curlCode, long status, std::string transferError) {
    // Stored before the request is marked done, so whoever sees it done also sees the final
    // status.
    responseCode_.store(status, std::memory_order_release);
    Result result = Result::Success;
    std::string error;
    if (curlCode == CURLE_OPERATION_TIMEDOUT) {
        result = Result::ConnectionError;
        error = "Request timeout";
    } else if (curlCode != CURLE_OK) {
        result = Result::ConnectionError;
        // The text from the transfer is preferred for its detail; the library's general text for
        // the code stands in when it is empty.
        error = transferError.empty() ? curl_easy_strerror(static_cast<CURLcode>(curlCode)) : std::move(transferError);
    } else if (status >= 400) {
        // The transfer itself worked, so the body is kept and the status line serves as the error,
        // such as "HTTP/1.1 404 Not Found".
        result = Result::ProtocolError;
        std::lock_guard lock(mutex_);
        error = statusLine_.empty() ? fmt::format("HTTP error {}", status) : statusLine_;
    }

    if (result == Result::Success && kind_ == BodyKind::Texture) {
        // Decode outside the lock so the main thread is never held up; the
        // body is moved out meanwhile and put back unless the request was
        // aborted in between.
        std::vector<std::uint8_t> bytes;
        {
            std::lock_guard lock(mutex_);
            // Abort has already completed the request and dealt with its callback, so nothing is
            // left to queue.
            if (aborted_) return false;
            bytes = std::move(body_);
        }
        engine::Texture2D::DecodedImage image;
        std::string decodeError;
        if (!engine::Texture2D::DecodeImage(bytes, image, decodeError)) {
            result = Result::DataProcessingError;
            error = "Failed to decode the picture: " + decodeError;
        }
        std::lock_guard lock(mutex_);
        if (aborted_) return false;
        // Put back even when decoding failed, so the caller can look at what arrived; texture()
        // stays null then because the result isn't Success.
        body_ = std::move(bytes);
        decoded_ = std::move(image);
    }

    bool queue = false;
    {
        std::lock_guard lock(mutex_);
        // An abort may still slip in between the decoding block and this lock. CompleteLocked then
        // answers false and the abort's result stands.
        queue = CompleteLocked(result, std::move(error));
    }
    doneChanged_.notify_all();
    return queue;
}

bool WebRequest::FinishAborted() {
    bool queue = false;
    {
        std::lock_guard lock(mutex_);
        // Keeps aborted_ and the result untouched when the request had already ended.
        if (isDone()) return false;
        aborted_ = true;
        queue = CompleteLocked(Result::ConnectionError, "Request aborted");
    }
    doneChanged_.notify_all();
    return queue;
}

// The caller must hold mutex_, call notify_all after releasing it, and queue the request when the
// answer is true. As only the first ending gets past the check, an ending can ask for the callback
// just once.
bool WebRequest::CompleteLocked(Result result, std::string error) {
    if (isDone()) return false;
    result_ = result;
    error_ = std::move(error);
    // Comes last: the release store publishes the result, error and body written before it to
    // threads that read isDone without the lock.
    done_.store(true, std::memory_order_release);
    return static_cast<bool>(completed_);
}

}  // namespace web
