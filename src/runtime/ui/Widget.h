#pragma once
// Base of the drawn UI elements (labels, sprites, textures): a rectangle of
// width by height pixels placed by its pivot at the object's position, a
// depth within its panel, a colour with alpha. Its panel is the nearest
// Panel on its object or above it.
#include <array>
#include <memory>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Color.h"
#include "runtime/engine/Vector2.h"
#include "runtime/engine/Vector3.h"

namespace ui {

class Panel;

enum class Pivot { TopLeft = 0, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Widget : public engine::Behaviour {
public:
    ~Widget() override;

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    // Sizes below 2 pixels are raised to 2, as a widget must stay hittable.
    virtual void SetWidth(int width);
    virtual void SetHeight(int height);
    void SetDimensions(int width, int height) {
        SetWidth(width);
        SetHeight(height);
    }
    [[nodiscard]] int depth() const { return depth_; }
    void SetDepth(int depth) { depth_ = depth; }
    [[nodiscard]] const engine::Color& color() const { return color_; }
    void SetColor(const engine::Color& color) { color_ = color; }
    [[nodiscard]] float alpha() const { return color_.a; }
    void SetAlpha(float alpha);
    // Alpha times the alphas of the panels above.
    [[nodiscard]] float finalAlpha() const;
    [[nodiscard]] Pivot pivot() const { return pivot_; }
    void SetPivot(Pivot pivot) { pivot_ = pivot; }
    // The pivot as a fraction of the rectangle, (0, 0) bottom left to (1, 1) top right.
    [[nodiscard]] engine::Vector2 pivotOffset() const;

    [[nodiscard]] std::shared_ptr<Panel> panel() const;
    // Corners bottom-left, top-left, top-right, bottom-right, local to the object.
    [[nodiscard]] std::array<engine::Vector3, 4> localCorners() const;
    // The same in world space (position and scale of the object and its parents).
    [[nodiscard]] std::array<engine::Vector3, 4> worldCorners() const;
    // Whether a world point lies inside the rectangle (x and y only).
    [[nodiscard]] bool ContainsWorldPoint(const engine::Vector3& point) const;
    // Sizes the widget to its content's natural size (pictures); nothing for others.
    virtual void MakePixelPerfect() {}

    // Fields read from files.
    int width_ = 100;
    int height_ = 100;
    int depth_ = 0;
    engine::Color color_ = engine::Color::white();
    Pivot pivot_ = Pivot::Center;
};

}  // namespace ui
