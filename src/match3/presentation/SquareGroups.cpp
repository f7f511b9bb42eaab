#include "match3/presentation/SquareGroups.h"

#include <algorithm>

#include "match3/Square.h"

namespace Corvela {

namespace {

bool SameDirection(const Square& a, const Square& b) { return a.direction.x == b.direction.x && a.direction.y == b.direction.y; }

bool Contains(const std::vector<Square*>& group, const Square* square) {
    return std::find(group.begin(), group.end(), square) != group.end();
}

}  // namespace

SquareGroupList& GetGroupsSquare(Square& square, SquareGroupList& groups, std::size_t group, bool forPair) {
    std::vector<Square*> candidates;
    for (Square* n : square.GetAllNeghborsCross()) {
        if (!n || !SameDirection(*n, square)) continue;
        if (forPair && (square.direction.y == 0 ? n->col != square.col : n->row != square.row)) continue;
        candidates.push_back(n);
    }
    if (group == kNoGroup) {
        // The last candidate decides.
        for (Square* c : candidates) {
            group = kNoGroup;
            for (std::size_t i = 0; i < groups.size(); ++i)
                if (Contains(groups[i], c)) {
                    group = i;
                    break;
                }
        }
        if (group == kNoGroup) {
            groups.emplace_back();
            group = groups.size() - 1;
        }
    }
    // An index, not a reference: groups may grow while the neighbours are followed.
    if (!Contains(groups[group], &square)) groups[group].push_back(&square);
    std::erase_if(candidates, [&](Square* c) { return Contains(groups[group], c); });
    for (Square* c : candidates) GetGroupsSquare(*c, groups, group, true);
    return groups;
}

}  // namespace Corvela
