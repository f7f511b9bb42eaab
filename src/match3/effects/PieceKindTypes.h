#pragma once
// Registers the plain and bonus piece kinds' template fields and the
// effect components (stripes, combo blast, splash, trail, teleport, shock
// wave) under their full names. RegisterMatch3Types calls it.
namespace Corvela {

void RegisterPieceKindTypes();

}  // namespace Corvela
