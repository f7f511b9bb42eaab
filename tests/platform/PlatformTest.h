#pragma once
// Test fixture for the platform layer: a fresh engine world (EngineTest), a
// scripted host installed as the current activity, and every process-wide
// object of the layer (platform interface, handlers, result store, facade,
// component singletons, answer object, clocks, settings) back to its first
// state, before and after each test.
#include <memory>

#include "framework/Blackboard.h"
#include "platform/PlatformReset.h"
#include "platform/bridge/MCallbackManager.h"
#include "platform/bridge/MInterfaceDefault.h"
#include "platform/requests/MBaseSingleton.h"
#include "platform/requests/MCallSDKAPI.h"
#include "platform/requests/MCallSDKData.h"
#include "platform/requests/MHandlerNativeShare.h"
#include "platform/requests/MHandlerTalmorSDK.h"
#include "platform/requests/MHandlerTapSDK.h"
#include "platform/requests/MHandlerUnionSDK.h"
#include "platform/requests/MHandlerUserInfo.h"
#include "platform/requests/MRequestClock.h"
#include "platform/requests/MSingletonBehaviour.h"
#include "platform/requests/MUtilities.h"
#include "platform/util/MCaptureHelper.h"
#include "platform/util/MLocalClock.h"
#include "platform/util/MUtils.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/host/HostBridge.h"
#include "support/EngineTest.h"
#include "support/ScriptedHost.h"

namespace testing_support {

inline void ResetPlatformLayer() {
    GameCenterSDK::ResetPlatformState();
    engine::HostBridge::ResetForTests();
    engine::PlayerPrefs::ResetForTests();
    Pellorin::Blackboard::ResetForTests();
}

class PlatformTest : public EngineTest {
protected:
    PlatformTest() {
        ResetPlatformLayer();
        host = ScriptedHost::Install();
    }
    ~PlatformTest() override { ResetPlatformLayer(); }

    // The platform interface, initialised (the answer object exists and answers are dispatched).
    GameCenterSDK::MInterfaceDefault& Platform() {
        auto& platform = GameCenterSDK::MInterfaceDefault::mInstance();
        platform.InitInterface(nullptr);
        return platform;
    }

    std::shared_ptr<ScriptedHost> host;
};

}  // namespace testing_support
