#pragma once
// The UI camera: an orthographic view that shows the objects of the layers
// in its mask, centred on its position (half height = orthographicSize
// world units), and that hit-tests taps for them. The event camera
// (current) is the one that handled the last pointer event, or else the
// first active one.
#include <cstddef>
#include <memory>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Vector3.h"

namespace ui {

class Camera : public engine::Behaviour {
public:
    Camera();
    ~Camera() override;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;
    // Every camera alive (active or not), in no particular order, for passes
    // that look through all cameras each frame without searching the scene.
    // Main thread only.
    [[nodiscard]] static const std::vector<Camera*>& all();

    // Screen pixels (origin bottom left) to world units and back (z is kept).
    [[nodiscard]] engine::Vector3 ScreenToWorldPoint(const engine::Vector3& screen) const;
    [[nodiscard]] engine::Vector3 WorldToScreenPoint(const engine::Vector3& world) const;
    [[nodiscard]] bool SeesLayer(int layer) const { return (cullingMask_ >> layer & 1) != 0; }

    // Active cameras, the highest depth first.
    [[nodiscard]] static std::vector<std::shared_ptr<Camera>> list();
    [[nodiscard]] static std::shared_ptr<Camera> current();
    static void SetCurrent(const std::shared_ptr<Camera>& camera);
    // The camera that shows an object's layer, or null.
    [[nodiscard]] static std::shared_ptr<Camera> FindCameraForLayer(int layer);

    // Fields read from files.
    float orthographicSize_ = 1.0f;
    int depth_ = 0;
    int cullingMask_ = -1;
    bool useMouse_ = true;
    bool useTouch_ = true;

private:
    std::size_t registryIndex_ = 0;
};

}  // namespace ui
