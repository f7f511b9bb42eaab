#pragma once
// The base address of the streaming-assets folder in the form the running
// platform's loaders expect: a file URL on the desktop and on iOS, the bare
// folder on Android. Each ends with "/".
#include <string>

namespace GameCenterSDK {

class MPlatformPathUtils {
public:
    // By platform; "不支持的平台" (logged) on a platform without streaming assets.
    [[nodiscard]] static std::string GetStreamPath();
    [[nodiscard]] static std::string FileStreamingAssetsPath();
    [[nodiscard]] static std::string IPhoneStreamingAssetsPath();
    [[nodiscard]] static std::string AndroidStreamingAssetsPath();
};

}  // namespace GameCenterSDK
