#pragma once
// The native share request: its record, start and answer operations.
#include <memory>
#include <string>

#include "platform/bridge/MPlatformTypes.h"
#include "platform/requests/MBaseState.h"

namespace GameCenterSDK {

class MHandlerNativeShare {
public:
    [[nodiscard]] static MHandlerNativeShare& getInstance();
    MHandlerNativeShare();

    [[nodiscard]] const std::shared_ptr<MBaseState>& StateNativeShare() const { return _stateNativeShare; }

    bool Call_NativeShare(int mShareStyle, const MText& mFileName);
    // A message with "error" (exact case) keeps the stored share record and
    // fails this share; any other message becomes the stored share record.
    void From_GetNativeShareState(const std::string& resultInfo);

private:
    std::shared_ptr<MBaseState> _stateNativeShare;
};

}  // namespace GameCenterSDK
