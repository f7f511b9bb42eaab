// The base operations of the abstract conversation UI over plain control groups.
#include <gtest/gtest.h>

#include "runtime/dialogue/ConversationUI.h"
#include "support/EngineTest.h"

namespace {

using namespace dialogue;

// Control groups that write what is done to them into one shared journal.
struct Journal {
    // One list for all groups, so a test can check the order of calls across groups and not just
    // within one.
    std::vector<std::string> lines;
};

struct Root : AbstractUIRoot {
    explicit Root(Journal& j) : journal(j) {}
    void Show() override { journal.lines.push_back("root show"); }
    void Hide() override { journal.lines.push_back("root hide"); }
    Journal& journal;
};

struct SubtitleControls : AbstractUISubtitleControls {
    SubtitleControls(Journal& j, std::string n) : journal(j), name(std::move(n)) {}
    void SetActive(bool value) override { journal.lines.push_back(name + (value ? " show" : " hide")); }
    bool hasText() const override { return !text.empty(); }
    // A null subtitle empties the text and still writes a line, while ClearSubtitle below empties
    // it silently. Clearing therefore never shows up in the expected journals.
    void SetSubtitle(const Subtitle* subtitle) override {
        text = subtitle ? subtitle->formattedText.text : "";
        journal.lines.push_back(name + " text " + text);
    }
    void ClearSubtitle() override { text.clear(); }
    Journal& journal;
    std::string name;
    std::string text;
};

struct Menu : AbstractUIResponseMenuControls {
    Menu(Journal& j, SubtitleControls* r) : journal(j), reminder(r) {}
    void SetActive(bool value) override { journal.lines.push_back(value ? "menu show" : "menu hide"); }
    AbstractUISubtitleControls* subtitleReminderControls() override { return reminder; }
    void ClearResponseButtons() override { journal.lines.push_back("menu clear"); }
    void SetResponseButtons(const std::vector<Response>& responses, engine::Transform* target) override {
        // Writes down the number of buttons and whether a target came with them, not the texts, so
        // "menu buttons 2 with target" means two responses and a non-null transform.
        journal.lines.push_back("menu buttons " + std::to_string(responses.size()) + (target ? " with target" : ""));
    }
    Journal& journal;
    // Points at a control owned by the enclosing Dialogue; the menu neither creates nor deletes
    // it.
    SubtitleControls* reminder;
};

struct Dialogue : AbstractDialogueUIControls {
    // The menu keeps the address of the reminder inside this same object, so a Dialogue has to
    // stay where it was built: in a copy, the menu would still point at the reminder of the first
    // one.
    Dialogue(Journal& j) : journal(j), npc(j, "npc"), pc(j, "pc"), reminder(j, "reminder"), menu(j, &reminder) {}
    void SetActive(bool value) override { journal.lines.push_back(value ? "dialogue show" : "dialogue hide"); }
    AbstractUISubtitleControls* npcSubtitleControls() override { return &npc; }
    AbstractUISubtitleControls* pcSubtitleControls() override { return &pc; }
    AbstractUIResponseMenuControls* responseMenuControls() override { return &menu; }
    Journal& journal;
    SubtitleControls npc, pc, reminder;
    Menu menu;
};

struct Alert : AbstractUIAlertControls {
    explicit Alert(Journal& j) : journal(j) {}
    void SetActive(bool value) override {
        // visible_ is inherited from the base controls, so this override has to keep it in step
        // besides writing the journal.
        visible_ = value;
        journal.lines.push_back(value ? "alert show" : "alert hide");
    }
    // The duration is ignored here, because hiding the alert in time is the job of the
    // conversation UI and not of its control group.
    void SetMessage(const std::string& message, float) override { journal.lines.push_back("alert text " + message); }
    Journal& journal;
};

class View : public ConversationUI {
public:
    View() : root(journal), dialogue(journal), alert(journal) {}
    AbstractUIRoot* uiRootControls() override { return &root; }
    AbstractDialogueUIControls* dialogueControls() override { return &dialogue; }
    AbstractUIAlertControls* alertControls() override { return &alert; }
    // Must stay the first of these members. They are initialised in the order of declaration and
    // destroyed in reverse, so the groups below hold a reference to a journal that is built before
    // them and outlives them.
    Journal journal;
    Root root;
    Dialogue dialogue;
    Alert alert;
};

class ConversationUITest : public testing_support::EngineTest {
protected:
    void SetUp() override { view = engine::GameObject::Create("View")->AddComponent<View>(); }
    // Fills in just the text and the speaker's side, which is what decides between the npc and the
    // pc controls.
    static Subtitle Line(const char* text, CharacterType type) {
        Subtitle subtitle;
        subtitle.formattedText.text = text;
        subtitle.speakerInfo.characterType = type;
        return subtitle;
    }
    // Swapping empties the journal, so each expectation covers only the calls made since the
    // previous Take.
    std::vector<std::string> Take() {
        std::vector<std::string> lines;
        lines.swap(view->journal.lines);
        return lines;
    }
    std::shared_ptr<View> view;
};

TEST_F(ConversationUITest, SubtitlesGoToTheControlsOfTheSpeakersSide) {
    view->Open();
    EXPECT_EQ(Take(), (std::vector<std::string>{"root show", "dialogue show"}));
    const Subtitle npc = Line("Hello", CharacterType::NPC), pc = Line("Hi", CharacterType::PC);
    view->ShowSubtitle(&npc);
    view->ShowSubtitle(&pc);
    view->HideSubtitle(&npc);
    // The text is set before the control is shown, and showing the player's line does not hide the
    // NPC's: that takes a HideSubtitle of its own.
    EXPECT_EQ(Take(), (std::vector<std::string>{"npc text Hello", "npc show", "pc text Hi", "pc show", "npc hide"}));
    EXPECT_EQ(view->GetSubtitleControls(nullptr), nullptr);
    view->Close();
    EXPECT_FALSE(view->isOpen());
    // Close hides the groups without asking whether they are visible: npc was hidden already and
    // the menu was never shown, yet both are hidden here. The root goes last, in reverse of Open.
    EXPECT_EQ(Take(), (std::vector<std::string>{"npc hide", "pc hide", "menu hide", "dialogue hide", "root hide"}));
}

TEST_F(ConversationUITest, ResponsesShowWithTheLastSubtitleAsReminder) {
    const Subtitle npc = Line("Choose", CharacterType::NPC);
    std::vector<Response> responses(2);
    // Works without Open. The menu itself is shown last, once the reminder and the buttons are
    // filled, so it does not appear with old content.
    view->ShowResponses(&npc, responses, 0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"reminder text Choose", "reminder show", "menu clear",
                                                "menu buttons 2 with target", "menu show"}));
    view->ShowResponses(&npc, {}, 0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"menu hide"})) << "no responses hide the menu";
    std::vector<std::string> chosen;
    view->responseSelected.Add([&](const Response& r) { chosen.push_back(r.formattedText.text); });
    int continues = 0;
    view->continued.Add([&] { ++continues; });
    // The text is filled in after the responses were shown, and the last call offered none.
    // "second" still arrives, so OnClick passes on the very response it is given and does not look
    // it up among those on offer.
    responses[1].formattedText.text = "second";
    view->OnClick(responses[1]);
    view->OnContinue();
    EXPECT_EQ(chosen, (std::vector<std::string>{"second"}));
    EXPECT_EQ(continues, 1);
}

TEST_F(ConversationUITest, AnOnClickMessageChoosesTheResponseItNames) {
    dialogue::DialogueEntry first, second;
    // Both entries share conversation 4, so the entry id alone tells the responses apart: the
    // second is named "4:2", conversation id first.
    first.conversationId = second.conversationId = 4;
    first.id = 1;
    second.id = 2;
    std::vector<Response> responses(2);
    responses[0].destinationEntry = &first;
    responses[1].destinationEntry = &second;
    view->ShowResponses(nullptr, responses, 0);
    std::vector<int> chosen;
    view->responseSelected.Add([&](const Response& r) { chosen.push_back(r.destinationEntry->id); });
    EXPECT_EQ(ConversationUI::ResponseMessageText(responses[1]), "4:2");
    EXPECT_TRUE(view->gameObject()->SendMessage("OnClick", "4:2"));
    // No response leads to entry 9, so nothing is chosen and a warning names the view's object and
    // the text received.
    view->gameObject()->SendMessage("OnClick", "4:9");
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "[WARNING] conversation view View: \"OnClick\" names no response on offer (4:9)"));
}

TEST_F(ConversationUITest, AnAlertHidesWhenItsDurationHasRunOut) {
    view->ShowAlert("Quest done", 0.1f);
    // With no conversation open the alert has to show the root itself, and takes it down again
    // when it hides.
    EXPECT_EQ(Take(), (std::vector<std::string>{"root show", "alert text Quest done", "alert show"}));
    // Three frames must stay below the 0.1 seconds and eight in all must pass them, so the test
    // holds for a frame of at least 0.0125 and less than about 0.033 seconds.
    RunFrames(3);
    EXPECT_TRUE(Take().empty());
    RunFrames(5);
    EXPECT_EQ(Take(), (std::vector<std::string>{"alert hide", "root hide"})) << "no conversation is open";
}

}  // namespace
