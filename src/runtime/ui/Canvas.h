#pragma once
// The engine's second UI system, kept for views built with it: a Canvas is
// a drawing root with a sorting layer and order, a rectangle size and an
// optional world camera (the camera that turns its clicks into world
// points). Its clicks need an EventSystem with a StandaloneInputModule in
// the scene.
#include <memory>
#include <string>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Vector2.h"

namespace ui {

class Camera;

class Canvas : public engine::Behaviour {
public:
    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    [[nodiscard]] const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
    [[nodiscard]] int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    [[nodiscard]] int sortingLayerValue() const;

    [[nodiscard]] std::shared_ptr<Camera> worldCamera() const { return worldCamera_.lock(); }
    void SetWorldCamera(const std::shared_ptr<Camera>& camera) { worldCamera_ = camera; }

    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The canvas rectangle's size.
    engine::Vector2 sizeDelta{100, 100};
    std::weak_ptr<Camera> worldCamera_;
};

// The scene's event system for canvases.
class EventSystem : public engine::Behaviour {
public:
    // The first active one in the loaded scenes, or null.
    [[nodiscard]] static std::shared_ptr<EventSystem> current();
};

// Turns pointer input into canvas events; sits beside the EventSystem.
class StandaloneInputModule : public engine::Behaviour {};

}  // namespace ui
