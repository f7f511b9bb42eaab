#pragma once
// The idle gravity-direction hint of the match-3 board. SetGroupSquares
// groups a field's squares by shared direction once the field is linked and
// stores each square's group in Square::squaresGroup for the hint routine.
#include <vector>

#include "runtime/engine/Behaviour.h"

namespace Corvela {

class Square;

class DirectionCloudEffect final : public engine::Behaviour {
public:
    // `squaresArray` in index order (rows from the top, each from the left);
    // groups smaller than the field's enter points are formed again without
    // the line rule. Null entries are skipped.
    static void SetGroupSquares(const std::vector<Square*>& squaresArray);
};

}  // namespace Corvela
