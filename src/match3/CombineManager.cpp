/*
 * Finds lines of matching pieces and returns them as groups, by two routes. For the whole field,
 * Read copies the board into cells, Scan collects straight runs, and Resolve joins a row run to a
 * column run that crosses it, asks the bonus matcher for a shape and cuts the rest to one line.
 * Around one square, a flood fill collects the pieces and the same Resolve finishes them. Both
 * routes take work groups from one arena that starts over with each search, so Combine pointers
 * held in the members last only until the next search, while the returned groups are copies.
 */
#include "match3/CombineManager.h"

#include <algorithm>
#include <map>

#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/Square.h"

namespace Corvela {

using Scripts::Items::Item;

void BoardSnapshot::Read(const FieldBoard& field) {
    cols = field.maxCols();
    rows = field.maxRows();
    cells.assign(static_cast<std::size_t>(cols * rows), BoardCell{});
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            BoardCell& cell = cells[static_cast<std::size_t>(row * cols + col)];
            cell.col = col;
            cell.row = row;
            Square* square = field.GetSquare(col, row);
            Item* piece = square ? square->GetItem() : nullptr;
            // Without a piece the cell keeps its defaults, and the null item ends any run in Scan.
            if (!piece) continue;
            cell.item = piece;
            cell.color = piece->color();
            cell.takesPart = !piece->destroying && !piece->falling;
            cell.combinable = piece->Combinable;
            cell.type = piece->currentType;
        }
}

CombineManager::CombineManager() : bonusItemCombiner(std::make_unique<BonusItemCombiner>()) {}

// A null combiner is accepted: SetNextItemType then reports no shape, and lines are cut but make
// no special piece.
CombineManager::CombineManager(std::unique_ptr<BonusItemCombiner> combiner) : bonusItemCombiner(std::move(combiner)) {}

bool CombineManager::MayJoinLine(ItemsTypes type) {
    return type == ItemsTypes::NONE || type == ItemsTypes::SPIRAL || type == ItemsTypes::TimeBomb;
}

// An empty cell also carries colour 0, so equal colours mean something only once both cells are
// known to hold a piece.
bool CombineManager::CheckColor(const BoardCell& piece, const BoardCell& next) {
    return piece.item && next.item && piece.takesPart && next.takesPart && piece.combinable && next.combinable &&
           piece.color == next.color && MayJoinLine(next.type);
}

// The arena holds unique_ptr, so its growth moves the owners and not the groups: pointers already
// handed out stay good while a search adds more.
Combine* CombineManager::NewCombine() {
    if (arenaUsed_ == arena_.size()) arena_.push_back(std::make_unique<Combine>());
    Combine* c = arena_[arenaUsed_++].get();
    c->Reset();
    return c;
}

std::vector<Combine> CombineManager::GetCombines(const FieldBoard& field, ItemsTypes prioritise) {
    snapshot_.Read(field);
    return GetCombines(snapshot_, prioritise);
}

std::vector<Combine> CombineManager::GetCombines(const FieldBoard& field, std::vector<Combine>& allFoundCombines,
                                                 ItemsTypes prioritise) {
    allFoundCombines = GetCombines(field, prioritise);
    return allFoundCombines;
}

namespace {

// The group of each piece, for the merge step: a table by piece (the local
// search) or the field search's group per snapshot cell.
struct PieceTable {
    CombineTable& table;
    [[nodiscard]] Combine* Get(Item* piece) const {
        auto it = table.find(piece);
        return it == table.end() ? nullptr : it->second;
    }
    void Set(Item* piece, Combine* group) { table[piece] = group; }
};

// Finds a piece's cell through its live square, then checks that the snapshot lists the same piece
// there. A piece that has moved since the read has no slot: Get answers null and Set does nothing.
struct CellTable {
    BoardSnapshot& board;
    std::vector<Combine*>& groups;
    [[nodiscard]] Combine** Slot(Item* piece) const {
        if (!piece || !piece->square) return nullptr;
        BoardCell* cell = board.At(piece->square->col, piece->square->row);
        if (!cell || cell->item != piece) return nullptr;
        return &groups[static_cast<std::size_t>(cell->row * board.cols + cell->col)];
    }
    [[nodiscard]] Combine* Get(Item* piece) const {
        Combine** slot = Slot(piece);
        return slot ? *slot : nullptr;
    }
    void Set(Item* piece, Combine* group) const {
        if (Combine** slot = Slot(piece)) *slot = group;
    }
};

// Keeps the first occurrence of every piece, in order.
void KeepDistinct(std::vector<Item*>& items) {
    // Compacts in place; kept never passes i, so no unread entry is overwritten. For a, b, c, b, d
    // the second b is skipped, d moves to index 3 and four entries remain.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (std::find(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(kept), items[i]) ==
            items.begin() + static_cast<std::ptrdiff_t>(kept))
            items[kept++] = items[i];
    items.resize(kept);
}

}  // namespace

std::vector<Combine> CombineManager::GetCombines(BoardSnapshot& board, ItemsTypes prioritise) {
    prioritiseItem = prioritise;
    Scan(board);
    // The merge step looks up the column group of each piece (null below three).
    CellTable table{board, cellGroup_};
    return Resolve(table, match3Combines);
}

// Only column runs are entered in cellGroup_. Row groups come first in match3Combines, so Resolve
// walks along a row and finds, at each piece, the column group that crosses there.
void CombineManager::Scan(BoardSnapshot& board) {
    arenaUsed_ = 0;
    match3Combines.clear();
    tempCombinesPredict.clear();
    maxCols = board.cols;
    maxRows = board.rows;
    cellGroup_.assign(board.cells.size(), nullptr);
    // A piece joins the group of the piece before it in the line when CheckColor
    // holds, so the groups of a scan are runs; only runs of three or more can
    // count, and only they become groups (shorter runs are never looked at).
    auto scanLine = [&](int count, auto&& cellAt, bool columns) {
        int start = 0;
        // The run goes from start up to but not including end. Colours 1 1 1 2 2 fail at index 3,
        // where close(3) sees 3 - 0 = 3 and makes a group; the last close(5) sees 5 - 3 = 2 and
        // makes none.
        auto close = [&](int end) {
            if (end - start >= 3) {
                Combine* group = NewCombine();
                for (int i = start; i < end; ++i) {
                    BoardCell& cell = *cellAt(i);
                    group->Add(cell.item, cell.col, cell.row, cell.color);
                    if (columns) cellGroup_[static_cast<std::size_t>(cell.row * board.cols + cell.col)] = group;
                }
                match3Combines.push_back(group);
            }
        };
        for (int i = 0; i < count; ++i) {
            BoardCell& cell = *cellAt(i);
            // A cell that takes no part belongs to no run, so the next run starts behind it; a
            // piece that merely fails CheckColor starts the next run itself. The first cell of a
            // run is not compared with the one before it.
            if (!cell.item || !cell.takesPart) {
                close(i);
                start = i + 1;
            } else if (i > start && !CheckColor(cell, *cellAt(i - 1))) {
                close(i);
                start = i;
            }
        }
        close(count);
    };
    vChecking = false;
    for (int row = 0; row < board.rows; ++row)
        scanLine(board.cols, [&](int col) { return board.At(col, row); }, false);
    vChecking = true;
    for (int col = 0; col < board.cols; ++col)
        scanLine(board.rows, [&](int row) { return board.At(col, row); }, true);
}

std::vector<std::vector<Item*>> CombineManager::GetCombinedItems(const FieldBoard& field, bool setNextItemType) {
    std::vector<std::vector<Item*>> out;
    for (Combine& g : GetCombines(field, ItemsTypes::NONE)) {
        if (setNextItemType && g.nextType != ItemsTypes::NONE && !g.items.empty()) g.items.front()->SetNextType(g.nextType);
        out.push_back(std::move(g.items));
    }
    return out;
}

// One is taken off each count for the shared piece: a row run with hCount 3 and vCount 1 and a
// column run with 1 and 4 give 3 + 1 - 1 = 3 and 1 + 4 - 1 = 4.
Combine* CombineManager::MergeCombines(Combine& a, Combine& b) {
    Combine* m = NewCombine();
    m->items = a.items;
    m->items.insert(m->items.end(), b.items.begin(), b.items.end());
    m->hCount = a.hCount + b.hCount - 1;
    m->vCount = a.vCount + b.vCount - 1;
    m->color = a.color;
    m->triggerItem = a.triggerItem;
    m->mainSearchItem = a.mainSearchItem;
    m->dir = a.dir;
    return m;
}

// The list decides, not the kind: when it is empty, nextType stays as it was and Resolve falls
// back to the longest line.
bool CombineManager::SetNextItemType(Combine& combine, std::vector<ItemTemplate>& foundBonusCombine) {
    if (!bonusItemCombiner) return false;
    const ItemsTypes kind = bonusItemCombiner->GetBonusCombine(combine, foundBonusCombine, prioritiseItem);
    if (foundBonusCombine.empty()) return false;
    combine.nextType = kind;
    return true;
}

std::vector<Combine> CombineManager::CheckCombines(CombineTable& d, const std::vector<Combine*>& foundCombines) {
    PieceTable table{d};
    return Resolve(table, foundCombines);
}

template <typename Table>
std::vector<Combine> CombineManager::Resolve(Table& d, const std::vector<Combine*>& foundCombines) {
    auto counts = [](const Combine* c) { return c->hCount > 2 || c->vCount > 2; };
    auto in = [](const std::vector<Combine*>& list, const Combine* c) { return std::find(list.begin(), list.end(), c) != list.end(); };
    std::vector<Combine*>& work = work_;
    std::vector<Combine*>& setAside = setAside_;
    std::vector<Combine*>& merged = merged_;
    work.assign(foundCombines.begin(), foundCombines.end());
    setAside.clear();
    merged.clear();
    const std::size_t original = work.size();
    for (std::size_t i = 0; i < original; ++i) {
        Combine* a = work[i];
        if (a->items.size() < 2) continue;
        for (std::size_t k = 0; k < a->items.size() && !in(merged, a); ++k) {
            Combine* b = d.Get(a->items[k]);
            // merged also holds m, so a group is joined at most once. If two rows cross one
            // column, the first takes it; the second then finds m in the table, skips it and stays
            // a group of its own.
            if (!b || b == a || !counts(b) || in(merged, b)) continue;
            Combine* m = MergeCombines(*a, *b);
            setAside.push_back(a);
            setAside.push_back(b);
            merged.insert(merged.end(), {a, b, m});
            for (Item* piece : m->items) d.Set(piece, m);
            work.push_back(m);
        }
    }

    std::vector<Combine> out;
    std::vector<ItemTemplate>& found = found_;
    for (Combine* g : work) {
        if (in(setAside, g) || g->items.empty()) continue;
        if (SetNextItemType(*g, found)) {
            g->items.clear();
            for (const auto& cell : found)
                if (cell.itemRef) g->items.push_back(cell.itemRef);
        } else if (g->hCount >= 3 || g->vCount >= 3) {
            // No shape: the longest straight line remains.
            KeepDistinct(g->items);
            auto keyOf = [](const Item* piece, bool byRow) { return byRow ? piece->square->row : piece->square->col; };
            // The key of the largest line (the first met on equal sizes) and its size.
            auto largest = [&](bool byRow, int& size) {
                std::vector<std::pair<int, int>>& lines = lineSizes_;  // key, pieces
                lines.clear();
                // The shared piece must be listed once by now: in a crossing of three and three, a
                // second entry would make its row count 4.
                for (Item* piece : g->items) {
                    if (!piece->square) continue;
                    const int key = keyOf(piece, byRow);
                    auto at = std::find_if(lines.begin(), lines.end(), [key](const auto& line) { return line.first == key; });
                    if (at == lines.end()) lines.emplace_back(key, 1);
                    else ++at->second;
                }
                int bestKey = 0;
                size = 0;
                for (const auto& [key, n] : lines)
                    if (n > size) {
                        size = n;
                        bestKey = key;
                    }
                return bestKey;
            };
            auto keepLine = [&](bool byRow, int key, int size) {
                // Size 0 means that no piece has a square; the emptied group then fails the size
                // test at the end.
                if (size == 0) g->items.clear();
                else std::erase_if(g->items, [&](const Item* piece) { return !piece->square || keyOf(piece, byRow) != key; });
            };
            int size = 0;
            // A row of four crossed by a column of three gives hCount 4 against vCount 3. The
            // crossing row holds 4 pieces and the column's other two rows 1 each, so those two
            // pieces drop out.
            if (g->hCount > g->vCount) {
                const int row = largest(true, size);
                keepLine(true, row, size);
            } else if (g->vCount > g->hCount) {
                const int col = largest(false, size);
                keepLine(false, col, size);
            } else {
                // On equal counts rows go first, and columns are tried only if no row has three
                // pieces.
                const int row = largest(true, size);
                if (size > 2) {
                    keepLine(true, row, size);
                } else {
                    const int col = largest(false, size);
                    keepLine(false, col, size);
                }
            }
        }
        // A merged group lists its shared piece twice; each piece is destroyed and counted once.
        KeepDistinct(g->items);
        // Copied because g may lie in the arena, which the next search reuses. A shape or line
        // that kept fewer than three pieces is dropped here.
        if (g->items.size() > 2) out.push_back(*g);
    }
    return out;
}

// Squares already in countedSquaresGlobal are not entered, so one list passed to several calls
// keeps them from collecting the same square twice. If the start square is listed, or its own
// piece fails joins, the result is empty.
std::vector<Item*> CombineManager::FindMatchesAround(Square& square, FindSeparating separating, int matches,
                                                     std::vector<Square*>* countedSquaresGlobal) {
    std::vector<Item*> collected;
    Item* start = square.GetItem();
    if (!start) return collected;
    const int colour = start->color();
    const bool onlyFalling = LevelManager::THIS && LevelManager::THIS->onlyFalling;
    std::vector<Square*> localVisited;
    std::vector<Square*>& visited = countedSquaresGlobal ? *countedSquaresGlobal : localVisited;
    auto joins = [&](Item* piece) {
        return piece && piece->color() == colour && !piece->destroying && !piece->falling && piece->Combinable &&
               CombineManager::MayJoinLine(piece->currentType) && (!onlyFalling || piece->justCreatedItem()) &&
               std::find(collected.begin(), collected.end(), piece) == collected.end();
    };
    std::vector<Square*> stack;
    auto push = [&](Square* s) {
        if (s && std::find(visited.begin(), visited.end(), s) == visited.end() && joins(s->GetItem())) {
            // Marked when pushed and not when popped, so a square reached from two neighbours is
            // on the stack only once.
            visited.push_back(s);
            stack.push_back(s);
        }
    };
    push(&square);
    while (!stack.empty()) {
        // Depth first, neighbours in the order above, below, left, right.
        Square* s = stack.back();
        stack.pop_back();
        if (Item* piece = s->GetItem(); std::find(collected.begin(), collected.end(), piece) == collected.end())
            collected.push_back(piece);
        Square* next[] = {s->GetNeighborTop(true), s->GetNeighborBottom(true), s->GetNeighborLeft(true), s->GetNeighborRight(true)};
        for (int i = 3; i >= 0; --i) push(next[i]);
    }
    std::vector<Item*> out;
    // With matches 3, a row of three with one more piece below its end keeps the three: the fourth
    // is alone in its row, and its column has only two.
    auto keepLines = [&](bool byRow) {
        std::map<int, std::vector<Item*>> lines;
        for (Item* piece : collected) lines[byRow ? piece->square->row : piece->square->col].push_back(piece);
        for (auto& [key, line] : lines)
            if (static_cast<int>(line.size()) >= matches)
                for (Item* piece : line)
                    if (std::find(out.begin(), out.end(), piece) == out.end()) out.push_back(piece);
    };
    if (separating != FindSeparating::VERTICAL) keepLines(true);
    if (separating != FindSeparating::HORIZONTAL) keepLines(false);
    // Result in collection order.
    std::vector<Item*> ordered;
    // out is ordered by line, while collected begins at the start square, so a start piece that
    // lies on a kept line comes first in the result.
    for (Item* piece : collected)
        if (std::find(out.begin(), out.end(), piece) != out.end()) ordered.push_back(piece);
    return ordered;
}

std::vector<Combine> CombineManager::GetMatchesAround(Item& piece) {
    if (!piece.square) return {};
    arenaUsed_ = 0;
    const std::vector<Item*> list = FindMatchesAround(*piece.square, FindSeparating::NONE, 3);
    Combine group;
    group.ConvertToCombine(&list);
    CombineTable d;
    // Each piece points to the one group, so Resolve finds no other group to merge and only
    // classifies and cuts this one.
    for (Item* p : group.items) d[p] = &group;
    std::vector<Combine> result = CheckCombines(d, {&group});
    if (LevelManager::THIS) LevelManager::THIS->combo += static_cast<int>(result.size());
    return result;
}

}  // namespace Corvela
