#include <gtest/gtest.h>

#include "platform/util/MPlatformPathUtils.h"
#include "runtime/engine/Application.h"

using engine::Application;
using engine::RuntimePlatform;
using GameCenterSDK::MPlatformPathUtils;

namespace {

TEST(MPlatformPathUtils, StreamPathByPlatform) {
    Application::ResetForTests();
    Application::SetStreamingAssetsPath("/game/streaming");
    const struct {
        RuntimePlatform platform;
        const char* path;
    } cases[] = {
        {RuntimePlatform::Android, "/game/streaming/"},
        {RuntimePlatform::IPhonePlayer, "file:///game/streaming/"},
        {RuntimePlatform::WindowsEditor, "file:///game/streaming/"},
        {RuntimePlatform::OSXPlayer, "file:///game/streaming/"},
        {RuntimePlatform::LinuxPlayer, "file:///game/streaming/"},
    };
    // Only the platform changes between rounds; the folder set above stays in force for all five.
    for (const auto& c : cases) {
        Application::SetPlatform(c.platform);
        EXPECT_EQ(MPlatformPathUtils::GetStreamPath(), c.path);
    }
    Application::ResetForTests();
}

}  // namespace
