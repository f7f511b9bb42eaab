#pragma once
// The result card: a success or failure icon, a title, a text, a close
// button and, for failures, a retry button. It closes itself on either
// button and then tells the argument's callback which one it was.
#include <memory>

#include "framework/DialogArgs.h"
#include "framework/UIMediator.h"
#include "framework/UIView.h"

namespace ui {
class Button;
class Label;
class Sprite;
}  // namespace ui

namespace Pellorin {

class TooltipView : public UIView {
public:
    static constexpr const char* NAME = "TooltipView";
    TooltipView();

    [[nodiscard]] const TooltipArgs* args() const;
    void RefreshDisplay();

    std::shared_ptr<ui::Sprite> iconSprite;
    std::shared_ptr<ui::Label> iconLabel;
    std::shared_ptr<ui::Label> contentLabel;
    std::shared_ptr<ui::Button> closeButton;
    std::shared_ptr<ui::Button> againButton;
};

class TooltipMediator : public UIMediator {
public:
    static constexpr const char* NAME = "TooltipMediator";
    TooltipMediator();

    void OnRegister() override;
    void OnOpen() override;
    void OnClickCloseButton();
    void OnClickAgainButton();

private:
    void CloseWith(TooltipArgs::Result result);
};

}  // namespace Pellorin
