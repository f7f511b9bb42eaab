#pragma once
// Registers every type the match-3's scene, templates and settings name in
// their files (components, data assets, records), after the runtime's own
// types they build on (runtime::RegisterRuntimeTypes). Also names the physics
// layer "Layer 8" of the pieces. Safe to call again.
namespace Corvela {

void RegisterMatch3Types();

}  // namespace Corvela
