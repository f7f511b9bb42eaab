/*
 * Checks how squares that fall the same way are gathered into groups, which SetGroupSquares stores
 * in squaresGroup of each square. Small boards with known groups cover full rows, holes, mixed
 * directions and a repeated run. The last test compares random boards with a plain reference
 * grouping kept here, ScanGroups for one square and ScanSetGroupSquares for a whole board. Most
 * tests compare groups as sets of positions, while the last also compares the order inside each
 * group.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "match3/FieldBoard.h"
#include "match3/Match3Fixture.h"
#include "match3/Square.h"
#include "match3/presentation/DirectionCloudEffect.h"
#include "match3/presentation/SquareGroups.h"

namespace {

using Corvela::DirectionCloudEffect;
using Corvela::Square;

// The grouping as first written, asking every group whether it holds a
// square: the indexed grouping must give the same groups in the same order.
Corvela::SquareGroupList& ScanGroups(Square& square, Corvela::SquareGroupList& groups, std::size_t group, bool forPair) {
    auto contains = [](const std::vector<Square*>& g, const Square* s) { return std::find(g.begin(), g.end(), s) != g.end(); };
    std::vector<Square*> candidates;
    for (Square* n : {square.GetNeighborBottom(true), square.GetNeighborTop(true), square.GetNeighborLeft(true),
                      square.GetNeighborRight(true)}) {
        // A hole is never a candidate, so its neighbours do not pull it in. It can still start a
        // scan itself and pull in the squares on both sides.
        if (!n || n->IsNone() || n->direction.x != square.direction.x || n->direction.y != square.direction.y) continue;
        // The line runs across the fall: squares falling up or down pair along their row, those
        // falling sideways along their column.
        if (forPair && (square.direction.y == 0 ? n->col != square.col : n->row != square.row)) continue;
        candidates.push_back(n);
    }
    if (group == Corvela::kNoGroup) {
        for (Square* c : candidates) {
            // Each candidate overwrites the answer of the one before, so the last in the order
            // bottom, top, left, right decides. If that one has no group yet, the square opens a
            // new group even when an earlier candidate had one. The indexed grouping must match
            // this.
            group = Corvela::kNoGroup;
            for (std::size_t i = 0; i < groups.size(); ++i)
                if (contains(groups[i], c)) {
                    group = i;
                    break;
                }
        }
        if (group == Corvela::kNoGroup) {
            groups.emplace_back();
            group = groups.size() - 1;
        }
    }
    if (!contains(groups[group], &square)) groups[group].push_back(&square);
    // Candidates already in the group are dropped before the recursion, which keeps two neighbours
    // from calling each other forever.
    std::erase_if(candidates, [&](Square* c) { return contains(groups[group], c); });
    // The recursion passes true whatever the caller gave, so the line rule is lifted for the
    // starting square only.
    for (Square* c : candidates) ScanGroups(*c, groups, group, true);
    return groups;
}

std::map<const Square*, std::vector<Square*>> ScanSetGroupSquares(const std::vector<Square*>& squares, std::size_t enterPoints) {
    std::map<const Square*, std::vector<Square*>> of;
    Corvela::SquareGroupList groups;
    for (Square* s : squares) ScanGroups(*s, groups, Corvela::kNoGroup, true);
    // Groups smaller than the number of enter points are dropped, and their squares get a second
    // chance below.
    std::erase_if(groups, [&](const std::vector<Square*>& g) { return g.size() < enterPoints; });
    // A square can be in several groups. The later group overwrites the earlier one.
    for (const auto& g : groups)
        for (Square* s : g) of[s] = g;
    groups.clear();
    // Looking up of[s] also creates an entry for each square, so a later at() finds them all. The
    // second pass starts from an empty group list.
    for (Square* s : squares)
        if (of[s].empty() || of[s].size() < enterPoints) ScanGroups(*s, groups, Corvela::kNoGroup, false);
    // This can also replace a large enough group from the first pass, when a leftover square has
    // reached into it.
    for (const auto& g : groups)
        for (Square* s : g) of[s] = g;
    return of;
}

class DirectionGroupsTest : public match3_test::Match3Test {
protected:
    // The squares of a group as (col, row) pairs.
    static std::set<std::pair<int, int>> Cells(const std::vector<Square*>& group) {
        // A set forgets order and duplicates, so only membership is compared.
        std::set<std::pair<int, int>> out;
        for (const Square* s : group) out.insert({s->col, s->row});
        return out;
    }
    static std::set<std::pair<int, int>> Row(int row, int cols) {
        std::set<std::pair<int, int>> out;
        for (int c = 0; c < cols; ++c) out.insert({c, row});
        return out;
    }
    void Group() { DirectionCloudEffect::SetGroupSquares(level->field()->squaresArray); }
};

TEST_F(DirectionGroupsTest, FullRowsFallingDownGroupByRow) {
    Build({"EEEE", "....", "....", "...."});
    // A row of four is just large enough here, so no row is grouped a second time.
    ASSERT_EQ(level->field()->enterPoints, 4);
    Group();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const auto& group = At(c, r)->squaresGroup;
            // The size is checked apart from the cells, because the set would hide a square listed
            // twice.
            EXPECT_EQ(group.size(), 4u) << c << "," << r;
            EXPECT_EQ(Cells(group), Row(r, 4)) << c << "," << r;
        }
}

TEST_F(DirectionGroupsTest, AHoleBetweenSquaresOfARowJoinsTheWholeRow) {
    Build({"EEEE", ".#..", "...."});
    Group();
    // On its own (0, 1) finds no partner, as its neighbour is a hole. The group started by the
    // hole takes in both sides and gives all four squares.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Cells(At(c, 1)->squaresGroup), Row(1, 4)) << "square " << c;
    EXPECT_EQ(Cells(At(0, 2)->squaresGroup), Row(2, 4));
}

TEST_F(DirectionGroupsTest, ARowOfHolesIsGroupedAgainAcrossTheLine) {
    Build({"EEE", "###", "..."});
    // Along the line each hole stands alone: its row neighbours are holes too.
    Corvela::SquareGroupList alone;
    Corvela::GetGroupsSquare(*At(1, 1), alone, Corvela::kNoGroup, true);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(Cells(alone.front()), (std::set<std::pair<int, int>>{{1, 1}}));

    Group();
    // Too small for three enter points, so grouped again without the line rule:
    // through the squares above and below, each hole reaches both full rows.
    for (int c = 0; c < 3; ++c) {
        const auto cells = Cells(At(c, 1)->squaresGroup);
        EXPECT_TRUE(cells.count({c, 1})) << c;
        EXPECT_GE(cells.size(), 3u) << c;
    }
    // Two full rows of three and the three holes make nine: the first hole gathers both rows, and
    // the other two join its group.
    EXPECT_EQ(Cells(At(0, 1)->squaresGroup).size(), 9u);
}

TEST_F(DirectionGroupsTest, GroupingAgainGivesTheSameGroups) {
    Build({"EEEE", "....", "<<<<", "...."});
    Group();
    std::vector<std::set<std::pair<int, int>>> first;
    for (Square* s : level->field()->squaresArray) first.push_back(Cells(s->squaresGroup));
    // The second run meets squares that already carry groups and has to replace them with equal
    // ones.
    Group();
    std::size_t i = 0;
    for (Square* s : level->field()->squaresArray) EXPECT_EQ(Cells(s->squaresGroup), first[i++]);
    // Squares falling left group along their column, the others along their rows.
    EXPECT_TRUE(Cells(At(0, 2)->squaresGroup).count({0, 2}));
    EXPECT_FALSE(Cells(At(0, 1)->squaresGroup).count({0, 2})) << "different directions never share a group";
}

TEST_F(DirectionGroupsTest, MixedDirectionsHolesAndRestrictionsGroupAsTheScanDoes) {
    Build({"EEEEEE", "......", "......", "......", "......", "......"});
    auto& squares = level->field()->squaresArray;
    // The fixed seed gives the same boards on each run, so a failure can be repeated by its board
    // number.
    std::mt19937 random(7);
    const engine::Vector2 ways[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (int board = 0; board < 60; ++board) {
        SCOPED_TRACE(board);
        for (Square* s : squares) {
            // The built board is rewritten in place each round: about one square in eight becomes
            // a hole and one in six gets a restriction.
            s->direction = ways[random() % 4];
            s->type = random() % 8 == 0 ? Corvela::SquareTypes::NONE : Corvela::SquareTypes::EmptySquare;
            s->directionRestriction.clear();
            if (random() % 6 == 0) s->directionRestriction.push_back(ways[random() % 4]);
        }
        // Runs from 0, where no group is too small, to 6, the full length of a line.
        level->field()->enterPoints = static_cast<int>(random() % 7);
        const auto expected = ScanSetGroupSquares(squares, static_cast<std::size_t>(level->field()->enterPoints));
        Group();
        // Compares the lists themselves, so the order of squares inside a group must match too.
        for (Square* s : squares) EXPECT_EQ(s->squaresGroup, expected.at(s)) << s->col << "," << s->row;
    }
}

}  // namespace
