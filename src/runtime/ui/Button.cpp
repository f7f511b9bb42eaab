#include "runtime/ui/Button.h"

namespace ui {

namespace {
Button* currentButton = nullptr;
}

Button* Button::current() { return currentButton; }

void Button::Click() {
    if (!isEnabled_ || !isActiveAndEnabled()) return;
    Button* previous = currentButton;
    currentButton = this;
    // A handler may destroy the button's object; keep the button alive while its list runs.
    auto keep = shared_from_this();
    try {
        onClick.Invoke();
    } catch (...) {
        currentButton = previous;
        throw;
    }
    currentButton = previous;
}

}  // namespace ui
