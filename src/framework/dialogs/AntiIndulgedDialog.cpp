/*
 * Collects a name and an identity number, has DialogServices check the number, and shows the
 * outcome in the tooltip dialog. The form stays open beneath the tooltip; only closing a success
 * tooltip closes it and moves the verification on. An empty field opens the message box instead,
 * and cancelling quits the application.
 */
#include "framework/dialogs/AntiIndulgedDialog.h"

#include "framework/UITool.h"
#include "framework/dialogs/DialogServices.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Input.h"
#include "runtime/ui/Markup.h"

namespace Pellorin {

AntiIndulgedView::AntiIndulgedView() : UIView(NAME, "UI", 3) {
    if (!gameObject()) return;
    submitButton = FindControl<ui::Button>("parent/submitButton", "button");
    cancelButton = FindControl<ui::Button>("parent/cancelButton", "button");
    nameInput = FindControl<ui::Input>("parent/nameInput", "text input");
    idInput = FindControl<ui::Input>("parent/idInput", "text input");
}

AntiIndulgedMediator::AntiIndulgedMediator() : UIMediator(NAME, std::make_shared<AntiIndulgedView>()) {}

void AntiIndulgedMediator::OnRegister() {
    auto view = View<AntiIndulgedView>();
    if (!view) return;
    if (view->submitButton) view->submitButton->onClick.Add(Bind(&AntiIndulgedMediator::OnClickSubmitButton));
    if (view->cancelButton) view->cancelButton->onClick.Add(Bind(&AntiIndulgedMediator::OnClickCancelButton));
}

void AntiIndulgedMediator::OnClickSubmitButton() {
    auto view = View<AntiIndulgedView>();
    if (!view || !view->nameInput || !view->idInput) return;
    // Markup is stripped only for this emptiness test, so an input holding nothing but markup
    // counts as empty.
    if (ui::StripMarkup(view->nameInput->value()).empty()) {
        UITool::Open("MsgBoxMediator", std::string("请输入您的真实姓名!"));
        return;
    }
    if (ui::StripMarkup(view->idInput->value()).empty()) {
        UITool::Open("MsgBoxMediator", std::string("请输入身份证号码!"));
        return;
    }
    // The number as typed goes to the check; nothing of it is kept here.
    const bool adult = DialogServices::Get().checkIDCardNumberFormat(view->idInput->value());

    // The tooltip's arguments carry this callback and may outlive the form, so it holds the
    // mediator weakly and does nothing once that is gone.
    std::weak_ptr<UIMediator> weak = weak_from_this();
    TooltipArgs::OnClickResult callback([weak](TooltipArgs::Result result, int type) {
        if (auto self = weak.lock()) static_cast<AntiIndulgedMediator*>(self.get())->OnClickResult(result, type);
    });
    // The third argument is the tooltip type, which comes back in the callback: 1 for success, 2
    // for failure.
    TooltipArgs args = adult ? TooltipArgs("认证成功", "恭喜您，您提交的实名信息认证成功。(请手动关闭页面后，正常进入游戏！)", 1,
                                           callback)
                             : TooltipArgs("认证失败",
                                           "很抱歉，您提交的实名信息暂未通过，您目前无法登录游戏，为了不影响您的游戏体验，请尽快完善信息！",
                                           2, callback);
    UITool::Open("TooltipMediator", args);
}

void AntiIndulgedMediator::OnClickCancelButton() { DialogServices::Get().quit(); }

// Acts only on OnClose with type 1. After a failure (type 2), either tooltip button leaves the
// form open for another try.
void AntiIndulgedMediator::OnClickResult(TooltipArgs::Result result, int type) {
    if (result != TooltipArgs::Result::OnClose || type != 1) return;
    UITool::Close(NAME);
    DialogServices::Get().gotoStep(STATE_ANTIADDICTION_SUCCESSFUL);
}

}  // namespace Pellorin
