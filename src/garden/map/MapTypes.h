#pragma once
// The garden map's small shared types: a node's grid location, the map areas
// a node belongs to and the four steps between neighbouring nodes. Area and
// direction numbers travel to Lua, the saved state and interaction sites, so
// the values are fixed.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Pellorin::Garden {

// A grid location: x is the index within the row, y the row index.
struct Vector2Int {
    int x = 0;
    int y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
    constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
    friend constexpr bool operator==(Vector2Int, Vector2Int) = default;
};

// Values above 100 mark special areas; in a walkable-area set (a MultiState,
// bit v & 31) they share bits 5..8 with Street, Area6, Area7 and Area8.
enum class MapArea : std::uint8_t {
    None = 0,
    Station = 1,
    Living = 2,
    Uptown = 3,
    Square = 4,
    Street = 5,
    Area6 = 6,
    Area7 = 7,
    Area8 = 8,
    Area9 = 9,
    Area10 = 10,
    Area11 = 11,
    Area12 = 12,
    Area13 = 13,
    Area14 = 14,
    Area15 = 15,
    Area16 = 16,
    Entry = 101,
    Exit = 102,
    Bus = 103,
    Cutscene = 104,
};

// The name of a listed area ("Street", "Cutscene"); empty for other numbers.
[[nodiscard]] std::string_view MapAreaName(MapArea area);
// The area of a name as MapAreaName gives it; none for other texts.
[[nodiscard]] std::optional<MapArea> ParseMapArea(std::string_view name);

enum class MoveDirection : std::uint8_t {
    None = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    Left = 4,
    Length = 5,  // the count marker, never a direction
};

}  // namespace Pellorin::Garden
