#pragma once
// Reports the screen's orientation to the match-3 scene's layout components
// (OrientationActivator, OrientationHandle, OrientationCameraHandle): 1 for
// portrait, 3 for landscape-left. The first frame and every change of the
// aspect ratio report landscape-left; a portrait screen is reported as
// portrait on the following frame. The level's map and enter-game events
// clear the last report, so the orientation is reported again.
#include <memory>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Delegate.h"

namespace ui {
class Camera;
}

namespace Corvela {

namespace Orientation {
inline constexpr int None = 0;
inline constexpr int Portrait = 1;
inline constexpr int LandscapeLeft = 3;
}  // namespace Orientation

// Rounded to two decimals, an exact half to the even digit.
[[nodiscard]] float RoundTwoDecimals(float value);

class OrientationListener final : public engine::Behaviour {
public:
    ~OrientationListener() override;
    static int previousOrientation;
    static engine::Event<void(int orientation)> OnOrientationChanged;

    std::weak_ptr<ui::Camera> mCamera;  // scene
    float previousAspect = 0;           // screen height / width at the last report

    // Records the screen's aspect and the orientation, then raises OnOrientationChanged.
    void SetOrientation(int orientation);

private:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    static void ForgetOrientation() { previousOrientation = Orientation::None; }
    bool listening_ = false;
};

}  // namespace Corvela
