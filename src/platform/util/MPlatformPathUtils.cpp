#include "platform/util/MPlatformPathUtils.h"

#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"

namespace GameCenterSDK {

std::string MPlatformPathUtils::GetStreamPath() {
    using engine::RuntimePlatform;
    switch (engine::Application::platform()) {
        // This system's own desktop (Linux) reads its files like the other desktops.
        case RuntimePlatform::LinuxPlayer:
        case RuntimePlatform::LinuxEditor:
        case RuntimePlatform::OSXEditor:
        case RuntimePlatform::OSXPlayer:
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor: return FileStreamingAssetsPath();
        case RuntimePlatform::IPhonePlayer: return IPhoneStreamingAssetsPath();
        case RuntimePlatform::Android: return AndroidStreamingAssetsPath();
    }
    engine::Debug::LogError("[PellorinSDK]ZorvStreamPath不支持的平台");
    return "不支持的平台";
}

std::string MPlatformPathUtils::FileStreamingAssetsPath() {
    return "file://" + engine::Application::streamingAssetsPath() + "/";
}

std::string MPlatformPathUtils::IPhoneStreamingAssetsPath() {
    return "file://" + engine::Application::streamingAssetsPath() + "/";
}

std::string MPlatformPathUtils::AndroidStreamingAssetsPath() { return engine::Application::streamingAssetsPath() + "/"; }

}  // namespace GameCenterSDK
