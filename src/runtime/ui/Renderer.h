#pragma once
// Things drawn outside the UI toolkit's panels (sprites, particles,
// skeletal animations) derive from Renderer: each sits on a sorting layer
// by name and has an order within it. The UI layer sorter raises and
// offsets them with the panels of the object they belong to.
#include <string>

#include "runtime/engine/Behaviour.h"

namespace ui {

class Renderer : public engine::Behaviour {
public:
    Renderer() = default;

    [[nodiscard]] const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
    [[nodiscard]] int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // The drawing value of the layer (see SortingLayer).
    [[nodiscard]] int sortingLayerValue() const;

    // Fields read from files.
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
};

}  // namespace ui
