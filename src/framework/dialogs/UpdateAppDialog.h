#pragma once
// The update notice: a title, a text and two buttons. Opened with an
// UpdateAppArgs: type 1 (new version) makes the first button start the
// platform's in-app update, type 2 makes it quit, any other type (255, the
// network warning) gives it no action; the second button opens the share
// page when there is one.
#include <memory>

#include "framework/DialogArgs.h"
#include "framework/UIMediator.h"
#include "framework/UIView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace Pellorin {

class UpdateAppView : public UIView {
public:
    static constexpr const char* NAME = "UpdateAppView";
    UpdateAppView();

    // The open argument, or null when it is of another kind.
    [[nodiscard]] const UpdateAppArgs* args() const;
    void Refresh();

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> contentLabel;
    std::shared_ptr<ui::Button> appButton;
    std::shared_ptr<ui::Button> urlButton;
};

class UpdateAppMediator : public UIMediator {
public:
    static constexpr const char* NAME = "UpdateAppMediator";
    UpdateAppMediator();

    void OnRegister() override;
    void OnOpen() override;
    void OnClickAppButton();
    void OnClickUrlButton();
};

}  // namespace Pellorin
