/*
 * Checks the message path from host to scene objects and the value types used in host calls.
 * SendMessage only queues; at the start of a later frame the bridge finds the object by name and
 * hands the text to the handler registered under the message name. The queue is shared by the
 * whole process, so the fixture resets it before and after each test, and the receiver notes frame
 * numbers to make the timing checkable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Time.h"
#include "runtime/host/HostBridge.h"
#include "runtime/host/HostValue.h"
#include "support/EngineTest.h"

using engine::HostBridge;
using engine::HostMap;
using engine::HostValue;

namespace {

// Records each text it receives with the frame it arrived in.
class Receiver : public engine::Behaviour {
public:
    // Registering in the constructor means the handler is there as soon as the component exists,
    // with no frame needed first.
    Receiver() {
        RegisterMessage("ListenerCallBack", [this](const std::string& text) {
            // The frame is read on delivery, so comparing it with the frame of sending gives the
            // delay.
            received.push_back({text, engine::Time::frameCount()});
        });
    }
    struct Arrival {
        std::string text;
        int frame;
    };
    std::vector<Arrival> received;
};

class HostBridgeTest : public testing_support::EngineTest {
protected:
    HostBridgeTest() {
        // Comes before the receiver is made, so a message left queued by an earlier test can't
        // reach it.
        HostBridge::ResetForTests();
        receiver_ = engine::GameObject::Create("Callback_Object")->AddComponent<Receiver>();
    }
    ~HostBridgeTest() override { HostBridge::ResetForTests(); }
    std::shared_ptr<Receiver> receiver_;
};

TEST_F(HostBridgeTest, MessagesArriveAtTheStartOfALaterFrameInOrder) {
    RunFrames(1);
    const int sentIn = engine::Time::frameCount();
    // Queued first but due last. If n is the frame of sending, "first" and "second" arrive in n +
    // 1 and "late" in n + 3, so the due frame decides, and the order of sending only settles ties.
    HostBridge::SendMessage("Callback_Object", "ListenerCallBack", "late", 3);
    HostBridge::SendMessage("Callback_Object", "ListenerCallBack", "first");
    HostBridge::SendMessage("Callback_Object", "ListenerCallBack", "second", 0);  // counts as 1
    EXPECT_TRUE(receiver_->received.empty());
    RunFrames(1);
    ASSERT_EQ(receiver_->received.size(), 2u);
    EXPECT_EQ(receiver_->received[0].text, "first");
    EXPECT_EQ(receiver_->received[1].text, "second");
    EXPECT_EQ(receiver_->received[0].frame, sentIn + 1);
    RunFrames(2);
    ASSERT_EQ(receiver_->received.size(), 3u);
    EXPECT_EQ(receiver_->received[2].text, "late");
    EXPECT_EQ(receiver_->received[2].frame, sentIn + 3);
    EXPECT_EQ(HostBridge::PendingMessageCount(), 0u);
}

// Sends from inside a frame, as a host answering during Update would.
class SendsInUpdate : public engine::Behaviour {
    void Update() override {
        // True in a single frame, so exactly one message is sent however long the test runs.
        if (engine::Time::frameCount() == 2) HostBridge::SendMessage("Callback_Object", "ListenerCallBack", "from update");
    }
};

TEST_F(HostBridgeTest, MessageSentDuringAFrameArrivesInTheNextOne) {
    engine::GameObject::Create("sender")->AddComponent<SendsInUpdate>();
    // Frame 2 sends and has ended by now, yet nothing has arrived: its deliveries were over before
    // Update ran. The message comes in frame 3.
    RunFrames(2);
    EXPECT_TRUE(receiver_->received.empty());
    RunFrames(1);
    ASSERT_EQ(receiver_->received.size(), 1u);
    EXPECT_EQ(receiver_->received[0].frame, 3);
}

// Two different misses, an unknown object and a known object without such a handler. Each gets its
// own warning, and neither stops the frame.
TEST_F(HostBridgeTest, MessageForAMissingObjectIsLoggedAndDropped) {
    HostBridge::SendMessage("Nobody", "ListenerCallBack", "x");
    HostBridge::SendMessage("Callback_Object", "NoSuchMessage", "y");
    RunFrames(1);
    EXPECT_TRUE(log.Has(engine::LogType::Warning,
                        "host message ListenerCallBack for \"Nobody\" dropped: no such scene object"));
    EXPECT_TRUE(
        log.Has(engine::LogType::Warning, "host message NoSuchMessage for \"Callback_Object\" dropped: nothing receives it"));
    EXPECT_TRUE(receiver_->received.empty());
}

TEST_F(HostBridgeTest, ResetDropsQueuedMessages) {
    HostBridge::SendMessage("Callback_Object", "ListenerCallBack", "stale", 2);
    HostBridge::ResetForTests();
    // The message was due after two frames; running three goes past that point, so a merely
    // delayed delivery would show up.
    RunFrames(3);
    EXPECT_TRUE(receiver_->received.empty());
}

TEST_F(HostBridgeTest, UrlsGoToTheInstalledHandler) {
    std::string opened;
    // Without a handler the URL ends up in the log and the call still returns normally.
    HostBridge::OpenURL("http://a/b");
    EXPECT_TRUE(log.Has(engine::LogType::Log, "open URL http://a/b (no URL handler installed)"));
    HostBridge::SetUrlHandler([&](const std::string& url) { opened = url; });
    HostBridge::OpenURL("http://c/d");
    EXPECT_EQ(opened, "http://c/d");
}

// Uses plain TEST because values and maps need no engine world.
TEST(HostValue, KindsMapsAndEquality) {
    HostMap map;
    map.put("a", HostValue(std::int32_t{1}));
    map.put("b", HostValue("x"));
    // The new value may be of another kind than the old one: key "a" goes from 32 to 64 bits and
    // stays at entry 0.
    map.put("a", HostValue(std::int64_t{2}));  // replaces, keeps its place
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.entries()[0].first, "a");
    EXPECT_EQ(*map.get("a"), HostValue(std::int64_t{2}));
    // get returns a pointer, so a missing key gives nullptr, which differs from a key whose value
    // is null.
    EXPECT_EQ(map.get("c"), nullptr);
    const HostValue boxed(map);
    // The text keeps the kinds apart: the L marks a 64-bit integer and quotes mark a string.
    EXPECT_EQ(boxed.ToString(), "{a=2L, b=\"x\"}");
    EXPECT_EQ(boxed, HostValue(map));
    // The kind is part of equality. 1 as 32 bits differs from 1 as 64 bits, and 1.5f from 1.5,
    // though the numbers are equal.
    EXPECT_NE(HostValue(std::int32_t{1}), HostValue(std::int64_t{1}));
    EXPECT_NE(HostValue(1.5f), HostValue(1.5));
    EXPECT_TRUE(HostValue(nullptr).isNull());
    EXPECT_EQ(HostValue(true).KindName(), "Boolean");
}

}  // namespace
