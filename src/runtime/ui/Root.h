#pragma once
// The UI root: scales everything below it so that the UI is laid out in
// virtual pixels of a chosen height (manualHeight, or the screen's), whatever
// the screen's real size. Its camera child shows it and turns taps into
// world points.
#include <memory>
#include <vector>

#include "runtime/engine/Behaviour.h"

namespace ui {

class Root : public engine::Behaviour {
public:
    enum class Scaling { Flexible = 0, Constrained = 1, ConstrainedOnMobiles = 2 };

    // The virtual height the screen shows.
    [[nodiscard]] int activeHeight() const;
    // Virtual pixels per real screen pixel.
    [[nodiscard]] float pixelSizeAdjustment() const;
    // Applies the scale now (also done every frame).
    void UpdateScale();
    [[nodiscard]] static std::vector<std::shared_ptr<Root>> list();

    // Fields read from files.
    Scaling scalingStyle_ = Scaling::Constrained;
    int manualWidth_ = 720;
    int manualHeight_ = 1280;
    int minimumHeight_ = 320;
    int maximumHeight_ = 1536;
    bool fitWidth_ = false;
    bool fitHeight_ = true;

private:
    void Awake() override { UpdateScale(); }
    void Update() override { UpdateScale(); }
};

}  // namespace ui
