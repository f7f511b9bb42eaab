#pragma once
// What the software renderer draws: anything with a sorting layer, an order,
// a depth, a rectangle in screen pixels (origin bottom left) and either a
// picture stretched over it or a flat colour. Sprites, UI widgets and board
// pieces implement it and register with the renderer.
#include <memory>

#include "runtime/assets/Texture2D.h"
#include "runtime/engine/Rect.h"

namespace render {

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
    // Multiplies the picture's pixels; the whole fill when there is no picture.
    [[nodiscard]] virtual engine::Color32 color() const { return {255, 255, 255, 255}; }
};

}  // namespace render
