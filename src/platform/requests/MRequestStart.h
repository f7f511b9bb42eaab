#pragma once
// The start step shared by the request handlers that ask the platform.
#include <functional>

#include "platform/requests/MBaseState.h"

namespace GameCenterSDK {

// Refuses (false, nothing sent) while a request of the record's kind runs.
// Otherwise starts one and calls the platform operation, answering its
// result. A platform call that throws or answers false ends the request as
// failed at once, so its caller is answered now rather than at the time-out;
// a request that the call already completed (the platform answered inside it)
// is left as answered.
bool StartPlatformRequest(MBaseState& record, const std::function<bool()>& call);

}  // namespace GameCenterSDK
