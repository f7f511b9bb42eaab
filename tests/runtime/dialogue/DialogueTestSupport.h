/*
 * Turns the callbacks of commands, views and behaviours into plain strings, so that a test can
 * compare what happened, and in which order, with one expected list. Command objects are created
 * by the sequencer from a word, which leaves a test no handle on them, so they write to one list
 * shared by the process; the view and the message receiver keep a list per object.
 * RegisterTestCommands must run before a sequence uses the test words, and it empties the shared
 * list as well. The JSON database supplies the quests, variables and conversations that the tests
 * name.
 */
#pragma once
// Shared pieces of the conversation-layer tests: a small database, a test
// command that records its phases, a view that records what it is asked to
// show, and a receiver of the manager's by-name messages.
#include <memory>
#include <string>
#include <vector>

#include "runtime/dialogue/ConversationUI.h"
#include "runtime/dialogue/Database.h"
#include "runtime/dialogue/DialogueManager.h"
#include "runtime/dialogue/SequencerCommand.h"
#include "runtime/engine/Behaviour.h"

namespace dialogue_test {

// One line per phase: "created:<p0>", "first:<p0>", "frame:<p0>", "ended:<p0>".
inline std::vector<std::string>& Recorded() {
    // A static inside an inline function is one object for the whole program, so each test source
    // that includes this header sees the same list. It outlives a single test.
    static std::vector<std::string> lines;
    return lines;
}

// Record(name[, when]) stops on its first frame, or at creation with when = "now".
// Hold(name) runs until the sequencer ends it.
class RecordCommand : public dialogue::SequencerCommand {
protected:
    void OnCreated() override {
        Recorded().push_back("created:" + GetParameter(0));
        // The word is not checked here, so Hold(x, now) would also end at creation, before its
        // first frame.
        if (GetParameter(1) == "now") Stop();
    }
    void OnFirstFrame() override {
        Recorded().push_back("first:" + GetParameter(0));
        // Both words share this class; without the check a Hold would end here and never reach
        // OnFrame.
        if (word() == "Record") Stop();
    }
    void OnFrame(float) override { Recorded().push_back("frame:" + GetParameter(0)); }
    void OnEnded() override { Recorded().push_back("ended:" + GetParameter(0)); }
};

inline void RegisterTestCommands() {
    dialogue::SequencerCommands::Register<RecordCommand>("Record");
    dialogue::SequencerCommands::Register<RecordCommand>("Hold");
    Recorded().clear();
}

// Records "open", "close", "subtitle:<text>", "responses:<a>|<b>", "alert:<text>".
class RecordingUI : public dialogue::ConversationUI {
public:
    std::vector<std::string> calls;
    bool continueOnShow = false;

    void Open() override {
        calls.push_back("open");
        ConversationUI::Open();
    }
    void Close() override {
        calls.push_back("close");
        ConversationUI::Close();
    }
    void ShowSubtitle(const dialogue::Subtitle* subtitle) override {
        calls.push_back("subtitle:" + subtitle->formattedText.text);
        // Recorded before continuing, so that calls caused by OnContinue land after this line in
        // the list.
        if (continueOnShow) OnContinue();
    }
    void ShowResponses(const dialogue::Subtitle*, const std::vector<dialogue::Response>& responses, float) override {
        std::string line = "responses:";
        // The separator goes before each text but the first: "Give gold" and "Bye" become
        // "responses:Give gold|Bye".
        for (std::size_t i = 0; i < responses.size(); ++i)
            line += (i ? "|" : "") + responses[i].formattedText.text;
        calls.push_back(line);
    }
    void ShowAlert(const std::string& message, float) override { calls.push_back("alert:" + message); }
};

// Records the manager's by-name messages as "<name>:<text>".
class MessageRecorder : public engine::Behaviour {
public:
    MessageRecorder() {
        // The name is captured as a pointer to a string literal, which stays valid after the loop;
        // a reference to the loop variable would not.
        for (const char* name : {"OnConversationStart", "OnConversationEnd", "OnQuestStateChange", "OnShowAlert",
                                 "OnBarkLine", "OnSequencerMessage"})
            RegisterMessage(name, [this, name](const std::string& text) { messages.push_back(std::string(name) + ":" + text); });
    }
    std::vector<std::string> messages;
};

// Expected values in the tests come from here. With gold at 0 the condition of entry 2 is false,
// while entries 3 and 4 have none. Find_Key has two entries and no state of its own, Water is
// active without entries.
inline const char* kIntroDatabase = R"json({
  "name": "Intro",
  "emphasisSettings": [{"color": "#ff0000"}, {"color": "#00ff00", "bold": true}],
  "actors": [
    {"id": 1, "name": "Jorun", "portrait": "Portraits/Jorun", "fields": {"Age": 30}},
    {"id": 2, "name": "Player", "isPlayer": true}
  ],
  "items": [{"id": 10, "name": "Old Key", "fields": {"Weight": 2}}],
  "quests": [{"id": 11, "name": "Find_Key", "group": "1", "entries": ["unassigned", "unassigned"]},
             {"id": 12, "name": "Water", "state": "active", "group": "2"}],
  "locations": [{"id": 20, "name": "Well"}],
  "variables": [{"name": "gold", "initialValue": 0}, {"name": "met", "initialValue": false},
                {"name": "AlertMessage", "initialValue": ""}],
  "conversations": [
    {"id": 1, "title": "Intro", "actor": 1, "conversant": 2, "entries": [
      {"id": 0, "links": [1]},
      {"id": 1, "text": "Hello [em1]friend[/em1]", "script": "Variable.met = true", "links": [2, 3, 4]},
      {"id": 2, "actor": 2, "conversant": 1, "text": "Give gold", "conditions": "Variable.gold >= 5", "links": [5]},
      {"id": 3, "actor": 2, "conversant": 1, "text": "[position=2]Ask about the key", "links": [6]},
      {"id": 4, "actor": 2, "conversant": 1, "text": "Bye"},
      {"id": 5, "text": "Thanks", "script": "Variable.gold = Variable.gold - 5"},
      {"id": 6, "sequence": "Record(step)", "script": "SetQuestState('Find_Key', 'active')", "links": [7]},
      {"id": 7, "text": "Good luck", "sequence": "Record(a); Hold(b)"}
    ]},
    {"id": 2, "title": "Building/3", "actor": 1, "conversant": 2, "entries": [
      {"id": 0, "links": [1]}, {"id": 1, "text": "Nice house"}, {"id": 2, "text": "Old roof"}
    ]}
  ]
})json";

inline std::shared_ptr<dialogue::DialogueDatabase> IntroDatabase() {
    return dialogue::DialogueDatabase::FromJson(kIntroDatabase, "Intro.json");
}

}  // namespace dialogue_test
