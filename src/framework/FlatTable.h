#pragma once
// A flat key -> value table standing for a Lua table that travels as a
// notification body: values are nil, booleans, numbers (Lua numbers are
// doubles) and texts. The Lua binding layer fills one from a Lua table and
// turns one back into a Lua table; the framework reads records from it with
// FlatTableReader, which applies the conversions every body reader shares:
//
// - numbers are rounded to the nearest integer, ties to even, for integer,
//   byte and 64-bit fields, and to the nearest float for float fields;
// - a missing number counts as 0; a missing or non-text text field is null
//   (an empty std::optional);
// - a number that is NaN, infinite or outside the field's range, or a value
//   of another kind where a number belongs, makes the table invalid: the
//   reader says which field and which value, and the caller treats the body
//   as one of the wrong kind. Nothing is clamped.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace Pellorin {

class FlatValue {
public:
    FlatValue() = default;  // nil
    FlatValue(std::nullptr_t) {}
    FlatValue(bool value) : value_(value) {}
    FlatValue(double value) : value_(value) {}
    template <typename N>
        requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool> && !std::is_same_v<N, double>)
    FlatValue(N value) : value_(static_cast<double>(value)) {}
    FlatValue(std::string value) : value_(std::move(value)) {}
    FlatValue(std::string_view value) : value_(std::string(value)) {}
    FlatValue(const char* value) : value_(std::string(value ? value : "")) {}

    [[nodiscard]] bool IsNil() const { return std::holds_alternative<std::monostate>(value_); }
    [[nodiscard]] bool IsBool() const { return std::holds_alternative<bool>(value_); }
    [[nodiscard]] bool IsNumber() const { return std::holds_alternative<double>(value_); }
    [[nodiscard]] bool IsText() const { return std::holds_alternative<std::string>(value_); }
    // nullptr when the value is of another kind.
    [[nodiscard]] const bool* AsBool() const { return std::get_if<bool>(&value_); }
    [[nodiscard]] const double* AsNumber() const { return std::get_if<double>(&value_); }
    [[nodiscard]] const std::string* AsText() const { return std::get_if<std::string>(&value_); }
    // Lua truth: everything but nil and false.
    [[nodiscard]] bool Truthy() const { return !IsNil() && !(IsBool() && !std::get<bool>(value_)); }
    // "nil", "boolean", "number" or "string", as Lua's type() names them.
    [[nodiscard]] std::string_view KindName() const;
    // The value as the error messages show it: texts quoted, numbers shortest.
    [[nodiscard]] std::string Describe() const;

    friend bool operator==(const FlatValue&, const FlatValue&) = default;

private:
    std::variant<std::monostate, bool, double, std::string> value_;
};

class FlatTable {
public:
    using Entries = std::map<std::string, FlatValue, std::less<>>;

    FlatTable() = default;
    // Nil entries are left out, as a Lua table constructor leaves them out.
    FlatTable(std::initializer_list<std::pair<const std::string, FlatValue>> entries);

    // Setting nil removes the key, as in Lua.
    void Set(std::string key, FlatValue value);
    // The value under the key; nil when it is absent.
    [[nodiscard]] const FlatValue& Get(std::string_view key) const;
    [[nodiscard]] bool Has(std::string_view key) const;
    bool Remove(std::string_view key);

    [[nodiscard]] std::size_t Size() const { return entries_.size(); }
    [[nodiscard]] bool Empty() const { return entries_.empty(); }
    [[nodiscard]] Entries::const_iterator begin() const { return entries_.begin(); }
    [[nodiscard]] Entries::const_iterator end() const { return entries_.end(); }

    friend bool operator==(const FlatTable&, const FlatTable&) = default;

private:
    Entries entries_;
};

// Rounds to the nearest integer, halves to the even neighbour; NaN and the
// infinities come back unchanged.
[[nodiscard]] double RoundHalfToEven(double value);
// Each answers nullopt when the number is NaN, infinite or, after rounding,
// outside the type's range.
[[nodiscard]] std::optional<std::int32_t> ToInt32(double value);
[[nodiscard]] std::optional<std::uint8_t> ToByte(double value);
[[nodiscard]] std::optional<std::int64_t> ToInt64(double value);
[[nodiscard]] std::optional<float> ToSingle(double value);

// Reads the fields of one table shape (named in its messages, e.g.
// "LoadingStageProgress"). Each getter answers the field's value, or 0 / null
// after a problem; Ok() tells whether every field read so far was sound and
// Error() names the first problem.
class FlatTableReader {
public:
    FlatTableReader(const FlatTable& table, std::string shape) : table_(table), shape_(std::move(shape)) {}

    std::int32_t Int32(std::string_view key);
    std::uint8_t Byte(std::string_view key);
    std::int64_t Int64(std::string_view key);
    float Single(std::string_view key);
    // The text under the key; null when it is missing or not a text.
    std::optional<std::string> Text(std::string_view key) const;
    // Lua truth of the value; nullopt when the key is absent.
    std::optional<bool> Truth(std::string_view key) const;

    [[nodiscard]] bool Ok() const { return error_.empty(); }
    [[nodiscard]] const std::string& Error() const { return error_; }

private:
    template <typename T>
    T Number(std::string_view key, std::optional<T> (*convert)(double), std::string_view typeName);

    const FlatTable& table_;
    std::string shape_;
    std::string error_;
};

// A record read from a table, or why it could not be read.
template <typename T>
struct FlatTableRead {
    std::optional<T> value;
    std::string error;

    explicit operator bool() const { return value.has_value(); }
};

}  // namespace Pellorin
