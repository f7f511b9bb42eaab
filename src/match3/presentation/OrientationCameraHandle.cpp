/*
 * Recomputes a camera's shape values from the current screen size on each orientation report; the
 * reported value itself is not used. The listening_ flag pairs one subscription with one removal,
 * so the destructor may repeat OnDestroy harmlessly.
 */
#include "match3/presentation/OrientationCameraHandle.h"

#include <cmath>

#include "match3/presentation/OrientationListener.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/ui/Camera.h"

namespace Corvela {

AspectRatio GetAspectRatio(float width, float height) {
    // A height of zero or less yields the default, ratio 0 with n 1.
    if (!(height > 0)) return {};
    const float ratio = width / height;
    constexpr int kLargest = 100;
    // For 1280 x 720 the products run 1.78, 3.56, 5.33 and so on until n = 9 gives 16, so the
    // result is 16 with n 9.
    for (int n = 1; n < kLargest; ++n) {
        const float scaled = RoundTwoDecimals(ratio * static_cast<float>(n));
        if (std::fabs(scaled - std::round(scaled)) < 1e-4f) return {scaled, n};
    }
    return {RoundTwoDecimals(ratio * kLargest), kLargest};
}

OrientationCameraHandle::~OrientationCameraHandle() { OnDestroy(); }

void OrientationCameraHandle::Awake() {
    if (listening_) return;
    OrientationListener::OnOrientationChanged.Add(
        engine::Delegate<void(int)>(this, &OrientationCameraHandle::OnOrientationChanged));
    listening_ = true;
}

void OrientationCameraHandle::OnDestroy() {
    if (!listening_) return;
    OrientationListener::OnOrientationChanged.Remove(
        engine::Delegate<void(int)>(this, &OrientationCameraHandle::OnOrientationChanged));
    listening_ = false;
}

void OrientationCameraHandle::OnOrientationChanged(int) {
    const float w = static_cast<float>(engine::Application::screenWidth());
    const float h = static_cast<float>(engine::Application::screenHeight());
    currentAspectRatio = GetAspectRatio(w, h);
    cameraRect = engine::Rect(0, 0, 1, 1);
    // Keeps the visible width at 15 units: 720 x 1280 gives a half-height of 13.33.
    if (auto camera = GetComponent<ui::Camera>(); camera && w > 0) camera->orthographicSize_ = 7.5f * h / w;
}

}  // namespace Corvela
