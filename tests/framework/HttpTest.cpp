/*
 * Posts forms through Http to a local test server and checks what the callback receives. The
 * fixture registers an app component on the Blackboard before a request is made. A test then sets
 * up a path, posts with Record as the callback and runs frames in AwaitAnswer until the answer is
 * in. Success fills the result and failure fills the error, with the other left as nullopt.
 */
#include "framework/Http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "support/EngineTest.h"
#include "support/HttpServer.h"

namespace {

using Pellorin::Http;

// Adds nothing to Behaviour; it gives the tests a component that can start coroutines.
class AppComponent : public engine::Behaviour {};

// The arrived flag is kept apart from the two texts so that a callback that has not run yet cannot
// be mistaken for one that passed nullopt.
struct Answer {
    bool arrived = false;
    std::optional<std::string> error;
    std::optional<std::string> result;
};

class HttpTest : public testing_support::EngineTest {
protected:
    // The Blackboard is static, so it is emptied before the component is set and again in the
    // destructor; entries would otherwise pass from one test to another.
    HttpTest() {
        Pellorin::Blackboard::ResetForTests();
        app = engine::GameObject::Create("Main")->AddComponent<AppComponent>();
        Pellorin::Blackboard::Set(Pellorin::BBKeys::AppMain, app);
    }
    ~HttpTest() override { Pellorin::Blackboard::ResetForTests(); }

    Http::Callback Record() {
        // The lambda captures the fixture, so a test has to wait for the answer before it ends.
        return [this](const std::optional<std::string>& error, const std::optional<std::string>& result) {
            answer.arrived = true;
            answer.error = error;
            answer.result = result;
        };
    }

    // Answers are delivered while frames run, so sleeping alone would never bring one. The limit
    // of 20000 rounds with 0.5 ms of sleep each allows at least ten seconds, then returns false
    // instead of hanging.
    bool AwaitAnswer() {
        for (int i = 0; i < 20000 && !answer.arrived; ++i) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return answer.arrived;
    }

    testing_support::HttpServer server;
    std::shared_ptr<AppComponent> app;
    Answer answer;
};

TEST_F(HttpTest, PostSendsTheFormAndAnswersTheBody) {
    server.Serve("/score", "stored", "text/plain");
    Http::Post(server.url() + "/score", {{"name", "Ana B"}, {"note", "a&b=ç"}}, Record());
    EXPECT_FALSE(answer.arrived);  // never inside the call
    ASSERT_TRUE(AwaitAnswer());
    EXPECT_EQ(answer.error, std::nullopt);
    EXPECT_EQ(answer.result, "stored");
    auto requests = server.Requests("/score");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // Form encoding turns the space into "+", "&" into %26 and "=" into %3D, and writes "ç" as its
    // two UTF-8 bytes c3 a7.
    EXPECT_EQ(requests[0].body, "name=Ana+B&note=a%26b%3D%C3%A7");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(HttpTest, AnEmptyFormPostsAnEmptyBodyAndAnEmptyAnswerIsStillAResult) {
    server.Serve("/ping", "", "text/plain");
    Http::Post(server.url() + "/ping", {}, Record());
    ASSERT_TRUE(AwaitAnswer());
    EXPECT_EQ(answer.error, std::nullopt);
    // Compares with an empty string that is present, which is not equal to nullopt.
    EXPECT_EQ(answer.result, std::string());
    EXPECT_EQ(server.Requests("/ping").at(0).body, "");
}

TEST_F(HttpTest, AnHttpErrorStatusAnswersTheErrorText) {
    Http::Post(server.url() + "/nowhere", {{"a", "1"}}, Record());
    ASSERT_TRUE(AwaitAnswer());
    ASSERT_TRUE(answer.error.has_value());
    EXPECT_NE(answer.error->find("404"), std::string::npos) << *answer.error;
    EXPECT_EQ(answer.result, std::nullopt);
}

TEST_F(HttpTest, AnUnreachableHostAnswersTheErrorText) {
    std::string closed;
    {
        // The server lives only in this block, so its address is copied out first and nobody
        // listens there when the post is made.
        testing_support::HttpServer gone;
        closed = gone.url();
    }
    Http::Post(closed + "/score", {{"a", "1"}}, Record());
    ASSERT_TRUE(AwaitAnswer());
    ASSERT_TRUE(answer.error.has_value());
    EXPECT_FALSE(answer.error->empty());
    EXPECT_EQ(answer.result, std::nullopt);
}

TEST_F(HttpTest, ATimeOutEndsASlowPost) {
    server.Serve("/slow", "late", "text/plain");
    server.Delay("/slow", 4000);
    // The last argument is the time-out; at 1 it runs out before the answer that is held back for
    // 4000 ms.
    Http::Post(server.url() + "/slow", {{"a", "1"}}, Record(), 1);
    ASSERT_TRUE(AwaitAnswer());
    EXPECT_EQ(answer.error, "Request timeout");
    EXPECT_EQ(answer.result, std::nullopt);
    server.Delay("/slow", 0);
}

// Takes url and callback by value because the coroutine goes on after the caller's temporaries are
// gone. The flag behind ended must outlive the routine, and it is set only once Upload has
// finished.
engine::Routine PostAndMark(std::string url, Http::Callback callback, bool* ended) {
    web::Form form;
    form.emplace_back(std::string("k"), std::string("v"));
    co_await Http::Upload(std::move(url), std::move(form), std::move(callback), 0);
    *ended = true;
}

TEST_F(HttpTest, UploadIsARoutineOfItsOwnForCallersThatRunIt) {
    server.Serve("/score", "ok", "text/plain");
    bool ended = false;
    app->StartCoroutine(PostAndMark(server.url() + "/score", Record(), &ended));
    ASSERT_TRUE(AwaitAnswer());
    EXPECT_EQ(answer.result, "ok");
    // The callback can run before the waiting routine resumes, so one more frame lets PostAndMark
    // reach its end.
    RunFrames(1);
    EXPECT_TRUE(ended);
}

}  // namespace
