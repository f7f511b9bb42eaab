#pragma once
// The real-name form: the player's legal name and resident identity number,
// checked on the device; an adult's verification is reported as done to the
// platform. What was typed stays in the two inputs only: it is not copied,
// stored, logged or sent anywhere by the dialog.
#include <memory>

#include "framework/DialogArgs.h"
#include "framework/UIMediator.h"
#include "framework/UIView.h"

namespace ui {
class Button;
class Input;
}  // namespace ui

namespace Pellorin {

class AntiIndulgedView : public UIView {
public:
    static constexpr const char* NAME = "AntiIndulgedView";
    AntiIndulgedView();

    std::shared_ptr<ui::Button> submitButton;
    std::shared_ptr<ui::Button> cancelButton;
    std::shared_ptr<ui::Input> nameInput;
    std::shared_ptr<ui::Input> idInput;
};

class AntiIndulgedMediator : public UIMediator {
public:
    static constexpr const char* NAME = "AntiIndulgedMediator";
    // The platform's verification step "done".
    static constexpr int STATE_ANTIADDICTION_SUCCESSFUL = 2;
    AntiIndulgedMediator();

    void OnRegister() override;
    void OnClickSubmitButton();
    void OnClickCancelButton();
    void OnClickResult(TooltipArgs::Result result, int type);
};

}  // namespace Pellorin
