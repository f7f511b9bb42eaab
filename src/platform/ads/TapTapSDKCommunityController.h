#pragma once
// Asks the native host for the number of community notifications and hands
// the number to a callback, through the notification-fetch request.
#include <cstdint>
#include <memory>

#include "platform/requests/MBaseState.h"
#include "platform/requests/MSingletonBehaviour.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Routine.h"

namespace GameCenterSDK {

class TapTapSDKController : public MSingletonBehaviour<TapTapSDKController> {
public:
    static constexpr const char* SingletonTypeName = "GameCenterSDK.TapTapSDKController";

    using CountCallback = engine::Delegate<void(int)>;

    // Starts the fetch and its waiting routine. The callback gets the number;
    // 0 when the request failed, timed out, its message is empty or holds
    // "ERROR" in any letter case, or its data is not a 32-bit decimal number.
    void FetchNotification(const CountCallback& mCallback);

    // The waiting routine of request `generation` of `record`, not started.
    [[nodiscard]] static engine::Routine WaitFor_FetchNotificationResult(CountCallback mAction,
                                                                         std::shared_ptr<MBaseState> record,
                                                                         std::uint64_t generation);

    // Null until the first fetch, then the handler's record.
    [[nodiscard]] const std::shared_ptr<MBaseState>& FetchNotificationStates() const {
        return mFetchNotificationStates;
    }

private:
    std::shared_ptr<MBaseState> mFetchNotificationStates;
};

}  // namespace GameCenterSDK
