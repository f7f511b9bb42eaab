/*
 * Looks up a named sprite in an atlas that is loaded from its path when first needed.
 */
#include "runtime/ui/Sprite.h"

#include "runtime/assets/Resources.h"
#include "runtime/engine/Mathf.h"
#include "runtime/ui/Atlas.h"

namespace ui {

std::shared_ptr<Atlas> Sprite::atlas() const {
    // A failed load is tried again at the next call; once an atlas is held, a changed path has no
    // effect.
    if (!atlas_ && !atlasPath_.empty()) {
        auto loaded = engine::Resources::Load<Atlas>(atlasPath_);
        if (loaded) atlas_ = loaded;
    }
    return atlas_;
}

bool Sprite::isValid() const { return GetAtlasSprite() != nullptr; }

const AtlasSprite* Sprite::GetAtlasSprite() const {
    auto a = atlas();
    return a ? a->GetSprite(spriteName_) : nullptr;
}

void Sprite::SetFillAmount(float amount) { fillAmount_ = engine::Mathf::Clamp01(amount); }

void Sprite::MakePixelPerfect() {
    // Without a matching sprite the widget keeps its size.
    if (const AtlasSprite* s = GetAtlasSprite()) SetDimensions(s->width, s->height);
}

}  // namespace ui
