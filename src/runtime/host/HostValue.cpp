/*
 * Implements the parts of the host values that need the complete map type, their text forms,
 * equality by content, and the map's lookup, a linear search over entries in insertion order.
 */
#include "runtime/host/HostValue.h"

#include <fmt/format.h>

namespace engine {

// The map moves into a shared const object, so copies of this value share one map that none of
// them can change.
HostValue::HostValue(HostMap map) : value_(std::make_shared<const HostMap>(std::move(map))) {}

const HostMap* HostValue::AsMap() const {
    auto* map = std::get_if<std::shared_ptr<const HostMap>>(&value_);
    return map ? map->get() : nullptr;
}

std::string_view HostValue::KindName() const {
    switch (kind()) {
        case Kind::Null: return "null";
        case Kind::String: return "String";
        case Kind::Int32: return "Integer";
        case Kind::Int64: return "Long";
        case Kind::Float: return "Float";
        case Kind::Double: return "Double";
        case Kind::Boolean: return "Boolean";
        case Kind::Map: return "HashMap";
    }
    return "null";
}

std::string HostValue::ToString() const {
    switch (kind()) {
        case Kind::Null: return "null";
        case Kind::String: return fmt::format("\"{}\"", *AsString());
        case Kind::Int32: return fmt::format("{}", *AsInt32());
        case Kind::Int64: return fmt::format("{}L", *AsInt64());
        case Kind::Float: return fmt::format("{}f", *AsFloat());
        case Kind::Double: return fmt::format("{}", *AsDouble());
        case Kind::Boolean: return *AsBoolean() ? "true" : "false";
        case Kind::Map: {
            std::string out = "{";
            bool first = true;
            for (const auto& [key, value] : AsMap()->entries()) {
                if (!first) out += ", ";
                first = false;
                out += key;
                out += '=';
                out += value.ToString();
            }
            return out + "}";
        }
    }
    return "null";
}

// Kinds must match, so a 32-bit 3 differs from a 64-bit 3. Maps are compared by content, since
// comparing the variants would compare pointers; entry order counts, so {a=1, b=2} differs from
// {b=2, a=1}.
bool operator==(const HostValue& a, const HostValue& b) {
    if (a.kind() != b.kind()) return false;
    if (a.kind() == HostValue::Kind::Map) return *a.AsMap() == *b.AsMap();
    return a.value_ == b.value_;
}

// A replaced value keeps its place: putting a=1, b=2, a=3 leaves {a=3, b=2}.
void HostMap::put(std::string key, HostValue value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

// The pointer leads into the entry vector, so a later put of a new key may invalidate it. A key
// stored with a null value still gives a non-null pointer.
const HostValue* HostMap::get(std::string_view key) const {
    for (const auto& entry : entries_)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

}  // namespace engine
