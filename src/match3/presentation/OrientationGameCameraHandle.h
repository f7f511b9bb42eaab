#pragma once
// Fits the game camera to the field being played and the HUD of the
// current orientation: 0.3 s after a level load, a sub-level change, the
// tutorial wait or an orientation change during play, the camera's size and
// position are computed (GetCameraParameters) and the size is blended there
// in about 0.1 s (SmoothZooming).
#include <memory>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Rect.h"
#include "runtime/engine/Routine.h"
#include "runtime/engine/Vector2.h"

namespace ui {
class Camera;
}

namespace Corvela {

class OrientationActivator;

// What the camera fit reads. The field is in world units; the HUD's areas
// (free area, screen centre, panel width, centre offset) are world
// rectangles of the camera that shows the HUD, so a fit does not depend on
// the game camera's size it is about to change.
struct CameraFitInput {
    int orientation = 1;             // 1 portrait, 3 landscape-left
    engine::Rect fieldRect;          // FieldBoard::GetFieldRect
    engine::Vector2 fieldPosition;   // FieldBoard::GetPosition
    engine::Rect freeArea;           // portrait: the screen between the first and the last panel (whole screen without panels)
    engine::Vector2 screenCentre;    // the screen centre as a world point
    float screenWidth = 0, screenHeight = 0;  // pixels
    float firstPanelWidth = 0;       // landscape: the first panel's world width
    engine::Vector2 centerOffset;    // landscape: GetCenterOffset
    engine::Vector2 offsetFieldPosition;
};

struct CameraParameters {
    float size = 7;
    engine::Vector2 position;
};

// The margin a portrait free area of this height-to-width ratio leaves around the field.
[[nodiscard]] float PortraitMargin(float heightToWidth);
[[nodiscard]] CameraParameters GetCameraParameters(const CameraFitInput& input);

class OrientationGameCameraHandle final : public engine::Behaviour {
public:
    ~OrientationGameCameraHandle() override;
    static int currentOrientation;
    // Seconds between the cause and the fit.
    static constexpr float kFitDelay = 0.3f;

    // Scene.
    std::weak_ptr<ui::Camera> mainCamera;  // this object's camera when unset
    std::weak_ptr<engine::GameObject> topPanel, bottomPanel;
    std::weak_ptr<OrientationActivator> orientationActivator;
    engine::Vector2 offsetFieldPosition;

    bool levelLoaded = false;
    float latestSize = 0;  // the last target of SmoothZooming
    int previousOrientation = 0;

    // Blends the camera's size to `size` (nothing when it is the last target).
    void SmoothZooming(float size);
    // Computes the fit for the current field, panels and screen.
    [[nodiscard]] CameraParameters ComputeCameraParameters() const;
    [[nodiscard]] std::shared_ptr<ui::Camera> camera() const;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnOrientationChanged(int orientation);
    void OnFieldReady();
    void StartFit();
    engine::Routine Fit();
    engine::Routine Zoom(float from, float to);

    bool listening_ = false;
    bool fitRunning_ = false;
    bool changePending_ = false;
    engine::RoutineHandle zoom_;
};

}  // namespace Corvela
