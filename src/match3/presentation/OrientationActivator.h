#pragma once
// Shows the HUD objects of the reported orientation and hides the others
// (OrientationListener's reports): on portrait the vertical set, on
// landscape the horizontal set, or its HD form when the screen is at least
// 1.6 times as wide as high. A shown object with OrientationPanels becomes
// the active orientation canvas and gives the camera fit its panels.
#include <memory>
#include <vector>

#include "runtime/engine/Behaviour.h"

namespace ui {
class Widget;
}

namespace Corvela {

class OrientationActivator : public engine::Behaviour {
public:
    ~OrientationActivator() override;
    // The last shown object that carries OrientationPanels.
    static std::weak_ptr<engine::GameObject> ActiveOrientationCanvas;
    // Where the end-of-level bonus trails start: the active canvas's movesTransform.
    [[nodiscard]] static std::shared_ptr<engine::GameObject> ActiveMovesTransform();

    // Scene objects of each set.
    std::vector<std::weak_ptr<engine::GameObject>> horrizontalObjects, horrizontalObjectsHD, verticalObjects;

    [[nodiscard]] const std::vector<std::weak_ptr<ui::Widget>>& GetCurrentPanels() const { return currentPanels_; }
    // Reacts to one report (1 portrait, 3 landscape-left; others change nothing).
    virtual void OnOrientationChanged(int orientation);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Show(const std::vector<std::weak_ptr<engine::GameObject>>& objects, bool show);
    std::vector<std::weak_ptr<ui::Widget>> currentPanels_;
    bool listening_ = false;
};

// The canvas scaler of a HUD canvas: how the canvas is scaled from its
// reference resolution to the screen.
class CanvasScaler final : public engine::Behaviour {
public:
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    float referenceWidth = 720, referenceHeight = 1280;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 follows the width, 1 the height
    // The canvas scale factor on a screen of this size.
    [[nodiscard]] float ScaleFactor(float screenWidth, float screenHeight) const;
};

// An activator of a canvas: matches the width on landscape, the height on portrait.
class CanvasActivator final : public OrientationActivator {
public:
    void OnOrientationChanged(int orientation) override;
};

}  // namespace Corvela
