#pragma once
// A slider (and progress bar): a value from 0 to 1, optionally in steps,
// shown by its foreground widget (a filled sprite's fill amount, or the
// widget's width as a share of the slider's own). Dragging on it sets the value.
#include <memory>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Delegate.h"
#include "runtime/ui/BoxCollider.h"

namespace ui {

class Widget;

class Slider : public engine::Behaviour, public PointerHandler {
public:
    [[nodiscard]] float value() const { return value_; }
    // Clamped to 0..1 and, with steps, put on the nearest step; onChange runs when it changes.
    void SetValue(float value);
    [[nodiscard]] int numberOfSteps() const { return numberOfSteps_; }
    void SetNumberOfSteps(int steps);
    [[nodiscard]] std::shared_ptr<Widget> foregroundWidget() const { return foregroundWidget_.lock(); }

    engine::Event<void()> onChange;

    void OnPress(bool pressed) override;
    void OnDrag(const engine::Vector3& delta) override;

    // Fields read from files.
    float value_ = 1.0f;
    int numberOfSteps_ = 0;  // 0 or 1: continuous
    std::weak_ptr<Widget> foregroundWidget_;
    int fullWidth_ = 0;  // the foreground's width at value 1; 0: taken on waking

private:
    void Awake() override;
    void Show();
    void SetFromPointer();
};

}  // namespace ui
