#pragma once
// One field (sub-level) of a level: builds its squares from the record,
// links them into fall sequences, fills them with the first pieces, removes
// accidental groups of the first fill, and answers the square and piece
// queries of the rest of the game.
#include <memory>
#include <vector>

#include "match3/Item.h"
#include "match3/LevelData.h"
#include "match3/LevelManager.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/Rect.h"
#include "runtime/engine/Routine.h"
#include "runtime/engine/Vector2.h"

namespace Corvela {

class Square;
namespace Scripts::Items {
class Item;
}
using Scripts::Items::Item;

class FieldBoard final : public engine::Behaviour {
public:
    // Template values.
    std::shared_ptr<engine::Prefab> squarePrefab;
    std::string squareSprite1;  // the alternate sprite of the chessboard pattern
    float squareWidth = 0.7f;
    float squareHeight = 0.7f;
    engine::Vector2 firstSquarePosition;
    engine::Transform* GameField = nullptr;  // parent of the squares (this object when unset)

    std::vector<Square*> squaresArray;  // maxRows x maxCols, index row * maxCols + col
    std::shared_ptr<FieldData> fieldData;
    std::shared_ptr<LevelData> level;  // the play copy this field belongs to
    std::shared_ptr<engine::GameObject> pivot;
    int enterPoints = 0;
    bool IngredientsByEditor = false;
    bool firstFillDone = false;  // the start routine removed the groups of the first fill

    // Builds the field from `fieldData`; false (logged) when the square template is missing.
    bool CreateField();
    void GenerateNewItems(bool falling);
    // New random colours for the plain pieces that nothing blocks (the regeneration).
    void RegenItems(bool falling);

    [[nodiscard]] int maxRows() const { return fieldData ? fieldData->maxRows : 0; }
    [[nodiscard]] int maxCols() const { return fieldData ? fieldData->maxCols : 0; }
    // In the header: every neighbour query of the board asks it.
    [[nodiscard]] Square* GetSquare(int col, int row, bool safe = false) const {
        const int rows = maxRows(), cols = maxCols();
        if (rows == 0 || cols == 0 || squaresArray.size() != static_cast<std::size_t>(rows * cols)) return nullptr;
        if (safe) {
            col = col < 0 ? 0 : (col >= cols ? cols - 1 : col);
            row = row < 0 ? 0 : (row >= rows ? rows - 1 : row);
        } else if (col < 0 || row < 0 || col >= cols || row >= rows) {
            return nullptr;
        }
        return squaresArray[static_cast<std::size_t>(row * cols + col)];
    }
    // By the whole numbers nearest to the vector's components, without clamping.
    [[nodiscard]] Square* GetSquare(engine::Vector2 position) const;
    [[nodiscard]] std::vector<Square*> GetSquares(bool withUndestroyble = false) const;
    [[nodiscard]] Square* GetEnterPoint(Square* square) const;
    // The fall sequences, each with the last square of the fall first.
    [[nodiscard]] std::vector<std::shared_ptr<const std::vector<Square*>>> GetSquareSequence() const;
    void SetOrderInSequence();
    // Fall waypoints from `startSquare` along the next-square links up to `destSquare`.
    // Empty when the links do not lead from one to the other.
    void GetWaypoints(Square* startSquare, Square* destSquare, std::vector<Scripts::Items::Waypoint>& out) const;

    [[nodiscard]] std::vector<Item*> GetItems(bool onlySimple = false, const std::vector<Item*>& exceptItems = {},
                                              bool nonDestroying = true) const;
    [[nodiscard]] std::vector<Square*> GetEmptySquares() const;
    [[nodiscard]] Square* GetTopSquareInCol(int col) const;
    [[nodiscard]] int CountSquaresByType(SquareTypes type) const;
    [[nodiscard]] std::vector<Square*> GetBottomRow() const;
    // The first square of every fall sequence (where its pieces come from), except NONE squares.
    [[nodiscard]] std::vector<Square*> GetTopRow() const;
    // The plain pieces of a row that are not being destroyed.
    [[nodiscard]] std::vector<Item*> GetSimpleItemsInRow(int row) const;
    // The package explosion: the pieces around the square that may go are destroyed, then every square of the 5 x 5 takes a hit.
    void DestroyItemsAround(Square* square, Item* item1);
    [[nodiscard]] std::vector<Item*> GetItemsByColor(int color) const;
    [[nodiscard]] std::vector<Item*> GetRandomItems(int count) const;
    [[nodiscard]] std::vector<Item*> GetItemsByRandom() const;
    [[nodiscard]] std::vector<Item*> GetAllExtaItems() const;
    [[nodiscard]] std::vector<Item*> GetLonelyItemsOrCage() const;
    [[nodiscard]] engine::Vector2 GetPosition() const;
    // The box around the squares' world positions.
    [[nodiscard]] engine::Rect GetFieldRect() const;

    // Straight lines of three or more same-coloured pieces in rows and
    // columns (the pieces that may join a line only); crossing lines stay
    // separate groups.
    [[nodiscard]] std::vector<MatchGroup> FindLineGroups() const;

private:
    void Awake() override;
    void CreateSquare(int col, int row, const SquareBlocks& record);
    void SetPivot();
    void SetPosY(float y);
    engine::Routine DeleteMatches();
    void CreateMarmalade();
    // The square's place in squaresArray (its size when it is not there).
    [[nodiscard]] std::size_t SlotOf(const Square* square) const;
    // GetEnterPoint with the fed-from square answered by `previousOf`.
    template <typename PreviousOf>
    [[nodiscard]] Square* EnterPointOf(Square* square, PreviousOf previousOf) const;

    std::vector<std::shared_ptr<engine::GameObject>> squareObjects_;
};

}  // namespace Corvela
