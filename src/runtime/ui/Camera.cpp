/*
 * Keeps a registry of living cameras, converts between screen pixels and world units, and picks
 * cameras for events and layers. The constructor and destructor maintain the registry, while list
 * searches the scene and keeps active cameras only. Both current, as its fallback, and
 * FindCameraForLayer take the first match from that sorted list.
 */
#include "runtime/ui/Camera.h"

#include <algorithm>

#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"

namespace ui {

namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera::Camera() {
    registryIndex_ = Registry().size();
    Registry().push_back(this);
}

Camera::~Camera() {
    // Swap-remove: the last entry takes this one's place.
    auto& cameras = Registry();
    // The moved camera must learn its new index, or its own removal would later hit the wrong
    // slot. When this camera is itself the last, both assignments change nothing.
    Camera* last = cameras.back();
    cameras[registryIndex_] = last;
    last->registryIndex_ = registryIndex_;
    cameras.pop_back();
}

const std::vector<Camera*>& Camera::all() { return Registry(); }

namespace {
// Weak, so being current does not keep a camera alive.
std::weak_ptr<Camera>& currentCamera() {
    static std::weak_ptr<Camera> c;
    return c;
}
}  // namespace

engine::Vector3 Camera::ScreenToWorldPoint(const engine::Vector3& screen) const {
    const float w = static_cast<float>(std::max(1, engine::Application::screenWidth()));
    const float h = static_cast<float>(std::max(1, engine::Application::screenHeight()));
    // Height alone sets the scale for both axes: with orthographicSize_ 1 and 720 pixels, y 720
    // lies 360 * 2 / 720 = 1 unit above the centre.
    const float unitsPerPixel = 2.0f * orthographicSize_ / h;
    const engine::Vector3 centre = transform()->position();
    return {centre.x + (screen.x - w * 0.5f) * unitsPerPixel, centre.y + (screen.y - h * 0.5f) * unitsPerPixel,
            screen.z};
}

engine::Vector3 Camera::WorldToScreenPoint(const engine::Vector3& world) const {
    const float w = static_cast<float>(std::max(1, engine::Application::screenWidth()));
    const float h = static_cast<float>(std::max(1, engine::Application::screenHeight()));
    // The lower bound avoids a division by zero when orthographicSize_ is 0.
    const float pixelsPerUnit = h / (2.0f * std::max(1e-6f, orthographicSize_));
    const engine::Vector3 centre = transform()->position();
    return {(world.x - centre.x) * pixelsPerUnit + w * 0.5f, (world.y - centre.y) * pixelsPerUnit + h * 0.5f,
            world.z};
}

std::vector<std::shared_ptr<Camera>> Camera::list() {
    auto cameras = engine::Object::FindObjectsOfType<Camera>();
    std::erase_if(cameras, [](const std::shared_ptr<Camera>& c) { return !c->isActiveAndEnabled(); });
    // Stable, so cameras of equal depth stay in the order the search found them.
    std::stable_sort(cameras.begin(), cameras.end(), [](const auto& a, const auto& b) { return a->depth_ > b->depth_; });
    return cameras;
}

std::shared_ptr<Camera> Camera::current() {
    if (auto c = currentCamera().lock(); engine::Alive(c) && c->isActiveAndEnabled()) return c;
    auto cameras = list();
    return cameras.empty() ? nullptr : cameras.front();
}

void Camera::SetCurrent(const std::shared_ptr<Camera>& camera) { currentCamera() = camera; }

std::shared_ptr<Camera> Camera::FindCameraForLayer(int layer) {
    for (auto& c : list())
        if (c->SeesLayer(layer)) return c;
    return nullptr;
}

}  // namespace ui
