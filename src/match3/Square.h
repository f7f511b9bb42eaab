#pragma once
// One cell of a field: its kind and block layers, its gravity and place in the
// fall order, enter and teleport links, and the piece it holds. A block layer
// is itself a Square on a child object of its main square (the template of
// the block kind, "Blocks/<kind name>"). Squares of a field point at each
// other and at their pieces without owning them: all of them live as long
// as the field.
#include <memory>
#include <string>
#include <vector>

#include "match3/LevelData.h"
#include "match3/SquareTypes.h"
#include "match3/Vector2Int.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Routine.h"
#include "runtime/engine/Vector2.h"
#include "runtime/engine/Vector3.h"

namespace Corvela {

class FieldBoard;
class Teleport;
namespace Scripts::Items {
class Item;
}
using Scripts::Items::Item;

// A template listing one square template per layer of a many-layered kind.
class LayeredBlock final : public engine::Behaviour {
public:
    std::vector<std::string> layers;  // template paths, bottom layer first
};

class Square : public engine::Behaviour {
public:
    ~Square() override;
    // Raised when a hit removes a layer (the square, the removed layer); goal
    // counting, score pop-ups and break effects listen here.
    static engine::Event<void(Square&, Square&)> OnLayerDestroyed;
    // Raised when a "Clear" square's top layer has been cleared.
    static engine::Event<void(Square&)> OnSquareCleared;

    // Template values of a layer.
    int score = 0;
    SquareTypes type = SquareTypes::EmptySquare;
    bool canMoveIn = true;
    bool canMoveOut = true;
    bool cannotBeDestroy = false;
    bool undestroyable = false;
    Vector2Int sizeInSquares{1, 1};
    bool aboveItem = false;
    std::string borderSprite;
    std::string sprite;       // the picture of the square or layer
    bool spriteShown = true;  // false for a hole (a NONE or rim square hides its picture)

    // Place and links.
    int row = 0, col = 0;
    engine::Vector2 direction{0, -1};
    bool isEnterPoint = false;
    Square* enterSquare = nullptr;
    Square* nextSquare = nullptr;
    Vector2Int teleportDestinationCoord{-1, -1};
    Square* teleportDestination = nullptr;
    Square* teleportOrigin = nullptr;
    FieldBoard* field = nullptr;
    std::shared_ptr<Teleport> teleport;
    std::vector<std::shared_ptr<Square>> subSquares;  // block layers, bottom first
    bool linkedEnterSquare = false;
    std::vector<Square*> squaresGroup;
    std::vector<engine::Vector2> directionRestriction;
    int orderInSequence = 0;
    std::shared_ptr<const std::vector<Square*>> sequence;  // last square of the fall first
    int destroyIteration = 0;
    bool dontDestroyOnThisMove = false;
    std::vector<Square*> sequenceBeforeThisSquare;
    Square* mainSquare = nullptr;
    std::weak_ptr<engine::GameObject> marmaladeTarget;
    bool isSquareToClear = false;
    int hashCode = 0;
    int sortingOrder = 0;  // drawing order of the square (layers and the piece are ordered from it)

    // --- the piece ------------------------------------------------------
    [[nodiscard]] Item* GetItem() const { return item_; }
    // Storing a piece orders it against the square's layers; storing nothing
    // on an active enter square starts the refill (outside RegenLevel).
    void SetItem(Item* piece);

    // --- predicates (on the top layer) -----------------------------------
    [[nodiscard]] Square* GetSubSquare() const;
    [[nodiscard]] bool IsNone() const { return type == SquareTypes::NONE; }
    [[nodiscard]] bool CanGoInto() const;
    [[nodiscard]] bool CanGoOut() const;
    [[nodiscard]] bool IsUndestroyable() const;
    [[nodiscard]] bool IsObstacle() const;
    [[nodiscard]] bool IsFree() const;
    [[nodiscard]] bool IsAvailable() const;
    [[nodiscard]] bool IsHaveDestroybleObstacle() const;
    [[nodiscard]] bool IsBottom() const { return orderInSequence == 0; }
    [[nodiscard]] bool IsHaveSolidAbove() const;
    [[nodiscard]] bool IsHaveItemsAbove() const;
    [[nodiscard]] bool IsHaveFallingItemsAbove() const;

    // --- neighbours --------------------------------------------------------
    [[nodiscard]] Square* GetNeighborBottom(bool considerRestrictions = false, bool safe = false) const;
    [[nodiscard]] Square* GetNeighborTop(bool considerRestrictions = false, bool safe = false) const;
    [[nodiscard]] Square* GetNeighborLeft(bool considerRestrictions = false, bool safe = false) const;
    [[nodiscard]] Square* GetNeighborRight(bool considerRestrictions = false, bool safe = false) const;
    // The neighbour a world direction leads to (down (0,-1) is row + 1).
    [[nodiscard]] Square* GetNeighborInDirection(engine::Vector2 worldDirection, bool considerRestrictions = true) const;
    [[nodiscard]] std::vector<Square*> GetBottomNeghbors() const;
    [[nodiscard]] std::vector<Square*> GetTopNeghbors() const;
    [[nodiscard]] std::vector<Square*> GetLeftNeghbors() const;
    [[nodiscard]] std::vector<Square*> GetRightNeghbors() const;
    [[nodiscard]] std::vector<Square*> GetAllNeghborsCross() const;
    [[nodiscard]] Square* GetPreviousSquare(bool safe = false) const;
    [[nodiscard]] engine::Vector2 GetReverseDirection() const;

    // --- accessors -------------------------------------------------------------
    [[nodiscard]] engine::Vector2 GetPosition() const { return {static_cast<float>(col), static_cast<float>(row)}; }
    [[nodiscard]] engine::Vector3 worldPosition() const;
    // The picture of the top layer (the square's own without layers); "" when hidden.
    [[nodiscard]] std::string GetSprite() const;
    [[nodiscard]] Item* GetItemAbove() const;
    [[nodiscard]] bool IsItemAbove() const;
    // Running count of colour `c` around the square (down, up, right, left).
    [[nodiscard]] int GetMatchColorAround(int c) const;
    // GetMatchColorAround for every colour 0 .. limit - 1 at once (the first fill asks for all of them).
    [[nodiscard]] std::vector<int> GetMatchColorsAround(int limit) const;
    // The same into `counts` (at least `limit` entries), without a list made per call.
    void GetMatchColorsAround(int limit, int* counts) const;
    // Distinct colours of the field's pieces that are not being destroyed.
    [[nodiscard]] std::vector<int> GetItemsColorInSeq() const;

    // --- building ----------------------------------------------------------------
    // Creates the record's layers on this square; false (logged) when a layer's template is missing or broken.
    bool SetType(const SquareBlocks& record);
    void SetTeleports();
    void SetDirection();
    void GetSeqBeforeFromThis();

    // --- play ------------------------------------------------------------------
    // Creates one piece on the square; null when none could be made.
    Item* GenItem(bool falling = true, ItemsTypes itemType = ItemsTypes::NONE, int color = -1,
                  std::shared_ptr<const ItemForEditor> squareBlockItem = nullptr);
    // A hit on the square's blocks.
    void DestroyBlock(bool destroyTarget = false);
    // A resting piece that may leave is handed on to the farthest free square along the fall.
    void CheckFallOut();
    [[nodiscard]] Square* GetNextSquareRecursively(Square* origin);
    // The top layer counts as cleared (its last own layer is gone or is the last).
    [[nodiscard]] bool IsCleared() const;
    void SetDontDestroyOnMove();

    // A spiral obstacle waiting for the level to be loaded.
    bool spiralPending = false;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool CreateLayer(SquareTypes kind, const SquareTypeLayer* layer, int layerIndex);
    engine::Routine CheckNullItem();
    engine::Routine ReopenHitGuard();
    engine::Routine CheckClearTarget();
    void GenerateSpiral();
    void OnNextMove();
    // A handler on one of the level controller's static events that calls
    // `method` only while this square lives: the event may outlive the square
    // (a list being raised keeps its handlers), and is dropped when the square goes.
    [[nodiscard]] engine::Delegate<void()> Handler(void (Square::*method)(), const void* tag);
    void DropSubscriptions();
    void OrderPiece();
    [[nodiscard]] Square* Neighbor(int dCol, int dRow, engine::Vector2 worldDirection, bool considerRestrictions, bool safe) const;

    Item* item_ = nullptr;
    bool refillRunning_ = false;
    bool spiralSubscribed_ = false;
    bool turnEndSubscribed_ = false;
};

// A square layer whose kind has no behaviour of its own.
class SubSquare final : public Square {};

// The presentation of a teleport's two ends.
class Teleport final : public engine::Behaviour {
public:
    // Turned by the angle between down and the square's gravity.
    float angle = 0;
    bool isEntry = false;
    bool isExit = false;
    int effectsPlayed = 0;
    void PlayEffect(Item* piece);
};

}  // namespace Corvela
