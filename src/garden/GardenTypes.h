#pragma once
// Registers every type the garden's scenes, prefabs and data name in their
// files (components, data assets, records) under their full names, after the
// runtime's own types they build on. Safe to call again.
namespace Pellorin::Garden {

void RegisterGardenTypes();

}  // namespace Pellorin::Garden
