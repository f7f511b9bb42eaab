#pragma once
// A widget that shows one named sprite of an atlas, stretched, sliced by
// its borders, tiled or filled (a fill amount shows part of it: progress
// bars).
#include <memory>
#include <string>

#include "runtime/ui/Widget.h"

namespace ui {

class Atlas;
struct AtlasSprite;

class Sprite : public Widget {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };

    [[nodiscard]] const std::string& spriteName() const { return spriteName_; }
    // Any name may be set; isValid tells whether the atlas has it.
    void SetSpriteName(std::string name) { spriteName_ = std::move(name); }
    [[nodiscard]] std::shared_ptr<Atlas> atlas() const { return atlas_; }
    void SetAtlas(std::shared_ptr<Atlas> atlas) { atlas_ = std::move(atlas); }
    // The atlas has the named sprite.
    [[nodiscard]] bool isValid() const;
    [[nodiscard]] const AtlasSprite* GetAtlasSprite() const;
    [[nodiscard]] float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    // Sized to the sprite's pixel size.
    void MakePixelPerfect() override;

    // Fields read from files.
    std::shared_ptr<Atlas> atlas_;
    std::string spriteName_;
    Type type_ = Type::Simple;
    float fillAmount_ = 1.0f;
    bool invert_ = false;
};

}  // namespace ui
