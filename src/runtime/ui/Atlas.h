#pragma once
// A sprite atlas: one picture with named rectangles in it. A data asset
// ("$type": "ui.Atlas") naming its picture by resources path and listing
// its sprites; Sprite widgets show one of them by name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/engine/ScriptableObject.h"

namespace engine {
class Texture2D;
}

namespace ui {

struct AtlasSprite {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // pixels, from the picture's bottom left
    int borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;  // for sliced sprites
};

class Atlas : public engine::ScriptableObject {
public:
    // The sprite of a name, or null.
    [[nodiscard]] const AtlasSprite* GetSprite(std::string_view name) const;
    [[nodiscard]] std::vector<std::string> GetListOfSprites() const;
    // The picture, loaded from the resources folder on first use (null when missing).
    [[nodiscard]] std::shared_ptr<engine::Texture2D> texture() const;
    void SetTexture(std::shared_ptr<engine::Texture2D> texture) { texture_ = std::move(texture); }

    std::string texturePath;  // resources path of the picture ("UI/Atlas/Common")
    std::vector<AtlasSprite> sprites;

private:
    mutable std::shared_ptr<engine::Texture2D> texture_;
    mutable bool textureLooked_ = false;
};

}  // namespace ui
