#pragma once
// The bonus-shape matcher: tells which special piece a group of matched
// pieces makes, by comparing the group drawn into a 5 x 5 grid with the
// bonus shapes (all their orientations, cropped, with the node where their
// lines meet), and which pieces of the group the matching shape covers.
// Owned by the match detector (CombineManager), which asks it once per group.
// The shapes are prepared once; every comparison works on copies of them.
//
// The search itself works on bit masks: a group and every prepared shape are
// 5 x 5 masks (bit 5 * row + column), so covering a placement is one AND and
// a group costs no allocation. The cell-array operations below are the same
// rules on cells, for tools and tests.
#include <cstdint>
#include <memory>
#include <vector>

#include "match3/BonusShapes.h"
#include "match3/DebugSettings.h"
#include "match3/ItemsTypes.h"
#include "match3/Vector2Int.h"
#include "runtime/engine/Vector2.h"

namespace Corvela {
class Combine;
}

namespace Corvela::Scripts::System::Combiner {

using Corvela::ItemTemplate;
using Corvela::ItemsTypes;

// One prepared orientation of a shape: its cells (row-major, cropped) and its node.
struct Matrix {
    std::vector<ItemTemplate> matrix;
    engine::Vector2 nodeItem;
    int width = 0, height = 0, filled = 0;  // of the cropped cells, for quick rejection
    // The filled cells as bits (5 * row + column) and the node as whole
    // numbers; set by BonusItemCombiner::PreparePattern.
    std::uint32_t mask = 0;
    int nodeX = 0, nodeY = 0;
    bool prepared = false;
    [[nodiscard]] Matrix DeepCopy() const { return *this; }
};

// All prepared orientations of one shape.
struct TypeMatrix {
    ItemsTypes itemType = ItemsTypes::NONE;
    std::vector<Matrix> matrices;
};

// One run of a line.
struct MyStruct {
    std::vector<ItemTemplate> items;
};

class BonusItemCombiner {
public:
    static constexpr int maxCols = 5;
    static constexpr int maxRows = 5;

    // Loads "Scriptable/DebugSettings" and the shapes asset, then prepares the shapes.
    BonusItemCombiner();
    // With shapes given (tests, tools); null prepares none.
    explicit BonusItemCombiner(std::shared_ptr<const BonusShapes> shapes);

    std::vector<TypeMatrix> bonusCombinesPatterns;
    std::shared_ptr<DebugSettings> _debugSettings;
    int bonusCombineListCount = 0;

    void FillPatterns();

    // The kind the group makes (NONE when none) and, in foundItems, the cells
    // of the group that the matching shape covers (empty when no shape matched).
    ItemsTypes GetBonusCombine(const Combine& combine, std::vector<ItemTemplate>& foundItems, ItemsTypes prioritiseItem);
    [[nodiscard]] static ItemsTypes GetCombineType(ItemsTypes prioritiseItem, const std::vector<ItemsTypes>& types);
    [[nodiscard]] static engine::Vector2 GetBaseNode(const std::vector<ItemTemplate>& cells);
    bool IsCombineFound(const std::vector<ItemTemplate>& compare, const std::vector<ItemTemplate>& pattern,
                        const TypeMatrix& typePattern, std::vector<ItemsTypes>& types, std::vector<ItemTemplate>& foundItems) const;
    [[nodiscard]] static bool CompareMatrix(const std::vector<ItemTemplate>& compare, std::vector<ItemTemplate> pattern,
                                            std::vector<ItemTemplate>& foundItems);
    [[nodiscard]] static std::vector<ItemTemplate> GetLinearMatrix(const std::vector<ItemTemplate>& cells, bool axisX);
    [[nodiscard]] static float GetAxisValue(engine::Vector2 position, bool axisX) { return axisX ? position.x : position.y; }
    [[nodiscard]] static std::vector<Matrix> RotatePatternMatrices(const std::vector<ItemTemplate>& cells, ItemsTypes type);
    [[nodiscard]] static Matrix RotateMatrix(const std::vector<ItemTemplate>& cells, engine::Vector2 pivot, float angle);
    // Crops to the filled cells' bounding box; every position of the box must have a cell.
    [[nodiscard]] static Matrix SimplifyArray(const std::vector<ItemTemplate>& cells);
    [[nodiscard]] static Vector2Int GetMinPosition(const std::vector<ItemTemplate>& cells);
    [[nodiscard]] static Vector2Int GetMaxPosition(const std::vector<ItemTemplate>& cells);
    [[nodiscard]] static std::vector<ItemTemplate> ConvertCombine(const Combine& combine);
    [[nodiscard]] static ItemTemplate GetNewItemTemplate(int col, int row, bool flag);
    [[nodiscard]] static int GetPositionArray(int col, int row) { return maxCols * row + col; }

    // The priority of a kind's shapes (lowest first); 100 for a kind without shapes.
    [[nodiscard]] int PriorityOf(ItemsTypes type) const;
    // Fills the size, mask and node fields of a cropped shape from its cells.
    static void PreparePattern(Matrix& m);

private:
    // A group drawn into the 5 x 5 grid and cropped: its mask, size, the
    // piece on each cell, its node and its longest runs.
    struct DrawnGroup;
    [[nodiscard]] static bool DrawGroup(const Combine& combine, DrawnGroup& group);
    static void AppendCells(const DrawnGroup& group, std::uint32_t cells, std::vector<ItemTemplate>& out);

    // The comparison on a pattern copy that it may move, with the group's runs given.
    static bool CompareCopy(const std::vector<ItemTemplate>& compare, int width, int height,
                            const std::vector<ItemTemplate>& lineX, const std::vector<ItemTemplate>& lineY,
                            std::vector<ItemTemplate>& pattern, std::vector<ItemTemplate>& foundItems);

    std::shared_ptr<const BonusShapes> shapes_;
};

}  // namespace Corvela::Scripts::System::Combiner

namespace Corvela {
using Scripts::System::Combiner::BonusItemCombiner;
}
