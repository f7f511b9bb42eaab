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
    // The atlas: the one set (or named as an asset reference), else the one
    // at atlasPath in the resources folder, loaded on first use.
    [[nodiscard]] std::shared_ptr<Atlas> atlas() const;
    void SetAtlas(std::shared_ptr<Atlas> atlas) { atlas_ = std::move(atlas); }
    // The atlas has the named sprite.
    [[nodiscard]] bool isValid() const;
    [[nodiscard]] const AtlasSprite* GetAtlasSprite() const;
    [[nodiscard]] float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    // Sized to the sprite's pixel size.
    void MakePixelPerfect() override;

    // Fields read from files.
    mutable std::shared_ptr<Atlas> atlas_;  // filled from atlasPath on first use
    std::string atlasPath_;
    std::string spriteName_;
    Type type_ = Type::Simple;
    float fillAmount_ = 1.0f;
    bool invert_ = false;
};

}  // namespace ui
