#pragma once
// Groups of squares that share a gravity direction, for the idle direction
// hint: a square and the squares reachable from it through cross neighbours
// of the same direction.
#include <cstddef>
#include <vector>

namespace Corvela {

class Square;

using SquareGroupList = std::vector<std::vector<Square*>>;
inline constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);

// Adds `square` and the squares reachable from it to groups[group] (a group
// found from its candidates, or a new one, when `group` is kNoGroup) and
// answers `groups`. Candidates are the cross neighbours with the square's
// direction; with `forPair` only those on its line across the gravity (the
// same column when the direction's y is 0, else the same row). The squares
// reached from it are always followed with `forPair` set.
SquareGroupList& GetGroupsSquare(Square& square, SquareGroupList& groups, std::size_t group, bool forPair);
// GetGroupsSquare(s, groups, kNoGroup, forPair) for each square in order (null
// ones skipped), with one index of the groups' squares for the whole run.
SquareGroupList& GetGroupsSquares(const std::vector<Square*>& squares, SquareGroupList& groups, bool forPair);

}  // namespace Corvela
