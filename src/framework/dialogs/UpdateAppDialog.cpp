/*
 * Fills the update notice from its open argument and turns clicks on its two buttons into service
 * calls. The mediator creates the view: registering hooks up the clicks, each open calls Refresh,
 * and each click reads the argument again through args() instead of keeping a copy. Both addresses
 * must pass IsWebAddress before they reach DialogServices.
 */
#include "framework/dialogs/UpdateAppDialog.h"

#include <fmt/format.h>

#include "framework/UITool.h"
#include "framework/dialogs/DialogArgsOf.h"
#include "framework/dialogs/DialogServices.h"
#include "runtime/engine/Debug.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Label.h"

namespace Pellorin {

// Without a game object the four control pointers stay null, which is why later uses of them are
// checked first.
UpdateAppView::UpdateAppView() : UIView(NAME, "UI", 3) {
    if (!gameObject()) return;
    titleLabel = FindControl<ui::Label>("parent/titleLabel", "label");
    contentLabel = FindControl<ui::Label>("parent/contentLabel", "label");
    appButton = FindControl<ui::Button>("parent/appButton", "button");
    urlButton = FindControl<ui::Button>("parent/urlButton", "button");
}

const UpdateAppArgs* UpdateAppView::args() const { return DialogArgsAs<UpdateAppArgs>(oArgs()); }

void UpdateAppView::Refresh() {
    const UpdateAppArgs* a = args();
    if (!gameObject()) return;
    // Declared outside the if so that it outlives the pointer set to it on the next line.
    const UpdateAppArgs none;
    if (!a) a = &none;  // another kind of argument shows empty texts
    if (titleLabel) titleLabel->SetText(a->title);
    if (contentLabel) {
        contentLabel->SetText(a->text);
        // The row count is read after SetText because it depends on the new text: one row is
        // centred, two or more are aligned left.
        contentLabel->SetAlignment(contentLabel->rowCount() < 2 ? ui::Label::Alignment::Center
                                                                : ui::Label::Alignment::Left);
    }
}

UpdateAppMediator::UpdateAppMediator() : UIMediator(NAME, std::make_shared<UpdateAppView>()) {}

void UpdateAppMediator::OnRegister() {
    auto view = View<UpdateAppView>();
    if (!view) return;
    if (view->appButton) view->appButton->onClick.Add(Bind(&UpdateAppMediator::OnClickAppButton));
    if (view->urlButton) view->urlButton->onClick.Add(Bind(&UpdateAppMediator::OnClickUrlButton));
}

void UpdateAppMediator::OnOpen() {
    if (auto view = View<UpdateAppView>()) view->Refresh();
}

void UpdateAppMediator::OnClickAppButton() {
    auto view = View<UpdateAppView>();
    const UpdateAppArgs* args = view ? view->args() : nullptr;
    if (!args) return;
    if (InformationLogsEnabled())
        engine::Debug::Log(fmt::format("[PellorinSDK]UpdateAppMediator DownloadURL:{0}", args->downloadURL));
    // Quitting needs no address, so it comes before the address checks.
    if (args->type == 2) {
        DialogServices::Get().quit();
        return;
    }
    if (args->type != 1 || args->downloadURL.empty()) return;
    if (!IsWebAddress(args->downloadURL)) {
        engine::Debug::LogError("[ERROR] UpdateAppMediator: the download address \"" + args->downloadURL +
                                "\" is not an http or https address, it is ignored.");
        return;
    }
    const std::string url = args->downloadURL;  // the dialog may be reopened with other texts by the platform
    // The notice closes only when updateApp returns true; otherwise it stays open for another try.
    if (DialogServices::Get().updateApp(url, std::string(), 1)) UITool::Close(NAME);
}

void UpdateAppMediator::OnClickUrlButton() {
    auto view = View<UpdateAppView>();
    const UpdateAppArgs* args = view ? view->args() : nullptr;
    if (!args || args->shareURL.empty()) return;
    if (!IsWebAddress(args->shareURL)) {
        engine::Debug::LogError("[ERROR] UpdateAppMediator: the share address \"" + args->shareURL +
                                "\" is not an http or https address, it is ignored.");
        return;
    }
    // The notice stays open after the page is requested.
    DialogServices::Get().openURL(args->shareURL);
}

}  // namespace Pellorin
