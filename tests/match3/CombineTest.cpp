/*
 * Checks how lines of equal colour become groups and which bonus kind each group earns. Boards are
 * painted from letters onto real pieces and given to CombineManager, while the matcher beneath it
 * is tested alone on small pictures of cells. The prediction test looks for a swap that would make
 * a bonus and proves that the live board is not touched. The last test runs thousands of random
 * groups through the matcher and through a slow step-by-step version, and the two must agree.
 * Board tests share the fixture's `level` and `pool`, which painting a board sets up, so a second
 * board in one test needs the first to be destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "match3/BonusItemCombiner.h"
#include "match3/CombineManager.h"
#include "match3/Match3Fixture.h"

using namespace Corvela;
using namespace match3_test;
using Combiner = Corvela::Scripts::System::Combiner::BonusItemCombiner;

namespace {

// Board letters: a..e are colours 0..4, '.' a piece of a colour of its own,
// V a vertical striped piece of colour 0 ('a'), # no square.
class CombineTest : public Match3Test {
protected:
    // Works in two passes: the board is built with plain squares and holes only, then every piece
    // is recoloured from its letter. Strings are rows from the top, so `rows[r][c]` is the square
    // in column c and row r.
    FieldBoard* Paint(const std::vector<std::string>& rows) {
        std::vector<std::string> squares;
        for (const auto& r : rows) {
            std::string s = r;
            for (char& c : s) c = c == '#' ? '#' : '.';
            squares.push_back(s);
        }
        FieldBoard* field = Build(squares);
        // Filler pieces take 100, 101, 102 and so on, so no two of them match and none equals a
        // lettered colour from 0 to 4.
        int unique = 100;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++c) {
                const char ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                // A hole has no square or no piece, and its letter is skipped without using up a
                // filler colour.
                Item* piece = At(c, r) ? At(c, r)->GetItem() : nullptr;
                if (!piece) continue;
                // The pieces are marked as at rest, so the search takes the painted board as a
                // finished one.
                piece->falling = false;
                piece->colorableComponent->color = ch >= 'a' && ch <= 'e' ? ch - 'a' : ch == 'V' ? 0 : unique++;
                if (ch == 'V') piece->currentType = ItemsTypes::VERTICAL_STRIPED;
            }
        return field;
    }

    using Cells = std::set<std::pair<int, int>>;
    // A set drops both order and repeats, so a caller that cares about a piece listed twice has to
    // check the item list itself.
    static Cells CellsOf(const std::vector<Item*>& items) {
        Cells out;
        for (Item* p : items) out.insert({p->square->col, p->square->row});
        return out;
    }
};

// One group a board should give: the bonus kind it earns and its squares as (column, row) pairs.
struct Expected {
    ItemsTypes kind;
    std::vector<std::pair<int, int>> cells;
};

// An empty `groups` means that the board must give no match at all.
struct Case {
    const char* name;
    std::vector<std::string> board;
    std::vector<Expected> groups;
};

TEST_F(CombineTest, GroupsAndBonusKindsOfSmallBoards) {
    using T = ItemsTypes;
    // Where lines cross, the shared square counts once: the T has a row of three and a column of
    // three, which makes five squares. In the row of five with a column through it there are seven
    // pieces of the colour, but only the five of the row are reported. Likewise the sixth piece of
    // "cccccc" is left out.
    const Case cases[] = {
        {"row of three", {"aaa.", "...."}, {{T::NONE, {{0, 0}, {1, 0}, {2, 0}}}}},
        {"column of three", {"a.", "a.", "a."}, {{T::NONE, {{0, 0}, {0, 1}, {0, 2}}}}},
        {"a fourth below the middle does not join", {"aaa", ".a.", "..."}, {{T::NONE, {{0, 0}, {1, 0}, {2, 0}}}}},
        {"two in a row is nothing", {"aa.", "..a"}, {}},
        {"striped piece in the middle splits the line", {"aVa", "..."}, {}},
        {"row of four makes a horizontal stripe", {"aaaa", "...."}, {{T::HORIZONTAL_STRIPED, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}}}},
        {"column of four makes a vertical stripe", {"b.", "b.", "b.", "b."}, {{T::VERTICAL_STRIPED, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}}}},
        {"row of five makes a colour bomb", {"aaaaa", "....."}, {{T::MULTICOLOR, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}}}},
        {"row of six: the group is drawn five wide", {"cccccc"}, {{T::MULTICOLOR, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}}}},
        {"L of three and three merges into a package", {"a..", "a..", "aaa"}, {{T::PACKAGE, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}}}},
        {"mirrored L", {"..a", "..a", "aaa"}, {{T::PACKAGE, {{2, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}}}},
        {"T merges into a package", {"aaa", ".a.", ".a."}, {{T::PACKAGE, {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}}}}},
        {"upside-down T", {".d.", ".d.", "ddd"}, {{T::PACKAGE, {{1, 0}, {1, 1}, {0, 2}, {1, 2}, {2, 2}}}}},
        {"cross merges into a package", {".a.", "aaa", ".a."}, {{T::PACKAGE, {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}}}},
        {"row of five with a column through its middle: the colour bomb wins",
         {"aaaaa", "..a..", "..a.."},
         {{T::MULTICOLOR, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}}}},
        {"two colours, two groups", {"aaa.", "bbb.", "...."}, {{T::NONE, {{0, 0}, {1, 0}, {2, 0}}}, {T::NONE, {{0, 1}, {1, 1}, {2, 1}}}}},
        {"a hole ends a line", {"aa#a", "...."}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a board of its own size. The old level and pool are destroyed at once,
        // not at the end of a frame, and the pointers are cleared so that nothing reaches the dead
        // objects.
        if (level) engine::Object::DestroyImmediate(level->gameObject());
        if (pool) engine::Object::DestroyImmediate(pool->gameObject());
        level = nullptr;
        pool = nullptr;
        FieldBoard* field = Paint(c.board);
        CombineManager manager;
        const std::vector<Combine> groups = manager.GetCombines(*field, ItemsTypes::NONE);
        std::vector<std::pair<ItemsTypes, Cells>> got, want;
        for (const auto& g : groups) got.push_back({g.nextType, CellsOf(g.items)});
        for (const auto& e : c.groups) want.push_back({e.kind, Cells(e.cells.begin(), e.cells.end())});
        // Both lists are sorted, since the order in which groups are found is not part of what is
        // tested.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        for (const auto& g : groups)  // every piece listed once, and the group's colour is its pieces'
            for (Item* p : g.items) {
                // Needed because CellsOf would hide a repeated piece.
                EXPECT_EQ(std::count(g.items.begin(), g.items.end(), p), 1);
                EXPECT_EQ(p->color(), g.color);
            }
    }
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << (log.Errors().empty() ? "" : log.Errors().front());
}

// With no shapes to merge them, the row of four and the column of three compete for the piece at
// (1, 0). The longer row wins, the rest of the column is dropped, and the group earns no bonus.
TEST_F(CombineTest, WithoutShapesCrossingLinesAreCutToTheLongest) {
    FieldBoard* field = Paint({"aaaa", ".a..", ".a.."});
    CombineManager manager(std::make_unique<Combiner>(std::make_shared<BonusShapes>()));
    const auto groups = manager.GetCombines(*field, ItemsTypes::NONE);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(CellsOf(groups[0].items), (Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(groups[0].nextType, ItemsTypes::NONE);
}

TEST_F(CombineTest, LocalSearchAfterASwapCountsTheCombo) {
    FieldBoard* field = Paint({"aaa", "a..", "a.."});
    (void)field;
    CombineManager manager;
    // Set to zero so that the value 1 below can come only from this search.
    level->combo = 0;
    const auto groups = manager.GetMatchesAround(*At(0, 0)->GetItem());
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].nextType, ItemsTypes::PACKAGE);
    EXPECT_EQ(groups[0].items.size(), 5u);
    EXPECT_EQ(level->combo, 1);
    // The piece at (1, 1) is a filler with a colour of its own, so a search around it finds
    // nothing.
    EXPECT_TRUE(manager.GetMatchesAround(*At(1, 1)->GetItem()).empty());
}

// The matcher on its own: shapes drawn from letters.
std::shared_ptr<BonusShapes> Shapes(std::vector<std::tuple<ItemsTypes, int, std::vector<std::string>>> list) {
    auto shapes = std::make_shared<BonusShapes>();
    for (auto& [type, priority, picture] : list) {
        ItemCombineBehaviour b;
        b.itemType = type;
        // A lower number is tried earlier, as the order of the prepared patterns in the tests
        // below shows.
        b.priority = priority;
        // Shape data has 25 cells, five rows of five, whatever the size of the picture. Cells
        // beyond the picture are added as empty: "XXX" gives three set cells and 22 empty ones.
        ItemTemplates shape;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                shape.items.emplace_back(engine::Vector2(static_cast<float>(c), static_cast<float>(r)),
                                         r < static_cast<int>(picture.size()) && c < static_cast<int>(picture[static_cast<std::size_t>(r)].size()) &&
                                             picture[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == 'X');
        b.matrix.push_back(shape);
        shapes->behaviours.push_back(b);
    }
    return shapes;
}

// Unlike Shapes, adds no padding: the result has just the cells of the picture. Inside the
// CombineTest tests the name `Cells` means the fixture's set type instead, so this function serves
// the plain tests.
std::vector<ItemTemplate> Cells(const std::vector<std::string>& picture) {
    std::vector<ItemTemplate> out;
    for (int r = 0; r < static_cast<int>(picture.size()); ++r)
        for (int c = 0; c < static_cast<int>(picture[static_cast<std::size_t>(r)].size()); ++c)
            out.emplace_back(engine::Vector2(static_cast<float>(c), static_cast<float>(r)), picture[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == 'X');
    return out;
}

// Positions are (column, row). The T's lines meet in the middle of its top row, at (1, 0), and the
// L's in its bottom left corner, at (0, 2). A single line has no crossing and gives its first
// cell.
TEST(BonusItemCombinerTest, NodesAreWhereLinesMeet) {
    EXPECT_EQ(Combiner::GetBaseNode(Cells({"XXX", ".X.", ".X."})), engine::Vector2(1, 0));
    EXPECT_EQ(Combiner::GetBaseNode(Cells({"XXXXX"})), engine::Vector2(0, 0));
    EXPECT_EQ(Combiner::GetBaseNode(Cells({"X..", "X..", "XXX"})), engine::Vector2(0, 2));
}

TEST(BonusItemCombinerTest, PrioritiesOrientationsAndMirrors) {
    using T = ItemsTypes;
    // A four-cell line tried before a five-cell one takes a row of five, all five cells found.
    Combiner early(Shapes({{T::MULTICOLOR, 5, {"XXXXX"}}, {T::HORIZONTAL_STRIPED, 1, {"XXXX"}}}));
    std::vector<ItemTemplate> found;
    // The group may be larger than the pattern: the four cells of the pattern are enough for a
    // match, yet all five cells of the row are listed.
    EXPECT_TRUE(Combiner::CompareMatrix(Cells({"XXXXX"}), early.bonusCombinesPatterns[0].matrices[0].matrix, found));
    EXPECT_EQ(found.size(), 5u);
    // The stripe was passed second, but its priority 1 puts it ahead of the colour bomb's 5.
    EXPECT_EQ(early.bonusCombinesPatterns[0].itemType, T::HORIZONTAL_STRIPED);
    // A striped line is tried in two orientations, any other kind in four.
    EXPECT_EQ(early.bonusCombinesPatterns[0].matrices.size(), 2u);
    EXPECT_EQ(early.bonusCombinesPatterns[1].matrices.size(), 4u);
    // An L of three and four does not take its mirror image.
    Combiner l(Shapes({{T::PACKAGE, 0, {"X...", "X...", "XXXX"}}}));
    const auto& m = l.bonusCombinesPatterns[0].matrices;
    // Tries every prepared orientation, each moved so that its node falls on the node of the
    // group. With a pattern node at (0, 2) and a group node at (1, 2), for example, a pattern cell
    // at (0, 0) is compared at (1, 0).
    auto matchesAny = [&](const std::vector<ItemTemplate>& group) {
        const auto node = Combiner::GetBaseNode(group);
        for (const auto& o : m) {
            // A copy, since the shift must not stay in the prepared pattern that the next group is
            // compared with.
            auto pattern = o.matrix;
            for (auto& cell : pattern) cell.position = {cell.position.x + node.x - o.nodeItem.x, cell.position.y + node.y - o.nodeItem.y};
            std::vector<ItemTemplate> f;
            if (Combiner::CompareMatrix(group, pattern, f)) return true;
        }
        return false;
    };
    EXPECT_TRUE(matchesAny(Cells({"X...", "X...", "XXXX"})));
    EXPECT_TRUE(matchesAny(Cells({"XXXX", "...X", "...X"})));  // a half turn
    EXPECT_FALSE(matchesAny(Cells({"...X", "...X", "XXXX"})));  // the mirror image
    // With a prioritised kind, the first matching shape of another kind gives NONE.
    EXPECT_EQ(Combiner::GetCombineType(T::MARMALADE, {T::VERTICAL_STRIPED}), T::NONE);
    // With no prioritised kind the stripe is chosen here, although the package stands first in the
    // list.
    EXPECT_EQ(Combiner::GetCombineType(T::NONE, {T::PACKAGE, T::VERTICAL_STRIPED}), T::VERTICAL_STRIPED);
}

TEST(BonusItemCombinerTest, IncompleteShapeDataIsRefusedByName) {
    // Created before the combiner, because the error is logged while the combiner is being built.
    testing_support::CapturedLog log;
    auto shapes = Shapes({{ItemsTypes::PACKAGE, 0, {"XXX"}}});
    // Leaves 24 cells. The shape is refused as a whole, so the combiner ends up with no patterns
    // instead of a damaged one.
    shapes->behaviours[0].matrix[0].items.pop_back();
    Combiner combiner(shapes);
    EXPECT_TRUE(combiner.bonusCombinesPatterns.empty());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "bonus shapes Match3/BonusShapes: shape 0 of PACKAGE has 24 cells, expected 25");
}

}  // namespace

#include "match3/BonusItemPrediction.h"

namespace {

TEST_F(CombineTest, PredictionWorksOnACopyOfTheBoard) {
    // Moving (3, 1) up into the top row makes a row of four.
    FieldBoard* field = Paint({"aaa.", "...a", "....", "...."});
    CombineManager& manager = level->combineManager();
    (void)manager;
    std::vector<int> before;
    // `COLOR` is added up next to the colours themselves: a piece recoloured and then set back
    // would show the same colour, but not the same sum.
    int colourChanges = 0;
    for (Item* p : field->GetItems()) {
        before.push_back(p->color());
        colourChanges += p->COLOR;
    }
    // The hint is static and could still hold a piece from an earlier search, so it is cleared
    // first.
    BonusItemPrediction::tipItem = nullptr;
    const auto found = BonusItemPrediction::IsItemPredicted(ItemsTypes::HORIZONTAL_STRIPED);
    // Only five squares take part, the top row and (3, 1), so a list of six has to name one piece
    // twice.
    ASSERT_EQ(found.size(), 6u);  // the row of four, then the two pieces of the swap
    EXPECT_EQ(BonusItemPrediction::tipItem, At(3, 1)->GetItem());
    // Rows count downwards while y on screen grows upwards, so going from row 1 to row 0 is (0,
    // 1).
    EXPECT_EQ(BonusItemPrediction::vDirection, engine::Vector2(0, 1));  // upwards on screen
    std::vector<int> after;
    int colourChangesAfter = 0;
    for (Item* p : field->GetItems()) {
        after.push_back(p->color());
        colourChangesAfter += p->COLOR;
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(colourChangesAfter, colourChanges);  // no live piece was recoloured, not even for a moment
    // No swap makes a colour bomb: nothing found, the hint stays.
    EXPECT_TRUE(BonusItemPrediction::IsItemPredicted(ItemsTypes::MULTICOLOR).empty());
    EXPECT_EQ(BonusItemPrediction::tipItem, At(3, 1)->GetItem());
}

}  // namespace

#include <random>

namespace {

// The matcher's answer computed step by step on cell arrays: the group drawn
// and cropped, its node, then every prepared shape moved onto the node and compared.
ItemsTypes ByCells(Combiner& combiner, const Combine& group, std::vector<ItemTemplate>& found, ItemsTypes prioritise) {
    found.clear();
    const auto converted = Combiner::ConvertCombine(group);
    // A group that draws no cell ends here, so the cropping and the node search below always have
    // at least one set cell.
    if (std::none_of(converted.begin(), converted.end(), [](const ItemTemplate& c) { return c.item; })) return ItemsTypes::NONE;
    const auto compare = Combiner::SimplifyArray(converted).matrix;
    const auto node = Combiner::GetBaseNode(compare);
    // Patterns are tried in their prepared order and the first match ends the search, so this
    // order decides between shapes that would both fit.
    for (const auto& entry : combiner.bonusCombinesPatterns)
        for (const auto& m : entry.matrices) {
            // A deep copy, because the cells are moved below and the combiner's own patterns are
            // used again for the next group.
            auto pattern = m.DeepCopy().matrix;
            // A pattern that lies wholly in row 0 or column 0 has no cell with both coordinates
            // above zero and is compared where it stands. Any other pattern is moved onto the
            // group's node.
            if (std::any_of(pattern.begin(), pattern.end(), [](const ItemTemplate& c) { return c.position.x > 0 && c.position.y > 0; }))
                for (auto& cell : pattern) cell.position = {cell.position.x + node.x - m.nodeItem.x, cell.position.y + node.y - m.nodeItem.y};
            std::vector<ItemsTypes> types;
            if (combiner.IsCombineFound(compare, pattern, entry, types, found)) return Combiner::GetCombineType(prioritise, types);
        }
    return ItemsTypes::NONE;
}

TEST_F(CombineTest, MaskMatcherAgreesWithTheCellRulesOnRandomGroups) {
    // The colours play no part here: the groups are put together by hand, and the 9 x 9 board only
    // supplies pieces with positions.
    Paint(std::vector<std::string>(9, "........."));
    using T = ItemsTypes;
    // The game's shapes, and odd ones: a gapped line, corners without lines, a single cell, an L.
    Combiner game(BonusShapes::Load());
    Combiner odd(Shapes({{T::VERTICAL_STRIPED, 0, {"XX.XX"}},
                         {T::PACKAGE, 1, {"X.X", "...", "X.X"}},
                         {T::MARMALADE, 2, {"X...", "X...", "XXXX"}},
                         {T::MULTICOLOR, 3, {"XX", "X."}},
                         {T::SPIRAL, 4, {"X"}}}));
    // Without this check, shapes that failed to load would make both versions answer NONE every
    // time and still agree.
    ASSERT_FALSE(game.bonusCombinesPatterns.empty());
    // The seed is fixed, so a failing round number always points to the same group.
    std::mt19937 random(11);
    // Takes the remainder of the raw generator output, which the C++ standard fixes, whereas its
    // distributions may give different numbers from one library to another.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // NONE is listed twice, so about a third of the groups are matched without a prioritised kind.
    const T priorities[] = {T::NONE, T::NONE, T::MARMALADE, T::PACKAGE, T::VERTICAL_STRIPED, T::MULTICOLOR};
    int matched = 0;
    for (int round = 0; round < 3000; ++round) {
        Combine group;
        // A walk of neighbours (the usual lines and crosses), sometimes with jumps and repeats.
        int c = pick(9), r = pick(9);
        const int length = 1 + pick(9);
        for (int i = 0; i < length; ++i) {
            group.items.push_back(At(c, r)->GetItem());
            // In every third round the draw has six outcomes, and 4 and 5 jump to a random square.
            // In the other rounds each step goes to a neighbour or, at the edge, stays: from
            // column 8 a step to the right keeps column 8 and lists the same piece again.
            switch (pick(round % 3 == 0 ? 6 : 4)) {
                case 0: c = std::min(8, c + 1); break;
                case 1: r = std::min(8, r + 1); break;
                case 2: c = std::max(0, c - 1); break;
                case 3: r = std::max(0, r - 1); break;
                default: c = pick(9), r = pick(9);
            }
        }
        const T prioritise = priorities[pick(6)];
        for (Combiner* combiner : {&game, &odd}) {
            std::vector<ItemTemplate> fast, cells;
            const T kind = combiner->GetBonusCombine(group, fast, prioritise);
            const T expected = ByCells(*combiner, group, cells, prioritise);
            ASSERT_EQ(kind, expected) << "round " << round;
            ASSERT_EQ(fast.size(), cells.size()) << "round " << round;
            // The cells must agree in order as well as in content, and point to the same pieces.
            for (std::size_t i = 0; i < fast.size(); ++i) {
                ASSERT_EQ(fast[i].position, cells[i].position) << "round " << round;
                ASSERT_EQ(fast[i].itemRef, cells[i].itemRef) << "round " << round;
                ASSERT_TRUE(fast[i].item);
            }
            // Counts the comparisons that found cells, out of 3000 rounds with two combiners each,
            // so 6000 at most.
            matched += !fast.empty();
        }
    }
    // Guards the test itself: if hardly any group matched, the two versions would agree without
    // having shown much.
    EXPECT_GT(matched, 1000);
}

}  // namespace
