/*
 * Loads and shows ads through an installable ads path, with a separate request record for each of
 * the two operations. A start claims its record, marks the ad type in a map held by MCallSDKData
 * and calls the path. Result texts come back through the two From_ operations, which parse them
 * and either reject the answer or store the parsed record. With no path installed, the start feeds
 * a failure text into the same answer operation.
 */
#include "platform/requests/MHandlerUnionSDK.h"

#include <exception>

#include <fmt/format.h>

#include "platform/bridge/MCallbackCode.h"
#include "platform/requests/MBaseSingleton.h"
#include "platform/requests/MCallSDKAPI.h"
#include "platform/requests/MCallSDKData.h"
#include "runtime/engine/Debug.h"

namespace GameCenterSDK {

MHandlerUnionSDK& MHandlerUnionSDK::getInstance() { return MBaseSingleton<MHandlerUnionSDK>::getInstance(); }

MHandlerUnionSDK::MHandlerUnionSDK()
    : _stateLoadAds(std::make_shared<MBaseState>("LoadUnionAds")),
      _stateShowAds(std::make_shared<MBaseState>("ShowUnionAds")) {}

std::string MHandlerUnionSDK::KeyOf(int mAdType) { return fmt::format("{}_{}", KEY_ADSTYPE, mAdType); }

std::string MHandlerUnionSDK::ResultText(int code, const std::string& msg, int adType, int adAward) {
    // Doubled braces print as one brace, so code 5, message "ok", type 3 and award 1 give
    // code={5};msg={ok};data={{"adType":3,"adAward":1}}.
    return fmt::format("code={{{}}};msg={{{}}};data={{{{\"adType\":{},\"adAward\":{}}}}}", code, msg, adType, adAward);
}

bool MHandlerUnionSDK::Call_LoadAds(int mAdType) {
    if (!_stateLoadAds->CheckCanRun()) return false;
    // Marked after the check, so a refused call leaves the map as it was.
    SetLoadDict(KeyOf(mAdType), 1);
    if (!adsPath_) {
        engine::Debug::LogError("[PellorinSDK]no ad-network path is installed; the load fails");
        // The message contains "error" in lower case, which sends the answer operation into its
        // reject branch.
        From_GetLoadAdsState(ResultText(MCallbackCode::ACTION_RET_LOADADS_FAIL, "Load AD error!", -1, 0));
        return false;
    }
    try {
        return adsPath_->LoadAds(mAdType);
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("[PellorinSDK]") + error.what());
        // A throw means no answer can be counted on, so the request is ended here and does not
        // stay running.
        _stateLoadAds->FailRunning("the ad-network load threw");
        return false;
    }
}

bool MHandlerUnionSDK::Call_ShowAds(int mAdType) {
    if (!_stateShowAds->CheckCanRun()) return false;
    SetPlayDict(KeyOf(mAdType), 1);
    if (!adsPath_) {
        engine::Debug::LogError("[PellorinSDK]no ad-network path is installed; the show fails");
        From_GetShowAdsState(ResultText(MCallbackCode::ACTION_RET_PLAYADS_FAIL, "Show AD error!", -1, 0));
        return false;
    }
    try {
        return adsPath_->ShowAds(mAdType);
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("[PellorinSDK]") + error.what());
        _stateShowAds->FailRunning("the ad-network show threw");
        return false;
    }
}

void MHandlerUnionSDK::From_GetLoadAdsState(const std::string& resultInfo) {
    if (!MCallSDKAPI::BaseSwitchHead(*_stateLoadAds)) return;
    auto record = MDataUnionInfo::Parse(resultInfo);
    // A record without a message passes this test and is stored.
    if (!record || (record->Msg() && record->Msg()->find("error") != std::string::npos)) {
        _stateLoadAds->RejectAnswer();
        return;
    }
    MCallSDKData::getInstance().SetUnionInfo(std::move(*record));
}

void MHandlerUnionSDK::From_GetShowAdsState(const std::string& resultInfo) {
    if (!MCallSDKAPI::BaseSwitchHead(*_stateShowAds)) return;
    auto record = MDataUnionInfo::Parse(resultInfo);
    if (!record) {
        _stateShowAds->RejectAnswer();
        return;
    }
    // Done before the error test so that a failed show also clears its mark: adType 3 sets
    // "AdsType_3" to 0. An unreadable text names no type and has returned already.
    if (record->mReturnData()) SetPlayDict(KeyOf(record->mReturnData()->adType), 0);
    if (record->Msg() && record->Msg()->find("error") != std::string::npos) {
        _stateShowAds->RejectAnswer();
        return;
    }
    MCallSDKData::getInstance().SetUnionInfo(std::move(*record));
}

void MHandlerUnionSDK::SetLoadDict(const std::string& key, std::int32_t value) {
    MCallSDKData::getInstance().mLoadAdsDict[key] = value;
}

void MHandlerUnionSDK::SetPlayDict(const std::string& key, std::int32_t value) {
    MCallSDKData::getInstance().mPlayAdsDict[key] = value;
}

std::int32_t MHandlerUnionSDK::GetLoadDict(int mAdType) const {
    const auto& dict = MCallSDKData::getInstance().mLoadAdsDict;
    // Looked up with find, so asking about an unknown type adds no entry.
    auto it = dict.find(KeyOf(mAdType));
    return it == dict.end() ? 0 : it->second;
}

std::int32_t MHandlerUnionSDK::GetPlayDict(int mAdType) const {
    const auto& dict = MCallSDKData::getInstance().mPlayAdsDict;
    auto it = dict.find(KeyOf(mAdType));
    return it == dict.end() ? 0 : it->second;
}

}  // namespace GameCenterSDK
