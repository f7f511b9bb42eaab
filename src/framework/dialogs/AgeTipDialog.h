#pragma once
// The age-appropriateness notice (its text and pictures belong to the
// template) with a close button; the loading screen's badge opens it.
#include <memory>

#include "framework/UIMediator.h"
#include "framework/UIView.h"

namespace ui {
class Button;
}

namespace Pellorin {

class AgeTipView : public UIView {
public:
    static constexpr const char* NAME = "AgeTipView";
    AgeTipView();

    std::shared_ptr<ui::Button> closeButton;
};

class AgeTipMediator : public UIMediator {
public:
    static constexpr const char* NAME = "AgeTipMediator";
    AgeTipMediator();

    void OnRegister() override;
    void OnClickCloseButton();
};

}  // namespace Pellorin
