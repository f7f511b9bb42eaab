/*
 * Serves an atlas's sprites by name and loads its picture lazily.
 */
#include "runtime/ui/Atlas.h"

#include "runtime/assets/Resources.h"
#include "runtime/assets/Texture2D.h"

namespace ui {

// The pointer leads into sprites, so it holds only until that vector changes; of duplicate names
// the first wins.
const AtlasSprite* Atlas::GetSprite(std::string_view name) const {
    for (const auto& s : sprites)
        if (s.name == name) return &s;
    return nullptr;
}

std::vector<std::string> Atlas::GetListOfSprites() const {
    std::vector<std::string> names;
    names.reserve(sprites.size());
    for (const auto& s : sprites) names.push_back(s.name);
    return names;
}

std::shared_ptr<engine::Texture2D> Atlas::texture() const {
    if (!texture_ && !textureLooked_ && !texturePath.empty()) {
        // Set before loading, so a failed load is not tried again.
        textureLooked_ = true;
        texture_ = engine::Resources::LoadTexture(texturePath);
    }
    return texture_;
}

}  // namespace ui
