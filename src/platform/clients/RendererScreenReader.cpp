/*
 * Installs a screen reader that copies pixels from the software renderer.
 */
#include "platform/clients/RendererScreenReader.h"

#include "platform/util/MCaptureHelper.h"
#include "runtime/engine/Time.h"
#include "runtime/render/SoftwareRenderer.h"

namespace GameCenterSDK::clients {

void InstallRendererScreenReader() {
    MCaptureHelper::SetScreenReader([](float x, float y, float width, float height, engine::Texture2D& picture) {
        auto& renderer = render::SoftwareRenderer::Instance();
        // If the last drawn frame is 119 and the game is at 120, drawing comes first; otherwise
        // the capture would show the older picture.
        if (renderer.lastRenderedGameFrame() != engine::Time::frameCount()) renderer.Render();
        return renderer.ReadPixels(x, y, width, height, picture);
    });
}

}  // namespace GameCenterSDK::clients
