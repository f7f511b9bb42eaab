#pragma once
// A pair of whole numbers, the value of a shared location (a grid node's
// x and y). The runtime knows no grid; callers convert to their own type.
namespace behavior {

struct Vector2Int {
    int x = 0;
    int y = 0;
    friend bool operator==(Vector2Int, Vector2Int) = default;
};

}  // namespace behavior
