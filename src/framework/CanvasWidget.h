#pragma once
// Keeps an engine canvas the size of a UI-toolkit widget: placed on the
// widget's object, it sizes the widget to `resolution` when created, finds
// or makes the canvas below it, and from then on gives the canvas the
// widget's size whenever the widget's size changes.
#include <memory>

#include "runtime/engine/Behaviour.h"

namespace ui {
class Widget;
class Canvas;
}  // namespace ui

namespace Pellorin::UI {

struct Vector2Int {
    int x = 0;
    int y = 0;
};

class CanvasWidget : public engine::Behaviour {
public:
    // Gives the canvas the widget's size when it changed.
    void Anchor();

    std::shared_ptr<ui::Widget> widget;
    std::weak_ptr<ui::Canvas> canvas;  // may be set in the template
    Vector2Int resolution{720, 1280};
    bool useEventCamera = false;

private:
    void Awake() override;
    void Update() override;
};

// Registers "Pellorin.UI.CanvasWidget" (fields canvas, resolution [x, y],
// useEventCamera) so templates can carry it. Safe to call more than once.
void RegisterCanvasWidgetType();

}  // namespace Pellorin::UI
