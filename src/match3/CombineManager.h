#pragma once
// The match detector: the field-wide search for groups of three or more
// same-coloured pieces in lines (row scan, then column scan), the merging of
// crossing lines, the question to the bonus-shape matcher which special
// piece each group makes, and the cut of shapeless groups to their longest
// line. Also the local search around one square that a piece runs after a
// swap or a landing. One per level controller; main thread only, and the
// tables below are reused between calls, so searches never overlap.
//
// The field search reads the board into a snapshot of cells first (piece,
// place, colour, flags) and works on that, so a prediction can try colour
// exchanges on the snapshot without touching a live piece.
#include <memory>
#include <unordered_map>
#include <vector>

#include "match3/BonusItemCombiner.h"
#include "match3/Combine.h"
#include "match3/ItemsTypes.h"

namespace Corvela {

class FieldBoard;
class Square;
namespace Scripts::Items {
class Item;
}

enum class FindSeparating : int { NONE = 0, HORIZONTAL = 1, VERTICAL = 2 };

// One square of a board snapshot.
struct BoardCell {
    Scripts::Items::Item* item = nullptr;  // null: no square or no piece
    int col = 0, row = 0;
    int color = 0;
    bool takesPart = false;  // exists, is not being destroyed and is not falling
    bool combinable = false;
    ItemsTypes type = ItemsTypes::NONE;
};

struct BoardSnapshot {
    int cols = 0, rows = 0;
    std::vector<BoardCell> cells;  // row * cols + col
    [[nodiscard]] BoardCell* At(int col, int row) {
        return col < 0 || row < 0 || col >= cols || row >= rows ? nullptr : &cells[static_cast<std::size_t>(row * cols + col)];
    }
    void Read(const FieldBoard& field);
};

using CombineTable = std::unordered_map<Scripts::Items::Item*, Combine*>;

class CombineManager {
public:
    using Item = Scripts::Items::Item;

    CombineManager();
    // With a matcher given (tests, tools).
    explicit CombineManager(std::unique_ptr<BonusItemCombiner> combiner);

    std::vector<Combine*> match3Combines;
    std::vector<Combine*> tempCombinesPredict;
    CombineTable dicPredict;
    // The table of a piece's group for CheckCombines callers; the field search
    // keeps the same table per board cell instead.
    CombineTable dic;
    ItemsTypes prioritiseItem = ItemsTypes::NONE;
    int maxCols = 0, maxRows = 0;
    bool vChecking = false;
    std::unique_ptr<BonusItemCombiner> bonusItemCombiner;

    // The groups on the field, each with its kind and the pieces it destroys.
    [[nodiscard]] std::vector<Combine> GetCombines(const FieldBoard& field, ItemsTypes prioritise = ItemsTypes::NONE);
    [[nodiscard]] std::vector<Combine> GetCombines(const FieldBoard& field, std::vector<Combine>& allFoundCombines,
                                                   ItemsTypes prioritise);
    // The same on a snapshot (the prediction exchanges colours on one).
    [[nodiscard]] std::vector<Combine> GetCombines(BoardSnapshot& board, ItemsTypes prioritise);
    // Each group's pieces; `setNextItemType` also gives each group's kind to one of its pieces.
    [[nodiscard]] std::vector<std::vector<Item*>> GetCombinedItems(const FieldBoard& field, bool setNextItemType);

    // Merges crossing groups, classifies and cuts them; answers the groups of more than two pieces.
    [[nodiscard]] std::vector<Combine> CheckCombines(CombineTable& d, const std::vector<Combine*>& foundCombines);
    // Asks the matcher for the group's kind; true with the covered pieces when a shape fits.
    bool SetNextItemType(Combine& combine, std::vector<ItemTemplate>& foundBonusCombine);

    // The connected same-coloured pieces around a square, kept by rows and
    // columns of at least `matches` pieces (distinct pieces).
    [[nodiscard]] static std::vector<Item*> FindMatchesAround(Square& square, FindSeparating separating, int matches,
                                                              std::vector<Square*>* countedSquaresGlobal = nullptr);
    // The groups through a piece's square after a swap or a landing; adds their number to the level's combo.
    [[nodiscard]] std::vector<Combine> GetMatchesAround(Item& piece);

    // Whether `next` continues a line with the piece before it.
    [[nodiscard]] static bool CheckColor(const BoardCell& piece, const BoardCell& next);
    [[nodiscard]] static bool MayJoinLine(ItemsTypes type);

private:
    template <typename Table>
    [[nodiscard]] std::vector<Combine> Resolve(Table& d, const std::vector<Combine*>& foundCombines);
    Combine* NewCombine();
    Combine* MergeCombines(Combine& a, Combine& b);
    void Scan(BoardSnapshot& board);

    // Groups of the current search, reused between calls.
    std::vector<std::unique_ptr<Combine>> arena_;
    std::size_t arenaUsed_ = 0;
    std::vector<Combine*> cellGroup_;  // the column group (three or more) of each snapshot cell
    BoardSnapshot snapshot_;
    // Scratch lists of the merge and cut step.
    std::vector<Combine*> work_, setAside_, merged_;
    std::vector<ItemTemplate> found_;
    std::vector<std::pair<int, int>> lineSizes_;
};

}  // namespace Corvela
