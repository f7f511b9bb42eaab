#pragma once
// The garden's saved state: one JSON document (Cache) kept in the encrypted
// storage under "Garden.MapCache". Keys are the field names, written in the
// order declared here; enumerations are written as integers. Reading is
// lenient the way stored documents need: a missing key leaves the field at
// its initial value, keys that name no field are dropped, and a value of the
// wrong kind is logged and left at its initial value. The lists hold at most
// one character per name, one building per id and one skeletal object per
// (name, tag): a document that repeats one keeps the first and logs the rest.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "garden/actors/BuildingTypes.h"
#include "garden/map/MapTypes.h"

namespace Pellorin::Garden {

struct CharacterCache {
    std::string name;
    bool unlock = false;
    Vector2Int location;
    int exp = 0;
};

struct BuildingCache {
    int id = 0;
    BuildingState state = BuildingState::None;
};

struct SpineCache {
    std::string name;
    std::string tag;
    std::string idle;
    Vector2Int location;
    bool state = false;  // never set by the game; kept for the document's shape
};

// Records are shared so the registry and the live objects (a character
// linked to its record) keep the same record between load and save.
struct Cache {
    std::string questGroup;
    int majorWalkableAreas = 0;
    int minorWalkableAreas = 0;
    std::vector<std::shared_ptr<CharacterCache>> characters;
    std::vector<std::shared_ptr<BuildingCache>> buildings;
    std::vector<std::shared_ptr<SpineCache>> spines;
};

// The storage key of the document.
inline constexpr std::string_view kMapCacheKey = "Garden.MapCache";

[[nodiscard]] nlohmann::ordered_json ToJson(const CharacterCache& record);
[[nodiscard]] nlohmann::ordered_json ToJson(const BuildingCache& record);
[[nodiscard]] nlohmann::ordered_json ToJson(const SpineCache& record);
[[nodiscard]] nlohmann::ordered_json ToJson(const Cache& cache);
// The document's text (compact).
[[nodiscard]] std::string CacheToText(const Cache& cache);

// Reads a document; what cannot be read is logged (see above). A value that
// is not an object reads as a fresh Cache.
[[nodiscard]] Cache CacheFromJson(const nlohmann::json& document);
// Text that is not JSON is logged and reads as a fresh Cache.
[[nodiscard]] Cache CacheFromText(std::string_view text);

}  // namespace Pellorin::Garden
