/*
 * Starts native shares and takes in their answers, both against one record created with the
 * handler. An accepted answer replaces the share result in MCallSDKData.
 */
#include "platform/requests/MHandlerNativeShare.h"

#include "platform/bridge/MInterfaceDefault.h"
#include "platform/requests/MBaseSingleton.h"
#include "platform/requests/MCallSDKAPI.h"
#include "platform/requests/MCallSDKData.h"
#include "platform/requests/MRequestStart.h"

namespace GameCenterSDK {

MHandlerNativeShare& MHandlerNativeShare::getInstance() { return MBaseSingleton<MHandlerNativeShare>::getInstance(); }

MHandlerNativeShare::MHandlerNativeShare() : _stateNativeShare(std::make_shared<MBaseState>("NativeShare")) {}

bool MHandlerNativeShare::Call_NativeShare(int mShareStyle, const MText& mFileName) {
    return StartPlatformRequest(*_stateNativeShare, [&] {
        return MInterfaceDefault::mInstance().ExecuteNativeShare(mShareStyle, mFileName);
    });
}

void MHandlerNativeShare::From_GetNativeShareState(const std::string& resultInfo) {
    // Must come first, so that a dropped answer changes neither the record nor the store.
    if (!MCallSDKAPI::BaseSwitchHead(*_stateNativeShare)) return;
    if (resultInfo.find("error") != std::string::npos) {
        // The store keeps its previous share result here, so readers must check AnswerAccepted
        // before using it.
        _stateNativeShare->RejectAnswer();
        return;
    }
    MCallSDKData::getInstance().SetShareInfo(MDataShareInfo::Parse(resultInfo));
}

}  // namespace GameCenterSDK
