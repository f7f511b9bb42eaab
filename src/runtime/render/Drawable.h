#pragma once
// What the software renderer draws: anything with a sorting layer, an order,
// a depth, a rectangle in screen pixels (origin bottom left) and either a
// picture (or a part of one) laid over it or a flat colour. Sprites, UI
// widgets and board pieces implement it; they register with the renderer or
// come from a source it gathers every frame (the UI scene walker).
#include <memory>

#include "runtime/assets/Texture2D.h"
#include "runtime/engine/Rect.h"

namespace render {

// How a picture covers the rectangle.
enum class PictureMode {
    Stretch,  // scaled to the rectangle
    Sliced,   // corners kept at their size, edges and centre stretched (nine-slice)
    Tiled,    // repeated at its own size
};

// Nine-slice borders in picture pixels.
struct Borders {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class Drawable {
public:
    virtual ~Drawable() = default;

    // Drawn back to front by layer, then order, then depth (greater depth first, as farther away).
    [[nodiscard]] virtual int sortingLayer() const { return 0; }
    [[nodiscard]] virtual int sortingOrder() const { return 0; }
    [[nodiscard]] virtual float depth() const { return 0.0f; }
    [[nodiscard]] virtual bool visible() const { return true; }
    [[nodiscard]] virtual engine::Rect screenRect() const = 0;
    // The picture over the rectangle; null draws the flat colour.
    [[nodiscard]] virtual const engine::Texture2D* picture() const { return nullptr; }
    // The part of the picture shown, in picture pixels from its bottom left
    // (an atlas sprite); an empty rectangle shows the whole picture.
    [[nodiscard]] virtual engine::Rect pictureRect() const { return {}; }
    [[nodiscard]] virtual PictureMode pictureMode() const { return PictureMode::Stretch; }
    [[nodiscard]] virtual Borders borders() const { return {}; }
    // A stretched or sliced picture shown at another size than its own blends
    // its neighbouring pixels (bilinear) instead of showing blocks and steps;
    // a sliced one blends within each slice. At its own size it is copied.
    [[nodiscard]] virtual bool smooth() const { return false; }
    // Screen pixels per picture pixel for sliced borders and tiles.
    [[nodiscard]] virtual float pictureScale() const { return 1.0f; }
    // Multiplies the picture's pixels; the whole fill when there is no picture.
    [[nodiscard]] virtual engine::Color32 color() const { return {255, 255, 255, 255}; }
};

}  // namespace render
