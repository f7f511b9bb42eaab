#include "framework/WebImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "resources/AssetBundleUtility.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "support/EngineTest.h"
#include "support/HttpServer.h"

namespace {

using Pellorin::WebImage;
using Picture = WebImage::Picture;

class AppComponent : public engine::Behaviour {};

std::vector<std::uint8_t> PngOfWidth(int width) { return engine::Texture2D(width, 2).EncodeToPNG(); }

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WebImageTest : public testing_support::EngineTest {
protected:
    WebImageTest() {
        Pellorin::Blackboard::ResetForTests();
        WebImage::ResetForTests();
        InstallApp();
        png = PngOfWidth(5);
        server.Serve("/pic.png", png, "image/png");
        url = server.url() + "/pic.png";
    }
    ~WebImageTest() override {
        // Lets running downloads finish their cache writes, which would
        // otherwise land in the folder after it is removed.
        AwaitIdle();
        player().Reset();
        WebImage::ResetForTests();
        Pellorin::Blackboard::ResetForTests();
    }

    void InstallApp() {
        app = engine::GameObject::Create("Main")->AddComponent<AppComponent>();
        Pellorin::Blackboard::Set(Pellorin::BBKeys::AppMain, app);
    }

    // Steps frames (a second of game time each when asked) until the
    // condition holds, giving the web layer's thread real time.
    bool Await(const std::function<bool()>& condition, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < 20000; ++i) {
            if (condition()) return true;
            RunFrames(1, dt);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return condition();
    }
    bool AwaitIdle() { return Await([this] { return app->runningRoutineCount() == 0; }); }

    std::filesystem::path CacheFile() const { return WebImage::GetLocalCacheFullPath(url); }

    testing_support::HttpServer server;
    std::vector<std::uint8_t> png;
    std::string url;
    std::shared_ptr<AppComponent> app;
};

TEST_F(WebImageTest, CacheFileIsNamedByTheMd5OfTheUrl) {
    EXPECT_EQ(WebImage::GetLocalCacheFullPath(url),
              engine::Application::persistentDataPath() + "/webimage/" + AssetBundles::Utility::MD5Encrypt(url));
    EXPECT_EQ(WebImage::GetLocalUrl(url), "file://" + WebImage::GetLocalCacheFullPath(url));
    EXPECT_FALSE(WebImage::CheckLocalCache(url));
}

TEST_F(WebImageTest, AMissDownloadsAnswersAndWritesTheCacheFile) {
    Picture answer;
    std::vector<float> progress;
    WebImage::Load(url, [&](Picture p) { answer = p; }, [&](float f) { progress.push_back(f); });
    ASSERT_TRUE(Await([&] { return answer != nullptr; }));
    EXPECT_EQ(answer->width(), 5);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // A fresh download belongs to its callers: nothing is held in memory.
    EXPECT_EQ(WebImage::Get(url), nullptr);

    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(ReadFile(CacheFile()), png);
    // Written through a temporary file that is gone once renamed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(CacheFile().parent_path()), {}), 1);
    EXPECT_EQ(server.RequestCount("/pic.png"), 1);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(WebImageTest, CallsInOneFrameShareOneDownloadAndAreAnsweredInOrder) {
    std::vector<std::pair<int, Picture>> answers;
    for (int i = 0; i < 3; ++i) WebImage::Load(url, [&answers, i](Picture p) { answers.emplace_back(i, p); });
    EXPECT_TRUE(WebImage::IsDownloading(url));
    ASSERT_TRUE(Await([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers[0].first, 0);
    EXPECT_EQ(answers[1].first, 1);
    EXPECT_EQ(answers[2].first, 2);
    ASSERT_NE(answers[0].second, nullptr);
    EXPECT_EQ(answers[1].second, answers[0].second);
    EXPECT_EQ(answers[2].second, answers[0].second);
    EXPECT_EQ(server.RequestCount("/pic.png"), 1);
}

TEST_F(WebImageTest, TheCacheFileIsReadIntoMemoryAndThenAnsweredAtOnce) {
    Picture downloaded;
    WebImage::Load(url, [&](Picture p) { downloaded = p; });
    ASSERT_TRUE(Await([&] { return downloaded != nullptr; }));
    ASSERT_TRUE(AwaitIdle());

    Picture fromFile;
    WebImage::Load(url, [&](Picture p) { fromFile = p; });
    EXPECT_TRUE(WebImage::IsLoading(url));
    ASSERT_TRUE(Await([&] { return fromFile != nullptr; }));
    EXPECT_NE(fromFile, downloaded);
    EXPECT_EQ(WebImage::Get(url), fromFile);
    EXPECT_EQ(server.RequestCount("/pic.png"), 1);

    // In memory now: progress 1 and then the picture, before Load returns.
    std::vector<std::string> order;
    WebImage::Load(
        url, [&](Picture p) { order.push_back(p == fromFile ? "same picture" : "other picture"); },
        [&](float f) { order.push_back("progress " + std::to_string(f)); });
    EXPECT_EQ(order, (std::vector<std::string>{"progress 1.000000", "same picture"}));

    // Unloading drops only the memory copy: the next Load reads the file again.
    WebImage::Unload(url);
    EXPECT_EQ(WebImage::Get(url), nullptr);
    Picture reread;
    WebImage::Load(url, [&](Picture p) { reread = p; });
    ASSERT_TRUE(Await([&] { return reread != nullptr; }));
    EXPECT_NE(reread, fromFile);
    EXPECT_EQ(server.RequestCount("/pic.png"), 1);
}

TEST_F(WebImageTest, AJoinedCacheLoadIsAnsweredTooAndOnlyTheStarterGetsTheFinalOne) {
    std::filesystem::create_directories(CacheFile().parent_path());
    std::ofstream(CacheFile(), std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    Picture first, second;
    std::vector<float> firstProgress, secondProgress;
    WebImage::Load(url, [&](Picture p) { first = p; }, [&](float f) { firstProgress.push_back(f); });
    WebImage::Load(url, [&](Picture p) { second = p; }, [&](float f) { secondProgress.push_back(f); });
    ASSERT_TRUE(Await([&] { return first && second; }));
    EXPECT_EQ(first, second);
    EXPECT_EQ(firstProgress.back(), 1.0f);
    // Both see the per-frame values; the starter also the value of the frame
    // it started in and the final 1.
    EXPECT_EQ(firstProgress.size(), secondProgress.size() + 2);
    EXPECT_EQ(server.RequestCount("/pic.png"), 0);
}

TEST_F(WebImageTest, DamagedCacheFileIsDeletedAndFetchedAgain) {
    std::filesystem::create_directories(CacheFile().parent_path());
    std::ofstream(CacheFile(), std::ios::binary) << "not a picture";
    int answers = 0;
    Picture answer;
    for (int i = 0; i < 2; ++i)
        WebImage::Load(url, [&](Picture p) {
            ++answers;
            answer = p;
        });
    ASSERT_TRUE(Await([&] { return answers >= 2; }));
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(answers, 2);  // each caller exactly once
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->width(), 5);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0].rfind("[ERROR] Download texture from local error! " + url + ". error: ", 0), 0u);
    EXPECT_EQ(ReadFile(CacheFile()), png);
    EXPECT_EQ(server.RequestCount("/pic.png"), 1);

    // The rewritten file serves the next Load without the network.
    Picture later;
    WebImage::Load(url, [&](Picture p) { later = p; });
    ASSERT_TRUE(Await([&] { return later != nullptr; }));
    EXPECT_EQ(server.RequestCount("/pic.png"), 1);
}

TEST_F(WebImageTest, FailedAttemptsAreRetriedUntilOneSucceeds) {
    server.FailNext("/pic.png", 503, 2);
    Picture answer;
    bool cached = false;
    WebImage::Download(url, [&](Picture p) { answer = p; }, nullptr, [&](bool written) { cached = written; });
    ASSERT_TRUE(Await([&] { return answer != nullptr; }, 0.25f));
    ASSERT_TRUE(AwaitIdle());
    EXPECT_TRUE(cached);
    EXPECT_EQ(server.RequestCount("/pic.png"), 3);
    auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("[ERROR] Download resource from network error! " + url + ". error: ", 0), 0u);
}

TEST_F(WebImageTest, ATruncatedBodyIsAFailedAttemptAndNeverCached) {
    server.Truncate("/pic.png", png.size() / 2);
    Picture answer;
    WebImage::Load(url, [&](Picture p) { answer = p; });
    ASSERT_TRUE(Await([&] { return server.RequestCount("/pic.png") >= 2; }, 0.25f));
    EXPECT_FALSE(WebImage::CheckLocalCache(url));
    EXPECT_EQ(answer, nullptr);
    server.ClearFaults("/pic.png");
    ASSERT_TRUE(Await([&] { return answer != nullptr; }, 0.25f));
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(ReadFile(CacheFile()), png);
}

TEST_F(WebImageTest, GivingUpAnswersEveryWaitingCallerOnceWithNull) {
    const std::string missing = server.url() + "/missing.png";
    int answers = 0;
    Picture answer = std::make_shared<engine::Texture2D>();
    bool cacheReported = false, cached = true;
    WebImage::Download(
        missing,
        [&](Picture p) {
            ++answers;
            answer = p;
        },
        nullptr,
        [&](bool written) {
            cacheReported = true;
            cached = written;
        });
    WebImage::Load(missing, [&](Picture) { ++answers; });
    ASSERT_TRUE(Await([&] { return !WebImage::IsDownloading(missing); }, 1.0f));
    RunFrames(1);
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(answer, nullptr);
    EXPECT_TRUE(cacheReported);
    EXPECT_FALSE(cached);
    EXPECT_EQ(server.RequestCount("/missing.png"), WebImage::kMaxDownloadAttempts);
    EXPECT_EQ(log.Errors().size(), static_cast<std::size_t>(WebImage::kMaxDownloadAttempts));
    EXPECT_EQ(WebImage::PendingFinishCount(missing), 0u);

    // A later Load starts a new download.
    server.Serve("/missing.png", png, "image/png");
    Picture later;
    WebImage::Load(missing, [&](Picture p) { later = p; });
    ASSERT_TRUE(Await([&] { return later != nullptr; }));
    EXPECT_EQ(answers, 2);
}

TEST_F(WebImageTest, AFailedCacheWriteIsReportedAndTheCallersStillHaveThePicture) {
    // A file where the cache folder should be makes every write fail.
    std::ofstream(std::filesystem::path(engine::Application::persistentDataPath()) / "webimage") << "in the way";
    Picture answer;
    bool reported = false, cached = true;
    WebImage::Download(url, [&](Picture p) { answer = p; }, nullptr, [&](bool written) {
        reported = true;
        cached = written;
    });
    ASSERT_TRUE(Await([&] { return reported; }));
    EXPECT_NE(answer, nullptr);
    EXPECT_FALSE(cached);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0].rfind("[ERROR] Write file to local disk error ! url: " + url + ". ", 0), 0u);
}

TEST_F(WebImageTest, TheCacheOutlivesARestartOfTheEngine) {
    Picture first;
    WebImage::Load(url, [&](Picture p) { first = p; });
    ASSERT_TRUE(Await([&] { return first != nullptr; }));
    ASSERT_TRUE(AwaitIdle());

    player().Reset();
    WebImage::ResetForTests();
    Pellorin::Blackboard::ResetForTests();
    InstallApp();

    Picture again;
    WebImage::Load(url, [&](Picture p) { again = p; });
    ASSERT_TRUE(Await([&] { return again != nullptr; }));
    EXPECT_EQ(again->width(), 5);
    EXPECT_EQ(WebImage::Get(url), again);
    EXPECT_EQ(server.RequestCount("/pic.png"), 1);
}

TEST_F(WebImageTest, AFinishCallbackThatAsksAgainIsAnsweredByTheNextDownload) {
    Picture second;
    bool firstAnswered = false;
    WebImage::Download(url, [&](Picture) {
        firstAnswered = true;
        WebImage::Download(url, [&](Picture p) { second = p; });
    });
    ASSERT_TRUE(Await([&] { return second != nullptr; }));
    EXPECT_TRUE(firstAnswered);
    EXPECT_EQ(server.RequestCount("/pic.png"), 2);
}

TEST_F(WebImageTest, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    int after = 0;
    WebImage::AddActions("a", [](Picture) { throw std::runtime_error("callback failed"); }, nullptr);
    WebImage::AddActions("a", [&](Picture) { ++after; }, nullptr);
    WebImage::InvokeFinishAction("a", nullptr);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Has(engine::LogType::Exception, "callback failed"));
}

TEST_F(WebImageTest, CallbackListsAreKeptPerUrl) {
    int finished = 0;
    float lastProgress = -1;
    WebImage::AddActions("a", [&](Picture) { ++finished; }, [&](float f) { lastProgress = f; });
    WebImage::AddActions("a", nullptr, nullptr);
    WebImage::InvokeProgressAction("b", 0.5f);
    EXPECT_EQ(lastProgress, -1);
    WebImage::InvokeProgressAction("a", 0.5f);
    EXPECT_EQ(lastProgress, 0.5f);
    EXPECT_EQ(WebImage::PendingFinishCount("a"), 1u);
    WebImage::InvokeFinishAction("a", nullptr);
    EXPECT_EQ(finished, 1);
    WebImage::InvokeFinishAction("a", nullptr);
    WebImage::InvokeProgressAction("a", 0.75f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(lastProgress, 0.5f);
}

}  // namespace
