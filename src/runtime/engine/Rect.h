/*
 * Describes a rectangle whose width and height may be negative. The stored values stay as given,
 * while the edge accessors sort them, and the point and overlap tests rely on those sorted edges.
 */
#pragma once
// An axis-aligned rectangle by its corner (x, y) and size: screen areas,
// capture regions, picture cut-outs.
#include "runtime/engine/Vector2.h"

namespace engine {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    // Corners (2, 3) and (7, 5) give size (5, 2); swapped corners are kept as a negative size.
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    // With x = 10 and width = -4 the edges are 6 and 10.
    [[nodiscard]] float xMin() const { return Mathf::Min(x, x + width); }
    [[nodiscard]] float xMax() const { return Mathf::Max(x, x + width); }
    [[nodiscard]] float yMin() const { return Mathf::Min(y, y + height); }
    [[nodiscard]] float yMax() const { return Mathf::Max(y, y + height); }
    [[nodiscard]] Vector2 position() const { return {x, y}; }
    [[nodiscard]] Vector2 size() const { return {width, height}; }
    // Needs no sorting: 10 + -4 / 2 is 8, midway between 6 and 10.
    [[nodiscard]] Vector2 center() const { return {x + width / 2, y + height / 2}; }
    [[nodiscard]] Vector2 min() const { return {xMin(), yMin()}; }
    [[nodiscard]] Vector2 max() const { return {xMax(), yMax()}; }

    // Edges at the minimum are inside, edges at the maximum are not.
    [[nodiscard]] bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    // Strict comparisons mean that rectangles which only share an edge do not overlap.
    [[nodiscard]] bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }

    // Compares the stored fields exactly, so (10, 0, -4, 2) and (6, 0, 4, 2) differ although they
    // cover the same area.
    friend bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

}  // namespace engine
