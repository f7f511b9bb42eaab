/*
 * Drives the simulated ad network through the frame loop and checks when its answers arrive and
 * what they carry. The client is a process-wide singleton, so the fixture resets it before and
 * after each test to keep settings, recorded requests and show counts from leaking. Tests set the
 * client's fields, load a slot while counting frames, and then read the captured answer or show
 * the returned ad.
 */
#include "runtime/services/AdNetworkClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "support/EngineTest.h"

namespace {

using services::AdKind;
using services::AdNetworkClient;
using services::AdSlotRequest;
using services::SimulatedAd;

class AdNetworkClientTest : public testing_support::EngineTest {
protected:
    AdNetworkClientTest() { client().ResetForTests(); }
    ~AdNetworkClientTest() override { client().ResetForTests(); }

    static AdNetworkClient& client() { return AdNetworkClient::Instance(); }
    static AdSlotRequest Request(AdKind kind, std::string slotId) {
        AdSlotRequest request;
        request.kind = kind;
        request.slotId = std::move(slotId);
        return request;
    }

    // Holds the outcome of one load. A frame of -1 means neither callback ran; a null ad means the
    // load failed or went unanswered.
    struct Answer {
        int frame = -1;  // frames run before the answer came
        std::shared_ptr<SimulatedAd> ad;
        int code = 0;
        std::string message;
    };

    // The callbacks write to locals of this call, so frames must be large enough for the answer to
    // arrive before it returns. The default of 5 covers the longest delay used here, 4.
    Answer LoadAndWait(const AdSlotRequest& request, int frames = 5) {
        Answer answer;
        int run = 0;
        client().Load(
            request, [&](std::shared_ptr<SimulatedAd> ad) { answer.frame = run, answer.ad = std::move(ad); },
            [&](int code, const std::string& message) {
                answer.frame = run, answer.code = code, answer.message = message;
            });
        // run goes up after the frame has finished, so an answer given during the first frame
        // still records 0.
        for (; run < frames; ++run) RunFrames(1);
        return answer;
    }
};

TEST_F(AdNetworkClientTest, AnswersComeTheSetNumberOfFramesLater) {
    // 0 answers within the call; n at the start of the n-th frame after it (n - 1 frames run before).
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {4, 3}};
    for (const auto& [frames, framesRunBefore] : cases) {
        client().answerFrames = frames;
        const Answer answer = LoadAndWait(Request(AdKind::ExpressBanner, "900000011"));
        EXPECT_EQ(answer.frame, framesRunBefore) << frames;
        ASSERT_TRUE(answer.ad) << frames;
        EXPECT_EQ(answer.ad->kind, AdKind::ExpressBanner);
        EXPECT_EQ(answer.ad->slotId, "900000011");
    }
    // One request is recorded per load, whatever its delay.
    EXPECT_EQ(client().Requests().size(), 4u);
}

TEST_F(AdNetworkClientTest, FailedLoadsAnswerWithTheirReason) {
    EXPECT_EQ(LoadAndWait(Request(AdKind::RewardVideo, "")).message, "no slot id");
    // Set after the first load, so the message checked above cannot come from this switch.
    client().failLoads = true;
    const Answer answer = LoadAndWait(Request(AdKind::RewardVideo, "900000001"));
    EXPECT_FALSE(answer.ad);
    EXPECT_EQ(answer.code, 40001);
    EXPECT_EQ(answer.message, "no ad filled");
}

TEST_F(AdNetworkClientTest, ShowsPayTheRewardOfARewardedVideoOnly) {
    struct Case {
        AdKind kind;
        bool released;
        bool success;
        int amount;
    } cases[] = {{AdKind::RewardVideo, false, true, 10}, {AdKind::FullScreenVideo, false, true, 0},
                 {AdKind::RewardVideo, true, false, 0}};
    for (const auto& c : cases) {
        auto ad = LoadAndWait(Request(c.kind, "900000001")).ad;
        ASSERT_TRUE(ad);
        if (c.released) client().Release(ad);
        // Both values start out wrong for the case, so a callback that never runs fails the checks
        // below.
        bool success = !c.success;
        int amount = -1;
        client().Show(ad, [&](bool ok, int paid) { success = ok, amount = paid; });
        RunFrames(3);
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(amount, c.amount);
        // Holds for the released ad too: its show reports failure and pays 0, yet it is marked as
        // shown and counted among the 3 shows.
        EXPECT_TRUE(ad->shown);
    }
    EXPECT_EQ(client().ShowCount(), 3);
}

TEST_F(AdNetworkClientTest, ResetDropsAnswersStillPending) {
    bool answered = false;
    client().Load(
        Request(AdKind::RewardVideo, "900000001"), [&](auto) { answered = true; },
        [&](int, const auto&) { answered = true; });
    // The load above must still be waiting here, so this test needs a default delay of at least
    // one frame.
    client().ResetForTests();
    RunFrames(5);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(client().Requests().empty());
}

}  // namespace
