#pragma once
// Things drawn outside the UI toolkit's panels (sprites, particles,
// skeletal animations) derive from Renderer: each sits on a sorting layer
// by name and has an order within it. The UI layer sorter raises and
// offsets them with the panels of the object they belong to.
//
// A renderer may carry a property block (its "_Color" multiplies what it
// draws) and knows whether a camera sees it: render::RendererVisibility
// sets that from the renderer's world bounds once per frame.
#include <cstddef>
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Color.h"
#include "runtime/engine/Rect.h"
#include "runtime/render/MaterialPropertyBlock.h"

namespace ui {

class Renderer : public engine::Behaviour {
public:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    // Every renderer alive (active or not, destroyed ones until they are
    // freed), in no particular order: the visibility pass visits them each
    // frame without searching the scene. Main thread only.
    [[nodiscard]] static const std::vector<Renderer*>& all();

    [[nodiscard]] const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
    [[nodiscard]] int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // The drawing value of the layer (see SortingLayer).
    [[nodiscard]] int sortingLayerValue() const;

    // The block is copied; an empty block removes the overrides.
    void SetPropertyBlock(const render::MaterialPropertyBlock& block) { propertyBlock_ = block; }
    // Copies the renderer's block into `block` (empty when it has none).
    void GetPropertyBlock(render::MaterialPropertyBlock& block) const { block = propertyBlock_; }
    [[nodiscard]] bool HasPropertyBlock() const { return !propertyBlock_.isEmpty(); }
    // The block's "_Color", white without one.
    [[nodiscard]] engine::Color blockColor() const { return propertyBlock_.GetColor(render::ColorPropertyID()); }

    // The rectangle the renderer covers in the world's x-y plane; false when
    // it shows nothing now (no picture, no frame).
    [[nodiscard]] virtual bool GetWorldBounds(engine::Rect& bounds) const {
        (void)bounds;
        return false;
    }
    // Whether a camera saw the renderer at the last visibility pass.
    [[nodiscard]] bool isVisible() const { return visible_; }
    // Set by the visibility pass only.
    void SetVisibleState(bool visible) { visible_ = visible; }

    // Fields read from files.
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;

private:
    render::MaterialPropertyBlock propertyBlock_;
    bool visible_ = false;
    std::size_t registryIndex_ = 0;
};

}  // namespace ui
