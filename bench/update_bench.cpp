// A whole module update (version file, contexts, list comparison, 8
// downloads at a time, check-code verification, staged writes, install,
// manifest load) of 200 bundles of 64 KiB from a loopback HTTP server,
// against a plain curl-multi loop that fetches the same files 8 at a time
// (reserving each body from its announced length, as the web layer does)
// and writes them, in the same run. Reports both times and their ratio
// (update / plain); the goal is 1.25 or less.
#include <benchmark/benchmark.h>

#include "Httplib.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "resources/AssetBundleRecords.h"
#include "resources/AssetBundleUtility.h"
#include "resources/AssetBundleValidationOperation.h"
#include "runtime/assets/AssetBundleManifest.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Player.h"
#include "runtime/web/WebTransfers.h"

namespace {

namespace fs = std::filesystem;
using namespace AssetBundles;
using Clock = std::chrono::steady_clock;

constexpr int kBundles = 200;  // one code bundle and 199 asset bundles, besides the manifest
constexpr std::size_t kBundleSize = 64 * 1024;
constexpr int kInFlight = 8;

// The server tree of module "Bench" in memory, served on 127.0.0.1 with
// connections kept open (as a resource server would).
class ModuleServer {
public:
    ModuleServer() {
        std::mt19937 random(42);
        AssetBundleContext code;
        AssetBundleContext assets;
        std::vector<engine::AssetBundleManifest::BundleDependencies> manifest;
        for (int i = 0; i < kBundles; ++i) {
            std::vector<std::uint8_t> bytes(kBundleSize);
            for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
            const bool isCode = i == 0;
            const std::string name = isCode ? "bench_lua" : "bundle" + std::to_string(i);
            AssetBundleInfo info(isCode ? "LuaOut" : name, name, true, 1, Utility::ComputeCheckCode(bytes), name,
                                 static_cast<std::int64_t>(bytes.size()));
            (isCode ? code : assets).assetBundleInfoList.push_back(info);
            if (!isCode) manifest.push_back({name, {}});
            Add(std::string(isCode ? "/lua/" : "/ab/") + name, std::string(bytes.begin(), bytes.end()));
        }
        auto manifestBytes = engine::AssetBundleManifest(manifest).ToBundleBytes("ab");
        assets.assetBundleInfoList.insert(
            assets.assetBundleInfoList.begin(),
            AssetBundleInfo("AssetBundleManifest", "ab", false, 1, Utility::ComputeCheckCode(manifestBytes), "ab",
                            static_cast<std::int64_t>(manifestBytes.size())));
        Add("/ab/ab", std::string(manifestBytes.begin(), manifestBytes.end()));
        AssetBundleVersion version;
        version.platform = "Android";
        Add("/config/versioncode", Envelope(version));
        Add("/config/codecontext", Envelope(code));
        Add("/config/assetcontext", Envelope(assets));

        server_.new_task_queue = [] { return new httplib::ThreadPool(4 * kInFlight); };
        server_.set_keep_alive_max_count(100000);
        server_.set_keep_alive_timeout(1);
        server_.set_tcp_nodelay(true);
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            auto found = files_.find(request.path);
            if (found == files_.end()) {
                response.status = 404;
                return;
            }
            response.set_content(found->second, "application/octet-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ModuleServer() {
        server_.stop();
        thread_.join();
    }

    [[nodiscard]] std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The bundle files below the module root ("lua/x", "ab/y"), the manifest included.
    [[nodiscard]] std::vector<std::string> bundleFiles() const {
        std::vector<std::string> out;
        for (const auto& [path, body] : files_)
            if (path.find("/config/") == std::string::npos) out.push_back(path.substr(root_.size() + 1));
        return out;
    }
    [[nodiscard]] std::string Url(const std::string& file) const { return base() + root_ + "/" + file; }

private:
    template <typename T>
    static std::string Envelope(const T& record) {
        return Utility::Base64Encode(Utility::SerializedDataToBson(record));
    }
    void Add(const std::string& path, std::string body) { files_[root_ + path] = std::move(body); }

    const std::string root_ = "/bench/pe2026/android";
    std::map<std::string, std::string> files_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

struct PlainTransfer {
    CURL* easy = nullptr;
    std::string body;
    std::size_t file = 0;
};

// Reserves the body from the announced length on the first bytes, as the web layer does.
std::size_t Collect(char* bytes, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<PlainTransfer*>(user);
    if (transfer->body.empty()) {
        curl_off_t announced = -1;
        if (curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            announced > 0)
            transfer->body.reserve(static_cast<std::size_t>(std::min<curl_off_t>(announced, 64 * 1024 * 1024)));
    }
    transfer->body.append(bytes, size * count);
    return size * count;
}

// The baseline: one multi handle, at most kInFlight transfers, each file
// written to the folder as it arrives. False when a file did not arrive whole.
bool PlainLoop(CURLM* multi, const ModuleServer& server, const fs::path& folder) {
    const auto files = server.bundleFiles();
    fs::create_directories(folder / "lua");
    fs::create_directories(folder / "ab");
    using Transfer = PlainTransfer;
    std::vector<Transfer> transfers(files.size());
    std::size_t next = 0;
    int running = 0;
    bool ok = true;
    auto start = [&](std::size_t file) {
        CURL* easy = curl_easy_init();
        transfers[file].file = file;
        transfers[file].easy = easy;
        const std::string url = server.Url(files[file]);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfers[file]);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfers[file]);
        curl_multi_add_handle(multi, easy);
        ++running;
    };
    while (next < files.size() && running < kInFlight) start(next++);
    while (running > 0) {
        int still = 0;
        curl_multi_perform(multi, &still);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            long status = 0;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            ok = ok && message->data.result == CURLE_OK && status == 200;
            if (std::FILE* out = std::fopen((folder / files[transfer->file]).c_str(), "wb")) {
                ok = ok && std::fwrite(transfer->body.data(), 1, transfer->body.size(), out) == transfer->body.size();
                ok = std::fclose(out) == 0 && ok;
            } else {
                ok = false;
            }
            curl_multi_remove_handle(multi, message->easy_handle);
            curl_easy_cleanup(message->easy_handle);
            --running;
            if (next < files.size()) start(next++);
        }
        if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    return ok;
}

// The module update run on the engine, frames stepped as fast as there is
// work: between frames the loop sleeps until a request completes (1 ms at
// most, for the thread-pool steps), and each frame starts with the web
// layer's completions, as the launcher's frame loop does.
bool UpdateRun(engine::Player& player, AssetBundleValidationOperation& op, const ModuleServer& server) {
    bool ended = false;
    bool failed = false;
    engine::Delegate<void()> onEnd([&] { ended = true; });
    engine::Delegate<void()> onFatal([&] { failed = true; });
    op.OnEnd += onEnd;
    op.OnFatalError += onFatal;
    op.Validation(server.base(), "Bench", std::int64_t{1} << 40, kInFlight);
    auto last = Clock::now();
    const auto deadline = last + std::chrono::seconds(60);
    while (!ended && !failed && Clock::now() < deadline) {
        const auto now = Clock::now();
        player.Step(std::chrono::duration<float>(now - last).count());
        last = now;
        web::WaitForCompletions(std::chrono::milliseconds(1));
    }
    op.OnEnd -= onEnd;
    op.OnFatalError -= onFatal;
    return ended && AssetBundleValidationOperation::CheckFirstPackage("Bench");
}

void BM_Update200Bundles64KiB(benchmark::State& state) {
    ModuleServer server;
    const fs::path root = fs::temp_directory_path() / ("pellorin-update-bench-" + std::to_string(::getpid()));
    const fs::path device = root / "device";
    const fs::path plainFolder = root / "plain";
    fs::create_directories(device);
    engine::Application::SetPersistentDataPath(device.string());
    engine::Player player;
    player.AddHook(engine::PlayerHook::FrameStart, [] { web::PollCompleted(); });
    auto object = engine::GameObject::Create("ResourceManager(Bench)");
    auto op = object->AddComponent<AssetBundleValidationOperation>();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLM* multi = curl_multi_init();

    auto clean = [&] {
        fs::remove_all(device / "bench");
        fs::remove_all(plainFolder);
    };
    // Warm both connection pools so neither pays for connecting in the first round.
    clean();
    if (!PlainLoop(multi, server, plainFolder) || !UpdateRun(player, *op, server))
        state.SkipWithError("warm-up failed");
    double plainSeconds = 0;
    double updateSeconds = 0;
    bool plainFirst = true;
    for (auto _ : state) {
        for (int round = 0; round < 2; ++round) {
            const bool plain = (round == 0) == plainFirst;
            state.PauseTiming();
            clean();
            state.ResumeTiming();
            const auto begin = Clock::now();
            const bool ok = plain ? PlainLoop(multi, server, plainFolder) : UpdateRun(player, *op, server);
            const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
            if (!ok) state.SkipWithError(plain ? "plain download failed" : "update failed");
            (plain ? plainSeconds : updateSeconds) += seconds;
        }
        plainFirst = !plainFirst;  // alternate, so neither always runs on a warmer machine
    }
    curl_multi_cleanup(multi);
    curl_global_cleanup();
    object.reset();
    op.reset();
    fs::remove_all(root);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["update_ms"] = updateSeconds * 1000 / iterations;
    state.counters["plain_ms"] = plainSeconds * 1000 / iterations;
    state.counters["ratio"] = plainSeconds > 0 ? updateSeconds / plainSeconds : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBundles *
                            static_cast<std::int64_t>(kBundleSize));
}
BENCHMARK(BM_Update200Bundles64KiB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
