/*
 * Serves the one result store through MBaseSingleton, so writers and readers share it.
 */
#include "platform/requests/MCallSDKData.h"

#include "platform/requests/MBaseSingleton.h"

namespace GameCenterSDK {

MCallSDKData& MCallSDKData::getInstance() { return MBaseSingleton<MCallSDKData>::getInstance(); }

}  // namespace GameCenterSDK
