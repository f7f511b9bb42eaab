#include "runtime/ui/Renderer.h"

#include "runtime/ui/SortingLayer.h"

namespace ui {

int Renderer::sortingLayerValue() const { return SortingLayer::GetLayerValueFromName(sortingLayerName_); }

}  // namespace ui
