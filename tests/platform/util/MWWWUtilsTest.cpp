/*
 * Tests the GET and POST coroutines of MWWWUtils against a local HTTP server. A test starts a
 * coroutine with a callback that fills an Answer, then runs frames until the callback has come,
 * because the request moves on only while frames run. Afterwards it compares the answer, the
 * request the server recorded and the captured log. A finished request delivers either a response
 * or an error, and a failure also logs one error line.
 */
#include "platform/util/MWWWUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/requests/MCoroutineUtils.h"
#include "support/HttpServer.h"
#include "platform/PlatformTest.h"

namespace {

using GameCenterSDK::MText;
using GameCenterSDK::MWWWUtils;

class MWWWUtilsTest : public testing_support::PlatformTest {
protected:
    // The separate flag is needed because an empty response and an absent one are both valid
    // outcomes.
    struct Answer {
        bool called = false;
        MText response;
        MText error;
    };

    // The callback keeps a reference, so the Answer must live until the request has ended.
    MWWWUtils::Callback Into(Answer& answer) {
        return [&answer](const MText& response, const MText& error) {
            answer.called = true;
            answer.response = response;
            answer.error = error;
        };
    }

    // Frames with a little real time between them, so the transfer thread gets its turn.
    void RunUntilCalled(const Answer& answer) {
        // The loop gives up after 3000 rounds of at least 2 ms, so a callback that fails to come
        // ends the test after six seconds or more instead of hanging it.
        for (int i = 0; i < 3000 && !answer.called; ++i) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A failed ASSERT leaves only this helper; the calling test goes on with an unfilled
        // answer.
        ASSERT_TRUE(answer.called);
    }

    testing_support::HttpServer server;
};

TEST_F(MWWWUtilsTest, GetSendsJsonHeadersAndAnswersTheBody) {
    server.Serve("/status", R"({"ok":true})", "application/json");
    Answer answer;
    GameCenterSDK::MCoroutineUtils::StartCoroutine(MWWWUtils::WWWGetRequest(server.url() + "/status", Into(answer)));
    EXPECT_EQ(server.RequestCount("/status"), 0);  // sent in the next frame, not at once
    RunUntilCalled(answer);
    EXPECT_EQ(answer.response, MText(R"({"ok":true})"));
    EXPECT_FALSE(answer.error.has_value());
    const auto requests = server.Requests("/status");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json;charset=utf-8");
    EXPECT_EQ(requests[0].Header("Accept"), "application/json");
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(MWWWUtilsTest, PostSendsUtf8BodyWithoutContinueHandshake) {
    server.Serve("/post", "");
    const std::string body = "{\"name\":\"园丁\",\"n\":1}";
    Answer answer;
    GameCenterSDK::MCoroutineUtils::StartCoroutine(
        MWWWUtils::WWWPostRequest(server.url() + "/post", body, Into(answer)));
    RunUntilCalled(answer);
    // An empty 200 body is an empty text, not an error.
    EXPECT_EQ(answer.response, MText(""));
    EXPECT_FALSE(answer.error.has_value());
    const auto requests = server.Requests("/post");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].Header("Accept"), "application/json");
    // With an "Expect" header the client would wait for the server's go-ahead before sending the
    // body.
    EXPECT_FALSE(requests[0].HasHeader("Expect"));
}

TEST_F(MWWWUtilsTest, NonOkStatusesFailWithOneLoggedError) {
    // 201 is a success in HTTP, but the helper accepts only 200, so it belongs among the failures.
    struct Case {
        int status;
        bool post;
    } cases[] = {{404, false}, {500, true}, {201, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // The log is cleared in each round, or the count of one error below would also include
        // earlier rounds.
        log.Clear();
        server.FailNext("/x", c.status);
        Answer answer;
        const std::string url = server.url() + "/x";
        GameCenterSDK::MCoroutineUtils::StartCoroutine(c.post ? MWWWUtils::WWWPostRequest(url, "{}", Into(answer))
                                                              : MWWWUtils::WWWGetRequest(url, Into(answer)));
        RunUntilCalled(answer);
        EXPECT_FALSE(answer.response.has_value());
        ASSERT_TRUE(answer.error.has_value());
        EXPECT_FALSE(answer.error->empty());
        ASSERT_EQ(log.Errors().size(), 1u);
        const std::string prefix = std::string("[PellorinSDK] ") + (c.post ? "WWWPostRequest" : "WWWGetRequest") +
                                   " URL:" + url + " Code:" + std::to_string(c.status) + " Error:\n";
        // rfind with position 0 tests for a prefix: the text after "Error:" and the line break is
        // left open.
        EXPECT_EQ(log.Errors()[0].rfind(prefix, 0), 0u) << log.Errors()[0];
    }
}

TEST_F(MWWWUtilsTest, UnreachableServerFailsAndNullCallbackIsSkipped) {
    Answer answer;
    // Nothing normally listens on port 1, so the connection itself fails and there is no HTTP
    // status to report.
    const std::string url = "http://127.0.0.1:1/none";
    GameCenterSDK::MCoroutineUtils::StartCoroutine(MWWWUtils::WWWGetRequest(url, Into(answer)));
    RunUntilCalled(answer);
    EXPECT_TRUE(answer.error.has_value());
    EXPECT_EQ(log.Errors().size(), 1u);

    log.Clear();
    auto handle = GameCenterSDK::MCoroutineUtils::StartCoroutine(MWWWUtils::WWWGetRequest(url, nullptr));
    // Without a callback the error line is the only sign that the request has ended, so the loop
    // waits for that.
    for (int i = 0; i < 3000 && log.Errors().empty(); ++i) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(MWWWUtilsTest, RequestsCarryTheTenSecondTimeOut) {
    // The requests are only built, not sent; the time-out is read from the object, in seconds.
    EXPECT_EQ(MWWWUtils::BuildGet(server.url() + "/a")->timeout(), 10);
    EXPECT_EQ(MWWWUtils::BuildPost(server.url() + "/a", "{}")->timeout(), 10);
}

}  // namespace
