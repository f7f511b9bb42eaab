// The conversation manager's flow through a small database: subtitles,
// continue, conditions on links, responses, scripts, sequences, quests,
// alerts, the end and the by-name events.
#include <gtest/gtest.h>

#include "runtime/dialogue/DialogueLua.h"
#include "runtime/dialogue/DialogueManager.h"
#include "runtime/dialogue/QuestLog.h"
#include "support/EngineTest.h"
#include "DialogueTestSupport.h"

namespace {

using dialogue::DialogueLua;
using dialogue::DialogueManager;
using dialogue_test::Recorded;

// Builds the scene each test starts from: the Intro database is loaded, the manager and a message
// recorder share one object, and a recording UI sits on another. Tests drive the flow through the
// UI's OnContinue and OnClick, then compare what the UI, the recorder and the sequence commands
// wrote down.
class ConversationTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        dialogue_test::RegisterTestCommands();
        // AddDatabase is static and works before a manager component exists. A failed assertion
        // here also keeps the test body from running, so no test starts a conversation without its
        // data.
        ASSERT_TRUE(DialogueManager::AddDatabase(dialogue_test::IntroDatabase()));
        auto object = engine::GameObject::Create("Dialogue Manager");
        // The recorder goes on the manager's own object, because that is where the conversation,
        // quest and alert messages are expected to arrive.
        recorder = object->AddComponent<dialogue_test::MessageRecorder>();
        manager = object->AddComponent<DialogueManager>();
        ui = engine::GameObject::Create("Dialogue UI")->AddComponent<dialogue_test::RecordingUI>();
        manager->SetConversationUI(ui);
        // Only the transform and name of this object matter: the transform is passed as the
        // conversation's actor, and the name ends the recorded messages, as in
        // "OnConversationStart:JorunActor".
        actor = engine::GameObject::Create("JorunActor");
    }
    // Keeps the order of currentResponses, so comparing the result checks the order of the menu as
    // well as its content.
    std::vector<std::string> Responses() const {
        std::vector<std::string> texts;
        for (const auto& response : manager->currentResponses()) texts.push_back(response.formattedText.text);
        return texts;
    }
    // Clicks the first response whose text matches exactly. It returns right after the click, so
    // the loop takes no further step over the responses once the conversation has moved on. A
    // missing text is a non-fatal failure, and the test carries on from there.
    void Choose(const std::string& text) {
        for (const auto& response : manager->currentResponses())
            if (response.formattedText.text == text) {
                ui->OnClick(response);
                return;
            }
        ADD_FAILURE() << "no response " << text;
    }

    std::shared_ptr<dialogue_test::MessageRecorder> recorder;
    std::shared_ptr<DialogueManager> manager;
    std::shared_ptr<dialogue_test::RecordingUI> ui;
    std::shared_ptr<engine::GameObject> actor;
};

TEST_F(ConversationTest, RunsThroughSubtitlesResponsesSequencesAndTheEnd) {
    std::vector<engine::Transform*> started, ended;
    manager->conversationStarted.Add([&](engine::Transform* t) { started.push_back(t); });
    manager->conversationEnded.Add([&](engine::Transform* t) { ended.push_back(t); });

    // The start runs synchronously up to the first entry with text, so the event, the UI calls and
    // the current subtitle can be checked without running a frame.
    ASSERT_TRUE(manager->StartConversation("Intro", actor->transform()));
    EXPECT_EQ(started, (std::vector<engine::Transform*>{actor->transform()}));
    EXPECT_EQ(ui->calls, (std::vector<std::string>{"open", "subtitle:Hello friend"})) << "the empty start entry goes on at once";
    const dialogue::Subtitle* subtitle = manager->currentSubtitle();
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->speakerInfo.nameInDatabase, "Jorun");
    // The transform passed as the actor stands for Jorun, who is still an NPC: the side comes from
    // the database and not from the role in the call.
    EXPECT_EQ(subtitle->speakerInfo.transform, actor->transform());
    EXPECT_TRUE(subtitle->speakerInfo.isNPC());
    EXPECT_EQ(subtitle->speakerInfo.portrait, "Portraits/Jorun");
    ASSERT_EQ(subtitle->formattedText.emphases.size(), 1u);
    EXPECT_EQ(subtitle->formattedText.emphases[0].color.r, 1.0f);
    // The database gives met as false, so true here has to come from a script that ran during the
    // start.
    EXPECT_TRUE(DialogueLua::Instance().IsTrue("Variable.met == true")) << "the entry's script ran";

    RunFrames(2);
    EXPECT_EQ(ui->calls.size(), 2u) << "a line with text waits for the player";
    ui->OnContinue();
    EXPECT_EQ(ui->calls.back(), "responses:Ask about the key|Bye") << "the gold condition is false";
    // The position travels with the response's text and is not its index in the menu: the response
    // at index 0 carries 2.
    EXPECT_EQ(manager->currentResponses()[0].formattedText.position, 2);

    Choose("Ask about the key");
    // A chosen response is first spoken as the player's own subtitle, and it takes another
    // continue to reach the entry behind it.
    EXPECT_EQ(ui->calls.back(), "subtitle:Ask about the key");
    EXPECT_TRUE(manager->currentSubtitle()->speakerInfo.isPlayer());
    ui->OnContinue();
    // Entry 6: no text, a sequence; it waits for the sequence, which ends on its first frame.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"created:step"}));
    // The quest is unassigned in the database and is already active before the frame that ends the
    // sequence.
    EXPECT_EQ(dialogue::QuestLog::CurrentQuestState("Find_Key"), "active");
    // One frame is enough for "step" to have its first frame and end, and for the next entry to be
    // shown within that same frame.
    RunFrames(1);
    EXPECT_EQ(ui->calls.back(), "subtitle:Good luck");
    // Both commands of the new entry are created before either has a frame. Then "a" ends on its
    // first frame, while "b" lives through its first frame and one more, so it is still running at
    // the next continue.
    RunFrames(2);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"created:step", "first:step", "ended:step", "created:a",
                                                    "created:b", "first:a", "ended:a", "first:b", "frame:b"}));
    ui->OnContinue();
    EXPECT_EQ(Recorded().back(), "ended:b") << "a command still running ends when the conversation moves on";
    EXPECT_FALSE(manager->isConversationActive());
    EXPECT_EQ(ui->calls.back(), "close");
    EXPECT_EQ(ended, (std::vector<engine::Transform*>{actor->transform()}));
    // The whole list is compared, so this also proves that one start, one quest change and one end
    // were sent, in that order.
    EXPECT_EQ(recorder->messages, (std::vector<std::string>{"OnConversationStart:JorunActor",
                                                            "OnQuestStateChange:Find_Key",
                                                            "OnConversationEnd:JorunActor"}));
}

TEST_F(ConversationTest, ConditionsOnLinksFollowTheVariablesThatScriptsChange) {
    // With 7 gold the condition Variable.gold >= 5 holds and the link to "Give gold" is offered.
    // Choosing it leaves 7 - 5 = 2, which fails the same condition in the second run.
    DialogueLua::Instance().SetVariable("gold", lua::Value(7.0));
    ASSERT_TRUE(manager->StartConversation("Intro"));
    ui->OnContinue();
    EXPECT_EQ(Responses(), (std::vector<std::string>{"Give gold", "Ask about the key", "Bye"}));
    Choose("Give gold");
    // This continue leaves the player's own line "Give gold" and brings up the answer to it.
    ui->OnContinue();
    EXPECT_EQ(ui->calls.back(), "subtitle:Thanks");
    EXPECT_EQ(DialogueLua::Instance().GetVariable("gold").AsNumber(), 2.0);
    ui->OnContinue();
    EXPECT_FALSE(manager->isConversationActive());

    // Variables outlive the conversation: the second start sees the 2 gold left by the first and
    // not the value from the database.
    ASSERT_TRUE(manager->StartConversation("Intro"));
    ui->OnContinue();
    EXPECT_EQ(Responses(), (std::vector<std::string>{"Ask about the key", "Bye"})) << "2 gold is not enough now";
}

TEST_F(ConversationTest, AViewThatContinuesAtOnceRunsTheWholeConversationWithoutNesting) {
    // With this set, the conversation goes from open to close inside StartConversation, which
    // still returns true although nothing is active any more when it returns.
    ui->continueOnShow = true;
    ASSERT_TRUE(manager->StartConversation("Building/3"));
    EXPECT_FALSE(manager->isConversationActive());
    EXPECT_EQ(ui->calls, (std::vector<std::string>{"open", "subtitle:Nice house", "close"}));
}

TEST_F(ConversationTest, StopEndsTheConversationAndItsCommands) {
    ASSERT_TRUE(manager->StartConversation("Intro"));
    ui->OnContinue();
    Choose("Ask about the key");
    // The conversation now waits in the textless entry for its sequence. No frame runs before the
    // stop, so "step" is recorded as created and ended but never has a first frame.
    ui->OnContinue();
    manager->StopConversation();
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"created:step", "ended:step"}));
    EXPECT_FALSE(manager->isConversationActive());
    // The conversation was started without an actor, so nothing follows the colon.
    EXPECT_EQ(recorder->messages.back(), "OnConversationEnd:");
    ui->OnContinue();  // nothing left to continue
    EXPECT_EQ(ui->calls.back(), "close");
}

TEST_F(ConversationTest, AConversationStartedWhenTheLastOneEndsKeepsItsActor) {
    auto next = engine::GameObject::Create("NextActor");
    bool chained = false;
    manager->conversationEnded.Add([&](engine::Transform*) {
        if (chained) return;
        // Set before the nested start. Without this flag the handler would start yet another
        // conversation when the second one ends, and the last check below would find it active.
        chained = true;
        manager->StartConversation("Building/3", next->transform());
    });
    ASSERT_TRUE(manager->StartConversation("Building/3", actor->transform()));
    ui->OnContinue();
    EXPECT_TRUE(chained);
    EXPECT_TRUE(manager->isConversationActive());
    // The second conversation starts while the first is still being ended, so the rest of that
    // ending must not clear or overwrite the new actor.
    EXPECT_EQ(manager->currentActor(), next->transform());
    EXPECT_EQ(ui->calls.back(), "subtitle:Nice house");
    EXPECT_EQ(recorder->messages, (std::vector<std::string>{"OnConversationStart:JorunActor", "OnConversationEnd:JorunActor",
                                                            "OnConversationStart:NextActor"}))
        << "the next start is told after the end";
    ui->OnContinue();
    EXPECT_FALSE(manager->isConversationActive());
}

TEST_F(ConversationTest, WatchesAlertsAndAMissingTitle) {
    std::vector<std::string> seen;
    auto& lua = DialogueLua::Instance();
    // The change from false to true is reported once, although the start passes through two
    // entries. The check has to follow the entry's script to see the new value.
    lua.AddWatch("Variable.met", dialogue::LuaWatchFrequency::EveryDialogueEntry,
                 [&](const lua::Value& value) { seen.push_back(std::string("entry:") + (*value.AsBoolean() ? "true" : "false")); });
    // The same expression is watched at two frequencies. Each watch remembers its own last value,
    // so the 3 set below is reported by the update watch after a frame and again by this one at
    // the end. The cast to int makes the text "3" and not "3.000000".
    lua.AddWatch("Variable.gold", dialogue::LuaWatchFrequency::EndOfConversation,
                 [&](const lua::Value& value) { seen.push_back("end:" + std::to_string(static_cast<int>(*value.AsNumber()))); });
    lua.AddWatch("Variable.gold", dialogue::LuaWatchFrequency::EveryUpdate,
                 [&](const lua::Value& value) { seen.push_back("update:" + std::to_string(static_cast<int>(*value.AsNumber()))); });

    ASSERT_TRUE(manager->StartConversation("Intro"));
    EXPECT_EQ(seen, (std::vector<std::string>{"entry:true"}));
    lua.RunScript("Variable.gold = 3; Variable.AlertMessage = 'Got 3 gold'");
    RunFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"entry:true", "update:3"}));
    ui->OnContinue();
    Choose("Bye");
    // Guards the index below, since size() - 2 on an unsigned size would wrap round if there were
    // fewer than two calls.
    ASSERT_GE(ui->calls.size(), 2u);
    EXPECT_EQ(ui->calls[ui->calls.size() - 2], "alert:Got 3 gold") << "the alert shows after the next entry's script";
    EXPECT_EQ(ui->calls.back(), "subtitle:Bye");
    EXPECT_TRUE(lua.IsTrue("Variable.AlertMessage == ''")) << "a shown alert is emptied";
    ui->OnContinue();
    EXPECT_EQ(seen.back(), "end:3");
    // Searched for anywhere in the list, because the place of the alert among the other messages
    // is not what is tested.
    EXPECT_NE(std::find(recorder->messages.begin(), recorder->messages.end(), "OnShowAlert:Got 3 gold"),
              recorder->messages.end());

    // An unknown title is reported as a warning and a false result, not as an error.
    EXPECT_FALSE(manager->StartConversation("No such title"));
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "[WARNING] conversation \"No such title\" is not in the dialogue database"));
}

TEST_F(ConversationTest, ASequencerMessageReachesTheManagersObjectOnce) {
    // The part after "when" holds the command back: it is not even created until the message Ready
    // arrives.
    manager->PlaySequence("Hold(x) when Ready");
    EXPECT_TRUE(Recorded().empty());
    DialogueManager::SendSequencerMessage("Ready");
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"created:x"}));
    EXPECT_EQ(std::count(recorder->messages.begin(), recorder->messages.end(), "OnSequencerMessage:Ready"), 1)
        << "the object of the manager's two sequencers hears a message once";
    // A bark needs no running conversation; none is started in this test.
    manager->BarkLine("Hi there");
    EXPECT_EQ(recorder->messages.back(), "OnBarkLine:Hi there");
}

}  // namespace
