// Downloads through the web layer against a plain curl-multi loop doing the
// same work in the same run: 200 files of 64 KiB from a loopback HTTP server,
// 8 transfers in flight at a time (what the module updater does). Reports
// both times and their ratio (layer / plain); the updater's goal is 1.25 or less.
#include <benchmark/benchmark.h>

#include "Httplib.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/web/WebRequest.h"
#include "runtime/web/WebTransfers.h"

namespace {

constexpr int kFiles = 200;
constexpr std::size_t kFileSize = 64 * 1024;
constexpr int kInFlight = 8;

// Serves /f0 .. /f199 from memory on 127.0.0.1, keeping connections open.
class LoopbackServer {
public:
    LoopbackServer() : body_(kFileSize, 'x') {
        for (std::size_t i = 0; i < body_.size(); ++i) body_[i] = static_cast<char>('a' + i % 26);
        // Both loops keep their connections open between rounds: enough
        // workers for all of them, or one loop would wait for the other's idle ones.
        server_.new_task_queue = [] { return new httplib::ThreadPool(4 * kInFlight); };
        server_.set_keep_alive_max_count(100000);
        server_.set_keep_alive_timeout(1);
        server_.set_tcp_nodelay(true);
        server_.Get(R"(/f\d+)", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(body_, "application/octet-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    [[nodiscard]] std::string Url(int file) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/f" + std::to_string(file);
    }

private:
    std::string body_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

std::size_t Collect(char* bytes, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(bytes, size * count);
    return size * count;
}

// The baseline: one thread, one multi handle, at most kInFlight transfers.
// Answers false when a file did not arrive whole.
bool PlainLoop(CURLM* multi, const LoopbackServer& server) {
    std::vector<std::string> bodies(kFiles);
    int next = 0;
    int running = 0;
    bool ok = true;
    auto start = [&](int file) {
        CURL* easy = curl_easy_init();
        const std::string url = server.Url(file);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodies[static_cast<std::size_t>(file)]);
        curl_multi_add_handle(multi, easy);
        ++running;
    };
    while (next < kFiles && running < kInFlight) start(next++);
    while (running > 0) {
        int still = 0;
        curl_multi_perform(multi, &still);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            long status = 0;
            curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            ok = ok && message->data.result == CURLE_OK && status == 200;
            curl_multi_remove_handle(multi, message->easy_handle);
            curl_easy_cleanup(message->easy_handle);
            --running;
            if (next < kFiles) start(next++);
        }
        if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (const auto& body : bodies) ok = ok && body.size() == kFileSize;
    return ok;
}

// The same through the web layer, driven the way a caller on the main thread
// drives it: completion callbacks start the next request.
bool LayerLoop(const LoopbackServer& server) {
    int next = 0;
    int finished = 0;
    bool ok = true;
    std::vector<std::shared_ptr<web::WebRequest>> requests(kFiles);
    std::function<void()> startNext = [&] {
        const int file = next++;
        auto request = web::WebRequest::Get(server.Url(file));
        request->OnCompleted([&](web::WebRequest& done) {
            ok = ok && done.result() == web::Result::Success && done.data().size() == kFileSize;
            ++finished;
            if (next < kFiles) startNext();
        });
        request->SendWebRequest();
        requests[static_cast<std::size_t>(file)] = std::move(request);
    };
    while (next < kFiles && next < kInFlight) startNext();
    while (finished < kFiles) {
        if (!web::WaitForCompletions(std::chrono::seconds(30))) return false;
        web::PollCompleted();
    }
    return ok;
}

void BM_Download200Files64KiB8AtATime(benchmark::State& state) {
    LoopbackServer server;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLM* multi = curl_multi_init();
    using Clock = std::chrono::steady_clock;
    double plainSeconds = 0;
    double layerSeconds = 0;
    // Warm both connection pools so neither pays for connecting in the first round.
    if (!PlainLoop(multi, server) || !LayerLoop(server)) state.SkipWithError("warm-up download failed");
    bool plainFirst = true;
    for (auto _ : state) {
        for (int round = 0; round < 2; ++round) {
            const bool plain = (round == 0) == plainFirst;
            const auto begin = Clock::now();
            const bool ok = plain ? PlainLoop(multi, server) : LayerLoop(server);
            const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
            if (!ok) state.SkipWithError(plain ? "plain download failed" : "layer download failed");
            (plain ? plainSeconds : layerSeconds) += seconds;
        }
        plainFirst = !plainFirst;  // alternate, so neither always runs on a warmer machine
    }
    curl_multi_cleanup(multi);
    curl_global_cleanup();
    const double iterations = static_cast<double>(state.iterations());
    state.counters["layer_ms"] = layerSeconds * 1000 / iterations;
    state.counters["plain_ms"] = plainSeconds * 1000 / iterations;
    state.counters["ratio"] = plainSeconds > 0 ? layerSeconds / plainSeconds : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles * static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_Download200Files64KiB8AtATime)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
