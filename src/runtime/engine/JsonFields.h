#pragma once
// Reading field values from scene, prefab and data files (JSON). JsonField<T>
// knows how one C++ type is written in a file; the registry uses it for every
// registered field, and other layers teach it their own types by
// specialising it. Built in: bool, integers (whole numbers in range), floats,
// enums (by number), std::string, std::vector, std::array, std::map with text
// keys, std::optional, nlohmann::json (kept as is), Vector2/Vector3 ([x, y, z]
// or {"x":..}), Quaternion (a z angle in degrees, [x, y, z] euler degrees or
// {"x","y","z","w"}), Color ([r, g, b, a], {"r":..} or "#RRGGBB[AA]"), Rect,
// LayerMask (a number, a layer name or a list of names), registered records
// (a JSON object of their fields), references to objects of the same scene or
// prefab by slash path (GameObject, Transform, any component type; shared_ptr,
// weak_ptr or plain pointer), handler lists of events without arguments (a list
// of {"target": path, "component": type name, "method": name}: the registered
// method of that component of the object at the path), and assets (Prefab, data assets, other layers'
// assets) by asset path ("Prefabs/Rate" or {"$asset": "Prefabs/Rate"}) or
// written inline.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/engine/Color.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/LayerMask.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/Quaternion.h"
#include "runtime/engine/Rect.h"
#include "runtime/engine/ScriptableObject.h"
#include "runtime/engine/Vector3.h"

namespace engine {

// The state of one file being read: where in it we are (for messages),
// the errors so far, and the references to resolve once the tree is built.
class ReadContext {
public:
    explicit ReadContext(std::string file) : file_(std::move(file)) {}

    [[nodiscard]] const std::string& file() const { return file_; }
    // Logs "<file>: <where>: <message>", with the scene object the value
    // belongs to when there is one, and counts it.
    void Error(std::string_view message);
    [[nodiscard]] int errors() const { return errors_; }

    // Pushes a segment of the value's place ("Pellorin.Foo", ".items", "[2]").
    class Scope {
    public:
        Scope(ReadContext& context, std::string_view segment) : context_(context), size_(context.where_.size()) {
            context_.where_.append(segment);
        }
        // Two pieces at once (".", "items"), without building the segment first.
        Scope(ReadContext& context, std::string_view prefix, std::string_view segment)
            : context_(context), size_(context.where_.size()) {
            context_.where_.append(prefix).append(segment);
        }
        ~Scope() { context_.where_.resize(size_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadContext& context_;
        std::size_t size_;
    };
    [[nodiscard]] const std::string& where() const { return where_; }
    // The data path of the scene object being read, for messages ("Board/Cell").
    // Assigned in place: a builder sets it once per object, so the buffer is reused.
    void SetObjectPath(std::string_view path) { objectPath_.assign(path); }
    [[nodiscard]] const std::string& objectPath() const { return objectPath_; }

    // Resolves a slash path to an object of the tree being built (null when none).
    using PathResolver = std::function<GameObject*(std::string_view path)>;
    void SetPathResolver(PathResolver resolver) { resolver_ = std::move(resolver); }
    // Keeps a reference for later: `assign` gets the object at `path` and
    // answers an error text, or "" when it took it.
    void DeferReference(std::string path, std::function<std::string(GameObject&)> assign);
    // Resolves the deferred references; unresolved ones are logged.
    void ResolveReferences();
    // References kept for later and not yet resolved.
    [[nodiscard]] std::size_t deferredCount() const { return deferred_.size(); }

private:
    struct Deferred {
        std::string path;
        std::function<std::string(GameObject&)> assign;
        std::string where;
        std::string objectPath;
    };
    std::string file_;
    std::string where_;
    std::string objectPath_;
    int errors_ = 0;
    PathResolver resolver_;
    std::vector<Deferred> deferred_;
};

// Text for a JSON value in messages: "fast" with quotes, 12, true, an object, a list.
[[nodiscard]] std::string DescribeJson(const nlohmann::json& value);
// The registered name of a type, or its C++ name.
[[nodiscard]] std::string RegisteredTypeName(const std::type_info& type);
// Reads a registered record type's fields into `out` (a pointer to that type).
bool ReadRegisteredRecord(const std::type_info& type, void* out, const nlohmann::json& value, ReadContext& context);
// Looks an asset up through the registry's asset resolver.
[[nodiscard]] std::shared_ptr<Object> ResolveAssetReference(std::string_view path, const std::type_info& type);
// Creates a data asset written inline ({"$type": ...} or the field's own type).
[[nodiscard]] std::shared_ptr<ScriptableObject> ReadInlineDataAsset(const std::type_info& fieldType,
                                                                    const nlohmann::json& value, ReadContext& context);

template <typename T, typename Enable = void>
struct JsonField;

template <typename T>
bool ReadValue(const nlohmann::json& value, T& out, ReadContext& context) {
    return JsonField<T>::Read(value, out, context);
}

template <typename T>
inline constexpr bool kAlwaysFalse = false;

// Numbers, bools, enums and registered records.
template <typename T, typename Enable>
struct JsonField {
    static bool Read(const nlohmann::json& value, T& out, ReadContext& context) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!value.is_boolean()) return Fail(context, "true or false", value);
            out = value.get<bool>();
            return true;
        } else if constexpr (std::is_integral_v<T>) {
            return ReadInteger(value, out, context);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!value.is_number()) return Fail(context, "a number", value);
            out = static_cast<T>(value.get<double>());
            return true;
        } else if constexpr (std::is_enum_v<T>) {
            std::underlying_type_t<T> number{};
            if (!ReadInteger(value, number, context)) return false;
            out = static_cast<T>(number);
            return true;
        } else if constexpr (std::is_class_v<T>) {
            return ReadRegisteredRecord(typeid(T), &out, value, context);
        } else {
            static_assert(kAlwaysFalse<T>, "no JsonField for this type: specialise engine::JsonField");
        }
    }

    template <typename I>
    static bool ReadInteger(const nlohmann::json& value, I& out, ReadContext& context) {
        if (!value.is_number()) return Fail(context, "a whole number", value);
        double d = value.get<double>();
        if (value.is_number_float() && std::floor(d) != d) return Fail(context, "a whole number", value);
        if (value.is_number_unsigned()) {
            auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return OutOfRange(context, value);
            out = static_cast<I>(u);
            return true;
        }
        if (value.is_number_integer()) {
            auto i = value.get<std::int64_t>();
            if constexpr (std::is_unsigned_v<I>) {
                if (i < 0 || static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
                    return OutOfRange(context, value);
            } else {
                if (i < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
                    i > static_cast<std::int64_t>(std::numeric_limits<I>::max()))
                    return OutOfRange(context, value);
            }
            out = static_cast<I>(i);
            return true;
        }
        if (d < static_cast<double>(std::numeric_limits<I>::lowest()) ||
            d > static_cast<double>(std::numeric_limits<I>::max()))
            return OutOfRange(context, value);
        out = static_cast<I>(d);
        return true;
    }

    static bool Fail(ReadContext& context, std::string_view expected, const nlohmann::json& value) {
        context.Error(std::string("expected ") + std::string(expected) + ", got " + DescribeJson(value));
        return false;
    }
    static bool OutOfRange(ReadContext& context, const nlohmann::json& value) {
        context.Error(DescribeJson(value) + " is out of range for this field");
        return false;
    }
};

namespace json_detail {

// "[i]" for the path of a list element (built up in steps: GCC's release
// build warns falsely about a concatenated temporary here).
inline std::string IndexSegment(std::size_t index) {
    std::string segment(1, '[');
    segment += std::to_string(index);
    segment.push_back(']');
    return segment;
}
bool Expect(ReadContext& context, std::string_view expected, const nlohmann::json& value);
bool ReadFloats(const nlohmann::json& value, ReadContext& context, float* out, int minCount, int maxCount,
                const char* const* names, std::string_view expected);
}  // namespace json_detail

template <>
struct JsonField<std::string> {
    static bool Read(const nlohmann::json& value, std::string& out, ReadContext& context) {
        if (value.is_null()) {
            out.clear();
            return true;
        }
        if (!value.is_string()) return json_detail::Expect(context, "a text", value);
        out = value.get<std::string>();
        return true;
    }
};

template <>
struct JsonField<nlohmann::json> {
    static bool Read(const nlohmann::json& value, nlohmann::json& out, ReadContext&) {
        out = value;
        return true;
    }
};

template <>
struct JsonField<Vector2> {
    static bool Read(const nlohmann::json& value, Vector2& out, ReadContext& context) {
        static const char* const names[] = {"x", "y"};
        float f[2] = {0, 0};
        if (!json_detail::ReadFloats(value, context, f, 2, 2, names, "a vector [x, y]")) return false;
        out = {f[0], f[1]};
        return true;
    }
};

template <>
struct JsonField<Vector3> {
    static bool Read(const nlohmann::json& value, Vector3& out, ReadContext& context) {
        static const char* const names[] = {"x", "y", "z"};
        float f[3] = {0, 0, 0};
        if (!json_detail::ReadFloats(value, context, f, 2, 3, names, "a vector [x, y, z]")) return false;
        out = {f[0], f[1], f[2]};
        return true;
    }
};

template <>
struct JsonField<Quaternion> {
    static bool Read(const nlohmann::json& value, Quaternion& out, ReadContext& context) {
        if (value.is_number()) {
            out = Quaternion::Euler(0, 0, value.get<float>());
            return true;
        }
        if (value.is_object() && value.contains("w")) {
            static const char* const names[] = {"x", "y", "z", "w"};
            float f[4] = {0, 0, 0, 1};
            if (!json_detail::ReadFloats(value, context, f, 4, 4, names, "a rotation")) return false;
            out = Quaternion::Normalize({f[0], f[1], f[2], f[3]});
            return true;
        }
        static const char* const names[] = {"x", "y", "z"};
        float f[3] = {0, 0, 0};
        if (!json_detail::ReadFloats(value, context, f, 3, 3, names,
                                     "a rotation (z degrees, [x, y, z] degrees or {x, y, z, w})"))
            return false;
        out = Quaternion::Euler(f[0], f[1], f[2]);
        return true;
    }
};

template <>
struct JsonField<Color> {
    static bool Read(const nlohmann::json& value, Color& out, ReadContext& context);
};

template <>
struct JsonField<Rect> {
    static bool Read(const nlohmann::json& value, Rect& out, ReadContext& context) {
        static const char* const names[] = {"x", "y", "width", "height"};
        float f[4] = {0, 0, 0, 0};
        if (!json_detail::ReadFloats(value, context, f, 4, 4, names, "a rectangle [x, y, width, height]")) return false;
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
};

template <>
struct JsonField<LayerMask> {
    static bool Read(const nlohmann::json& value, LayerMask& out, ReadContext& context);
};

// Handlers are added to the event once the tree is built; the event keeps the
// handlers it already had.
template <>
struct JsonField<Event<void()>> {
    static bool Read(const nlohmann::json& value, Event<void()>& out, ReadContext& context);
};

template <typename E, typename A>
struct JsonField<std::vector<E, A>> {
    static bool Read(const nlohmann::json& value, std::vector<E, A>& out, ReadContext& context) {
        if (value.is_null()) {
            out.clear();
            return true;
        }
        if (!value.is_array()) return json_detail::Expect(context, "a list", value);
        // Sized first: deferred references keep the addresses of the elements.
        out.clear();
        out.resize(value.size());
        bool ok = true;
        for (std::size_t i = 0; i < value.size(); ++i) {
            ReadContext::Scope scope(context, json_detail::IndexSegment(i));
            if constexpr (std::is_same_v<E, bool>) {  // vector<bool> hands out proxies
                bool flag = false;
                ok = ReadValue(value[i], flag, context) && ok;
                out[i] = flag;
            } else {
                ok = ReadValue(value[i], out[i], context) && ok;
            }
        }
        return ok;
    }
};

template <typename E, std::size_t N>
struct JsonField<std::array<E, N>> {
    static bool Read(const nlohmann::json& value, std::array<E, N>& out, ReadContext& context) {
        if (!value.is_array() || value.size() != N)
            return json_detail::Expect(context, "a list of " + std::to_string(N), value);
        bool ok = true;
        for (std::size_t i = 0; i < N; ++i) {
            ReadContext::Scope scope(context, json_detail::IndexSegment(i));
            ok = ReadValue(value[i], out[i], context) && ok;
        }
        return ok;
    }
};

template <typename E, typename C, typename A>
struct JsonField<std::map<std::string, E, C, A>> {
    static bool Read(const nlohmann::json& value, std::map<std::string, E, C, A>& out, ReadContext& context) {
        if (value.is_null()) {
            out.clear();
            return true;
        }
        if (!value.is_object()) return json_detail::Expect(context, "an object", value);
        out.clear();
        bool ok = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            ReadContext::Scope scope(context, "[\"" + it.key() + "\"]");
            ok = ReadValue(it.value(), out[it.key()], context) && ok;
        }
        return ok;
    }
};

template <typename E>
struct JsonField<std::optional<E>> {
    static bool Read(const nlohmann::json& value, std::optional<E>& out, ReadContext& context) {
        if (value.is_null()) {
            out.reset();
            return true;
        }
        out.emplace();
        return ReadValue(value, *out, context);
    }
};

namespace json_detail {

// Assigns the object (or its Transform, or its component E) to `out`
// (a shared_ptr, weak_ptr or plain pointer); answers an error text or "".
template <typename E, typename Out>
std::string TakeObject(GameObject& object, const std::string& path, Out& out) {
    if constexpr (std::is_same_v<E, GameObject>) {
        auto shared = std::static_pointer_cast<GameObject>(object.shared_from_this());
        if constexpr (std::is_pointer_v<Out>) out = shared.get(); else out = shared;
        return {};
    } else if constexpr (std::is_same_v<E, Transform>) {
        if constexpr (std::is_pointer_v<Out>) out = object.transform(); else out = object.sharedTransform();
        return {};
    } else {
        auto component = object.GetComponent<E>();
        if (!component) return "the object at \"" + path + "\" has no " + RegisteredTypeName(typeid(E)) + " component";
        if constexpr (std::is_pointer_v<Out>) out = component.get(); else out = component;
        return {};
    }
}

// A reference to an object of the tree by path, set once the whole tree is built.
template <typename E, typename Out>
bool DeferObject(const nlohmann::json& value, ReadContext& context, Out& out) {
    if (!value.is_string()) return Expect(context, "a path to an object of this scene or prefab", value);
    std::string path = value.get<std::string>();
    context.DeferReference(path, [&out, path](GameObject& object) { return TakeObject<E>(object, path, out); });
    return true;
}

template <typename E>
bool ReadAsset(const nlohmann::json& value, std::shared_ptr<E>& out, ReadContext& context) {
    std::string path;
    if (value.is_string()) {
        path = value.get<std::string>();
    } else if (value.is_object() && value.contains("$asset")) {
        if (!value["$asset"].is_string()) return Expect(context, "an asset path", value["$asset"]);
        path = value["$asset"].get<std::string>();
    } else if (value.is_object()) {
        if constexpr (std::is_base_of_v<Prefab, E>) {
            out = std::dynamic_pointer_cast<E>(Prefab::FromTree(value, context.file()));
            return out != nullptr;
        } else if constexpr (std::is_base_of_v<ScriptableObject, E>) {
            out = std::dynamic_pointer_cast<E>(ReadInlineDataAsset(typeid(E), value, context));
            return out != nullptr;
        } else {
            return Expect(context, "an asset path", value);
        }
    } else {
        return Expect(context, "an asset path", value);
    }
    auto asset = ResolveAssetReference(path, typeid(E));
    if (!asset) {
        context.Error("no asset \"" + path + "\" was found");
        return false;
    }
    out = std::dynamic_pointer_cast<E>(asset);
    if (!out) {
        context.Error("the asset \"" + path + "\" is not a " + RegisteredTypeName(typeid(E)));
        return false;
    }
    return true;
}

}  // namespace json_detail

template <typename E>
struct JsonField<std::shared_ptr<E>> {
    static bool Read(const nlohmann::json& value, std::shared_ptr<E>& out, ReadContext& context) {
        if (value.is_null()) {
            out = nullptr;
            return true;
        }
        if constexpr (std::is_same_v<E, GameObject> || std::is_base_of_v<Component, E>) {
            return json_detail::DeferObject<E>(value, context, out);
        } else if constexpr (std::is_base_of_v<Object, E>) {
            return json_detail::ReadAsset(value, out, context);
        } else {
            out = std::make_shared<E>();
            return ReadValue(value, *out, context);
        }
    }
};

template <typename E>
struct JsonField<std::weak_ptr<E>> {
    static bool Read(const nlohmann::json& value, std::weak_ptr<E>& out, ReadContext& context) {
        if (value.is_null()) {
            out.reset();
            return true;
        }
        static_assert(std::is_same_v<E, GameObject> || std::is_base_of_v<Component, E>,
                      "weak references are to objects of the same scene or prefab");
        return json_detail::DeferObject<E>(value, context, out);
    }
};

template <typename E>
struct JsonField<E*, std::enable_if_t<std::is_same_v<E, GameObject> || std::is_base_of_v<Component, E>>> {
    static bool Read(const nlohmann::json& value, E*& out, ReadContext& context) {
        if (value.is_null()) {
            out = nullptr;
            return true;
        }
        return json_detail::DeferObject<E>(value, context, out);
    }
};

}  // namespace engine
