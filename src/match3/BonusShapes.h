#pragma once
// The bonus shapes as data: which arrangements of matched pieces make which
// special piece, tried in order of priority. Each shape is a 5 x 5 grid of
// cells (index 5 * row + column, `position` (column, row), `item` set on the
// shape's cells). The shapes live in the data asset "Match3/BonusShapes"
// (type "Corvela.BonusShapes"), one entry per bonus kind; the bonus-shape
// matcher reads them when the match detector is created.
#include <memory>
#include <string>
#include <vector>

#include "match3/ItemsTypes.h"
#include "runtime/engine/ScriptableObject.h"
#include "runtime/engine/Vector2.h"

namespace Corvela {

namespace Scripts::Items {
class Item;
}

// One cell of a shape, or of a group drawn into a grid.
struct ItemTemplate {
    engine::Vector2 position;
    bool item = false;
    float angleToNode = 0;     // kept with the cell, not used by the matcher
    float distanceToNode = 0;  // kept with the cell, not used by the matcher
    Scripts::Items::Item* itemRef = nullptr;  // the piece standing there (groups only)

    ItemTemplate() = default;
    ItemTemplate(engine::Vector2 position_, bool item_) : position(position_), item(item_) {}
    [[nodiscard]] ItemTemplate DeepCopy() const { return *this; }
};

// Equal cells: the same fill and the same position.
struct ElementComparer {
    [[nodiscard]] bool operator()(const ItemTemplate& a, const ItemTemplate& b) const {
        const float dx = a.position.x - b.position.x, dy = a.position.y - b.position.y;
        return a.item == b.item && dx * dx + dy * dy < 1e-10f;
    }
};

// One shape: `maxCols` x `maxRows` cells.
struct ItemTemplates {
    std::vector<ItemTemplate> items;
};

// The shapes of one bonus kind.
struct ItemCombineBehaviour {
    static constexpr int maxCols = 5;
    static constexpr int maxRows = 5;

    ItemsTypes itemType = ItemsTypes::NONE;
    int priority = 0;  // lower values are tried first
    std::vector<ItemTemplates> matrix;

    [[nodiscard]] static int GetPositionArray(int col, int row) { return maxCols * row + col; }
    // Authoring helpers.
    void AddItem();
    void RemoveItem();
    void Init();
    [[nodiscard]] static ItemTemplate GetItemTemplate(int col, int row, const std::vector<ItemTemplate>& cells);
};

class BonusShapes final : public engine::ScriptableObject {
public:
    std::vector<ItemCombineBehaviour> behaviours;

    // The asset "Match3/BonusShapes" from the resources folder (registering its
    // types on first use); null, logged, when it is missing or broken.
    [[nodiscard]] static std::shared_ptr<BonusShapes> Load();
    static void RegisterTypes();
    static constexpr const char* kAssetPath = "Match3/BonusShapes";
};

}  // namespace Corvela
