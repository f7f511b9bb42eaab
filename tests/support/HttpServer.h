#pragma once
// Test helper: a real HTTP server on 127.0.0.1 (a free port picked by the
// system) for tests of downloads, updates and posts. It serves in-memory
// bodies and folders, records every request, and misbehaves on request:
// fails with a status, answers late, cuts a body short or corrupts it.
//
//   HttpServer server;
//   server.Serve("/a.txt", "hello");
//   server.FailNext("/a.txt", 500, 2);   // two failures, then the body
//   fetch(server.url() + "/a.txt");
//   EXPECT_EQ(server.RequestCount("/a.txt"), 3);
//
// Paths are compared exactly, without the query.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

struct RecordedRequest {
    std::string method;
    std::string path;
    std::string query;  // the raw text after "?", if any
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    // The first header of that name (case-insensitive); empty when absent.
    [[nodiscard]] std::string Header(std::string_view name) const;
    [[nodiscard]] bool HasHeader(std::string_view name) const;
};

class HttpServer {
public:
    HttpServer();  // listening when it returns; throws when no port can be bound
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // "http://127.0.0.1:<port>", without a trailing slash.
    [[nodiscard]] std::string url() const;
    [[nodiscard]] int port() const { return port_; }

    // Answers GET (and POST) of path with this body.
    void Serve(const std::string& path, std::string body, std::string contentType = "application/octet-stream");
    void Serve(const std::string& path, const std::vector<std::uint8_t>& body,
               std::string contentType = "application/octet-stream");
    // Answers paths below urlPrefix with the files below folder (in-memory
    // bodies win). Paths with ".." or that name no regular file answer 404.
    void ServeFolder(const std::filesystem::path& folder, std::string urlPrefix = "/");
    // Forgets an in-memory body (the path then answers 404 unless a folder has it).
    void Remove(const std::string& path);
    // Answers path with a redirect to location (any URL text, sent as it is).
    void Redirect(const std::string& path, std::string location, int status = 302);

    // The next `times` requests of path answer this status with a short text body.
    void FailNext(const std::string& path, int status, int times = 1);
    // Every request of path waits this long before it is answered (0 ends it).
    void Delay(const std::string& path, int milliseconds);
    // Every answer of path announces its full length but sends only the first
    // `bytes` bytes of the body, then closes the connection.
    void Truncate(const std::string& path, std::size_t bytes);
    // Every answer of path has the same length but wrong bytes (the first byte
    // and every 16th after it inverted).
    void Corrupt(const std::string& path);
    // Ends failures, delay, truncation and corruption of path.
    void ClearFaults(const std::string& path);

    // Requests that arrived for path, counted when they arrive (also those
    // that failed or are still being delayed).
    [[nodiscard]] int RequestCount(const std::string& path) const;
    [[nodiscard]] std::vector<RecordedRequest> Requests(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace testing_support
