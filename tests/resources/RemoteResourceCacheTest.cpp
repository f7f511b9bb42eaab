// Remote files by relative URL: one transfer per URL, the device copy read on
// later requests, retries with a final answer, a damaged device copy
// replaced, and cache names that stay inside the cache folder.
#include "resources/RemoteResourceCache.h"

#include <gtest/gtest.h>

#include "resources/LoaderFixture.h"

namespace loader_test {
namespace {

// Encodes the same picture on every call, so the bytes served and the bytes compared later are
// equal. The width of 4 is what the tests check to see that a texture was really decoded.
std::vector<std::uint8_t> Png() {
    engine::Texture2D picture(4, 2);
    picture.SetPixel(0, 0, {1, 2, 3, 255});
    return picture.EncodeToPNG();
}

class RemoteResourceCacheTest : public LoaderTest {
protected:
    // Relative URLs are resolved against the base URL plus the module's folder, so texts/hello.txt
    // is served as /garden/texts/hello.txt.
    void SetUp() override {
        LoaderTest::SetUp();
        rm_->baseUrl = server_.url();
        // Four attempts in all with a short pause, so that the tests of failing servers end
        // quickly.
        rm_->remoteResources().SetRetryPolicy(4, 10ms);
        server_.Serve("/garden/texts/hello.txt", "hello there");
        server_.Serve("/garden/pictures/leaf.png", Png());
    }
    // Device copies still being written would land in the next test's folder.
    void TearDown() override {
        EXPECT_TRUE(RunUntilReal([&] { return rm_->remoteResources().GetPendingWriteCount() == 0; }));
    }

    // Turns the callback into a blocking call by running frames until the answer is in. Null is
    // also what a failed transfer answers, so a caller that has to tell it from no answer at all
    // passes the flag.
    std::shared_ptr<AssetBundles::TextAssetBuffer> LoadText(const std::string& url, bool* answered = nullptr) {
        auto result = std::make_shared<std::shared_ptr<AssetBundles::TextAssetBuffer>>();
        bool done = false;
        rm_->LoadTextAssetResource(url, [&, result](std::shared_ptr<AssetBundles::TextAssetBuffer> text) {
            *result = text;
            done = true;
        });
        EXPECT_TRUE(RunUntilReal([&] { return done; }));
        if (answered) *answered = done;
        return *result;
    }
};

TEST_F(RemoteResourceCacheTest, MissDownloadsAndWritesTheDeviceCopyWhichTheNextLoadReads) {
    // Starts from an empty cache, so the first load has to go to the server.
    EXPECT_FALSE(rm_->CheckResourceLocalCache("texts/hello.txt"));
    auto text = LoadText("texts/hello.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "hello there");
    EXPECT_EQ(server_.RequestCount("/garden/texts/hello.txt"), 1);
    // The text is answered without waiting for the file, so the device copy may appear a little
    // later.
    ASSERT_TRUE(RunUntilReal([&] { return rm_->CheckResourceLocalCache("texts/hello.txt"); }));
    const std::string file = rm_->remoteResources().GetResourceLocalCacheFullPath("texts/hello.txt");
    // The file name is the MD5 of the full remote URL, server and module folder included, so equal
    // relative paths on two servers or in two modules get different files.
    EXPECT_EQ(file, engine::Application::persistentDataPath() + "/cache/" +
                        AssetBundles::Utility::MD5Encrypt(server_.url() + "/garden/texts/hello.txt"));
    // Written beside and renamed over: once the transfer is over, the folder holds the copy alone.
    ASSERT_TRUE(RunUntilReal([&] { return rm_->remoteResources().GetPendingWriteCount() == 0; }));
    // Lists the whole cache folder: a temporary file left beside the copy would show up as a
    // second entry.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{fs::path(file).filename().string()});
    EXPECT_EQ(AssetBundles::Utility::ReadAllBytes(file), std::vector<std::uint8_t>(
                                                               {'h', 'e', 'l', 'l', 'o', ' ', 't', 'h', 'e', 'r', 'e'}));

    // Drops the object in memory. Without this the second load would be answered from there and
    // would say nothing about the device copy.
    rm_->UnloadResource("texts/hello.txt");
    EXPECT_FALSE(rm_->GetResourceObject("texts/hello.txt"));
    auto again = LoadText("texts/hello.txt");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text, "hello there");
    EXPECT_EQ(server_.RequestCount("/garden/texts/hello.txt"), 1);  // read from the device copy
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(RemoteResourceCacheTest, LoadedResourceAnswersProgressOneThenTheObjectWithinTheCall) {
    // The first load brings the object into memory, which the second one then finds.
    auto text = LoadText("texts/hello.txt");
    ASSERT_TRUE(text);
    std::vector<std::string> order;
    rm_->LoadTextAssetResource(
        "texts/hello.txt",
        [&](std::shared_ptr<AssetBundles::TextAssetBuffer> same) { order.push_back(same == text ? "object" : "other"); },
        [&](float progress) { order.push_back("progress " + std::to_string(progress)); });
    // Compared with no frame in between, so both callbacks have run inside the call. The text
    // 1.000000 is how std::to_string writes the float 1, and the word object stands for the same
    // pointer as the first load gave.
    EXPECT_EQ(order, (std::vector<std::string>{"progress 1.000000", "object"}));
}

TEST_F(RemoteResourceCacheTest, TwoRequestsInOneFrameShareOneTransfer) {
    // Answered a second late, so both requests surely meet the one transfer in flight.
    server_.Delay("/garden/pictures/leaf.png", 1000);
    std::shared_ptr<engine::Texture2D> first, second;
    int firstProgress = 0, secondProgress = 0;
    rm_->LoadTextureResource("pictures/leaf.png", [&](std::shared_ptr<engine::Texture2D> t) { first = t; },
                             [&](float) { ++firstProgress; });
    rm_->LoadTextureResource("pictures/leaf.png", [&](std::shared_ptr<engine::Texture2D> t) { second = t; },
                             [&](float) { ++secondProgress; });
    EXPECT_TRUE(rm_->IsResourceLoading("pictures/leaf.png"));
    EXPECT_EQ(rm_->GetLoadingResourceCount(), 1);
    ASSERT_TRUE(RunUntilReal([&] { return first && second; }));
    // Both callers receive the same texture object, not two decoded copies.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->width(), 4);
    // Sharing the transfer does not cost the later request its progress: each callback is called.
    EXPECT_GT(firstProgress, 0);
    EXPECT_GT(secondProgress, 0);
    EXPECT_EQ(server_.RequestCount("/garden/pictures/leaf.png"), 1);
}

TEST_F(RemoteResourceCacheTest, FailedAttemptsAreRetriedAndAServerThatRecoversAnswers) {
    server_.FailNext("/garden/texts/hello.txt", 503, 2);
    auto text = LoadText("texts/hello.txt");
    ASSERT_TRUE(text);
    // Two refused requests and the third that succeeds; the two errors expected next belong to the
    // first two.
    EXPECT_EQ(server_.RequestCount("/garden/texts/hello.txt"), 3);
    EXPECT_EQ(ErrorsWith("[ERROR] Download resource from network error! " + server_.url() + "/garden/texts/hello.txt"),
              2);
}

TEST_F(RemoteResourceCacheTest, AfterTheLastFailedAttemptEveryWaitingCallbackGetsNull) {
    // More failures than the four attempts can use up, so the last attempt fails as well.
    server_.FailNext("/garden/texts/hello.txt", 404, 100);
    int answers = 0;
    bool anyObject = false;
    for (int i = 0; i < 2; ++i)
        rm_->LoadTextAssetResource("texts/hello.txt", [&](std::shared_ptr<AssetBundles::TextAssetBuffer> text) {
            ++answers;
            anyObject = anyObject || text;
        });
    ASSERT_TRUE(RunUntilReal([&] { return answers == 2; }));
    EXPECT_FALSE(anyObject);
    // Four and not eight: the two requests share one transfer, and so they share its attempts.
    EXPECT_EQ(server_.RequestCount("/garden/texts/hello.txt"), 4);
    // The final failure clears the transfer and leaves no device copy, so an error page is not
    // later read as the text.
    EXPECT_FALSE(rm_->IsResourceLoading("texts/hello.txt"));
    EXPECT_FALSE(rm_->CheckResourceLocalCache("texts/hello.txt"));
}

TEST_F(RemoteResourceCacheTest, DeviceCopyThatDoesNotDecodeIsDroppedAndFetchedAgain) {
    // The damaged file goes exactly where the cache looks for this URL. Its folder has to be
    // created here, as nothing has been loaded yet.
    const std::string file = rm_->remoteResources().GetResourceLocalCacheFullPath("pictures/leaf.png");
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << "garbage, not a picture";
    std::shared_ptr<engine::Texture2D> texture;
    bool answered = false;
    rm_->LoadTextureResource("pictures/leaf.png", [&](std::shared_ptr<engine::Texture2D> t) {
        texture = t;
        answered = true;
    });
    ASSERT_TRUE(RunUntilReal([&] { return answered; }));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 4);
    // The error names the local file, and the single request that follows shows that the loader
    // went on to the server without a second call by the user.
    EXPECT_EQ(ErrorsWith("[ERROR] Download resource from local error! file://" + file), 1);
    EXPECT_EQ(server_.RequestCount("/garden/pictures/leaf.png"), 1);
    // The fresh copy is written on a worker: wait until it is there, then compare.
    ASSERT_TRUE(RunUntilReal([&] { return fs::exists(file) && AssetBundles::Utility::ReadAllBytes(file) == Png(); }));
}

TEST_F(RemoteResourceCacheTest, ResourceAskedForAsAnotherKindAnswersNull) {
    ASSERT_TRUE(LoadText("texts/hello.txt"));
    bool answered = false;
    std::shared_ptr<engine::Texture2D> texture;
    rm_->LoadTextureResource("texts/hello.txt", [&](std::shared_ptr<engine::Texture2D> t) {
        texture = t;
        answered = true;
    });
    // Checked without running a frame: the text is already in memory, so the mismatch is answered
    // within the call, with null instead of an object of the wrong kind.
    EXPECT_TRUE(answered);
    EXPECT_FALSE(texture);
}

TEST_F(RemoteResourceCacheTest, RelativeUrlsCannotLeaveTheCacheFolder) {
    // The closing slash is part of the comparison, so a sibling folder whose name merely begins
    // with cache does not match.
    const std::string folder = engine::Application::persistentDataPath() + "/cache/";
    for (const char* url : {"../../../etc/passwd", "/absolute/file", "a/../../b", "..\\..\\x", ""}) {
        const std::string path = rm_->remoteResources().GetResourceLocalCacheFullPath(url);
        // rfind with position 0 tests for a prefix. That alone would accept a path that climbs out
        // again behind the prefix, so the parent folder is compared too; it has to be the cache
        // folder itself and not a subfolder.
        EXPECT_EQ(path.rfind(folder, 0), 0u) << url;
        EXPECT_EQ(fs::path(path).parent_path().string() + "/", folder) << url;
    }
}

TEST_F(RemoteResourceCacheTest, EmptyBaseUrlUsesTheServerOfTheUpdateRun) {
    // With no base URL of its own, the cache falls back to the address that the update downloads
    // from and appends the module's folder in the same way.
    rm_->baseUrl.clear();
    rm_->m_BaseServerDownloadingURL = server_.url();
    EXPECT_EQ(rm_->remoteResources().GetResourceRemoteUrl("a.txt"), server_.url() + "/garden/a.txt");
}

}  // namespace
}  // namespace loader_test
