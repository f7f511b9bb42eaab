/*
 * Copies the configured layer and order to the object's renderer once, in Awake, and does nothing
 * without a renderer.
 */
#include "match3/presentation/ParticleSorting.h"

#include "runtime/engine/GameObject.h"
#include "runtime/ui/Renderer.h"

namespace Corvela {

void ParticleSorting::Awake() {
    if (auto renderer = GetComponent<ui::Renderer>()) {
        renderer->SetSortingLayerName(sortingLayer);
        renderer->SetSortingOrder(sortingOrder);
    }
}

}  // namespace Corvela
