/*
 * Works out which frame of which sheet a figure shows now and where it lies in the world. Shown
 * picks the animation, and both GetWorldBounds and CurrentFrame start from it, so they agree on
 * what is drawn. CurrentFrame takes the world rectangle from GetWorldBounds and adds the picture,
 * the pixel rectangle and the tint.
 */
#include "runtime/skeleton/SkeletonRenderer.h"

#include <cmath>

#include "runtime/engine/GameObject.h"
#include "runtime/render/RendererVisibility.h"
#include "runtime/skeleton/SkeletonAnimation.h"

namespace skeleton {

void SkeletonRenderer::OnEnable() { render::RendererVisibility::EnsureAttached(); }

// A half turn and a negative x scale each flip the figure, so together they cancel out: the
// unequal test is true for exactly one of them.
bool SkeletonRenderer::IsMirrored() const {
    const engine::Transform* t = transform();
    const engine::Vector3 right = t->rotation() * engine::Vector3(1, 0, 0);
    return (right.x < 0) != (t->lossyScale().x < 0);
}

// The first track with an entry decides, even if its animation has no sheet: higher tracks are
// then not tried. `time` and `owner` are written only when an animation is returned.
const Animation* SkeletonRenderer::Shown(float& time, SkeletonAnimation*& owner) const {
    auto figure = GetComponent<SkeletonAnimation>();
    if (!figure || !figure->state()) return nullptr;
    const AnimationState& state = *figure->state();
    for (int track = 0; track < state.trackCount(); ++track) {
        const TrackEntry* entry = state.GetCurrent(track);
        if (!entry) continue;
        if (entry->animation().sheet.picture.empty()) return nullptr;
        time = entry->animationTime();
        owner = figure.get();
        return &entry->animation();
    }
    return nullptr;
}

bool SkeletonRenderer::GetWorldBounds(engine::Rect& bounds) const {
    float time = 0;
    SkeletonAnimation* figure = nullptr;
    const Animation* animation = Shown(time, figure);
    if (!animation) return false;
    const SkeletonData& data = *figure->state()->data();
    const engine::Transform* t = transform();
    const engine::Vector3 scale = t->lossyScale();
    // The sign of the scale is dropped since IsMirrored deals with it: 64 pixels at 32 per unit
    // and scale -2 give 4 units.
    const float w = static_cast<float>(animation->sheet.frameWidth) / data.pixelsPerUnit() * std::fabs(scale.x);
    const float h = static_cast<float>(animation->sheet.frameHeight) / data.pixelsPerUnit() * std::fabs(scale.y);
    if (!(w > 0) || !(h > 0)) return false;
    // Flipped with the picture so the same point of the figure stays on the position: 0.25 becomes
    // 0.75.
    const float pivotX = IsMirrored() ? 1.0f - data.pivotX() : data.pivotX();
    const engine::Vector3 at = t->position();
    bounds = engine::Rect(at.x - pivotX * w, at.y - data.pivotY() * h, w, h);
    return true;
}

bool SkeletonRenderer::CurrentFrame(render::WorldFrame& frame) const {
    float time = 0;
    SkeletonAnimation* figure = nullptr;
    const Animation* animation = Shown(time, figure);
    if (!animation || !figure->skeletonDataAsset || !GetWorldBounds(frame.world)) return false;
    const bool mirrored = IsMirrored();
    auto sheet = figure->skeletonDataAsset->Sheet(*animation, mirrored);
    if (!sheet) return false;
    const FrameSheet& layout = animation->sheet;
    // The division relies on GetWorldBounds having refused a frame width of 0. A 400 pixel sheet
    // with 64 pixel frames gives 6 columns; at least 1 keeps the divisions below valid when the
    // sheet is narrower than a frame.
    const int columns = layout.columns > 0 ? layout.columns : std::max(1, sheet->width() / layout.frameWidth);
    const int index = animation->FrameAt(time);
    const int column = index % columns;
    const int row = index / columns;
    // In the flipped sheet column 0 is at the right edge: x = 320 for a 384 pixel sheet with 64
    // pixel frames.
    const int x = mirrored ? sheet->width() - (column + 1) * layout.frameWidth : column * layout.frameWidth;
    // Rows count from the top but y from the bottom: in a 128 pixel sheet with 64 pixel frames,
    // row 0 is at 64, row 1 at 0, and row 2 at -64 is refused below.
    const int y = sheet->height() - (row + 1) * layout.frameHeight;
    // A frame the sheet does not hold (a sheet smaller than its layout) shows nothing.
    if (x < 0 || y < 0 || x + layout.frameWidth > sheet->width()) return false;
    frame.picture = std::move(sheet);
    frame.pictureRect = engine::Rect(static_cast<float>(x), static_cast<float>(y),
                                     static_cast<float>(layout.frameWidth), static_cast<float>(layout.frameHeight));
    frame.tint = blockColor();
    return true;
}

}  // namespace skeleton
