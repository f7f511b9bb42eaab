/*
 * Keeps one shared list of live renderers, in which each remembers its own slot so that it can
 * leave without a search.
 */
#include "runtime/ui/Renderer.h"

#include "runtime/ui/SortingLayer.h"

namespace ui {

namespace {
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> renderers;
    return renderers;
}
}  // namespace

Renderer::Renderer() {
    registryIndex_ = Registry().size();
    Registry().push_back(this);
}

Renderer::~Renderer() {
    // Swap-remove: the last entry takes this one's place.
    auto& renderers = Registry();
    Renderer* last = renderers.back();
    // When this renderer is itself the last entry, both assignments write back what was there and
    // only the pop matters.
    renderers[registryIndex_] = last;
    last->registryIndex_ = registryIndex_;
    renderers.pop_back();
}

const std::vector<Renderer*>& Renderer::all() { return Registry(); }

int Renderer::sortingLayerValue() const { return SortingLayer::GetLayerValueFromName(sortingLayerName_); }

}  // namespace ui
