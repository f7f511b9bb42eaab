#include "platform/clients/RendererScreenReader.h"

#include "platform/util/MCaptureHelper.h"
#include "runtime/render/SoftwareRenderer.h"

namespace GameCenterSDK::clients {

void InstallRendererScreenReader() {
    MCaptureHelper::SetScreenReader([](float x, float y, float width, float height, engine::Texture2D& picture) {
        return render::SoftwareRenderer::Instance().ReadPixels(x, y, width, height, picture);
    });
}

}  // namespace GameCenterSDK::clients
