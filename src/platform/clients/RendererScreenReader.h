#pragma once
// Connects the screen capture to the software renderer: captures read the
// renderer's frame of the current game frame, drawn on request when the
// renderer is not attached to the frame loop. The launcher calls this once
// at start-up.
namespace GameCenterSDK::clients {

void InstallRendererScreenReader();

}  // namespace GameCenterSDK::clients
