/*
 * Implements the plain behaviour of the conversation view on top of control groups that a derived
 * view supplies through virtual getters. A getter may return null, so each operation checks its
 * group first and does without it. Subtitles go to the NPC or PC controls by speaker, and
 * responses are remembered so that a by-name click can be matched to one. The root is shared by
 * the dialogue and the alert: whichever ends last hides it.
 */
#include "runtime/dialogue/ConversationUI.h"

#include "runtime/engine/Debug.h"
#include "runtime/engine/Time.h"

namespace dialogue {

bool AbstractUIAlertControls::isDone() const { return engine::Time::time() >= doneTime_; }

void AbstractUIAlertControls::ShowMessage(const std::string& message, float duration) {
    SetMessage(message, duration);
    Show();
    visible_ = true;
    // The end is an absolute engine time: a 3 second alert shown at time 10 is done from 13 on. A
    // new message replaces the earlier end time.
    doneTime_ = engine::Time::time() + duration;
}

void AbstractUISubtitleControls::ShowSubtitle(const Subtitle* subtitle) {
    SetSubtitle(subtitle);
    Show();
}

void AbstractUIResponseMenuControls::ShowResponses(const Subtitle* lastSubtitle, const std::vector<Response>& responses,
                                                   engine::Transform* target) {
    if (responses.empty()) {
        Hide();
        return;
    }
    // The reminder is optional twice over: the menu may have no such controls, and there may be no
    // last subtitle. The old buttons are cleared before the new ones are set, and the menu is
    // shown only after it is filled.
    if (AbstractUISubtitleControls* reminder = subtitleReminderControls(); reminder && lastSubtitle)
        reminder->ShowSubtitle(lastSubtitle);
    ClearResponseButtons();
    SetResponseButtons(responses, target);
    Show();
}

ConversationUI::ConversationUI() {
    RegisterMessage("OnClick", [this](const std::string& text) {
        for (const Response& response : shownResponses_) {
            if (ResponseMessageText(response) == text) {
                // A copy, because a handler of responseSelected may call HideResponses or
                // ShowResponses, which would destroy the element the loop refers to.
                const Response chosen = response;
                OnClick(chosen);
                return;
            }
        }
        engine::Debug::LogWarning("[WARNING] conversation view " + name() + ": \"OnClick\" names no response on offer (" +
                                  text + ")");
    });
}

ConversationUI::~ConversationUI() = default;

std::string ConversationUI::ResponseMessageText(const Response& response) {
    // A response without a destination has no ids to name it by. Otherwise entry 7 of conversation
    // 3 gives "3:7".
    if (!response.destinationEntry) return {};
    return std::to_string(response.destinationEntry->conversationId) + ":" + std::to_string(response.destinationEntry->id);
}

void ConversationUI::Awake() { OnCreate(); }

void ConversationUI::Update() {
    AbstractUIAlertControls* alert = alertControls();
    if (alert && alert->isVisible() && alert->isDone()) HideAlert();
}

void ConversationUI::Open() {
    isOpen_ = true;
    if (AbstractUIRoot* root = uiRootControls()) root->Show();
    if (AbstractDialogueUIControls* dialogue = dialogueControls()) {
        dialogue->Show();
        dialogue->ShowPanel();
    }
}

void ConversationUI::Close() {
    isOpen_ = false;
    if (AbstractDialogueUIControls* dialogue = dialogueControls()) {
        if (auto* npc = dialogue->npcSubtitleControls()) npc->Hide();
        if (auto* pc = dialogue->pcSubtitleControls()) pc->Hide();
        if (auto* menu = dialogue->responseMenuControls()) menu->Hide();
        dialogue->Hide();
    }
    // An alert still on screen needs the root, so it stays shown here and HideAlert hides it
    // later.
    if (AbstractUIAlertControls* alert = alertControls(); !alert || !alert->isVisible()) {
        if (AbstractUIRoot* root = uiRootControls()) root->Hide();
    }
}

void ConversationUI::ShowAlert(const std::string& message, float duration) {
    // The root comes first, since an alert may be raised while no conversation is open and the
    // root is hidden.
    if (AbstractUIRoot* root = uiRootControls()) root->Show();
    if (AbstractUIAlertControls* alert = alertControls()) alert->ShowMessage(message, duration);
}

void ConversationUI::HideAlert() {
    AbstractUIAlertControls* alert = alertControls();
    if (!alert) return;
    alert->Hide();
    // An open conversation still needs the root after its alert has gone.
    if (!isOpen_)
        if (AbstractUIRoot* root = uiRootControls()) root->Hide();
}

void ConversationUI::ShowSubtitle(const Subtitle* subtitle) { SetSubtitle(subtitle, true); }

void ConversationUI::HideSubtitle(const Subtitle* subtitle) { SetSubtitle(subtitle, false); }

void ConversationUI::SetSubtitle(const Subtitle* subtitle, bool value) {
    AbstractUISubtitleControls* controls = GetSubtitleControls(subtitle);
    if (!controls) return;
    if (value)
        controls->ShowSubtitle(subtitle);
    else
        controls->Hide();
}

void ConversationUI::ShowResponses(const Subtitle* subtitle, const std::vector<Response>& responses, float timeout) {
    // Stored before any control is looked up, so the "OnClick" message can find a response even in
    // a view without a menu.
    shownResponses_ = responses;
    AbstractDialogueUIControls* dialogue = dialogueControls();
    if (!dialogue) return;
    dialogue->ShowPanel();
    AbstractUIResponseMenuControls* menu = dialogue->responseMenuControls();
    if (!menu) return;
    menu->ShowResponses(subtitle, responses, transform());
    // A timeout of zero or less means no time limit, and the timer is not started.
    if (timeout > 0) menu->StartTimer(timeout);
}

void ConversationUI::HideResponses() {
    // Once cleared, a late "OnClick" message matches nothing and ends in the warning instead of a
    // choice.
    shownResponses_.clear();
    if (AbstractDialogueUIControls* dialogue = dialogueControls())
        if (auto* menu = dialogue->responseMenuControls()) menu->Hide();
}

void ConversationUI::OnContinue() { continued.Invoke(); }

void ConversationUI::OnClick(const Response& response) { responseSelected.Invoke(response); }

AbstractUISubtitleControls* ConversationUI::GetSubtitleControls(const Subtitle* subtitle) {
    AbstractDialogueUIControls* dialogue = dialogueControls();
    if (!subtitle || !dialogue) return nullptr;
    // Every speaker that is not an NPC uses the PC controls.
    return subtitle->speakerInfo.isNPC() ? dialogue->npcSubtitleControls() : dialogue->pcSubtitleControls();
}

}  // namespace dialogue
