#pragma once
// The result of an ad-network load or show: the code/msg/data record whose
// data part is a small JSON object {"adType":n,"adAward":n}, read into
// ReturnData.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/requests/MDataCodeInfo.h"

namespace GameCenterSDK {

struct ReturnData {
    std::int32_t adType = 0;   // the ad type the answer concerns; -1 for an unsupported type
    std::int32_t adAward = 0;  // reward amount of a rewarded video, else 0

    // Reads the JSON object; members that are absent stay 0, others are
    // ignored. nullopt for text that is not a JSON object or whose adType or
    // adAward is not a 32-bit integer.
    [[nodiscard]] static std::optional<ReturnData> FromJson(std::string_view json);

    friend bool operator==(const ReturnData&, const ReturnData&) = default;
};

class MDataUnionInfo : public MDataCodeInfo {
public:
    MDataUnionInfo() = default;
    // A missing or empty text gives the empty record (no ReturnData); a data
    // value that is not readable JSON gives no record.
    [[nodiscard]] static std::optional<MDataUnionInfo> Parse(std::optional<std::string_view> rawResult);

    [[nodiscard]] const std::optional<ReturnData>& mReturnData() const { return _returnData; }
    void SetReturnData(std::optional<ReturnData> value) { _returnData = value; }

    friend bool operator==(const MDataUnionInfo&, const MDataUnionInfo&) = default;

private:
    std::optional<ReturnData> _returnData;
};

}  // namespace GameCenterSDK
