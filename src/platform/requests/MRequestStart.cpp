/*
 * Runs a platform call under a request record and turns a throw or a false into a failed request.
 */
#include "platform/requests/MRequestStart.h"

#include <exception>
#include <string>

#include "runtime/engine/Debug.h"

namespace GameCenterSDK {

bool StartPlatformRequest(MBaseState& record, const std::function<bool()>& call) {
    if (!record.CheckCanRun()) return false;
    // Read before the call, because an answer given inside it may lead to a newer request, which
    // must not be failed here.
    const std::uint64_t generation = record.Generation();
    bool started = false;
    try {
        started = call();
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("[PellorinSDK]") + error.what());
    }
    if (!started && record.Generation() == generation) record.FailRunning("the platform did not take the request");
    return started;
}

}  // namespace GameCenterSDK
