/*
 * Turns the garden's Cache into JSON text and back. Writing goes from CacheToText through the
 * ToJson overloads, which build nested objects in a fixed key order. Reading goes from
 * CacheFromText through CacheFromJson, which starts from a default Cache and lets small typed
 * readers overwrite only the fields they can accept. Every reader passes along the place it is at,
 * so a logged problem names the exact entry. A bad value costs one field, a bad or repeated entry
 * costs that entry, and neither stops the rest of the document from loading.
 */
#include "garden/scene/GardenCache.h"

#include <cstdint>
#include <limits>
#include <set>
#include <tuple>
#include <utility>

#include "runtime/engine/Debug.h"

namespace Pellorin::Garden {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Shared by the character and skeletal records, and the counterpart of ReadLocation: a location of
// 3, 7 becomes {"x":3,"y":7}.
ordered_json LocationJson(Vector2Int location) {
    ordered_json out = ordered_json::object();
    out["x"] = location.x;
    out["y"] = location.y;
    return out;
}

// Only logs. The message says the field kept its initial value, so a caller must not have written
// to it before calling this.
void WrongKind(std::string_view where, std::string_view expected, const json& value) {
    engine::Debug::LogErrorFormat("[ERROR] Garden saved state: {} should be {}, found {}; left at its initial value.",
                                  where, expected, value.dump());
}

// Each reader leaves `out` alone when the key is missing or the value is of another kind.
void ReadInt(const json& object, const char* key, std::string_view where, int& out) {
    const auto it = object.find(key);
    if (it == object.end()) return;
    if (it->is_number_integer()) {
        // Fetched as 64 bits so the range test sees the number before it is narrowed: 2147483648
        // is refused and logged instead of turning into a negative int. A number written as 5.0
        // does not reach this point, because the parser stores it as floating point.
        const auto value = it->get<std::int64_t>();
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(value);
            return;
        }
    }
    WrongKind(std::string(where) + "." + key, "a 32-bit integer", *it);
}

void ReadBool(const json& object, const char* key, std::string_view where, bool& out) {
    const auto it = object.find(key);
    if (it == object.end()) return;
    if (it->is_boolean()) {
        out = it->get<bool>();
        return;
    }
    WrongKind(std::string(where) + "." + key, "true or false", *it);
}

void ReadString(const json& object, const char* key, std::string_view where, std::string& out) {
    const auto it = object.find(key);
    if (it == object.end()) return;
    if (it->is_string()) {
        out = it->get<std::string>();
        return;
    }
    // Null counts as a missing key here and is not logged, whereas ReadInt and ReadBool report it
    // as a wrong kind.
    if (it->is_null()) return;  // an absent text
    WrongKind(std::string(where) + "." + key, "a text", *it);
}

void ReadLocation(const json& object, const char* key, std::string_view where, Vector2Int& out) {
    const auto it = object.find(key);
    if (it == object.end()) return;
    const std::string place = std::string(where) + "." + key;
    if (!it->is_object()) {
        WrongKind(place, "an object with x and y", *it);
        return;
    }
    // The two halves are read independently, so a bad x still lets a good y through. The extended
    // place makes the message read like "characters[2].location.x".
    ReadInt(*it, "x", place, out.x);
    ReadInt(*it, "y", place, out.y);
}

// Calls `read` with each object of the list under `key`, with its place for messages.
template <typename F>
void ForEachEntry(const json& object, const char* key, F&& read) {
    // A missing or null list simply means no entries; only another kind of value is logged.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_array()) {
        WrongKind(key, "a list", *it);
        return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        // The index is the position in the document, not in the resulting vector, which can be
        // shorter once entries have been skipped.
        const std::string place = std::string(key) + "[" + std::to_string(i) + "]";
        const json& entry = (*it)[i];
        if (!entry.is_object()) {
            WrongKind(place, "an object", entry);
            continue;
        }
        read(entry, place);
    }
}

}  // namespace

ordered_json ToJson(const CharacterCache& record) {
    ordered_json out = ordered_json::object();
    out["name"] = record.name;
    out["unlock"] = record.unlock;
    out["location"] = LocationJson(record.location);
    out["exp"] = record.exp;
    return out;
}

ordered_json ToJson(const BuildingCache& record) {
    ordered_json out = ordered_json::object();
    out["id"] = record.id;
    out["state"] = static_cast<int>(record.state);
    return out;
}

ordered_json ToJson(const SpineCache& record) {
    ordered_json out = ordered_json::object();
    out["name"] = record.name;
    out["tag"] = record.tag;
    out["idle"] = record.idle;
    out["location"] = LocationJson(record.location);
    out["state"] = record.state;
    return out;
}

ordered_json ToJson(const Cache& cache) {
    ordered_json out = ordered_json::object();
    out["questGroup"] = cache.questGroup;
    out["majorWalkableAreas"] = cache.majorWalkableAreas;
    out["minorWalkableAreas"] = cache.minorWalkableAreas;
    // Null pointers in the three record lists are skipped rather than written as null, which
    // ForEachEntry would log as a wrong entry on the next load.
    ordered_json characters = ordered_json::array();
    for (const auto& record : cache.characters)
        if (record) characters.push_back(ToJson(*record));
    out["characters"] = std::move(characters);
    ordered_json buildings = ordered_json::array();
    for (const auto& record : cache.buildings)
        if (record) buildings.push_back(ToJson(*record));
    out["buildings"] = std::move(buildings);
    ordered_json spines = ordered_json::array();
    for (const auto& record : cache.spines)
        if (record) spines.push_back(ToJson(*record));
    out["spines"] = std::move(spines);
    return out;
}

std::string CacheToText(const Cache& cache) { return ToJson(cache).dump(); }

// The input may be any JSON value. Each list is filled through ForEachEntry, and a set that lives
// only for this call spots repeated keys.
Cache CacheFromJson(const json& document) {
    Cache cache;
    if (!document.is_object()) {
        WrongKind("the document", "an object", document);
        return cache;
    }
    ReadString(document, "questGroup", "", cache.questGroup);
    ReadInt(document, "majorWalkableAreas", "", cache.majorWalkableAreas);
    ReadInt(document, "minorWalkableAreas", "", cache.minorWalkableAreas);

    std::set<std::string> characterNames;
    ForEachEntry(document, "characters", [&](const json& entry, const std::string& place) {
        auto record = std::make_shared<CharacterCache>();
        ReadString(entry, "name", place, record->name);
        ReadBool(entry, "unlock", place, record->unlock);
        ReadLocation(entry, "location", place, record->location);
        ReadInt(entry, "exp", place, record->exp);
        // The check comes after all fields are read because the key is taken from the record. An
        // entry without a readable name has an empty one, so a second such entry counts as a
        // repeat and is dropped.
        if (!characterNames.insert(record->name).second) {
            engine::Debug::LogErrorFormat("[ERROR] Garden saved state: {} repeats the character \"{}\"; the first is kept.",
                                          place, record->name);
            return;
        }
        cache.characters.push_back(std::move(record));
    });

    std::set<int> buildingIds;
    ForEachEntry(document, "buildings", [&](const json& entry, const std::string& place) {
        auto record = std::make_shared<BuildingCache>();
        ReadInt(entry, "id", place, record->id);
        // ReadInt needs an int to write to, so the state passes through one. Starting from the
        // record's own value keeps the initial state when the key is missing or refused.
        int state = static_cast<int>(record->state);
        ReadInt(entry, "state", place, state);
        record->state = static_cast<BuildingState>(state);
        // An entry without a readable id stays at 0, so it clashes with another such entry and
        // with a building whose id really is 0.
        if (!buildingIds.insert(record->id).second) {
            engine::Debug::LogErrorFormat("[ERROR] Garden saved state: {} repeats the building {}; the first is kept.",
                                          place, record->id);
            return;
        }
        cache.buildings.push_back(std::move(record));
    });

    std::set<std::pair<std::string, std::string>> spineKeys;
    ForEachEntry(document, "spines", [&](const json& entry, const std::string& place) {
        auto record = std::make_shared<SpineCache>();
        ReadString(entry, "name", place, record->name);
        ReadString(entry, "tag", place, record->tag);
        ReadString(entry, "idle", place, record->idle);
        ReadLocation(entry, "location", place, record->location);
        ReadBool(entry, "state", place, record->state);
        // Both halves form the key: the same name under two different tags gives two records, and
        // only an equal pair is a repeat.
        if (!spineKeys.emplace(record->name, record->tag).second) {
            engine::Debug::LogErrorFormat(
                "[ERROR] Garden saved state: {} repeats the skeletal object \"{}\" tagged \"{}\"; the first is kept.",
                place, record->name, record->tag);
            return;
        }
        cache.spines.push_back(std::move(record));
    });
    return cache;
}

Cache CacheFromText(std::string_view text) {
    // With exceptions switched off, a syntax error comes back as a discarded value, which has to
    // be tested before the document is used.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        engine::Debug::LogError("[ERROR] Garden saved state is not JSON; starting from a fresh state.");
        return {};
    }
    // Well-formed JSON of another kind, such as a bare number, passes the test above and is logged
    // and replaced by a default Cache in here.
    return CacheFromJson(document);
}

}  // namespace Pellorin::Garden
