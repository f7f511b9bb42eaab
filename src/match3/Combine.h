#pragma once
// One group of same-coloured pieces found by a match search: its pieces in
// the order they were added, the lengths of its current horizontal and
// vertical runs, its colour and the special piece it makes. The field-wide
// search (CombineManager) and the local search after a swap or a landing
// build these; the move loop and the swap destroy their pieces.
#include <vector>

#include "match3/ItemsTypes.h"
#include "runtime/engine/Vector2.h"

namespace Corvela {

namespace Scripts::Items {
class Item;
}

class Combine {
public:
    using Item = Scripts::Items::Item;

    std::vector<Item*> items;
    int vCount = 0;
    int hCount = 0;
    engine::Vector2 latestItemPositionH{-1, -1};
    engine::Vector2 latestItemPositionV{-1, -1};
    int color = 0;
    ItemsTypes nextType = ItemsTypes::NONE;
    Item* triggerItem = nullptr;
    Item* mainSearchItem = nullptr;
    engine::Vector2 dir;

    [[nodiscard]] Item* AddingItem() const { return addingItem_; }
    // Appends the piece and updates the run counts from its square.
    void SetAddingItem(Item* piece);
    // The same with the square and colour given (the field search works on
    // a snapshot of the board, so the colour may differ from the live one).
    void Add(Item* piece, int col, int row, int pieceColor);

    // Turns a list of pieces into a group (counts corrected to the pieces'
    // spread); null leaves the group empty.
    void ConvertToCombine(const std::vector<Item*>* list);
    void CorrectCombine();

    // Empty again, keeping the list's storage (the search reuses its groups).
    void Reset();

    // The distinct pieces, first occurrence kept (a merged group lists its shared piece twice).
    [[nodiscard]] std::vector<Item*> DistinctItems() const;

private:
    Item* addingItem_ = nullptr;
    int lastCol_ = -1, lastRow_ = -1;
};

}  // namespace Corvela
