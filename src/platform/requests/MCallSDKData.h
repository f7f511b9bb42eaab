#pragma once
// The process-wide store of the last accepted result of each kind of host
// request. Answer operations write it; waiting routines read it once their
// request record reports the answer.
#include <cstdint>
#include <map>
#include <string>

#include "platform/requests/MDataCodeInfo.h"
#include "platform/requests/MDataPlayerInfo.h"
#include "platform/requests/MDataUnionInfo.h"

namespace GameCenterSDK {

class MCallSDKData {
public:
    [[nodiscard]] static MCallSDKData& getInstance();

    [[nodiscard]] const MDataPlayerInfo& PlayerInfo() const { return _playerInfo; }
    void SetPlayerInfo(MDataPlayerInfo value) { _playerInfo = std::move(value); }
    [[nodiscard]] const MDataShareInfo& ShareInfo() const { return _shareInfo; }
    void SetShareInfo(MDataShareInfo value) { _shareInfo = std::move(value); }
    [[nodiscard]] const MDataUnionInfo& UnionInfo() const { return _unionInfo; }
    void SetUnionInfo(MDataUnionInfo value) { _unionInfo = std::move(value); }
    // The message of the last rewarded-video answer ("" while a show runs).
    [[nodiscard]] const std::string& TalmorInfo() const { return _talmorInfo; }
    void SetTalmorInfo(std::string value) { _talmorInfo = std::move(value); }
    [[nodiscard]] const MDataTapTapInfo& TapTapInfo() const { return _taptapInfo; }
    void SetTapTapInfo(MDataTapTapInfo value) { _taptapInfo = std::move(value); }
    [[nodiscard]] MDataTapTapInfo& MutableTapTapInfo() { return _taptapInfo; }

    // Ad-network requests under way, by "AdsType_<type>": 1 running, 0 answered.
    std::map<std::string, std::int32_t> mLoadAdsDict;
    std::map<std::string, std::int32_t> mPlayAdsDict;

private:
    MDataPlayerInfo _playerInfo;
    MDataShareInfo _shareInfo;
    MDataUnionInfo _unionInfo;
    std::string _talmorInfo;
    MDataTapTapInfo _taptapInfo;
};

}  // namespace GameCenterSDK
