/*
 * Shows a result described by TooltipArgs and reports which button ended it. The arguments stay in
 * the view's open argument and are read from there twice: by RefreshDisplay on open, and by
 * CloseWith on a click. Both buttons go through CloseWith, which closes the card before calling
 * back.
 */
#include "framework/dialogs/TooltipDialog.h"

#include "framework/UITool.h"
#include "framework/dialogs/DialogArgsOf.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Sprite.h"

namespace Pellorin {

TooltipView::TooltipView() : UIView(NAME, "UI", 3) {
    if (!gameObject()) return;
    iconSprite = FindControl<ui::Sprite>("parent/iconSprite", "sprite");
    iconLabel = FindControl<ui::Label>("parent/iconSprite/iconLabel", "label");
    contentLabel = FindControl<ui::Label>("parent/contentLabel", "label");
    closeButton = FindControl<ui::Button>("parent/closeButton", "button");
    againButton = FindControl<ui::Button>("parent/againButton", "button");
}

// Points into the stored open argument, so don't hold the result across a close or reopen; null
// when the argument is of another kind.
const TooltipArgs* TooltipView::args() const { return DialogArgsAs<TooltipArgs>(oArgs()); }

void TooltipView::RefreshDisplay() {
    if (!gameObject()) return;
    // Stands in for missing arguments, so the card is refreshed with default values instead of
    // keeping an earlier result.
    const TooltipArgs none;
    const TooltipArgs* a = args();
    if (!a) a = &none;
    // Type 1 is success; any other type shows the failure icon and the retry button.
    const bool success = a->mType == 1;
    if (iconSprite) iconSprite->SetSpriteName(success ? "FB_v" : "FB_x");
    if (againButton) againButton->gameObject()->SetActive(!success);
    if (iconLabel) iconLabel->SetText(a->mTitle);
    if (contentLabel) {
        contentLabel->SetText(a->mText);
        // Must follow SetText, because the row count depends on the new text: a single row is
        // centred, two or more are left-aligned.
        contentLabel->SetAlignment(contentLabel->rowCount() < 2 ? ui::Label::Alignment::Center
                                                                : ui::Label::Alignment::Left);
    }
}

TooltipMediator::TooltipMediator() : UIMediator(NAME, std::make_shared<TooltipView>()) {}

void TooltipMediator::OnRegister() {
    auto view = View<TooltipView>();
    if (!view) return;
    if (view->closeButton) view->closeButton->onClick.Add(Bind(&TooltipMediator::OnClickCloseButton));
    if (view->againButton) view->againButton->onClick.Add(Bind(&TooltipMediator::OnClickAgainButton));
}

void TooltipMediator::OnOpen() {
    if (auto view = View<TooltipView>()) view->RefreshDisplay();
}

void TooltipMediator::OnClickCloseButton() { CloseWith(TooltipArgs::Result::OnClose); }
void TooltipMediator::OnClickAgainButton() { CloseWith(TooltipArgs::Result::OnAgain); }

// Order matters: copy, close, then call back. Closing first means a tooltip opened by the callback
// isn't closed again here. Closing a card of type 1 calls back with OnClose and 1.
void TooltipMediator::CloseWith(TooltipArgs::Result result) {
    auto view = View<TooltipView>();
    // Copied first: the callback may open the tooltip again with other arguments.
    TooltipArgs args;
    const bool hasArgs = view && view->args();
    if (hasArgs) args = *view->args();
    UITool::Close(NAME);
    // Without arguments or a callback the card just closes.
    if (hasArgs && args.mCallback) args.mCallback(result, args.mType);
}

}  // namespace Pellorin
