// Sequences: the grammar, commands created by word with their phases, delays, message waits and unknown words.
#include <gtest/gtest.h>

#include "runtime/dialogue/SequenceParser.h"
#include "runtime/dialogue/Sequencer.h"
#include "support/EngineTest.h"
#include "DialogueTestSupport.h"

namespace {

using dialogue::ParseSequence;
using dialogue::Sequencer;
using dialogue_test::Recorded;

// Items are split at semicolons, except inside quotes, where semicolons and parentheses are plain
// text. Spaces around parameters are dropped, an empty parameter keeps its place as "", and the
// empty item between ";;" disappears, which leaves six items.
TEST(SequenceParser, ReadsItemsAndRefusesWhatDoesNotRead) {
    auto parsed = ParseSequence(
        " CameraMove(10, 20.5, , OutSine); Sound(click) after 1.5 ;CharacterBark(Jorun, \"Hi; you (there)\") when BuildingSelect;"
        " Jigsaw(3) then JigsawDone; Fade ;; Move(1) when Go then Done");
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    ASSERT_EQ(parsed.items.size(), 6u);
    EXPECT_EQ(parsed.items[0].word, "CameraMove");
    EXPECT_EQ(parsed.items[0].parameters, (std::vector<std::string>{"10", "20.5", "", "OutSine"}));
    EXPECT_FLOAT_EQ(parsed.items[1].delay, 1.5f);
    EXPECT_EQ(parsed.items[2].parameters, (std::vector<std::string>{"Jorun", "Hi; you (there)"}));
    EXPECT_EQ(parsed.items[2].waitForMessage, "BuildingSelect");
    EXPECT_EQ(parsed.items[3].messageWhenDone, "JigsawDone");
    EXPECT_TRUE(parsed.items[4].parameters.empty());
    EXPECT_EQ(parsed.items[5].waitForMessage, "Go");
    EXPECT_EQ(parsed.items[5].messageWhenDone, "Done");

    // One broken item costs one error and nothing else. Even the unclosed "Move(1, 2" ends at the
    // next semicolon, so Ok is still read. A delay and a message wait exclude each other, whereas
    // "when" and "then" may be combined, as in the last item above.
    for (const char* bad : {"Move(1, 2", "(x)", "Move(1) after", "Move(1) after soon", "Move(1) when a-b",
                            "Move(1) after 1 when Go", "Move(1) then", "Move(1) extra"}) {
        auto refused = ParseSequence(std::string(bad) + "; Ok()");
        EXPECT_EQ(refused.errors.size(), 1u) << bad;
        ASSERT_EQ(refused.items.size(), 1u) << bad;
        EXPECT_EQ(refused.items[0].word, "Ok") << "the other items stay";
    }
}

// Registers the test words before the sequencer exists and starts each test with an empty record.
class SequencerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        dialogue_test::RegisterTestCommands();
        host = engine::GameObject::Create("Sequencer");
        sequencer = host->AddComponent<Sequencer>();
    }
    std::shared_ptr<engine::GameObject> host;
    std::shared_ptr<Sequencer> sequencer;
};

// Creation happens inside PlaySequence, so c, which stops at once, has ended before a frame runs.
// In the first frame a gets its first-frame call and ends before b gets its own. The next two
// frames give b one OnFrame each, so the first frame calls OnFirstFrame in place of OnFrame.
TEST_F(SequencerTest, CommandsRunTheirPhasesInOrderWithTheirParameters) {
    sequencer->PlaySequence("Record(a); Hold(b); Record(c, now)");
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"created:a", "created:b", "created:c", "ended:c"}));
    RunFrames(1);
    RunFrames(2);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"created:a", "created:b", "created:c", "ended:c", "first:a",
                                                    "ended:a", "first:b", "frame:b", "frame:b"}));
    ASSERT_EQ(sequencer->runningCommands().size(), 1u);
    EXPECT_EQ(sequencer->runningCommands()[0]->parameters(), (std::vector<std::string>{"b"}));
    sequencer->StopAll();
    EXPECT_EQ(Recorded().back(), "ended:b");
    EXPECT_FALSE(sequencer->isPlaying());
    // An ended command leaves the running list at once, but its component is looked for only after
    // another frame.
    RunFrames(1);
    EXPECT_EQ(host->GetComponent<dialogue::SequencerCommand>(), nullptr) << "ended commands are destroyed";
}

// Commands that wait are not created yet: after PlaySequence the record holds just first and done.
// The unrelated message "Other" changes nothing, while "Go" creates second within the call itself.
// The delayed command is still absent after one frame and present after three more.
TEST_F(SequencerTest, AMessageWaitStartsWhenTheMessageArrives) {
    std::vector<std::string> messages;
    sequencer->onMessage.Add([&](const std::string& message) { messages.push_back(message); });
    sequencer->PlaySequence("Hold(first); Hold(second) when Go; Record(late) after 0.05; Record(done) then Finished");
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"created:first", "created:done"}));
    RunFrames(1);  // done finishes and sends Finished
    EXPECT_EQ(messages, (std::vector<std::string>{"Finished"}));
    // Sent through the class, not through this sequencer, and it still reaches the waiting
    // command.
    Sequencer::SequencerMessage("Other");
    EXPECT_EQ(std::count(Recorded().begin(), Recorded().end(), "created:second"), 0);
    Sequencer::SequencerMessage("Go");
    EXPECT_EQ(std::count(Recorded().begin(), Recorded().end(), "created:second"), 1);
    EXPECT_EQ(std::count(Recorded().begin(), Recorded().end(), "created:late"), 0);
    RunFrames(3);
    EXPECT_EQ(std::count(Recorded().begin(), Recorded().end(), "created:late"), 1) << "started after its delay";
}

// An unknown word does not stop the sequence: the next command is still created and run.
TEST_F(SequencerTest, UnknownWordsAreLoggedWithTheSequenceAndSkipped) {
    sequencer->PlaySequence("Nonexistent(1); Record(x, now)");
    EXPECT_TRUE(log.Has(engine::LogType::Warning,
                        "[WARNING] sequencer: unknown word \"Nonexistent\" in sequence \"Nonexistent(1); Record(x, now)\"; skipped"));
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"created:x", "ended:x"}));
}

// Send delivers during PlaySequence, so "Now" comes before "Waited" although Wait stands first.
// The 0.05 s must end between the second and the fifth frame; the sequence finishes when its last
// command has.
TEST_F(SequencerTest, BuiltInWordsWaitAndSendMessages) {
    std::vector<std::string> messages;
    sequencer->onMessage.Add([&](const std::string& message) { messages.push_back(message); });
    bool finished = false;
    sequencer->onFinished.Add([&] { finished = true; });
    sequencer->PlaySequence("Wait(0.05) then Waited; Send(Now); Nothing()");
    EXPECT_EQ(messages, (std::vector<std::string>{"Now"}));
    RunFrames(2);
    EXPECT_TRUE(sequencer->isPlaying());
    RunFrames(3);
    EXPECT_EQ(messages, (std::vector<std::string>{"Now", "Waited"}));
    EXPECT_TRUE(finished);
}

}  // namespace
