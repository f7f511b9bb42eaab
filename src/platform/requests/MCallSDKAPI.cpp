/*
 * Forwards each start to the handler singleton of its kind and passes the handler's result back
 * unchanged. The Do_ methods follow one order: fetch the handler, copy its shared record pointer
 * into state, then start with the caller's arguments. Answers travel the other way, from a
 * handler's answer method through BaseSwitchHead into the same record. The class holds no state of
 * its own.
 */
#include "platform/requests/MCallSDKAPI.h"

#include "platform/requests/MBaseSingleton.h"
#include "platform/requests/MHandlerNativeShare.h"
#include "platform/requests/MHandlerTalmorSDK.h"
#include "platform/requests/MHandlerTapSDK.h"
#include "platform/requests/MHandlerUnionSDK.h"
#include "platform/requests/MHandlerUserInfo.h"

namespace GameCenterSDK {

MCallSDKAPI& MCallSDKAPI::GetInstance() { return MBaseSingleton<MCallSDKAPI>::getInstance(); }

// TakeAnswer frees the record as well as testing it, so call this once per answer: a second call
// finds no running request and returns false.
bool MCallSDKAPI::BaseSwitchHead(MBaseState& record) { return record.TakeAnswer(); }

bool MCallSDKAPI::Do_SDKLogin(std::shared_ptr<MBaseState>& state) {
    auto& handler = MHandlerUserInfo::getInstance();
    // Must come before the start: when Call_SDKLogin returns false the caller still gets a record
    // it can poll.
    state = handler.StateSDKLogin();
    return handler.Call_SDKLogin();
}

bool MCallSDKAPI::Do_SDKLogout(std::shared_ptr<MBaseState>& state) {
    auto& handler = MHandlerUserInfo::getInstance();
    state = handler.StateSDKLogout();
    return handler.Call_SDKLogout();
}

bool MCallSDKAPI::Do_SDKNativeShare(std::shared_ptr<MBaseState>& state, int mShareType, const MText& mFileName) {
    auto& handler = MHandlerNativeShare::getInstance();
    state = handler.StateNativeShare();
    return handler.Call_NativeShare(mShareType, mFileName);
}

bool MCallSDKAPI::Do_TalmorSDKPlayVideoAds(std::shared_ptr<MBaseState>& state, int mAdType, const MText& mAdScene) {
    auto& handler = MHandlerTalmorSDK::getInstance();
    state = handler.StatePlayVideoAds();
    return handler.Call_PlayVideoAds(mAdType, mAdScene);
}

bool MCallSDKAPI::Do_LoadUnionAds(std::shared_ptr<MBaseState>& state, int mAdType) {
    auto& handler = MHandlerUnionSDK::getInstance();
    state = handler.StateLoadAds();
    return handler.Call_LoadAds(mAdType);
}

bool MCallSDKAPI::Do_ShowUnionAds(std::shared_ptr<MBaseState>& state, int mAdType) {
    auto& handler = MHandlerUnionSDK::getInstance();
    state = handler.StateShowAds();
    return handler.Call_ShowAds(mAdType);
}

bool MCallSDKAPI::Do_TapSDKFetchNotification(std::shared_ptr<MBaseState>& state) {
    auto& handler = MHandlerTapSDK::getInstance();
    state = handler.StateFetchNotification();
    return handler.Call_FetchNotification();
}

}  // namespace GameCenterSDK
