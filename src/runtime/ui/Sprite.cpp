#include "runtime/ui/Sprite.h"

#include "runtime/engine/Mathf.h"
#include "runtime/ui/Atlas.h"

namespace ui {

bool Sprite::isValid() const { return GetAtlasSprite() != nullptr; }

const AtlasSprite* Sprite::GetAtlasSprite() const { return atlas_ ? atlas_->GetSprite(spriteName_) : nullptr; }

void Sprite::SetFillAmount(float amount) { fillAmount_ = engine::Mathf::Clamp01(amount); }

void Sprite::MakePixelPerfect() {
    if (const AtlasSprite* s = GetAtlasSprite()) SetDimensions(s->width, s->height);
}

}  // namespace ui
