#pragma once
// The platform layer's small HTTP utility: one GET and one POST of JSON, each
// a waiting routine that ends with a callback receiving the response text or
// an error text. Callers start the routine on a routine host of their choice.
#include <memory>
#include <string>

#include "platform/bridge/MPlatformTypes.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Routine.h"
#include "runtime/web/WebRequest.h"

namespace GameCenterSDK {

class MWWWUtils {
public:
    // (response text, error text): exactly one of the two is set.
    using Callback = engine::Delegate<void(const MText& response, const MText& error)>;

    static constexpr int TimeoutSeconds = 10;

    // The routines, not started. The request is sent in the frame after the first step.
    [[nodiscard]] static engine::Routine WWWGetRequest(std::string url, Callback callback);
    [[nodiscard]] static engine::Routine WWWPostRequest(std::string url, std::string data, Callback callback);

    // The requests the routines send, built but not sent.
    [[nodiscard]] static std::shared_ptr<web::WebRequest> BuildGet(const std::string& url);
    [[nodiscard]] static std::shared_ptr<web::WebRequest> BuildPost(const std::string& url, const std::string& data);
};

}  // namespace GameCenterSDK
