#pragma once
// A button: a tap on its collider calls every handler of onClick, in the
// order they were added (handlers may add or remove handlers meanwhile).
// While its handlers run, Button::current is the button.
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Delegate.h"
#include "runtime/ui/BoxCollider.h"

namespace ui {

using EventDelegateList = engine::Event<void()>;

class Button : public engine::Behaviour, public PointerHandler {
public:
    EventDelegateList onClick;

    [[nodiscard]] bool isEnabled() const { return isEnabled_; }
    void SetIsEnabled(bool enabled) { isEnabled_ = enabled; }
    [[nodiscard]] bool pressed() const { return pressed_; }
    // What a tap does: runs onClick when the button is enabled and active.
    void Click();
    [[nodiscard]] static Button* current();

    void OnPress(bool pressed) override { pressed_ = pressed; }
    void OnClick() override { Click(); }

    bool isEnabled_ = true;

private:
    bool pressed_ = false;
};

}  // namespace ui
