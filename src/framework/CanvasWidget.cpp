/*
 * Keeps a canvas the same size as the widget on the same object. Awake pushes the configured
 * resolution into the widget and finds or creates the canvas; from then on size flows the other
 * way, with Update calling Anchor to copy widget changes into resolution and the canvas.
 */
#include "framework/CanvasWidget.h"

#include "runtime/engine/Application.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Widget.h"

namespace Pellorin::UI {

void CanvasWidget::Awake() {
    widget = GetComponent<ui::Widget>();
    if (widget) widget->SetDimensions(resolution.x, resolution.y);
    if (!engine::Alive(canvas)) {
        auto found = GetComponentInChildren<ui::Canvas>(true);
        if (!found) {
            auto child = engine::GameObject::Create("Canvas");
            child->transform()->SetParent(transform(), false);
            child->transform()->SetLocalPosition({0, 0, 0});
            child->transform()->SetLocalScale({1, 1, 1});
            found = child->AddComponent<ui::Canvas>();
        }
        canvas = found;
    }
}

void CanvasWidget::Update() {
    // The canvas is held weakly, so it may be gone by now. A camera is assigned only while the
    // canvas has none, so one set elsewhere is kept.
    auto c = canvas.lock();
    if (useEventCamera && engine::Alive(c) && !c->worldCamera() && engine::Application::isPlaying())
        c->SetWorldCamera(ui::Camera::current());
    Anchor();
}

void CanvasWidget::Anchor() {
    auto c = canvas.lock();
    if (!engine::Alive(c) || !widget) return;
    // resolution doubles as the last size seen, so sizeDelta is written only on a change. From
    // 1280 x 720, a widget width of 1000 writes (1000, 720).
    if (widget->width() != resolution.x) {
        resolution.x = widget->width();
        c->sizeDelta = {static_cast<float>(resolution.x), static_cast<float>(resolution.y)};
    }
    if (widget->height() != resolution.y) {
        resolution.y = widget->height();
        c->sizeDelta = {static_cast<float>(resolution.x), static_cast<float>(resolution.y)};
    }
}

void RegisterCanvasWidgetType() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    engine::ComponentRegistry::Register<CanvasWidget>("Pellorin.UI.CanvasWidget")
        .Field("canvas", &CanvasWidget::canvas)
        .Property<engine::Vector2>("resolution",
                                   [](CanvasWidget& w, engine::Vector2 v) {
                                       // The cast drops fractions: 719.9 becomes 719.
                                       w.resolution = {static_cast<int>(v.x), static_cast<int>(v.y)};
                                   })
        .Field("useEventCamera", &CanvasWidget::useEventCamera);
}

}  // namespace Pellorin::UI
