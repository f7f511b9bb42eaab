#pragma once
// The receiving end of the host's text answers: the component on the scene
// object "Callback_Object" (kept across scene loads), whose message
// "ListenerCallBack" hands each text to the platform interface's
// OnListenerCallBack, unchanged and at once.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "runtime/engine/Behaviour.h"

namespace GameCenterSDK {

class MCallbackManager : public engine::Behaviour {
public:
    static constexpr const char* ObjectName = "Callback_Object";
    static constexpr const char* MessageName = "ListenerCallBack";

    MCallbackManager();

    // Finds the component on "Callback_Object", or creates the object with
    // one; a second call answers the same component.
    static std::shared_ptr<MCallbackManager> InitCallback();
    // The receiving component, or null before InitCallback and after it was destroyed.
    [[nodiscard]] static std::shared_ptr<MCallbackManager> Instance();
    // GTimer ticks when InitCallback created the object (0 when it found one).
    [[nodiscard]] static std::int64_t startTime() { return startTime_; }

    // The host's entry: passes the answer to the platform interface.
    void ListenerCallBack(const std::string& result);

    // Forgets the component and the start time (tests, between worlds).
    static void ResetForTests();

private:
    void OnDestroy() override;

    static std::weak_ptr<MCallbackManager> _instance;
    static std::mutex _lock;
    static std::int64_t startTime_;
};

}  // namespace GameCenterSDK
