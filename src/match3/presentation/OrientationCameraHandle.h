#pragma once
// A camera sized to the screen's shape on every orientation report: its
// orthographic size becomes 7.5 x height / width, and the screen's aspect
// ratio is kept as a reduced fraction (GetAspectRatio).
#include <memory>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Rect.h"

namespace ui {
class Camera;
}

namespace Corvela {

struct AspectRatio {
    float ratio = 0;  // (width / height) x n, rounded to two decimals
    int n = 1;
};

// The smallest whole n from 1 for which (width / height) x n, rounded to two
// decimals, is a whole number (searched up to 100, after which n is 100).
[[nodiscard]] AspectRatio GetAspectRatio(float width, float height);

class OrientationCameraHandle final : public engine::Behaviour {
public:
    ~OrientationCameraHandle() override;
    AspectRatio currentAspectRatio;
    engine::Rect cameraRect;
    void OnOrientationChanged(int orientation);

private:
    void Awake() override;
    void OnDestroy() override;
    bool listening_ = false;
};

}  // namespace Corvela
