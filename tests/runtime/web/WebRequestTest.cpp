/*
 * Runs web requests against a loopback HTTP server that lives in the fixture, and checks results,
 * bodies, headers, progress and callbacks. Most tests set up a path on the server, create a
 * request, send it through Finish, which blocks until it is done, and then read the outcome.
 * Completion callbacks take a second route: they are queued when a request ends and run when
 * PollCompleted is called, which RunCallbacks does in a loop. That queue is shared by all
 * requests, so the fixture empties it before and after each test.
 */
#include "runtime/web/WebRequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "runtime/web/WebTransfers.h"
#include "support/CapturedLog.h"
#include "support/HttpServer.h"

namespace {

using namespace std::chrono_literals;
using testing_support::CapturedLog;
using testing_support::HttpServer;
using web::Result;
using web::WebRequest;

constexpr auto kPatience = 30s;  // a request that takes this long is hung

// Pseudo-random bytes that depend on size and seed alone, so a test can build the expected body
// again instead of keeping it. Zero bytes and invalid UTF-8 can occur, which text handling would
// damage.
std::string Pattern(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// Copies by range, so zero bytes inside the body are kept.
std::string AsString(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test runs that go on side by side out of each
        // other's files.
        folder_ = std::filesystem::temp_directory_path() /
                  ("pellorin-web-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        web::PollCompleted();  // callbacks left by an earlier test are not ours
    }
    void TearDown() override {
        web::PollCompleted();
        std::filesystem::remove_all(folder_);
    }

    // Sends and blocks until the request is done, without running its callbacks. A failed ASSERT_
    // leaves just this helper; the calling test goes on with the failure recorded.
    static void Finish(WebRequest& request) {
        request.SendWebRequest();
        ASSERT_TRUE(request.Wait(kPatience)) << request.url();
    }

    // Runs completion callbacks until `count` have run.
    static void RunCallbacks(std::size_t count) {
        // Completions may arrive in batches, for example 30 and then 20 of 50, so the loop adds up
        // what each poll ran and waits again until the count is reached.
        std::size_t ran = 0;
        while (ran < count) {
            ASSERT_TRUE(web::WaitForCompletions(kPatience)) << ran << " of " << count << " callbacks ran";
            ran += web::PollCompleted();
        }
    }

    // gtest builds a new fixture for each test, so a test has to set up the paths it uses itself.
    HttpServer server_;
    std::filesystem::path folder_;
};

TEST_F(WebRequestTest, GetAnswersTextBytesAndHeaders) {
    server_.Serve("/hello.txt", "\xEF\xBB\xBFh\xC3\xA9llo", "text/plain");
    auto request = WebRequest::Get(server_.url() + "/hello.txt");
    // A request that has not been sent yet also counts as waiting.
    EXPECT_TRUE(request->keepWaiting());
    Finish(*request);

    EXPECT_FALSE(request->keepWaiting());
    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), "h\xC3\xA9llo");  // without the byte-order mark
    // Three bytes of byte-order mark, one for h, two for the accented letter and three for llo
    // make nine.
    EXPECT_EQ(request->data().size(), 9u);       // the bytes keep it
    // The lookup ignores case: the header is asked for in lower case here.
    EXPECT_EQ(request->GetResponseHeader("content-type"), "text/plain");
    EXPECT_EQ(request->GetResponseHeaders().at("Content-Length"), "9");
}

TEST_F(WebRequestTest, GetKeepsBinaryBodiesExactly) {
    const std::string body = Pattern(300000, 7);
    server_.Serve("/blob.bin", body);
    // The audio request hands over the bytes as received, just like a plain one, so both must
    // return the same body.
    for (auto make : {&WebRequest::Get, &WebRequest::GetAudioClip}) {
        auto request = make(server_.url() + "/blob.bin");
        Finish(*request);
        ASSERT_EQ(request->result(), Result::Success);
        EXPECT_EQ(AsString(request->data()), body);
    }
    // The kind is known from the moment the request is made; nothing is sent here.
    EXPECT_EQ(WebRequest::GetAudioClip("file:///x.ogg")->kind(), web::BodyKind::Audio);
}

TEST_F(WebRequestTest, RedirectsAreFollowedButNeverToLocalFiles) {
    const auto secret = folder_ / "secret.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // request could read it.
    std::ofstream(secret) << "private";
    server_.Serve("/new", "moved here", "text/plain");
    server_.Redirect("/old", server_.url() + "/new");
    server_.Redirect("/sneaky", "file://" + secret.string());

    auto followed = WebRequest::Get(server_.url() + "/old");
    Finish(*followed);
    ASSERT_EQ(followed->result(), Result::Success) << followed->error();
    EXPECT_EQ(followed->text(), "moved here");
    EXPECT_EQ(followed->GetResponseHeader("Content-Type"), "text/plain");  // of the last answer

    // A file URL given directly does work, as FileUrlsReadLocalFiles shows; the refusal is for a
    // redirect that leads from HTTP to a file.
    auto refused = WebRequest::Get(server_.url() + "/sneaky");
    Finish(*refused);
    EXPECT_EQ(refused->result(), Result::ConnectionError);
    EXPECT_EQ(refused->text().find("private"), std::string::npos);
}

TEST_F(WebRequestTest, LoopbackServerServesFoldersButNothingOutside) {
    std::filesystem::create_directories(folder_ / "public" / "sub");
    std::ofstream(folder_ / "public" / "sub" / "a.json") << "{}";
    std::ofstream(folder_ / "secret.txt") << "private";
    server_.ServeFolder(folder_ / "public", "/files");
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix.
    EXPECT_EQ(server_.url().rfind("http://127.0.0.1:", 0), 0u);

    auto found = WebRequest::Get(server_.url() + "/files/sub/a.json");
    Finish(*found);
    EXPECT_EQ(found->text(), "{}");
    EXPECT_EQ(found->GetResponseHeader("Content-Type"), "application/json");

    // %2E%2E decodes to two dots, which would lead from the served folder to the text file beside
    // it. A folder itself is answered like a missing file.
    for (const char* path : {"/files/%2E%2E/secret.txt", "/files/sub", "/files/none"}) {
        auto refused = WebRequest::Get(server_.url() + path);
        Finish(*refused);
        EXPECT_EQ(refused->responseCode(), 404) << path;
    }
}

TEST_F(WebRequestTest, GetTextureDecodesThePicture) {
    engine::Texture2D picture(3, 2);
    // Two opposite corners are coloured, so a flipped picture or swapped axes would show in the
    // pixel comparison. PNG is lossless, so the pixels must match exactly.
    picture.SetPixel(0, 0, {255, 0, 0, 255});
    picture.SetPixel(2, 1, {0, 0, 255, 128});
    server_.Serve("/p.png", picture.EncodeToPNG(), "image/png");

    auto request = WebRequest::GetTexture(server_.url() + "/p.png");
    Finish(*request);
    ASSERT_EQ(request->result(), Result::Success) << request->error();
    auto texture = request->texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->GetPixels(), picture.GetPixels());
    EXPECT_EQ(request->texture(), texture);  // one picture, however often it is asked for
    EXPECT_FALSE(request->data().empty());   // the file bytes stay available (for caches)
}

TEST_F(WebRequestTest, GetTextureOfSomethingElseIsADecodeError) {
    server_.Serve("/not-a-picture.png", "<html>oops</html>");
    engine::Texture2D picture(4, 4);
    server_.Serve("/corrupt.png", picture.EncodeToPNG());
    server_.Corrupt("/corrupt.png");

    // One body is no picture at all, the other is a PNG damaged by the server. Both transfers
    // complete, so the failure is one of decoding and not of the connection.
    for (const char* path : {"/not-a-picture.png", "/corrupt.png"}) {
        auto request = WebRequest::GetTexture(server_.url() + path);
        Finish(*request);
        EXPECT_EQ(request->result(), Result::DataProcessingError) << path;
        EXPECT_EQ(request->error().rfind("Failed to decode the picture: ", 0), 0u) << request->error();
        EXPECT_EQ(request->texture(), nullptr) << path;
    }
}

TEST_F(WebRequestTest, HttpErrorsCarryStatusAndText) {
    server_.Serve("/broken", "fine");
    server_.FailNext("/broken", 500);
    struct Case {
        const char* path;
        long code;
        const char* error;
        const char* body;
    } cases[] = {
        {"/missing", 404, "HTTP/1.1 404 Not Found", "not found"},
        {"/broken", 500, "HTTP/1.1 500 Internal Server Error", "failure 500"},
    };
    // An error status still delivers the server's body as text, while the error holds the status
    // line.
    for (const auto& c : cases) {
        auto request = WebRequest::Get(server_.url() + c.path);
        Finish(*request);
        EXPECT_EQ(request->result(), Result::ProtocolError) << c.path;
        EXPECT_TRUE(request->isHttpError()) << c.path;
        EXPECT_FALSE(request->isNetworkError()) << c.path;
        EXPECT_EQ(request->responseCode(), c.code) << c.path;
        EXPECT_EQ(request->error(), c.error) << c.path;
        EXPECT_EQ(request->text(), c.body) << c.path;
    }
    // The failure was used up: the next request gets the body.
    auto again = WebRequest::Get(server_.url() + "/broken");
    Finish(*again);
    EXPECT_EQ(again->result(), Result::Success);
    EXPECT_EQ(again->text(), "fine");
    // The failed request and the good one both count.
    EXPECT_EQ(server_.RequestCount("/broken"), 2);
}

TEST_F(WebRequestTest, UnreachableServerIsANetworkError) {
    int closedPort = 0;
    {
        // The server picks a port and gives it up at the end of the block, which leaves a port
        // number that nothing listens on.
        HttpServer gone;
        closedPort = gone.port();
    }
    auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(closedPort) + "/x");
    Finish(*request);
    EXPECT_TRUE(request->isNetworkError());
    // No HTTP answer arrived, so there is no status to report.
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_FALSE(request->error().empty());
}

TEST_F(WebRequestTest, TimeOutEndsASlowAnswer) {
    server_.Serve("/slow", "late");
    server_.Delay("/slow", 20000);
    auto request = WebRequest::Get(server_.url() + "/slow");
    // Far shorter than the server's delay, so the request ends before any of the body arrives.
    request->SetTimeout(1);
    Finish(*request);
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_EQ(request->error(), "Request timeout");
    EXPECT_TRUE(request->data().empty());
}

TEST_F(WebRequestTest, TruncatedBodyIsAnErrorNeverASuccess) {
    server_.Serve("/cut.bin", Pattern(100000, 3));
    server_.Truncate("/cut.bin", 1000);
    // The texture request must report the broken connection too, rather than a decoding error for
    // the partial file.
    for (auto make : {&WebRequest::Get, &WebRequest::GetTexture}) {
        auto request = make(server_.url() + "/cut.bin");
        Finish(*request);
        EXPECT_EQ(request->result(), Result::ConnectionError) << request->error();
        EXPECT_TRUE(request->isNetworkError());
        EXPECT_FALSE(request->error().empty());
        // 1000 of 100000 bytes arrived, so the progress must not jump to 1 when the request ends.
        EXPECT_LT(request->downloadProgress(), 1.0f);
    }
}

TEST_F(WebRequestTest, FormPostSendsEscapedFieldsAndHeaders) {
    server_.Serve("/post", "thanks");
    auto request = WebRequest::Post(server_.url() + "/post", {{"name", "Ann Lee"}, {"note", "a&b=c/\xC3\xBC"}});
    request->SetRequestHeader("X-Token", "abc");
    Finish(*request);
    ASSERT_EQ(request->result(), Result::Success) << request->error();
    EXPECT_EQ(request->text(), "thanks");

    const auto seen = server_.Requests("/post");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    // Inside a value the & and = are escaped, so they cannot be taken for the separators between
    // fields; the space becomes a plus.
    EXPECT_EQ(seen[0].body, "name=Ann+Lee&note=a%26b%3Dc%2F%C3%BC");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].Header("X-Token"), "abc");
    // With an Expect header a client holds the body back until the server tells it to continue.
    EXPECT_FALSE(seen[0].HasHeader("Expect"));
}

TEST_F(WebRequestTest, LargeRawPostIsSentWithoutAskingToContinue) {
    server_.Serve("/upload", "ok");
    // 3 MiB, a size at which an HTTP client may well ask before it sends the body.
    const std::string body = Pattern(3 * 1024 * 1024, 11);
    auto request = WebRequest::Post(server_.url() + "/upload", std::vector<std::uint8_t>(body.begin(), body.end()),
                                    "application/octet-stream");
    Finish(*request);
    ASSERT_EQ(request->result(), Result::Success) << request->error();
    EXPECT_EQ(request->uploadProgress(), 1.0f);
    EXPECT_EQ(request->uploadedBytes(), static_cast<std::int64_t>(body.size()));

    const auto seen = server_.Requests("/upload");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].HasHeader("Expect"));
    EXPECT_EQ(seen[0].body, body);
}

TEST_F(WebRequestTest, EmptyFormPostSendsAnEmptyBody) {
    server_.Serve("/post", "ok");
    // The type is written out to choose the form version of Post over the one that takes raw
    // bytes.
    auto request = WebRequest::Post(server_.url() + "/post", web::Form{});
    Finish(*request);
    ASSERT_EQ(request->result(), Result::Success) << request->error();
    const auto seen = server_.Requests("/post");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body, "");
    // The length is sent even for an empty body, which tells the server that nothing follows.
    EXPECT_EQ(seen[0].Header("Content-Length"), "0");
}

TEST_F(WebRequestTest, FileUrlsReadLocalFiles) {
    // In a URL a # would start the fragment and a space would be escaped. The path is appended as
    // it is, so it must be taken literally.
    const auto file = folder_ / "with space #1.txt";
    std::ofstream(file, std::ios::binary) << "local text";
    auto request = WebRequest::Get("file://" + file.string());
    Finish(*request);
    ASSERT_EQ(request->result(), Result::Success) << request->error();
    EXPECT_EQ(request->text(), "local text");
    // Reading a file involves no HTTP status, so the code is 0 even on success.
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_EQ(request->downloadProgress(), 1.0f);

    auto missing = WebRequest::Get("file://" + (folder_ / "missing.txt").string());
    Finish(*missing);
    EXPECT_EQ(missing->result(), Result::ConnectionError);
    EXPECT_FALSE(missing->error().empty());
}

TEST_F(WebRequestTest, ProgressRisesToOne) {
    const std::string body = Pattern(4 * 1024 * 1024, 5);
    server_.Serve("/big.bin", body);
    auto request = WebRequest::Get(server_.url() + "/big.bin");
    request->SendWebRequest();
    float last = 0.0f;
    // Progress may stand still but must not fall. A transfer that ends before the first pass skips
    // the loop, and the checks after it still hold.
    while (!request->isDone()) {
        const float now = request->downloadProgress();
        EXPECT_GE(now, last);
        EXPECT_LE(now, 1.0f);
        last = now;
        request->Wait(1ms);
    }
    ASSERT_EQ(request->result(), Result::Success);
    EXPECT_EQ(request->downloadProgress(), 1.0f);
    EXPECT_EQ(request->downloadedBytes(), static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(request->expectedBytes(), static_cast<std::int64_t>(body.size()));
    // A request without a body to send ends with its upload counted as complete.
    EXPECT_EQ(request->uploadProgress(), 1.0f);
}

TEST_F(WebRequestTest, FiftyParallelRequestsAllComplete) {
    constexpr int kCount = 50;
    std::vector<std::shared_ptr<WebRequest>> requests;
    std::atomic<int> callbacks = 0;
    for (int i = 0; i < kCount; ++i) {
        const std::string path = "/file" + std::to_string(i);
        // Each body has its own length and seed, from 20000 to 20049 bytes, so an answer handed to
        // the wrong request would be noticed.
        server_.Serve(path, Pattern(20000 + static_cast<std::size_t>(i), static_cast<unsigned>(i)));
        server_.Delay(path, 50);  // keeps them all in flight together
        auto request = WebRequest::Get(server_.url() + path);
        // Added before anything is sent, so that each callback is in place when its request ends.
        request->OnCompleted([&callbacks](WebRequest&) { ++callbacks; });
        requests.push_back(request);
    }
    for (auto& request : requests) request->SendWebRequest();
    RunCallbacks(kCount);

    EXPECT_EQ(callbacks, kCount);
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(requests[static_cast<std::size_t>(i)]->result(), Result::Success) << i;
        EXPECT_EQ(AsString(requests[static_cast<std::size_t>(i)]->data()),
                  Pattern(20000 + static_cast<std::size_t>(i), static_cast<unsigned>(i)));
        // Exactly one request per path: none was sent twice.
        EXPECT_EQ(server_.RequestCount("/file" + std::to_string(i)), 1);
    }
}

TEST_F(WebRequestTest, CallbacksRunOnlyInPollCompletedOnItsThread) {
    server_.Serve("/a", "a");
    const auto mainThread = std::this_thread::get_id();
    int calls = 0;
    std::thread::id ranOn;
    auto request = WebRequest::Get(server_.url() + "/a");
    request->OnCompleted([&](WebRequest& done) {
        ++calls;
        ranOn = std::this_thread::get_id();
        EXPECT_EQ(done.text(), "a");
    });
    Finish(*request);
    // Waits until a completion is queued, but leaves running it to PollCompleted.
    ASSERT_TRUE(web::WaitForCompletions(kPatience));
    EXPECT_EQ(calls, 0);  // done, but nothing runs before the frame polls
    EXPECT_EQ(web::PollCompleted(), 1u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, mainThread);
    // The callback left the queue when it ran, so a second poll finds nothing.
    EXPECT_EQ(web::PollCompleted(), 0u);

    // A callback given after the request finished is queued at once.
    int late = 0;
    request->OnCompleted([&](WebRequest&) { ++late; });
    RunCallbacks(1);
    EXPECT_EQ(late, 1);
}

TEST_F(WebRequestTest, AbortEndsARunningRequestAtOnce) {
    server_.Serve("/hang", "never");
    server_.Delay("/hang", 20000);
    auto request = WebRequest::Get(server_.url() + "/hang");
    int calls = 0;
    request->OnCompleted([&](WebRequest& done) {
        ++calls;
        EXPECT_EQ(done.error(), "Request aborted");
    });
    request->SendWebRequest();
    // Waits up to 30 s (3000 times 10 ms) until the server has seen the request, so that the abort
    // meets a running transfer and not one still to start.
    for (int i = 0; i < 3000 && server_.RequestCount("/hang") == 0; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server_.RequestCount("/hang"), 1);

    request->Abort();
    // The request is done as soon as Abort returns, but its callback still waits for the poll.
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_EQ(request->error(), "Request aborted");
    RunCallbacks(1);
    EXPECT_EQ(calls, 1);
    request->Abort();  // a second abort changes nothing
    EXPECT_EQ(web::PollCompleted(), 0u);
    // The transfer itself may wind down a little later than the request, so the count is given
    // time to reach zero.
    for (int i = 0; i < 3000 && web::ActiveTransferCount() > 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(web::ActiveTransferCount(), 0u);
}

TEST_F(WebRequestTest, MisuseIsRefusedAndLogged) {
    CapturedLog log;
    server_.Serve("/a", "a");
    auto request = WebRequest::Get(server_.url() + "/a");
    // Sent as it is, the line break would split this into two headers, so the server is checked
    // for both names.
    request->SetRequestHeader("X-Bad", "one\r\nInjected: yes");
    request->SetTimeout(-1);
    Finish(*request);
    request->SendWebRequest();
    request->SetRequestHeader("X-Late", "1");
    EXPECT_EQ(request->result(), Result::Success);
    // The refused -1 leaves the time-out at 0.
    EXPECT_EQ(request->timeout(), 0);
    const auto seen = server_.Requests("/a");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].HasHeader("X-Bad"));
    EXPECT_FALSE(seen[0].HasHeader("Injected"));
    // One error each for the header with a line break, the negative time-out, the second send and
    // the header set after sending.
    EXPECT_EQ(log.Errors().size(), 4u);
}

TEST_F(WebRequestTest, DisposeReleasesTheBody) {
    server_.Serve("/a", "content");
    auto request = WebRequest::Get(server_.url() + "/a");
    Finish(*request);
    ASSERT_EQ(request->text(), "content");
    request->Dispose();
    // The body is released, while the result can still be read.
    EXPECT_TRUE(request->data().empty());
    EXPECT_EQ(request->result(), Result::Success);
}

TEST_F(WebRequestTest, ShutdownAbortsSlowTransfersAndTheLayerStartsAgain) {
    server_.Serve("/hang", "never");
    server_.Delay("/hang", 60000);
    server_.Serve("/a", "after");
    auto slow = WebRequest::Get(server_.url() + "/hang");
    slow->SendWebRequest();
    // Shutdown is to find a transfer in progress, so the request must have reached the server
    // first.
    for (int i = 0; i < 3000 && server_.RequestCount("/hang") == 0; ++i) std::this_thread::sleep_for(10ms);

    web::Shutdown();
    EXPECT_TRUE(slow->isDone());
    EXPECT_EQ(slow->error(), "Request aborted");
    // Checked without a waiting loop, unlike after Abort: the transfers have ended by the time
    // Shutdown returns.
    EXPECT_EQ(web::ActiveTransferCount(), 0u);

    // No call starts the layer again; sending the next request is enough.
    auto next = WebRequest::Get(server_.url() + "/a");
    Finish(*next);
    EXPECT_EQ(next->text(), "after");
}

}  // namespace
