#pragma once
// Predicts a swap on the current board that would make a given special
// piece (the in-level tutorial asks for it) and leaves it as the current
// hint. The trial exchanges run on a snapshot of the board, so no live piece
// changes colour, not even for a moment.
#include <vector>

#include "match3/ItemsTypes.h"
#include "runtime/engine/Vector2.h"

namespace Corvela {

class Combine;
class FieldBoard;
namespace Scripts::Items {
class Item;
}

class BonusItemPrediction {
public:
    using Item = Scripts::Items::Item;

    // The hint of the last successful prediction: the piece to move and the way to move it.
    static Item* tipItem;
    static engine::Vector2 vDirection;

    // A swap to the right first, then one downwards, on the current field; empty when none makes the kind.
    [[nodiscard]] static std::vector<Item*> IsItemPredicted(ItemsTypes itemType);
    // The first group made by exchanging a piece with its right (or lower) neighbour that
    // makes the kind, followed by the two pieces of the swap; empty when none does.
    [[nodiscard]] static std::vector<Item*> PridictCombines(FieldBoard& field, bool right, ItemsTypes itemType);
    [[nodiscard]] static bool GetConditionByType(const Combine& x, ItemsTypes itemType);
};

}  // namespace Corvela
