/*
 * Moves a conversation through its entries as a small state machine. Calls from the game, the view
 * and the sequencer mostly leave a request (next entry, continue or end), and Pump takes these up
 * one at a time in a loop, so a callback raised inside a step does not nest another. ShowEntry
 * runs an entry's script, gathers its links and presents it, FollowUp turns those links into a
 * menu, a next entry or an end, and EndConversation clears the state and then tells the listeners.
 * Databases and Lua values are shared by the whole process, while the conversation state belongs
 * to each manager. Script, view and event calls can change that state, so several steps check it
 * again afterwards.
 */
#include "runtime/dialogue/DialogueManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "runtime/dialogue/DialogueLua.h"
#include "runtime/dialogue/Localization.h"
#include "runtime/dialogue/QuestLog.h"
#include "runtime/dialogue/SaveSystem.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Transform.h"

namespace dialogue {

namespace {

// Raw pointers in order of construction. The constructor and destructor keep the list in step with
// the objects' lifetimes, so an entry does not outlive its manager.
std::vector<DialogueManager*>& LiveManagers() {
    static std::vector<DialogueManager*> live;
    return live;
}

MasterDatabase& Master() {
    static MasterDatabase master;
    return master;
}

std::string NameOf(engine::Transform* transform) { return transform ? transform->name() : std::string(); }

// An empty text counts as blank too, since the search then finds nothing and gives npos.
bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

DialogueManager::DialogueManager() { LiveManagers().push_back(this); }

DialogueManager::~DialogueManager() { std::erase(LiveManagers(), this); }

// A manager the engine has marked destroyed stays in the list until its destructor runs, so it has
// to be skipped here. With several alive, the one constructed earliest wins.
DialogueManager* DialogueManager::instance() {
    for (DialogueManager* manager : LiveManagers())
        if (!manager->destroyed()) return manager;
    return nullptr;
}

MasterDatabase& DialogueManager::masterDatabase() { return Master(); }

// With debugLevel at Errors (1), this gives true and logWarnings gives false, because 1 is below
// Warnings (2). Without a manager both give true.
bool DialogueManager::logErrors() {
    const DialogueManager* manager = instance();
    return !manager || manager->debugLevel >= DialogueDebugLevel::Errors;
}

bool DialogueManager::logWarnings() {
    const DialogueManager* manager = instance();
    return !manager || manager->debugLevel >= DialogueDebugLevel::Warnings;
}

bool DialogueManager::AddDatabase(const std::shared_ptr<const DialogueDatabase>& database) {
    if (!database) return false;
    if (!database->loadError.empty()) {
        engine::Debug::LogError(database->loadError);
        return false;
    }
    // The master database decides first: when it refuses the database, nothing of it reaches the
    // Lua tables.
    if (!Master().Add(database)) return false;
    DialogueLua::Instance().AddDatabase(*database);
    return true;
}

bool DialogueManager::RemoveDatabase(const DialogueDatabase* database) { return Master().Remove(database); }

// Both sequencers are null until this has run, which is why StartConversation and PlaySequence
// test for them. Only the conversation's sequencer gets handlers, so the end of a sequence played
// through PlaySequence does not move the conversation on.
void DialogueManager::Awake() {
    engine::GameObject* host = owner();
    sequencer_ = host->AddComponent<Sequencer>();
    conversationSequencer_ = host->AddComponent<Sequencer>();
    conversationSequencer_->onFinished.Add(engine::Event<void()>::Handler(this, &DialogueManager::OnSequenceFinished));
    conversationSequencer_->onContinue.Add(engine::Event<void()>::Handler(this, &DialogueManager::OnContinueWord));
    QuestLog::onQuestStateChange().Add(
        engine::Event<void(const std::string&)>::Handler(this, &DialogueManager::OnQuestStateChange));
}

void DialogueManager::OnDestroy() {
    // Ending comes first, while the view is still attached, so that it is closed and hears of the
    // end. The handlers are removed afterwards, because the quest event and a shared view can
    // outlive this object and would call into it.
    if (active_) EndConversation();
    QuestLog::onQuestStateChange().Remove(
        engine::Event<void(const std::string&)>::Handler(this, &DialogueManager::OnQuestStateChange));
    SetConversationUI(nullptr);
}

void DialogueManager::Update() { DialogueLua::Instance().CheckWatches(LuaWatchFrequency::EveryUpdate); }

void DialogueManager::LateUpdate() { SaveSystem::WritePending(); }

// The old view is detached before the new one is attached, so setting the same view twice leaves
// one subscription and each click counts once. A view set during a conversation is not opened
// here; it gets the calls that follow.
void DialogueManager::SetConversationUI(std::shared_ptr<ConversationUI> ui) {
    if (ui_) {
        ui_->continued.Remove(engine::Event<void()>::Handler(this, &DialogueManager::OnViewContinue));
        ui_->responseSelected.Remove(
            engine::Event<void(const Response&)>::Handler(this, &DialogueManager::OnViewResponse));
    }
    ui_ = std::move(ui);
    if (ui_) {
        ui_->continued.Add(engine::Event<void()>::Handler(this, &DialogueManager::OnViewContinue));
        ui_->responseSelected.Add(engine::Event<void(const Response&)>::Handler(this, &DialogueManager::OnViewResponse));
    }
}

void DialogueManager::SetTextTable(std::shared_ptr<const TextTable> table) { SetCurrentTextTable(std::move(table)); }

void DialogueManager::Broadcast(std::string_view message, const std::string& text) {
    if (engine::GameObject* host = owner())
        host->SendMessage(message, text, engine::SendMessageOptions::DontRequireReceiver);
}

bool DialogueManager::StartConversation(std::string_view title, engine::Transform* actor,
                                        engine::Transform* conversant) {
    const Conversation* conversation = Master().GetConversation(title);
    if (!conversation) {
        engine::Debug::LogWarning(fmt::format("[WARNING] conversation \"{}\" is not in the dialogue database", title));
        return false;
    }
    if (ending_) {
        // The title is copied because the caller's view of it may be gone by the time the start is
        // carried out. A second request made during the same ending replaces the first, and true
        // here means queued, not started.
        pendingStart_ = PendingStart{conversation->title, actor, conversant};
        return true;
    }
    if (!conversationSequencer_) {
        engine::Debug::LogWarning(fmt::format(
            "[WARNING] conversation \"{}\" not started: the conversation manager's object is not active", title));
        return false;
    }
    if (active_) EndConversation();
    active_ = true;
    conversation_ = conversation;
    actor_ = actor;
    conversant_ = conversant;
    phase_ = Phase::None;
    continueRequested_ = false;
    endRequested_ = false;
    hasSubtitle_ = false;
    responses_.clear();

    const std::string actorName = NameOf(actor_);
    conversationStarted.Invoke(actor_);
    Broadcast("OnConversationStart", actorName);
    if (ui_) {
        // A view on the manager's own object has already been reached by the broadcast, so only a
        // view on another object is told separately.
        if (ui_->owner() && ui_->owner() != owner())
            ui_->owner()->SendMessage("OnConversationStart", actorName, engine::SendMessageOptions::DontRequireReceiver);
        ui_->Open();
    }
    if (!active_ || conversation_ != conversation) return true;  // a receiver stopped or replaced it
    // The first entry in list order is the start, whatever its id. When a script or view starts a
    // conversation from inside a step, the Pump call below returns at once and the outer loop
    // picks this entry up.
    nextEntry_ = &conversation->entries.front();
    Pump();
    return true;
}

void DialogueManager::StopConversation() {
    if (!active_) return;
    // Inside a step the end is only noted: the step finishes with its entry and subtitle intact,
    // and the loop ends the conversation before it shows another entry.
    if (pumping_) {
        endRequested_ = true;
        return;
    }
    EndConversation();
}

void DialogueManager::Continue() {
    // A continue that arrives while a menu is open or nothing is shown is dropped, so it cannot
    // skip the next line. Several within one step merge into one.
    if (!active_ || phase_ != Phase::Subtitle) return;
    continueRequested_ = true;
    Pump();
}

void DialogueManager::ChooseResponse(const Response& response) {
    // A choice counts only while the menu is open. Accepting one leaves the Menu phase, so a
    // second click on the same menu does nothing.
    if (!active_ || phase_ != Phase::Menu || !response.destinationEntry) return;
    if (ui_) ui_->HideResponses();
    phase_ = Phase::None;
    responses_.clear();
    nextEntry_ = response.destinationEntry;
    Pump();
}

void DialogueManager::OnSequenceFinished() {
    // A line without text goes on when its sequence is done.
    if (active_ && phase_ == Phase::Subtitle && hasSubtitle_ && subtitle_.formattedText.text.empty()) Continue();
}

// Unlike the end of a sequence, this word also moves on an entry that has text.
void DialogueManager::OnContinueWord() { Continue(); }

// Moves the conversation on, one step at a time, until it waits for the
// player or a sequence; requests raised while a step runs (a view that
// continues at once, a sequence that finishes as it starts) are taken up
// here rather than by nesting.
void DialogueManager::Pump() {
    if (pumping_) return;
    pumping_ = true;
    while (active_) {
        // The order of the tests is the priority: an end beats a waiting entry, and an entry beats
        // a continue. An entry with neither text nor sequence takes three turns: it is shown and
        // requests a continue, FollowUp picks the next entry, and that one is shown.
        if (endRequested_) {
            // Cleared before ending, because EndConversation may start a queued conversation whose
            // own Pump would otherwise return at once. The state may then belong to that
            // conversation, hence the return.
            pumping_ = false;
            EndConversation();
            return;
        }
        if (nextEntry_) {
            const DialogueEntry* entry = nextEntry_;
            // Cleared before the entry is shown, so that an entry requested during the step is
            // kept.
            nextEntry_ = nullptr;
            ShowEntry(*entry);
            continue;
        }
        if (continueRequested_) {
            continueRequested_ = false;
            if (phase_ == Phase::Subtitle) FollowUp();
            continue;
        }
        break;
    }
    pumping_ = false;
}

std::string DialogueManager::Context(const DialogueEntry& entry) const {
    return fmt::format("conversation {} \"{}\", entry {}", conversation_ ? conversation_->id : entry.conversationId,
                       conversation_ ? conversation_->title : std::string(), entry.id);
}

CharacterInfo DialogueManager::MakeCharacterInfo(int actorId, engine::Transform* transform) const {
    CharacterInfo info;
    info.id = actorId;
    info.transform = transform;
    info.characterType = Master().GetCharacterType(actorId);
    // An unknown actor id leaves the name and portraits at their defaults. The display name comes
    // from the Lua table, so a script can change it during play; a missing or empty one falls back
    // to the database name.
    if (const Actor* actor = Master().GetActor(actorId)) {
        info.nameInDatabase = actor->name;
        info.portrait = actor->portrait;
        info.alternatePortraits = actor->alternatePortraits;
        const lua::Value display = DialogueLua::Instance().GetLocalizedTableField("Actor", actor->name, "DisplayName");
        const std::string* text = display.AsString();
        info.name = text && !text->empty() ? *text : actor->name;
    }
    return info;
}

Subtitle DialogueManager::MakeSubtitle(const DialogueEntry& entry) const {
    Subtitle subtitle;
    subtitle.dialogueEntry = &entry;
    subtitle.sequence = entry.sequence;
    const int conversationActor = conversation_ ? conversation_->actorId : 0;
    // The conversation's actor and conversant stand for the scene objects it was started with.
    auto transformOf = [&](int actorId) -> engine::Transform* {
        // With conversation actor 1 and conversant 2, a line spoken by 2 to 1 gets conversant_ as
        // speaker and actor_ as listener. A third character gets no transform.
        if (actorId == conversationActor) return actor_;
        if (conversation_ && actorId == conversation_->conversantId) return conversant_;
        return nullptr;
    };
    subtitle.speakerInfo = MakeCharacterInfo(entry.actorId, transformOf(entry.actorId));
    subtitle.listenerInfo = MakeCharacterInfo(entry.conversantId, transformOf(entry.conversantId));
    std::string text = entry.text;
    // An empty translation counts as missing, so the default text shows rather than a blank line.
    if (auto it = entry.localizedText.find(Localization::language()); it != entry.localizedText.end() && !it->second.empty())
        text = it->second;
    subtitle.formattedText = FormattedText::Parse(text, Master().emphasisSettings());
    return subtitle;
}

void DialogueManager::ShowEntry(const DialogueEntry& entry) {
    DialogueLua& lua = DialogueLua::Instance();
    // Set before the script runs, so the check after it can tell whether the conversation was
    // ended or replaced meanwhile.
    entry_ = &entry;
    const std::string context = Context(entry);
    lua.RunScript(entry.script, context);
    lua.CheckWatches(LuaWatchFrequency::EveryDialogueEntry);
    CheckAlert();
    if (!active_ || entry_ != &entry) return;  // the script or a watch ended or moved the conversation

    // Moving on ends what the last entry still runs.
    conversationSequencer_->StopAll();

    responses_.clear();
    npcFollowUps_.clear();
    // Conditions are tested after this entry's script and before its subtitle shows. They see what
    // the script changed, but not what changes while the line is on screen.
    for (const Link& link : entry.links) {
        const DialogueEntry* destination = Master().GetDialogueEntry(link.destinationConversationId, link.destinationEntryId);
        if (!destination) continue;
        if (!lua.IsTrue(destination->conditions, Context(*destination))) continue;
        if (Master().GetCharacterType(destination->actorId) == CharacterType::PC) {
            Response response;
            const std::string& menu = destination->menuText.empty() ? destination->text : destination->menuText;
            std::string text = menu;
            // The translations belong to the spoken text, so they apply only when that text stands
            // in for a missing menu text.
            if (destination->menuText.empty())
                if (auto it = destination->localizedText.find(Localization::language());
                    it != destination->localizedText.end() && !it->second.empty())
                    text = it->second;
            response.formattedText = FormattedText::Parse(text, Master().emphasisSettings());
            // A position given in the text's markup wins over the entry's own setting.
            if (response.formattedText.position == FormattedText::NoAssignedPosition)
                response.formattedText.position = destination->responsePosition;
            response.destinationEntry = destination;
            responses_.push_back(std::move(response));
        } else {
            npcFollowUps_.push_back(destination);
        }
    }

    subtitle_ = MakeSubtitle(entry);
    hasSubtitle_ = true;
    // Set before the view is called, so a view that continues at once is accepted; its request
    // waits for the loop.
    phase_ = Phase::Subtitle;
    const bool hasText = !subtitle_.formattedText.text.empty();
    const bool hasSequence = !IsBlank(entry.sequence);
    if (!hasText && !hasSequence) {
        continueRequested_ = true;
        return;
    }
    if (ui_) ui_->ShowSubtitle(&subtitle_);
    if (!active_ || entry_ != &entry || phase_ != Phase::Subtitle) return;
    if (hasSequence) {
        conversationSequencer_->PlaySequence(entry.sequence);
        // Covers a sequence that is already over when PlaySequence returns; without this a line
        // with no text could wait forever. Setting the flag twice does no harm.
        if (!hasText && !conversationSequencer_->isPlaying()) continueRequested_ = true;
    }
}

// A menu takes precedence: with links to player entry A, character entry B and player entry C, the
// menu offers A and C and B is not reached. Without player entries, the first character entry in
// link order follows.
void DialogueManager::FollowUp() {
    phase_ = Phase::None;
    if (!responses_.empty()) {
        // The phase changes before the view is called, so a view that picks an answer immediately
        // is not refused.
        phase_ = Phase::Menu;
        if (ui_) ui_->ShowResponses(&subtitle_, responses_, 0);
        return;
    }
    if (!npcFollowUps_.empty()) {
        nextEntry_ = npcFollowUps_.front();
        return;
    }
    endRequested_ = true;
}

void DialogueManager::EndConversation() {
    if (!active_) return;
    // Cleared first, so that a sequence finishing under StopAll, or a view reacting to Close,
    // finds no active conversation and cannot continue or end it again.
    active_ = false;
    endRequested_ = false;
    nextEntry_ = nullptr;
    continueRequested_ = false;
    phase_ = Phase::None;
    if (conversationSequencer_) conversationSequencer_->StopAll();
    if (ui_) ui_->Close();
    DialogueLua::Instance().CheckWatches(LuaWatchFrequency::EndOfConversation);
    CheckAlert();
    // The state is cleared before anyone hears of the end, so a receiver may start the next conversation.
    engine::Transform* actor = actor_;
    const std::string actorName = NameOf(actor);
    conversation_ = nullptr;
    entry_ = nullptr;
    hasSubtitle_ = false;
    responses_.clear();
    actor_ = nullptr;
    conversant_ = nullptr;
    // The copy keeps the view alive and ensures the one that was closed is told, even if a
    // receiver sets another view.
    const std::shared_ptr<ConversationUI> ui = ui_;
    // A conversation started while the end is being told starts once everyone has heard of the end.
    ending_ = true;
    conversationEnded.Invoke(actor);
    Broadcast("OnConversationEnd", actorName);
    if (ui && ui->owner() && ui->owner() != owner())
        ui->owner()->SendMessage("OnConversationEnd", actorName, engine::SendMessageOptions::DontRequireReceiver);
    // Has to be false before the queued start, or StartConversation would only queue it again. The
    // request is moved out and reset first for the same reason: it must run once.
    ending_ = false;
    if (pendingStart_) {
        const PendingStart start = std::move(*pendingStart_);
        pendingStart_.reset();
        StartConversation(start.title, start.actor, start.conversant);
    }
}

void DialogueManager::CheckAlert() {
    DialogueLua& lua = DialogueLua::Instance();
    const lua::Value alert = lua.GetVariable("AlertMessage");
    const std::string* text = alert.AsString();
    // A value that is not text, such as a number, is ignored and left in the variable.
    if (!text || text->empty()) return;
    const std::string message = *text;
    // Emptied before showing, so a receiver that triggers another check does not repeat the alert,
    // and a new message it sets is not wiped.
    lua.SetVariable("AlertMessage", lua::Value(std::string()));
    ShowAlert(message);
}

void DialogueManager::ShowAlert(const std::string& message, float duration) {
    // Zero or a negative duration means the default: 2 stays 2 seconds, 0 becomes 5 unless the
    // default was changed. The broadcast goes out even without a view.
    if (ui_) ui_->ShowAlert(message, duration > 0 ? duration : defaultAlertDuration);
    Broadcast("OnShowAlert", message);
}

void DialogueManager::BarkLine(const std::string& line) { Broadcast("OnBarkLine", line); }

// Uses the sequencer that conversations leave alone, so moving to another entry or ending a
// conversation does not cut this sequence off.
void DialogueManager::PlaySequence(std::string_view sequence) {
    if (!sequencer_) {
        engine::Debug::LogWarning(fmt::format(
            "[WARNING] sequence \"{}\" not played: the conversation manager's object is not active", sequence));
        return;
    }
    sequencer_->PlaySequence(sequence);
}

void DialogueManager::OnQuestStateChange(const std::string& quest) { Broadcast("OnQuestStateChange", quest); }

// The databases have to be added again afterwards before a conversation can be found by title; the
// dialogue Lua is created anew on its next use.
void ResetDialogueState() {
    Master().Clear();
    DialogueLua::ResetInstance();
    SetCurrentTextTable(nullptr);
    Localization::ResetForTests();
    SaveSystem::ResetForTests();
    QuestLog::ResetForTests();
}

}  // namespace dialogue
