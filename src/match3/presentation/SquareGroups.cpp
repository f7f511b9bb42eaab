#include "match3/presentation/SquareGroups.h"

#include <algorithm>
#include <span>

#include "match3/Square.h"

namespace Corvela {

namespace {

bool SameDirection(const Square& a, const Square& b) { return a.direction.x == b.direction.x && a.direction.y == b.direction.y; }

bool Contains(const std::vector<Square*>& group, const Square* square) {
    return std::find(group.begin(), group.end(), square) != group.end();
}

}  // namespace

SquareGroupList& GetGroupsSquare(Square& square, SquareGroupList& groups, std::size_t group, bool forPair) {
    // The cross neighbours as GetAllNeghborsCross lists them (below, above,
    // left, right; restrictions honoured; no NONE squares), held on the stack:
    // field building groups every square, recursively.
    Square* const around[] = {square.GetNeighborBottom(true), square.GetNeighborTop(true), square.GetNeighborLeft(true),
                              square.GetNeighborRight(true)};
    Square* candidateList[4];
    std::size_t count = 0;
    for (Square* n : around) {
        if (!n || n->IsNone() || !SameDirection(*n, square)) continue;
        if (forPair && (square.direction.y == 0 ? n->col != square.col : n->row != square.row)) continue;
        candidateList[count++] = n;
    }
    std::span<Square*> candidates(candidateList, count);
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
    const auto kept = std::remove_if(candidates.begin(), candidates.end(), [&](Square* c) { return Contains(groups[group], c); });
    for (auto it = candidates.begin(); it != kept; ++it) GetGroupsSquare(**it, groups, group, true);
    return groups;
}

}  // namespace Corvela
