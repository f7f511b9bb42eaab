#pragma once
// Fits the match-3 HUD canvases to the screen. Every live helper is in
// `helpers`; only the first one watches the screen each frame: on a mobile
// device a changed orientation raises onOrientationChange and a changed safe
// area is applied to every helper's "SafeArea" panel (its anchors, as
// fractions of the canvas's pixel size); elsewhere a changed resolution
// raises onResolutionChange.
#include <memory>
#include <vector>

#include "runtime/engine/Application.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Rect.h"
#include "runtime/engine/Vector2.h"

namespace ui {
class Canvas;
}

namespace Corvela {

class CanvasHelper final : public engine::Behaviour {
public:
    ~CanvasHelper() override;
    static std::vector<CanvasHelper*> helpers;
    static engine::Event<void()> onOrientationChange, onResolutionChange;
    static bool isLandscape;

    // The device's safe area in screen pixels; the whole screen unless set.
    [[nodiscard]] static engine::Rect safeArea();
    static void SetSafeArea(const engine::Rect& area);
    static void ClearSafeArea();
    // Forgets the recorded screen, the safe area and the handlers (tests).
    static void ResetForTests();

    // The first helper's canvas size, its safe-area panel's size (the canvas size without one), its scale factor.
    [[nodiscard]] static engine::Vector2 GetCanvasSize();
    [[nodiscard]] static engine::Vector2 GetSafeAreaSize();
    [[nodiscard]] static float GetScaleFactor();

    // The safe-area panel's anchors (fractions of the canvas), set when the safe area changes.
    engine::Vector2 safeAnchorMin{0, 0}, safeAnchorMax{1, 1};
    [[nodiscard]] const std::shared_ptr<engine::GameObject>& safeAreaPanel() const { return safeArea_; }

private:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    static void OrientationChanged();
    static void ResolutionChanged();
    static void SafeAreaChanged(const engine::Rect& area);
    void ApplySafeArea(const engine::Rect& area);

    std::shared_ptr<ui::Canvas> canvas_;
    std::shared_ptr<engine::GameObject> safeArea_;
    bool listed_ = false;
};

}  // namespace Corvela
