#pragma once
// How map locations and areas are written in data files. Include this where a
// registered field holds a Vector2Int or a MapArea, so every reader agrees.
#include <cstdint>
#include <string>

#include "garden/map/MapTypes.h"
#include "runtime/engine/JsonFields.h"

namespace engine {

// Locations are written [x, y] or {"x": .., "y": ..}.
template <>
struct JsonField<Pellorin::Garden::Vector2Int> {
    static bool Read(const nlohmann::json& value, Pellorin::Garden::Vector2Int& out, ReadContext& context) {
        if (value.is_array()) {
            if (value.size() != 2) return json_detail::Expect(context, "a location [x, y]", value);
            return ReadPart(value[0], "[0]", out.x, context) & ReadPart(value[1], "[1]", out.y, context);
        }
        if (value.is_object() && value.contains("x") && value.contains("y")) {
            return ReadPart(value["x"], ".x", out.x, context) & ReadPart(value["y"], ".y", out.y, context);
        }
        return json_detail::Expect(context, "a location [x, y]", value);
    }
    static bool ReadPart(const nlohmann::json& value, const char* segment, int& out, ReadContext& context) {
        ReadContext::Scope scope(context, segment);
        return ReadValue(value, out, context);
    }
};

// Areas are written by number (as the saved state keeps them) or by name.
template <>
struct JsonField<Pellorin::Garden::MapArea> {
    static bool Read(const nlohmann::json& value, Pellorin::Garden::MapArea& out, ReadContext& context) {
        if (value.is_string()) {
            auto area = Pellorin::Garden::ParseMapArea(value.get<std::string>());
            if (!area) return json_detail::Expect(context, "a map area", value);
            out = *area;
            return true;
        }
        std::uint8_t number = 0;
        if (!JsonField<std::uint8_t>::ReadInteger(value, number, context)) return false;
        out = static_cast<Pellorin::Garden::MapArea>(number);
        return true;
    }
};

}  // namespace engine
