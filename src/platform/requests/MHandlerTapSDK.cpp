/*
 * Fetches notification text from the platform and keeps it in MCallSDKData. One request record
 * ties the two halves together: StartPlatformRequest opens it, and the answer operation goes on
 * once BaseSwitchHead accepts that record.
 */
#include "platform/requests/MHandlerTapSDK.h"

#include "platform/bridge/MInterfaceDefault.h"
#include "platform/requests/MBaseSingleton.h"
#include "platform/requests/MCallSDKAPI.h"
#include "platform/requests/MCallSDKData.h"
#include "platform/requests/MRequestStart.h"
#include "platform/util/MUtils.h"

namespace GameCenterSDK {

MHandlerTapSDK& MHandlerTapSDK::getInstance() { return MBaseSingleton<MHandlerTapSDK>::getInstance(); }

MHandlerTapSDK::MHandlerTapSDK() : _stateFetchNotification(std::make_shared<MBaseState>("FetchNotification")) {}

bool MHandlerTapSDK::Call_FetchNotification() {
    return StartPlatformRequest(*_stateFetchNotification,
                                [] { return MInterfaceDefault::mInstance().TapSDKFetchNotification(); });
}

void MHandlerTapSDK::From_FetchNotificationState(const std::string& resultInfo) {
    if (!MCallSDKAPI::BaseSwitchHead(*_stateFetchNotification)) return;
    // The third argument makes the search ignore letter case, so "Error: 5" is rejected as well;
    // returning here keeps the earlier data.
    if (MUtils::IsContains(resultInfo, "ERROR", true)) {
        _stateFetchNotification->RejectAnswer();
        return;
    }
    MCallSDKData::getInstance().MutableTapTapInfo().SetData(resultInfo);
}

}  // namespace GameCenterSDK
