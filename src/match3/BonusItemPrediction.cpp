/*
 * Tries neighbouring pairs in one direction by exchanging their colours on a board snapshot and
 * asking the level's CombineManager which groups result; the first group making the wanted kind
 * ends the search. The hint sits in static fields, so each successful search overwrites the one
 * before.
 */
#include "match3/BonusItemPrediction.h"

#include <utility>

#include "match3/CombineManager.h"
#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/Square.h"

namespace Corvela {

BonusItemPrediction::Item* BonusItemPrediction::tipItem = nullptr;
engine::Vector2 BonusItemPrediction::vDirection;

std::vector<BonusItemPrediction::Item*> BonusItemPrediction::IsItemPredicted(ItemsTypes itemType) {
    FieldBoard* field = LevelManager::THIS ? LevelManager::THIS->field() : nullptr;
    if (!field) return {};
    std::vector<Item*> found = PridictCombines(*field, true, itemType);
    if (found.empty()) found = PridictCombines(*field, false, itemType);
    return found;
}

bool BonusItemPrediction::GetConditionByType(const Combine& x, ItemsTypes itemType) {
    // Either stripe direction satisfies a request for a striped piece; other kinds must match
    // exactly.
    auto striped = [](ItemsTypes t) { return t == ItemsTypes::VERTICAL_STRIPED || t == ItemsTypes::HORIZONTAL_STRIPED; };
    if (striped(itemType)) return striped(x.nextType);
    return x.nextType == itemType;
}

std::vector<BonusItemPrediction::Item*> BonusItemPrediction::PridictCombines(FieldBoard& field, bool right, ItemsTypes itemType) {
    if (!LevelManager::THIS) return {};
    CombineManager& manager = LevelManager::THIS->combineManager();
    BoardSnapshot board;
    board.Read(field);
    for (Square* square : field.squaresArray) {
        Item* p = square ? square->GetItem() : nullptr;
        if (!p) continue;
        Square* next = right ? square->GetNeighborRight(true) : square->GetNeighborBottom(true);
        Item* q = next ? next->GetItem() : nullptr;
        if (!q || p->destroying || q->destroying) continue;
        BoardCell* a = board.At(square->col, square->row);
        BoardCell* b = board.At(next->col, next->row);
        if (!a || !b || a->item != p || b->item != q) continue;
        std::swap(a->color, b->color);
        std::vector<Combine> groups = manager.GetCombines(board, itemType);
        // Undone before the groups are examined, so the next pair starts from the true colours and
        // a->color below is p's own again.
        std::swap(a->color, b->color);
        for (Combine& group : groups) {
            if (!GetConditionByType(group, itemType)) continue;
            // The piece with the group's colour is the one that moves into it: with p red, q blue
            // and a red group, p is the hint and points towards q.
            tipItem = a->color == group.color ? p : q;
            Item* other = tipItem == p ? q : p;
            const engine::Vector3 from = tipItem->transform()->position(), to = other->transform()->position();
            vDirection = engine::Vector2(to.x - from.x, to.y - from.y).normalized();
            // Appended without checking whether the group already holds them, so the list may name
            // a piece twice.
            group.items.push_back(p);
            group.items.push_back(q);
            return std::move(group.items);
        }
    }
    // Finding nothing leaves tipItem and vDirection as an earlier search set them.
    return {};
}

}  // namespace Corvela
