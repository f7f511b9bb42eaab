#pragma once
// Registers the UI toolkit's components and assets with the engine's
// registry, so that prefabs and scenes can name them ("ui.Panel",
// "ui.Label", ...; the field names are listed in content/README.md). Safe to
// call more than once.
namespace ui {

void RegisterTypes();

}  // namespace ui
