/*
 * Looks up a canvas's sorting value by layer name and finds the scene's event system on demand.
 */
#include "runtime/ui/Canvas.h"

#include "runtime/engine/GameObject.h"
#include "runtime/ui/SortingLayer.h"

namespace ui {

int Canvas::sortingLayerValue() const { return SortingLayer::GetLayerValueFromName(sortingLayerName_); }

std::shared_ptr<EventSystem> EventSystem::current() { return engine::Object::FindObjectOfType<EventSystem>(); }

}  // namespace ui
