#pragma once
// The abstract conversation UI that the conversation manager drives, and the
// abstract control groups it is made of. A game derives a view component
// from ConversationUI and control groups from the classes below, and
// overrides what it needs; the base operations here give the plain
// behaviour (show the speaker's subtitle, offer the responses, show alerts
// for their duration, pass the player's continue and choice on).
//
// The manager calls: Open, Close, ShowSubtitle, HideSubtitle, ShowResponses,
// HideResponses, ShowAlert. The view reports back through OnContinue (the
// player continues) and OnClick(response) (the player chose), which raise
// `continued` and `responseSelected`. A button may also send the view's
// object the by-name message "OnClick" with ResponseMessageText(response):
// the view then chooses that one of the responses it shows.
#include <string>
#include <vector>

#include "runtime/dialogue/ConversationRecords.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Delegate.h"

namespace dialogue {

class AbstractUIRoot {
public:
    virtual ~AbstractUIRoot() = default;
    virtual void Show() {}
    virtual void Hide() {}
};

class AbstractUIControls {
public:
    virtual ~AbstractUIControls() = default;
    virtual void SetActive(bool value) = 0;
    void Show() { SetActive(true); }
    void Hide() { SetActive(false); }
};

class AbstractUIAlertControls : public AbstractUIControls {
public:
    [[nodiscard]] virtual bool isVisible() const { return visible_; }
    virtual void SetMessage(const std::string& message, float duration) = 0;
    // True once the alert's duration has run out (engine time).
    [[nodiscard]] virtual bool isDone() const;
    // SetMessage, show, and remember when the duration ends.
    virtual void ShowMessage(const std::string& message, float duration);

protected:
    bool visible_ = false;
    float doneTime_ = 0;
};

class AbstractUISubtitleControls;
class AbstractUIResponseMenuControls;

class AbstractDialogueUIControls : public AbstractUIControls {
public:
    [[nodiscard]] virtual AbstractUISubtitleControls* npcSubtitleControls() = 0;
    [[nodiscard]] virtual AbstractUISubtitleControls* pcSubtitleControls() = 0;
    [[nodiscard]] virtual AbstractUIResponseMenuControls* responseMenuControls() = 0;
    virtual void ShowPanel() {}
};

class AbstractUIQTEControls : public AbstractUIControls {
public:
    [[nodiscard]] virtual bool areVisible() const = 0;
    virtual void ShowIndicator(int index) = 0;
    virtual void HideIndicator(int index) = 0;
};

class AbstractUISubtitleControls : public AbstractUIControls {
public:
    [[nodiscard]] virtual bool hasText() const = 0;
    virtual void SetSubtitle(const Subtitle* subtitle) = 0;
    virtual void ClearSubtitle() = 0;
    // SetSubtitle, then show.
    virtual void ShowSubtitle(const Subtitle* subtitle);
    virtual void ShowContinueButton() {}
    virtual void HideContinueButton() {}
    // Portrait setters; the plain controls keep no portrait.
    virtual void SetPortraitName(const std::string& /*name*/) {}
    virtual void SetPortraitPicture(const std::string& /*picturePath*/) {}
};

enum class ResponseButtonAlignment { ToFirst = 0, ToLast = 1 };

class AbstractUIResponseMenuControls : public AbstractUIControls {
public:
    ResponseButtonAlignment buttonAlignment = ResponseButtonAlignment::ToFirst;
    bool showUnusedButtons = false;

    [[nodiscard]] virtual AbstractUISubtitleControls* subtitleReminderControls() { return nullptr; }
    virtual void ClearResponseButtons() = 0;
    // `target` is the view that receives the click.
    virtual void SetResponseButtons(const std::vector<Response>& responses, engine::Transform* target) = 0;
    virtual void StartTimer(float /*timeout*/) {}
    // Hides the menu for no responses; else shows the reminder of the last
    // subtitle, fills the buttons and shows the menu.
    virtual void ShowResponses(const Subtitle* lastSubtitle, const std::vector<Response>& responses,
                               engine::Transform* target);
};

class ConversationUI : public engine::Behaviour {
public:
    ~ConversationUI() override;

    // The control groups; null where the view has none.
    [[nodiscard]] virtual AbstractUIRoot* uiRootControls() { return nullptr; }
    [[nodiscard]] virtual AbstractDialogueUIControls* dialogueControls() { return nullptr; }
    [[nodiscard]] virtual AbstractUIQTEControls* qteControls() { return nullptr; }
    [[nodiscard]] virtual AbstractUIAlertControls* alertControls() { return nullptr; }

    virtual void Open();
    virtual void Close();
    [[nodiscard]] bool isOpen() const { return isOpen_; }
    virtual void ShowAlert(const std::string& message, float duration);
    virtual void HideAlert();
    // Shows the subtitle (SetSubtitle with true).
    virtual void ShowSubtitle(const Subtitle* subtitle);
    virtual void HideSubtitle(const Subtitle* subtitle);
    // Shows (true) or hides (false) the subtitle on the controls of its speaker.
    virtual void SetSubtitle(const Subtitle* subtitle, bool value);
    virtual void ShowResponses(const Subtitle* subtitle, const std::vector<Response>& responses, float timeout);
    virtual void HideResponses();
    // The player continues; raises `continued`.
    virtual void OnContinue();
    // The player chose a response; raises `responseSelected`.
    virtual void OnClick(const Response& response);
    // The text that names a response in an "OnClick" message: "<conversation id>:<entry id>".
    [[nodiscard]] static std::string ResponseMessageText(const Response& response);
    // The responses the base ShowResponses was last given (empty once hidden).
    [[nodiscard]] const std::vector<Response>& shownResponses() const { return shownResponses_; }

    // The NPC or PC subtitle controls of the speaker's character type.
    [[nodiscard]] AbstractUISubtitleControls* GetSubtitleControls(const Subtitle* subtitle);

    engine::Event<void()> continued;
    engine::Event<void(const Response&)> responseSelected;

protected:
    ConversationUI();
    // Runs when the view's scene object is created; overrides call the base first.
    virtual void OnCreate() {}

private:
    void Awake() override;
    void Update() override;
    bool isOpen_ = false;
    std::vector<Response> shownResponses_;
};

}  // namespace dialogue
