#pragma once
// The boost kinds: in-level boosts (ExtraMoves, ExtraTime, Bomb, FreeMove,
// ExplodeArea) are activated from an icon on the level screen; pre-level
// boosts (Packages, Stripes, MulticolorCandy, Marmalade) are placed on the
// board when the level starts.

namespace Corvela {

enum class BoostType : int {
    ExtraMoves = 0,
    Packages = 1,
    Stripes = 2,
    ExtraTime = 3,
    Bomb = 4,
    MulticolorCandy = 5,
    FreeMove = 6,
    ExplodeArea = 7,
    Marmalade = 8,
    None = 9,
};

}  // namespace Corvela
