#include "framework/FlatTable.h"

#include <cfloat>
#include <cmath>

#include <fmt/format.h>

namespace Pellorin {

std::string_view FlatValue::KindName() const {
    switch (value_.index()) {
        case 1: return "boolean";
        case 2: return "number";
        case 3: return "string";
        default: return "nil";
    }
}

std::string FlatValue::Describe() const {
    if (auto* b = AsBool()) return *b ? "true" : "false";
    if (auto* d = AsNumber()) return fmt::format("{}", *d);
    if (auto* s = AsText()) return "\"" + *s + "\"";
    return "nil";
}

FlatTable::FlatTable(std::initializer_list<std::pair<const std::string, FlatValue>> entries) {
    for (auto& [key, value] : entries) Set(key, value);
}

void FlatTable::Set(std::string key, FlatValue value) {
    if (value.IsNil()) {
        Remove(key);
        return;
    }
    entries_.insert_or_assign(std::move(key), std::move(value));
}

const FlatValue& FlatTable::Get(std::string_view key) const {
    static const FlatValue nil;
    auto it = entries_.find(key);
    return it == entries_.end() ? nil : it->second;
}

bool FlatTable::Has(std::string_view key) const { return entries_.find(key) != entries_.end(); }

bool FlatTable::Remove(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

double RoundHalfToEven(double value) {
    if (!std::isfinite(value)) return value;
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5) return floor + 1.0;
    if (fraction < 0.5) return floor;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

namespace {
// The bounds are compared as doubles: 2^31 and 2^63 are exact doubles, so
// "below the upper bound" admits exactly the values the type can hold.
template <typename T>
std::optional<T> RoundInto(double value, double lowest, double upperExclusive) {
    if (!std::isfinite(value)) return std::nullopt;
    const double rounded = RoundHalfToEven(value);
    if (rounded < lowest || rounded >= upperExclusive) return std::nullopt;
    return static_cast<T>(rounded);
}
}  // namespace

std::optional<std::int32_t> ToInt32(double value) {
    return RoundInto<std::int32_t>(value, -2147483648.0, 2147483648.0);
}

std::optional<std::uint8_t> ToByte(double value) { return RoundInto<std::uint8_t>(value, 0.0, 256.0); }

std::optional<std::int64_t> ToInt64(double value) {
    return RoundInto<std::int64_t>(value, -9223372036854775808.0, 9223372036854775808.0);
}

std::optional<float> ToSingle(double value) {
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(FLT_MAX)) return std::nullopt;
    return static_cast<float>(value);
}

template <typename T>
T FlatTableReader::Number(std::string_view key, std::optional<T> (*convert)(double), std::string_view typeName) {
    const FlatValue& value = table_.Get(key);
    if (value.IsNil()) return T{};
    const double* number = value.AsNumber();
    if (!number) {
        if (error_.empty())
            error_ = fmt::format("\"{}\" table: {} holds a {} ({}), expected a number", shape_, key, value.KindName(),
                                 value.Describe());
        return T{};
    }
    auto converted = convert(*number);
    if (!converted) {
        if (error_.empty())
            error_ = fmt::format("\"{}\" table: {} is {}, which does not fit {}", shape_, key, value.Describe(),
                                 typeName);
        return T{};
    }
    return *converted;
}

std::int32_t FlatTableReader::Int32(std::string_view key) { return Number(key, &ToInt32, "a 32-bit integer"); }

std::uint8_t FlatTableReader::Byte(std::string_view key) { return Number(key, &ToByte, "an unsigned byte"); }

std::int64_t FlatTableReader::Int64(std::string_view key) { return Number(key, &ToInt64, "a 64-bit integer"); }

float FlatTableReader::Single(std::string_view key) { return Number(key, &ToSingle, "a float"); }

std::optional<std::string> FlatTableReader::Text(std::string_view key) const {
    if (auto* text = table_.Get(key).AsText()) return *text;
    return std::nullopt;
}

std::optional<bool> FlatTableReader::Truth(std::string_view key) const {
    const FlatValue& value = table_.Get(key);
    if (value.IsNil()) return std::nullopt;
    return value.Truthy();
}

}  // namespace Pellorin
