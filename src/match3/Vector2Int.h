#pragma once
// A grid position or size of two whole numbers (column and row for squares).
#include <cmath>

#include "runtime/engine/Vector2.h"

namespace Corvela {

struct Vector2Int {
    int x = 0;
    int y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}

    static constexpr Vector2Int zero() { return {0, 0}; }
    static constexpr Vector2Int one() { return {1, 1}; }
    // The whole numbers nearest to a vector's components (ties to even).
    static Vector2Int RoundToInt(engine::Vector2 v) {
        return {static_cast<int>(std::nearbyint(v.x)), static_cast<int>(std::nearbyint(v.y))};
    }
    [[nodiscard]] engine::Vector2 ToVector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
    Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
    friend bool operator==(Vector2Int, Vector2Int) = default;
};

}  // namespace Corvela
