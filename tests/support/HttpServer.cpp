/*
 * Runs an httplib server on its own thread and sends GET, POST and PUT requests to one handler,
 * Impl::Handle. Handle records the request and copies the path's fault and in-memory route under
 * the mutex, then builds the answer from those copies with the lock released, so a slow answer
 * does not hold up other requests. The order is fixed: delay, forced failure, content lookup,
 * redirect, corruption, truncation. The setters fill the containers Handle works from, and the
 * destructor wakes delayed handlers before it joins the thread.
 */
#include "support/HttpServer.h"

// The system's HTTP library is built with these switches; its header must see
// the same ones, or the classes it declares would not match the library.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT 1
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT 1
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT 1
#endif
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

constexpr const char* kLoopback = "127.0.0.1";
// Enough workers for many parallel connections.
constexpr std::size_t kWorkerThreads = 64;

// The casts matter: std::tolower is undefined for the negative values that a plain char can hold
// for bytes above 127.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string ContentTypeOf(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".json") return "application/json";
    if (extension == ".txt" || extension == ".lua") return "text/plain";
    if (extension == ".png") return "image/png";
    if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
    return "application/octet-stream";
}

// The body is shared and immutable, so copying a Content under the lock is cheap, and an answer in
// progress keeps its bytes when the route is removed or replaced.
struct Content {
    std::shared_ptr<const std::string> body;
    std::string contentType;
    std::string location;  // set: answer with a redirect there
    int redirectStatus = 0;
};

struct Faults {
    int failStatus = 0;
    int failTimes = 0;
    int delayMs = 0;
    // Optional because 0 is a real limit: the length is announced and no body byte follows.
    std::optional<std::size_t> truncateAt;
    bool corrupt = false;
};

}  // namespace

std::string RecordedRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (EqualsIgnoreCase(key, name)) return value;
    return {};
}

bool RecordedRequest::HasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& header) { return EqualsIgnoreCase(header.first, name); });
}

struct HttpServer::Impl {
    httplib::Server server;
    std::thread thread;

    mutable std::mutex mutex;
    std::condition_variable stopChanged;
    bool stopping = false;
    std::map<std::string, Content> routes;
    std::vector<std::pair<std::string, std::filesystem::path>> folders;
    std::map<std::string, Faults> faults;
    std::map<std::string, std::vector<RecordedRequest>> requests;

    // Tries the folders in the order they were added, and the first one that has the file wins.
    // With prefix "/data/", the path "/data/a/b.json" becomes "a/b.json" below the folder.
    std::optional<Content> FindFile(const std::string& path) const {
        for (const auto& [prefix, folder] : folders) {
            if (path.compare(0, prefix.size(), prefix) != 0) continue;
            const std::filesystem::path relative(path.substr(prefix.size()));
            // A path equal to the prefix leaves nothing to look up. An absolute rest, such as the
            // "/x" that "//x" leaves under prefix "/", would replace the folder when joined with
            // operator/.
            if (relative.empty() || relative.is_absolute()) continue;
            bool escapes = false;
            for (const auto& part : relative)
                if (part == "..") escapes = true;
            if (escapes) continue;
            const auto file = folder / relative;
            std::error_code error;
            if (!std::filesystem::is_regular_file(file, error)) continue;
            std::ifstream in(file, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            return Content{std::make_shared<const std::string>(bytes.str()), ContentTypeOf(file), {}, 0};
        }
        return std::nullopt;
    }

    void Handle(const httplib::Request& request, httplib::Response& response) {
        Faults fault;
        std::optional<Content> content;
        {
            std::lock_guard lock(mutex);
            RecordedRequest record{request.method, request.path, {}, request.body, {}};
            // request.path carries no query, so it is cut from the target: "/a?x=1" gives "x=1".
            const auto question = request.target.find('?');
            if (question != std::string::npos) record.query = request.target.substr(question + 1);
            for (const auto& header : request.headers) record.headers.push_back(header);
            requests[request.path].push_back(std::move(record));

            auto found = faults.find(request.path);
            if (found != faults.end()) {
                // Copied before the count drops, so this request still sees its own failure: after
                // FailNext with times 2, three requests copy 2, 1 and 0, and the third gets the
                // normal answer.
                fault = found->second;
                if (found->second.failTimes > 0) --found->second.failTimes;
            }
            auto route = routes.find(request.path);
            if (route != routes.end()) content = route->second;
        }
        if (fault.delayMs > 0) {
            std::unique_lock lock(mutex);
            // Waiting releases the mutex, so other requests and the setters go on meanwhile; the
            // predicate ends the wait early once the destructor sets stopping.
            stopChanged.wait_for(lock, std::chrono::milliseconds(fault.delayMs), [this] { return stopping; });
        }
        if (fault.failTimes > 0) {
            response.status = fault.failStatus;
            response.set_content("failure " + std::to_string(fault.failStatus), "text/plain");
            return;
        }
        // A route wins over a folder. The file is read anew for each request, so a change on disk
        // shows in the next answer.
        if (!content) content = FindFile(request.path);
        if (!content) {
            response.status = 404;
            response.set_content("not found", "text/plain");
            return;
        }
        if (!content->location.empty()) {
            response.set_redirect(content->location, content->redirectStatus);
            return;
        }
        auto body = content->body;
        if (fault.corrupt && !body->empty()) {
            // Works on a copy, since the route still holds the original. A 40-byte body changes at
            // indexes 0, 16 and 32, and inverting a byte always gives a different one.
            auto changed = std::make_shared<std::string>(*body);
            for (std::size_t i = 0; i < changed->size(); i += 16) (*changed)[i] = static_cast<char>(~(*changed)[i]);
            body = changed;
        }
        if (fault.truncateAt && *fault.truncateAt < body->size()) {
            const std::size_t limit = *fault.truncateAt;
            // httplib calls the provider after Handle has returned, so the lambda owns a share of
            // the body. With 10 bytes and limit 4, the call at offset 0 writes 4 bytes and the
            // call at offset 4 returns false.
            response.set_content_provider(
                body->size(), content->contentType,
                [body, limit](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    if (offset >= limit) return false;  // the server closes the connection here
                    sink.write(body->data() + offset, std::min(length, limit - offset));
                    return true;
                });
            return;
        }
        response.set_content(*body, content->contentType);
    }
};

HttpServer::HttpServer() : impl_(std::make_unique<Impl>()) {
    impl_->server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // One request per connection: a worker waiting on an idle kept-alive
    // connection would hold up the server's shutdown for seconds.
    impl_->server.set_keep_alive_max_count(1);
    impl_->server.set_keep_alive_timeout(1);
    impl_->server.set_tcp_nodelay(true);  // headers and body go out in separate writes
    auto handler = [impl = impl_.get()](const httplib::Request& request, httplib::Response& response) {
        impl->Handle(request, response);
    };
    impl_->server.Get(".*", handler);
    impl_->server.Post(".*", handler);
    impl_->server.Put(".*", handler);
    // Binding comes before the thread starts, so port_ is known here; listen_after_bind then
    // blocks its thread until the server stops.
    port_ = impl_->server.bind_to_any_port(kLoopback);
    if (port_ <= 0) throw std::runtime_error("HttpServer: cannot bind a port on 127.0.0.1");
    impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
    for (int i = 0; i < 5000 && !impl_->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!impl_->server.is_running()) {
        impl_->server.stop();
        // The destructor does not run for a constructor that throws, and destroying a joinable
        // std::thread terminates the process.
        impl_->thread.join();
        throw std::runtime_error("HttpServer: the server did not start");
    }
}

HttpServer::~HttpServer() {
    {
        // Set under the mutex so that a handler between its predicate check and its sleep cannot
        // miss the notification.
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->stopChanged.notify_all();
    impl_->server.stop();
    impl_->thread.join();
}

std::string HttpServer::url() const { return std::string("http://") + kLoopback + ":" + std::to_string(port_); }

void HttpServer::Serve(const std::string& path, std::string body, std::string contentType) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes[path] = Content{std::make_shared<const std::string>(std::move(body)), std::move(contentType), {}, 0};
}

void HttpServer::Serve(const std::string& path, const std::vector<std::uint8_t>& body, std::string contentType) {
    Serve(path, std::string(body.begin(), body.end()), std::move(contentType));
}

void HttpServer::ServeFolder(const std::filesystem::path& folder, std::string urlPrefix) {
    // The closing slash keeps prefixes at folder borders: "/files" becomes "/files/" and does not
    // match "/filesystem.txt".
    if (urlPrefix.empty() || urlPrefix.back() != '/') urlPrefix += '/';
    std::lock_guard lock(impl_->mutex);
    impl_->folders.emplace_back(std::move(urlPrefix), folder);
}

void HttpServer::Remove(const std::string& path) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes.erase(path);
}

void HttpServer::Redirect(const std::string& path, std::string location, int status) {
    std::lock_guard lock(impl_->mutex);
    // Replaces a body served at this path. The new body is an empty string, not null, because
    // Handle dereferences it when location is empty.
    impl_->routes[path] = Content{std::make_shared<const std::string>(), "text/plain", std::move(location), status};
}

void HttpServer::FailNext(const std::string& path, int status, int times) {
    std::lock_guard lock(impl_->mutex);
    // Other faults set for the path stay. A second call overwrites the remaining count and does
    // not add to it.
    auto& fault = impl_->faults[path];
    fault.failStatus = status;
    fault.failTimes = times;
}

void HttpServer::Delay(const std::string& path, int milliseconds) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults[path].delayMs = milliseconds;
}

void HttpServer::Truncate(const std::string& path, std::size_t bytes) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults[path].truncateAt = bytes;
}

void HttpServer::Corrupt(const std::string& path) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults[path].corrupt = true;
}

void HttpServer::ClearFaults(const std::string& path) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.erase(path);
}

int HttpServer::RequestCount(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    auto found = impl_->requests.find(path);
    return found == impl_->requests.end() ? 0 : static_cast<int>(found->second.size());
}

std::vector<RecordedRequest> HttpServer::Requests(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    auto found = impl_->requests.find(path);
    return found == impl_->requests.end() ? std::vector<RecordedRequest>{} : found->second;
}

}  // namespace testing_support
