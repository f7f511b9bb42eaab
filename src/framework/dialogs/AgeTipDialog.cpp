/*
 * Shows a notice whose single action is to close itself: the view looks up the button, and the
 * mediator ties its click to UITool::Close under the mediator's own name.
 */
#include "framework/dialogs/AgeTipDialog.h"

#include "framework/UITool.h"
#include "runtime/ui/Button.h"

namespace Pellorin {

AgeTipView::AgeTipView() : UIView(NAME, "UI", 3) {
    // Without a game object there is nothing to search, and closeButton stays null.
    if (!gameObject()) return;
    closeButton = FindControl<ui::Button>("parent/closeButton", "button");
}

AgeTipMediator::AgeTipMediator() : UIMediator(NAME, std::make_shared<AgeTipView>()) {}

void AgeTipMediator::OnRegister() {
    auto view = View<AgeTipView>();
    if (view && view->closeButton) view->closeButton->onClick.Add(Bind(&AgeTipMediator::OnClickCloseButton));
}

void AgeTipMediator::OnClickCloseButton() { UITool::Close(NAME); }

}  // namespace Pellorin
