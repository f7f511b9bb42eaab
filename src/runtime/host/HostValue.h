#pragma once
// Values that cross into the native host runtime: the arguments and results of
// host activity methods. A value is null (an absent reference), a host string,
// a boxed 32- or 64-bit integer, a boxed float or double, a boxed boolean, or a
// host-side hash map of such values. The platform layer builds them; hosts
// read them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class HostMap;

class HostValue {
public:
    enum class Kind { Null, String, Int32, Int64, Float, Double, Boolean, Map };

    HostValue() = default;
    HostValue(std::nullptr_t) {}
    HostValue(std::string text) : value_(std::move(text)) {}
    HostValue(std::string_view text) : value_(std::string(text)) {}
    HostValue(const char* text) : value_(std::string(text ? text : "")) {}
    HostValue(std::int32_t number) : value_(number) {}
    HostValue(std::int64_t number) : value_(number) {}
    HostValue(float number) : value_(number) {}
    HostValue(double number) : value_(number) {}
    HostValue(bool flag) : value_(flag) {}
    HostValue(HostMap map);

    [[nodiscard]] Kind kind() const { return static_cast<Kind>(value_.index()); }
    [[nodiscard]] bool isNull() const { return kind() == Kind::Null; }

    // The value when it is of that kind, else null.
    [[nodiscard]] const std::string* AsString() const { return std::get_if<std::string>(&value_); }
    [[nodiscard]] const std::int32_t* AsInt32() const { return std::get_if<std::int32_t>(&value_); }
    [[nodiscard]] const std::int64_t* AsInt64() const { return std::get_if<std::int64_t>(&value_); }
    [[nodiscard]] const float* AsFloat() const { return std::get_if<float>(&value_); }
    [[nodiscard]] const double* AsDouble() const { return std::get_if<double>(&value_); }
    [[nodiscard]] const bool* AsBoolean() const { return std::get_if<bool>(&value_); }
    [[nodiscard]] const HostMap* AsMap() const;

    // The host's name of the kind ("String", "Integer", "Long", "Float",
    // "Double", "Boolean", "HashMap", "null"), used in conversion errors.
    [[nodiscard]] std::string_view KindName() const;
    // A readable form for logs and test messages: null, "text", 3, 3L, 1.5f, 1.5, true, {k=v, ...}.
    [[nodiscard]] std::string ToString() const;

    friend bool operator==(const HostValue& a, const HostValue& b);

private:
    std::variant<std::monostate, std::string, std::int32_t, std::int64_t, float, double, bool,
                 std::shared_ptr<const HostMap>>
        value_;
};

// A host-side hash map. put replaces the value of a key that is already
// present; entries keep the order in which their keys were first put, so a
// scripted host can check what was sent.
class HostMap {
public:
    using Entry = std::pair<std::string, HostValue>;

    void put(std::string key, HostValue value);
    // The value under the key, or null when absent.
    [[nodiscard]] const HostValue* get(std::string_view key) const;
    [[nodiscard]] bool containsKey(std::string_view key) const { return get(key) != nullptr; }
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] bool empty() const { return entries_.empty(); }
    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }

    friend bool operator==(const HostMap& a, const HostMap& b) { return a.entries_ == b.entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace engine
