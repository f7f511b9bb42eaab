#pragma once
// Draws a skeletal figure in the world: the frame of the sheet of the
// animation its object's SkeletonAnimation plays now (the lowest track that
// plays something), at the figure's position with the data's pivot, sized
// by the sheet's frame size over the data's pixels per unit times the
// object's scale. A figure turned half way about the vertical axis (the
// mirrored facing) shows the sheet mirrored. Nothing is drawn while no
// track plays or the animation has no sheet. Sorting layer and order,
// the "_Color" of the property block and visibility are those of every
// renderer (ui::Renderer).
#include <memory>

#include "runtime/render/SpriteRenderer.h"
#include "runtime/ui/Renderer.h"

namespace skeleton {

class SkeletonAnimation;
struct Animation;

class SkeletonRenderer final : public ui::Renderer, public render::WorldPicture {
public:
    [[nodiscard]] bool CurrentFrame(render::WorldFrame& frame) const override;
    [[nodiscard]] bool GetWorldBounds(engine::Rect& bounds) const override;
    // True when the object's world rotation turns the figure's right side to the left.
    [[nodiscard]] bool IsMirrored() const;

private:
    void OnEnable() override;
    // The animation shown and its time; null when nothing is shown.
    const Animation* Shown(float& time, SkeletonAnimation*& owner) const;
};

}  // namespace skeleton
