#pragma once
// The layer of the board's pieces: the physics layer that picks and casts
// look for, the sorting layer pieces and what flies over them draw on, and
// the layer of the camera that shows them.
namespace Corvela {

inline constexpr int kPieceLayer = 8;
inline constexpr const char* kPieceLayerName = "Layer 8";

}  // namespace Corvela
