#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/engine/Application.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "runtime/host/HostBridge.h"
#include "runtime/host/LocalHost.h"
#include "support/EngineTest.h"

using engine::HostException;
using engine::HostMap;
using engine::HostValue;
using engine::LocalHost;

namespace {

// Keeps the answers in order of arrival, which lets a test match them to its calls by index.
class Answers : public engine::Behaviour {
public:
    Answers() {
        RegisterMessage("ListenerCallBack", [this](const std::string& text) { texts.push_back(text); });
    }
    std::vector<std::string> texts;
};

class LocalHostTest : public testing_support::EngineTest {
protected:
    LocalHostTest() {
        engine::HostBridge::ResetForTests();
        // The object name and the message name must be the ones LocalHost addresses; under other
        // names its answers would be dropped with a warning.
        answers_ = engine::GameObject::Create("Callback_Object")->AddComponent<Answers>();
    }
    ~LocalHostTest() override { engine::HostBridge::ResetForTests(); }

    // Arguments default to none, for methods such as GotoMarket that take nothing.
    HostValue Call(std::string_view method, std::vector<HostValue> args = {}) { return host_.Call(method, args); }

    LocalHost host_;
    std::shared_ptr<Answers> answers_;
};

TEST_F(LocalHostTest, SignInSucceedsAsAGuestInTheNextFrame) {
    EXPECT_TRUE(Call("CallUserLogin", {HostValue(0)}).isNull());
    // The null result says nothing about the sign-in; its outcome comes only with the message.
    EXPECT_TRUE(answers_->texts.empty());
    RunFrames(1);
    ASSERT_EQ(answers_->texts.size(), 1u);
    // Outer fields are joined by "&", while info packs its own as name={value} joined by ";". An
    // empty value keeps its braces, as headimgurl={} shows.
    EXPECT_EQ(answers_->texts[0], "code=12&msg=success&info=unionid={guest};nickname={Guest};sex={0};headimgurl={}");
}

TEST_F(LocalHostTest, SharesSucceedAndAdsAnswerNoAd) {
    Call("CallNativeShare", {HostValue(0), HostValue("image5937.png")});
    HostMap params;
    params.put("adScene", HostValue("rewardJigsaw"));
    // true goes with an answer that reports an error, so the return value must not be read as "an
    // ad was shown".
    EXPECT_EQ(Call("CallShowAds", {HostValue(0), HostValue(params)}), HostValue(true));
    RunFrames(1);
    ASSERT_EQ(answers_->texts.size(), 2u);
    // Both answers arrive in the same frame, in the order of the calls. The shared file name and
    // the adScene value are echoed from the arguments.
    EXPECT_EQ(answers_->texts[0], "code=45&msg=code={45};msg={shared};data={image5937.png}");
    EXPECT_EQ(answers_->texts[1], "code=52&msg=ERROR: no ad available for rewardJigsaw");
}

TEST_F(LocalHostTest, UpdateAndStorePagesAreLogged) {
    // The false result and the log entry belong together: the request is noted with its URL, and
    // no update is started.
    EXPECT_EQ(Call("RunCheckUpdate", {HostValue("Download"), HostValue("http://h/app.apk"), HostValue(1), HostValue(1),
                                      HostValue(0), HostValue(""), HostValue(""), HostValue(), HostValue("notes")}),
              HostValue(false));
    EXPECT_TRUE(log.HasContaining("LocalHost: update from http://h/app.apk requested"));
    EXPECT_EQ(Call("GotoMarket"), HostValue(true));
    EXPECT_TRUE(log.HasContaining("store page"));
}

TEST_F(LocalHostTest, ExitRequestsQuitAndClipboardKeepsText) {
    Call("CopyTextToClipboard", {HostValue("code 42")});
    // The text is kept between two separate calls, and comes back as a string value equal to the
    // one stored.
    EXPECT_EQ(Call("GetTextFromClipboard"), HostValue("code 42"));
    Call("CallExitGame", {HostValue(0)});
    // Exit only raises a request flag, so the test process carries on and can read it.
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(LocalHostTest, WrongCallsFailAsOnThePhone) {
    EXPECT_THROW(Call("NoSuchMethod"), HostException);
    EXPECT_THROW(Call("CallShowAds", {HostValue(0)}), HostException);                 // too few arguments
    // The string "0" is not converted to the number 0; argument kinds have to match exactly.
    EXPECT_THROW(Call("CallNativeShare", {HostValue("0"), HostValue("f")}), HostException);  // wrong kind
    // The same name and argument succeed through Call above. Instance and static methods are
    // looked up apart, so the wrong way of calling fails like an unknown name.
    EXPECT_THROW(host_.CallStatic("CallUserLogin", std::vector<HostValue>{HostValue(0)}), HostException);
    std::vector<HostValue> report{HostValue(3)};
    EXPECT_TRUE(host_.CallStatic("ByteDanceUpdateLevel", report).isNull());
    RunFrames(1);
    // A frame has run, so any answer queued by the calls above would be here: neither the failed
    // ones nor the static report sent one.
    EXPECT_TRUE(answers_->texts.empty());
}

}  // namespace
