#pragma once
// The conversation manager: a component that runs one conversation at a
// time through its conversation UI, plays sequences, and tells the game what
// happens. It owns two sequencers on its own scene object (one for the
// conversation's entries, one for PlaySequence), so their commands live there.
//
// Flow of a conversation (StartConversation(title)):
//   1. The conversation starts at its first entry. For each entry reached:
//      its script runs, watches of "every dialogue entry" are checked, the
//      commands still running from the last entry are ended, the links whose
//      destination's condition is true are gathered, and the entry is shown:
//      its subtitle goes to the UI (ShowSubtitle) and its sequence plays.
//   2. An entry with text waits for the player's continue (UI OnContinue, or
//      the sequence word ContinueConversation()); one without text waits for its sequence
//      to finish; one without text and sequence goes on at once.
//   3. Then: gathered links to the player's entries become the response menu
//      (ShowResponses) and the chosen one is reached next; else the first
//      gathered link to another entry is reached; with none the conversation ends.
//   4. At the end: the commands are ended, the UI closes, watches of "end of
//      conversation" are checked.
// After an entry's script and at the end, a non-empty text in the variable
// "AlertMessage" is shown as an alert (ShowAlert) and the variable is emptied.
//
// Events, by name to every component of the manager's object (engine
// SendMessage, text argument) and as C++ events:
//   "OnConversationStart" / "OnConversationEnd"   the actor's name (the actor's transform is currentActor())
//   "OnQuestStateChange"                          the quest's name
//   "OnShowAlert"                                 the alert text
//   "OnBarkLine"                                  the bark line
//   "OnSequencerMessage"                          the message (sent by the sequencers)
// The view's object also gets "OnConversationStart" and "OnConversationEnd".
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dialogue/ConversationUI.h"
#include "runtime/dialogue/MasterDatabase.h"
#include "runtime/dialogue/Sequencer.h"
#include "runtime/dialogue/TextTable.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Delegate.h"

namespace dialogue {

// How much the layer's views and commands log about their own set-up faults.
enum class DialogueDebugLevel { None = 0, Errors = 1, Warnings = 2, Info = 3 };

class DialogueManager : public engine::Behaviour {
public:
    DialogueDebugLevel debugLevel = DialogueDebugLevel::Warnings;
    // Whether errors / warnings are to be logged: the live manager's level, Warnings without one.
    [[nodiscard]] static bool logErrors();
    [[nodiscard]] static bool logWarnings();

    DialogueManager();
    ~DialogueManager() override;

    // The first live manager, or null.
    [[nodiscard]] static DialogueManager* instance();
    // The process's master database and what it merges.
    [[nodiscard]] static MasterDatabase& masterDatabase();
    // Adds a database to the master database and its content to the dialogue Lua.
    static bool AddDatabase(const std::shared_ptr<const DialogueDatabase>& database);
    static bool RemoveDatabase(const DialogueDatabase* database);

    // Display settings: the view, and the text table for localized texts (also the layer's current one).
    void SetConversationUI(std::shared_ptr<ConversationUI> ui);
    [[nodiscard]] const std::shared_ptr<ConversationUI>& conversationUI() const { return ui_; }
    void SetTextTable(std::shared_ptr<const TextTable> table);

    // Answers false (logged) when no conversation has the title.
    bool StartConversation(std::string_view title, engine::Transform* actor = nullptr,
                           engine::Transform* conversant = nullptr);
    void StopConversation();
    [[nodiscard]] bool isConversationActive() const { return active_; }
    [[nodiscard]] const Conversation* currentConversation() const { return conversation_; }
    [[nodiscard]] const DialogueEntry* currentEntry() const { return entry_; }
    [[nodiscard]] engine::Transform* currentActor() const { return actor_; }
    [[nodiscard]] engine::Transform* currentConversant() const { return conversant_; }
    // The subtitle shown last, and the responses on offer (empty when none).
    [[nodiscard]] const Subtitle* currentSubtitle() const { return hasSubtitle_ ? &subtitle_ : nullptr; }
    [[nodiscard]] const std::vector<Response>& currentResponses() const { return responses_; }

    // The player continues / chooses; the same as the view's OnContinue and OnClick.
    void Continue();
    void ChooseResponse(const Response& response);

    // Plays a sequence outside the conversation flow.
    void PlaySequence(std::string_view sequence);
    static void SendSequencerMessage(const std::string& message) { Sequencer::SequencerMessage(message); }
    [[nodiscard]] Sequencer* sequencer() const { return sequencer_.get(); }
    [[nodiscard]] Sequencer* conversationSequencer() const { return conversationSequencer_.get(); }

    void ShowAlert(const std::string& message, float duration = 0);
    // Seconds an alert stays when ShowAlert is given none.
    float defaultAlertDuration = 5.0f;
    // Tells the game a bark line ("OnBarkLine").
    void BarkLine(const std::string& line);

    // The subtitle of an entry as the UI gets it (localized text, parsed markup, speaker and listener).
    [[nodiscard]] Subtitle MakeSubtitle(const DialogueEntry& entry) const;
    [[nodiscard]] CharacterInfo MakeCharacterInfo(int actorId, engine::Transform* transform) const;

    engine::Event<void(engine::Transform*)> conversationStarted;
    engine::Event<void(engine::Transform*)> conversationEnded;

private:
    enum class Phase { None, Subtitle, Menu };

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void Broadcast(std::string_view message, const std::string& text);
    void Pump();
    void ShowEntry(const DialogueEntry& entry);
    void FollowUp();
    void EndConversation();
    void CheckAlert();
    [[nodiscard]] std::string Context(const DialogueEntry& entry) const;
    void OnQuestStateChange(const std::string& quest);
    void OnSequenceFinished();
    void OnContinueWord();
    void OnViewContinue() { Continue(); }
    void OnViewResponse(const Response& response) { ChooseResponse(response); }

    std::shared_ptr<ConversationUI> ui_;
    std::shared_ptr<Sequencer> sequencer_;
    std::shared_ptr<Sequencer> conversationSequencer_;

    bool active_ = false;
    const Conversation* conversation_ = nullptr;
    const DialogueEntry* entry_ = nullptr;
    engine::Transform* actor_ = nullptr;
    engine::Transform* conversant_ = nullptr;
    Subtitle subtitle_;
    bool hasSubtitle_ = false;
    std::vector<Response> responses_;
    std::vector<const DialogueEntry*> npcFollowUps_;

    Phase phase_ = Phase::None;
    const DialogueEntry* nextEntry_ = nullptr;
    bool continueRequested_ = false;
    bool pumping_ = false;
    bool endRequested_ = false;
    bool ending_ = false;
    struct PendingStart {
        std::string title;
        engine::Transform* actor;
        engine::Transform* conversant;
    };
    std::optional<PendingStart> pendingStart_;
};

// Drops the process's dialogue state: the master database, the dialogue Lua,
// the text table, the language choice, the save slots' store and queue.
void ResetDialogueState();

}  // namespace dialogue
