// The download phase against a real loopback HTTP server: slot limit and
// order, verification of the received bytes, retries of every kind of bad
// answer, and a failing disk.
#include "resources/BundleDownloader.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "resources/AssetBundleUtility.h"
#include "runtime/web/WebTransfers.h"
#include "support/CapturedLog.h"
#include "support/HttpServer.h"

namespace {

namespace fs = std::filesystem;
using namespace AssetBundles;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class BundleDownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("pellorin-downloader-" + std::to_string(::getpid()) + "-" +
                 std::to_string(Clock::now().time_since_epoch().count()));
        fs::create_directories(root_);
        staging_ = std::make_shared<UpdateStaging>(root_.string());
    }
    void TearDown() override { fs::remove_all(root_); }

    // Serves `count` bundles ab/b0.. and plans them all.
    void ServeBundles(int count, std::size_t size = 1000) {
        for (int i = 0; i < count; ++i) {
            std::string name = "b" + std::to_string(i);
            std::string body(size, static_cast<char>('a' + i % 26));
            body += name;
            server_.Serve("/ab/" + name, body);
            auto bytes = Bytes(body);
            AssetBundleInfo info(name, name, true, 1, Utility::ComputeCheckCode(bytes), name,
                                 static_cast<std::int64_t>(bytes.size()));
            std::string key = "ab/" + name;
            plan_.updateList.push_back(key);
            plan_.updateSizeDict[key] = info.byteSize;
            plan_.expected[key] = info;
            plan_.needUpdateSize += info.byteSize;
            bodies_[key] = body;
        }
    }

    std::unique_ptr<BundleDownloader> Make(int maxInFlight = 8) {
        BundleDownloader::Settings settings;
        settings.maxInFlight = maxInFlight;
        settings.idleTimeout = idle_;
        settings.firstRetryDelay = 20ms;
        settings.maxRetryDelay = 80ms;
        return std::make_unique<BundleDownloader>(
            plan_, [this](const std::string& key) { return server_.url() + "/" + key + Utility::GetUrlTimeStamp(); },
            [](const std::string& bundle) { return "Asset " + bundle; }, staging_, settings);
    }

    // Ticks every millisecond until finished; false after `limit`.
    bool Drive(BundleDownloader& downloader, std::chrono::milliseconds limit = 10s,
               const std::function<void()>& eachTick = {}) {
        const auto deadline = Clock::now() + limit;
        while (!downloader.Finished()) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
            web::PollCompleted();  // completion callbacks tick as well
            downloader.Tick(Clock::now());
            if (eachTick) eachTick();
        }
        return true;
    }

    void ExpectAllStaged() {
        for (const auto& [key, body] : bodies_) EXPECT_EQ(ReadText(staging_->StagedPath(key)), body) << key;
    }

    fs::path root_;
    std::shared_ptr<UpdateStaging> staging_;
    testing_support::HttpServer server_;
    BundleUpdatePlan plan_;
    // Longer than a dropped connection's retry by the system (1 s).
    std::chrono::milliseconds idle_ = 5000ms;
    std::map<std::string, std::string> bodies_;
    testing_support::CapturedLog log;
};

TEST_F(BundleDownloaderTest, StartsFromTheEndAndKeepsAtMostTheLimitInFlight) {
    ServeBundles(20);
    auto downloader = Make(8);
    downloader->Start(Clock::now());
    EXPECT_EQ(downloader->inFlight(), 8);
    // Keys 20 to 13 went first; the first twelve wait.
    std::vector<std::string> waiting(plan_.updateList.begin(), plan_.updateList.begin() + 12);
    EXPECT_EQ(downloader->pendingKeys(), waiting);

    int most = 0;
    std::int64_t lastProgress = 0;
    bool progressWentBack = false;
    ASSERT_TRUE(Drive(*downloader, 10s, [&] {
        most = std::max(most, downloader->inFlight());
        progressWentBack = progressWentBack || downloader->CompletedBytes() < lastProgress;
        lastProgress = downloader->CompletedBytes();
    }));
    EXPECT_LE(most, 8);
    EXPECT_FALSE(progressWentBack);
    EXPECT_EQ(downloader->CompletedBytes(), plan_.needUpdateSize);
    EXPECT_EQ(downloader->requestsSent(), 20);
    EXPECT_FALSE(downloader->writeFailed());
    ExpectAllStaged();
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

// Every bad answer is logged, retried after a back-off and ends in the right bytes.
TEST_F(BundleDownloaderTest, BadAnswersAreRetriedUntilTheServerAnswersProperly) {
    struct Case {
        const char* label;
        std::function<void(testing_support::HttpServer&, const std::string&)> fault;
        const char* logged;  // part of the error text
    };
    const Case cases[] = {
        {"server error", [](auto& s, auto& p) { s.FailNext(p, 500, 1000); }, "500"},
        {"missing file", [](auto& s, auto& p) { s.FailNext(p, 404, 1000); }, "404"},
        {"truncated body", [](auto& s, auto& p) { s.Truncate(p, 10); }, ""},
        {"wrong bytes", [](auto& s, auto& p) { s.Corrupt(p); }, "does not match"},
        {"no answer", [](auto& s, auto& p) { s.Delay(p, 2000); }, "Request timeout: nothing received for 300 ms"},
    };
    ServeBundles(3);
    idle_ = 300ms;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        log.Clear();
        staging_ = std::make_shared<UpdateStaging>(root_.string());
        const std::string path = "/ab/b1";
        c.fault(server_, path);
        const int before = server_.RequestCount(path);
        auto downloader = Make();
        downloader->Start(Clock::now());
        // Let it fail twice, then heal the server.
        ASSERT_TRUE(Drive(*downloader, 10s, [&] {
            if (server_.RequestCount(path) - before >= 2 && log.HasContaining("Will auto try download again"))
                server_.ClearFaults(path);
        }));
        EXPECT_GE(server_.RequestCount(path) - before, 3);
        // The loopback server drops a connection now and then (its accept queue is
        // short), which may add time-outs of other keys; each is retried the same way.
        bool named = false;
        for (const auto& error : log.Errors()) {
            EXPECT_NE(error.find(" . Will auto try download again ! " + server_.url() + "/ab/b"), std::string::npos)
                << error;
            named = named || (error.find(c.logged) != std::string::npos &&
                              error.find(server_.url() + path + "?timestamp=") != std::string::npos);
        }
        EXPECT_TRUE(named) << c.logged;
        EXPECT_EQ(downloader->CompletedBytes(), plan_.needUpdateSize);
        EXPECT_FALSE(downloader->writeFailed());
        ExpectAllStaged();
    }
}

TEST_F(BundleDownloaderTest, RetriesBackOffSoAFailingKeyDoesNotSpin) {
    ServeBundles(1);
    server_.FailNext("/ab/b0", 500, 1000000);
    auto downloader = Make();
    // The clock handed to Tick is the test's: each failure must wait out its back-off.
    auto now = Clock::now();
    downloader->Start(now);
    for (auto delay : {20ms, 40ms, 80ms, 80ms}) {
        const std::size_t failures = log.Errors().size();
        const int sent = downloader->requestsSent();
        const auto deadline = Clock::now() + 10s;
        while (log.Errors().size() == failures && Clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
            downloader->Tick(now);
        }
        ASSERT_EQ(log.Errors().size(), failures + 1);
        downloader->Tick(now + delay - 1ms);
        EXPECT_EQ(downloader->requestsSent(), sent) << "resent before " << delay.count() << " ms";
        downloader->Tick(now + delay);
        EXPECT_EQ(downloader->requestsSent(), sent + 1) << "not resent after " << delay.count() << " ms";
        now += delay;
    }
    EXPECT_EQ(downloader->CompletedBytes(), 0);
    server_.ClearFaults("/ab/b0");
    EXPECT_TRUE(Drive(*downloader, 5s));
    ExpectAllStaged();
}

TEST_F(BundleDownloaderTest, AFailedWriteEndsTheBatchAndIsReportedWithoutHanging) {
    ServeBundles(4);
    // A plain file where the staging folder must be makes every write fail.
    fs::create_directories(fs::path(staging_->folder()).parent_path());
    std::ofstream(staging_->folder()) << "in the way";
    auto downloader = Make();
    downloader->Start(Clock::now());
    ASSERT_TRUE(Drive(*downloader));
    EXPECT_TRUE(downloader->writeFailed());
    auto errors = log.Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].rfind("[ERROR] Write file to local disk error ! assetName: Asset b", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(", assetBundleName: b"), std::string::npos) << errors[0];
}

TEST_F(BundleDownloaderTest, CancelAbortsWhatIsInFlight) {
    ServeBundles(3);
    // The server holds every answer far longer than the test runs: only an
    // abort can end these transfers.
    for (int i = 0; i < 3; ++i) server_.Delay("/ab/b" + std::to_string(i), 600'000);
    auto downloader = Make();
    downloader->Start(Clock::now());
    EXPECT_EQ(downloader->inFlight(), 3);
    const auto arrived = [&] {
        for (int i = 0; i < 3; ++i)
            if (server_.RequestCount("/ab/b" + std::to_string(i)) == 0) return false;
        return true;
    };
    for (int i = 0; i < 10'000 && !arrived(); ++i) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(arrived()) << "the requests never reached the server";
    ASSERT_EQ(web::ActiveTransferCount(), 3u);

    downloader.reset();  // aborts; does not wait for the slow server
    for (int i = 0; i < 30'000 && web::ActiveTransferCount() > 0; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(web::ActiveTransferCount(), 0u) << "a transfer still runs after the downloader is gone";
    web::PollCompleted();  // the aborted requests' callbacks find no downloader
    for (const auto& [key, body] : bodies_) EXPECT_FALSE(fs::exists(staging_->StagedPath(key))) << key;
}

}  // namespace
