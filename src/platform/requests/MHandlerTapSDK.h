#pragma once
// The community notification fetch: its record, start and answer operations.
#include <memory>
#include <string>

#include "platform/requests/MBaseState.h"

namespace GameCenterSDK {

class MHandlerTapSDK {
public:
    [[nodiscard]] static MHandlerTapSDK& getInstance();
    MHandlerTapSDK();

    [[nodiscard]] const std::shared_ptr<MBaseState>& StateFetchNotification() const {
        return _stateFetchNotification;
    }

    bool Call_FetchNotification();
    // A text with "ERROR" in any letter case fails the fetch; any other text
    // (the empty one included) becomes the data of the stored record.
    void From_FetchNotificationState(const std::string& resultInfo);

private:
    std::shared_ptr<MBaseState> _stateFetchNotification;
};

}  // namespace GameCenterSDK
