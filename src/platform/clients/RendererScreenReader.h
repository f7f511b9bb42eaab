#pragma once
// Connects the screen capture to the software renderer: captures read the
// renderer's last frame. The launcher calls this once at start-up.
namespace GameCenterSDK::clients {

void InstallRendererScreenReader();

}  // namespace GameCenterSDK::clients
