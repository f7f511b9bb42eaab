/*
 * Collects the pieces of one match and measures its width and height. Pieces come in through Add,
 * which keeps running counts as they arrive; ConvertToCombine appends a whole list and then lets
 * CorrectCombine recount from the squares. Reset has to come first when the object is used for
 * another match.
 */
#include "match3/Combine.h"

#include <algorithm>
#include <map>
#include <set>

#include "match3/Item.h"
#include "match3/Square.h"

namespace Corvela {

void Combine::SetAddingItem(Item* piece) {
    if (!piece) return;
    const int col = piece->square ? piece->square->col : -1;
    const int row = piece->square ? piece->square->row : -1;
    Add(piece, col, row, piece->color());
}

void Combine::Add(Item* piece, int col, int row, int pieceColor) {
    const float c = static_cast<float>(col), r = static_cast<float>(row);
    const engine::Vector2 none(-1, -1);
    if (items.empty() || col != lastCol_) {
        if (latestItemPositionH == none || r == latestItemPositionH.y) ++hCount;
        else hCount = 1;
        latestItemPositionH = {c, r};
    } else if (row != lastRow_) {
        if (latestItemPositionV == none || c == latestItemPositionV.x) ++vCount;
        else vCount = 1;
        latestItemPositionV = {c, r};
    }
    // Counts the first piece as one row, so a second piece in the same column makes 2. Three
    // pieces side by side end at hCount 3 and vCount 1.
    if (hCount >= 1 && vCount == 0) vCount = 1;
    lastCol_ = col;
    lastRow_ = row;
    addingItem_ = piece;
    items.push_back(piece);
    color = pieceColor;
}

void Combine::ConvertToCombine(const std::vector<Item*>* list) {
    if (!list) return;
    for (Item* piece : *list) SetAddingItem(piece);
    CorrectCombine();
}

void Combine::CorrectCombine() {
    std::set<int> cols, rows;
    std::map<int, int> perRow, perCol;
    for (Item* piece : items) {
        if (!piece || !piece->square) continue;
        cols.insert(piece->square->col);
        rows.insert(piece->square->row);
        ++perRow[piece->square->row];
        ++perCol[piece->square->col];
    }
    hCount = static_cast<int>(cols.size());
    vCount = static_cast<int>(rows.size());
    // The numbers of columns and rows give the size unless they tie; then the longest line
    // decides. Three pieces on a diagonal touch 3 columns and 3 rows but count as 1 by 1, while an
    // L of five stays 3 by 3.
    if (hCount == vCount && hCount != 0) {
        hCount = 0;
        vCount = 0;
        for (auto [row, n] : perRow) hCount = std::max(hCount, n);
        for (auto [col, n] : perCol) vCount = std::max(vCount, n);
    }
}

void Combine::Reset() {
    items.clear();
    vCount = hCount = 0;
    latestItemPositionH = latestItemPositionV = engine::Vector2(-1, -1);
    color = 0;
    nextType = ItemsTypes::NONE;
    triggerItem = mainSearchItem = nullptr;
    dir = engine::Vector2();
    addingItem_ = nullptr;
    lastCol_ = lastRow_ = -1;
}

std::vector<Combine::Item*> Combine::DistinctItems() const {
    std::vector<Item*> out;
    out.reserve(items.size());
    // Keeps the first place of each repeated piece, so the order stays.
    for (Item* piece : items)
        if (std::find(out.begin(), out.end(), piece) == out.end()) out.push_back(piece);
    return out;
}

}  // namespace Corvela
