/*
 * Turns JSON values into engine values and turns mistakes into logged, counted errors that name
 * their place in the file. The readers report through ReadContext::Error and answer false or null,
 * so a caller can go on with the next value. References to scene objects take two steps:
 * DeferReference stores them while the tree is read, and ResolveReferences assigns them once it
 * stands. Records and inline data assets find their field readers through ComponentRegistry.
 */
#include "runtime/engine/JsonFields.h"

#include <cctype>

#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Debug.h"

namespace engine {

// Empty parts are left out. With all of them a line reads: menu.json: Pellorin.Foo.items[2]:
// expected a list, got 12 (object "Board/Cell").
void ReadContext::Error(std::string_view message) {
    ++errors_;
    std::string line = file_ + ": ";
    if (!where_.empty()) line += where_ + ": ";
    line += message;
    if (!objectPath_.empty()) line += " (object \"" + objectPath_ + "\")";
    Debug::LogError(line);
}

// The current place is stored with the reference, because reading has moved on by the time it is
// resolved and an error must still name the right field.
void ReadContext::DeferReference(std::string path, std::function<std::string(GameObject&)> assign) {
    deferred_.push_back({std::move(path), std::move(assign), where_, objectPath_});
}

void ReadContext::ResolveReferences() {
    // The list is moved out first, so an `assign` that defers another reference does not grow the
    // vector being walked. Such a late reference waits for the next call.
    auto list = std::move(deferred_);
    deferred_.clear();
    std::string where = where_;
    std::string objectPath = objectPath_;
    for (auto& d : list) {
        where_ = d.where;
        objectPath_ = d.objectPath;
        // Without a resolver, or with no object at the path, `assign` is not called and the field
        // keeps what it had.
        GameObject* target = resolver_ ? resolver_(d.path) : nullptr;
        if (!resolver_) {
            Error("a reference by path (\"" + d.path + "\") needs a scene or prefab around it");
        } else if (!target) {
            Error("no object at path \"" + d.path + "\"");
        } else if (auto error = d.assign(*target); !error.empty()) {
            Error(error);
        }
    }
    where_ = std::move(where);
    objectPath_ = std::move(objectPath);
}

std::string DescribeJson(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::string: {
            std::string text = value.get<std::string>();
            // Keeps messages short: a text of 50 bytes becomes its first 37 plus three dots, 40 in
            // total.
            if (text.size() > 40) text = text.substr(0, 37) + "...";
            return "\"" + text + "\"";
        }
        default: return value.dump();
    }
}

std::string RegisteredTypeName(const std::type_info& type) { return ComponentRegistry::TypeNameOf(type); }

// `out` is untyped, so the caller must pass a pointer to exactly the type that `type` names.
bool ReadRegisteredRecord(const std::type_info& type, void* out, const nlohmann::json& value, ReadContext& context) {
    const TypeInfo* info = ComponentRegistry::Find(std::type_index(type));
    if (!info) {
        context.Error("the type " + ComponentRegistry::TypeNameOf(type) + " of this field is not registered");
        return false;
    }
    if (value.is_null()) return true;  // keeps the defaults
    return info->ReadFields(out, value, context);
}

std::shared_ptr<Object> ResolveAssetReference(std::string_view path, const std::type_info& type) {
    return ComponentRegistry::ResolveAsset(path, type);
}

// A "$type" member picks the type by name; without one the field's own type is created. Null comes
// back only when no asset could be made: the result of ReadFields is not looked at, so a field
// that fails does not discard the asset.
std::shared_ptr<ScriptableObject> ReadInlineDataAsset(const std::type_info& fieldType, const nlohmann::json& value,
                                                      ReadContext& context) {
    const TypeInfo* info = nullptr;
    if (value.contains("$type")) {
        if (!value["$type"].is_string()) {
            json_detail::Expect(context, "a type name in \"$type\"", value["$type"]);
            return nullptr;
        }
        std::string name = value["$type"].get<std::string>();
        info = ComponentRegistry::Find(name);
        if (!info) {
            context.Error("unknown data asset type \"" + name + "\"");
            return nullptr;
        }
    } else {
        info = ComponentRegistry::Find(std::type_index(fieldType));
        if (!info) {
            context.Error("the type " + ComponentRegistry::TypeNameOf(fieldType) + " of this field is not registered");
            return nullptr;
        }
    }
    if (info->kind() != TypeInfo::Kind::ScriptableObject || !info->CanCreate()) {
        context.Error(info->name() + " is not a data asset type that can be created");
        return nullptr;
    }
    auto asset = info->CreateAsset();
    if (value.contains("$name") && value["$name"].is_string()) asset->SetName(value["$name"].get<std::string>());
    // Cast comes first because ReadFields takes an untyped pointer to the registered type. Awake
    // follows the fields so that it sees the values from the file.
    info->ReadFields(info->Cast(*asset), value, context);
    asset->Awake();
    return asset;
}

namespace json_detail {

// The answer is always false, so a reader can log and fail in a single return statement.
bool Expect(ReadContext& context, std::string_view expected, const nlohmann::json& value) {
    context.Error("expected " + std::string(expected) + ", got " + DescribeJson(value));
    return false;
}

// A list must hold between minCount and maxCount numbers. An object may leave members out,
// whatever minCount says, and those keep what the caller put in `out`: {"y": 2} over zeros gives
// 0, 2. A failure can leave `out` partly written, so pass a local array and copy it on success.
// `names` needs maxCount entries.
bool ReadFloats(const nlohmann::json& value, ReadContext& context, float* out, int minCount, int maxCount,
                const char* const* names, std::string_view expected) {
    if (value.is_array()) {
        int n = static_cast<int>(value.size());
        if (n < minCount || n > maxCount) return Expect(context, expected, value);
        for (int i = 0; i < n; ++i) {
            const auto& v = value[static_cast<std::size_t>(i)];
            if (!v.is_number()) return Expect(context, expected, value);
            out[i] = v.get<float>();
        }
        return true;
    }
    if (value.is_object()) {
        for (int i = 0; i < maxCount; ++i) {
            if (!value.contains(names[i])) continue;
            const auto& v = value[names[i]];
            if (!v.is_number()) return Expect(context, expected, value);
            out[i] = v.get<float>();
        }
        return true;
    }
    return Expect(context, expected, value);
}

}  // namespace json_detail

bool JsonField<Color>::Read(const nlohmann::json& value, Color& out, ReadContext& context) {
    constexpr std::string_view expected = "a colour ([r, g, b, a], {\"r\": ..} or \"#RRGGBB[AA]\")";
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return json_detail::Expect(context, expected, value);
        // Alpha starts at 255, so the six-digit form is opaque.
        unsigned bytes[4] = {0, 0, 0, 255};
        // Checked before converting because std::stoul throws on a pair without digits and would
        // quietly accept one like "1G" as 1.
        for (std::size_t i = 1; i < text.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return json_detail::Expect(context, expected, value);
        // Each pair starts at 1 + 2i: "#FF8000" gives 255, 128, 0 and stops at i = 3, while nine
        // characters also fill the alpha.
        for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i)
            bytes[i] = static_cast<unsigned>(std::stoul(text.substr(1 + i * 2, 2), nullptr, 16));
        out = Color::FromBytes(static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                               static_cast<std::uint8_t>(bytes[2]), static_cast<std::uint8_t>(bytes[3]));
        return true;
    }
    static const char* const names[] = {"r", "g", "b", "a"};
    float f[4] = {0, 0, 0, 1};
    if (!json_detail::ReadFloats(value, context, f, 3, 4, names, expected)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

// A number is taken as the mask itself, not as a layer index: 5 sets bits 0 and 2. Names are
// gathered in a local mask, so one unknown name leaves `out` untouched.
bool JsonField<LayerMask>::Read(const nlohmann::json& value, LayerMask& out, ReadContext& context) {
    auto layerBit = [&](const nlohmann::json& name, int& mask) {
        if (!name.is_string()) return json_detail::Expect(context, "a layer name", name);
        int layer = LayerMask::NameToLayer(name.get<std::string>());
        // Must come before the shift below, since shifting by a negative count is undefined.
        if (layer < 0) {
            context.Error("no layer is named " + DescribeJson(name));
            return false;
        }
        mask |= 1 << layer;
        return true;
    };
    if (value.is_number_integer()) {
        out = LayerMask(value.get<int>());
        return true;
    }
    int mask = 0;
    if (value.is_string()) {
        if (!layerBit(value, mask)) return false;
    } else if (value.is_array()) {
        // Bits are joined with OR, so a repeated name changes nothing and an empty list gives mask
        // 0. Layers 0 and 5 give 1 | 32 = 33.
        for (auto& name : value)
            if (!layerBit(name, mask)) return false;
    } else {
        return json_detail::Expect(context, "a layer mask (a number, a layer name or a list of names)", value);
    }
    out = LayerMask(mask);
    return true;
}

}  // namespace engine
