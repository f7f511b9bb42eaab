/*
 * Supplies a picture set from code or loaded from a path.
 */
#include "runtime/ui/Texture.h"

#include "runtime/assets/Resources.h"
#include "runtime/assets/Texture2D.h"

namespace ui {

std::shared_ptr<engine::Texture2D> Texture::mainTexture() const {
    if (!texture_ && !texturePath_.empty() && loadedPath_ != texturePath_) {
        // Recorded before loading, so a missing picture isn't looked for again on each call.
        loadedPath_ = texturePath_;
        texture_ = engine::Resources::LoadTexture(texturePath_);
    }
    return texture_;
}

void Texture::SetMainTexture(std::shared_ptr<engine::Texture2D> texture) {
    texture_ = std::move(texture);
    // Marks the path as handled, so a null set here stays null.
    loadedPath_ = texturePath_;
}

void Texture::MakePixelPerfect() {
    if (auto t = mainTexture(); t && t->width() > 0 && t->height() > 0) SetDimensions(t->width(), t->height());
}

}  // namespace ui
