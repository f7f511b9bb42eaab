#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "match3/Match3Fixture.h"
#include "match3/presentation/DirectionCloudEffect.h"
#include "match3/presentation/SquareGroups.h"

namespace {

using Corvela::DirectionCloudEffect;
using Corvela::Square;

class DirectionGroupsTest : public match3_test::Match3Test {
protected:
    // The squares of a group as (col, row) pairs.
    static std::set<std::pair<int, int>> Cells(const std::vector<Square*>& group) {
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
    ASSERT_EQ(level->field()->enterPoints, 4);
    Group();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const auto& group = At(c, r)->squaresGroup;
            EXPECT_EQ(group.size(), 4u) << c << "," << r;
            EXPECT_EQ(Cells(group), Row(r, 4)) << c << "," << r;
        }
}

TEST_F(DirectionGroupsTest, AHoleBetweenSquaresOfARowJoinsTheWholeRow) {
    Build({"EEEE", ".#..", "...."});
    Group();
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
    EXPECT_EQ(Cells(At(0, 1)->squaresGroup).size(), 9u);
}

TEST_F(DirectionGroupsTest, GroupingAgainGivesTheSameGroups) {
    Build({"EEEE", "....", "<<<<", "...."});
    Group();
    std::vector<std::set<std::pair<int, int>>> first;
    for (Square* s : level->field()->squaresArray) first.push_back(Cells(s->squaresGroup));
    Group();
    std::size_t i = 0;
    for (Square* s : level->field()->squaresArray) EXPECT_EQ(Cells(s->squaresGroup), first[i++]);
    // Squares falling left group along their column, the others along their rows.
    EXPECT_TRUE(Cells(At(0, 2)->squaresGroup).count({0, 2}));
    EXPECT_FALSE(Cells(At(0, 1)->squaresGroup).count({0, 2})) << "different directions never share a group";
}

}  // namespace
