/*
 * Parses ad-network answers in two layers: ReadText splits the outer record, and its hook passes
 * the data value to ReturnData::FromJson. A refusal in the inner layer travels back through the
 * hook and ends the whole parse with nullopt.
 */
#include "platform/requests/MDataUnionInfo.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace GameCenterSDK {
namespace {

// An absent member leaves out unchanged and still succeeds. A member of another type fails,
// including null and 1.0.
bool ReadInt32(const nlohmann::json& object, const char* name, std::int32_t& out) {
    auto it = object.find(name);
    if (it == object.end()) return true;
    if (!it->is_number_integer()) return false;
    // Large unsigned values are compared before any signed conversion, which could wrap them:
    // 2147483648 is refused, 2147483647 passes. Negative numbers such as -1 take the signed path
    // below.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(value);
        return true;
    }
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

std::optional<ReturnData> ReturnData::FromJson(std::string_view json) {
    // The false argument turns parse exceptions off; malformed text comes back as a discarded
    // value instead.
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    ReturnData data;
    if (!ReadInt32(parsed, "adType", data.adType) || !ReadInt32(parsed, "adAward", data.adAward)) return std::nullopt;
    return data;
}

std::optional<MDataUnionInfo> MDataUnionInfo::Parse(std::optional<std::string_view> rawResult) {
    MDataUnionInfo record;
    const bool ok = record.ReadText(rawResult, [](MDataCodeInfo& self) {
        // The cast holds because ReadText is called on an MDataUnionInfo here. The lambda captures
        // nothing, as a plain function pointer requires.
        auto& union_ = static_cast<MDataUnionInfo&>(self);
        if (!union_._data || union_._data->empty()) return true;
        auto data = ReturnData::FromJson(*union_._data);
        if (!data) return false;
        union_._returnData = *data;
        return true;
    });
    if (!ok) return std::nullopt;
    return record;
}

}  // namespace GameCenterSDK
