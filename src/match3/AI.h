#pragma once
// The possible-move search of a level scene (one per scene, AI::THIS): after
// every turn it looks for one swap that would make a group, keeps it as the
// hint and shows it a moment later; when no move exists it asks the level
// controller to regenerate the board. With the debug autoplay switch on, the
// hint's piece makes its move itself through the swap path a finger takes.
// The move loop and the tutorial reach it through the level controller's
// MoveLoopHooks, which this component fills while it lives.
#include <memory>
#include <optional>
#include <vector>

#include "match3/Combine.h"
#include "match3/DebugSettings.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Routine.h"
#include "runtime/engine/Vector3.h"

namespace Corvela {

class FieldBoard;
class IColorableComponent;
class Square;
namespace Scripts::Items {
class Item;
}

enum class CombineType : int { LShape = 0, VShape = 1 };

class AI final : public engine::Behaviour {
public:
    using Item = Scripts::Items::Item;

    ~AI() override;
    static AI* THIS;

    std::shared_ptr<DebugSettings> _debugSettings;  // "Scriptable/DebugSettings"
    bool gotTip = false;         // a hint was found in the current search
    bool allowShowTip = false;   // cleared by the move loop while it runs
    int tipID = 0;               // the move number the hint belongs to
    int corCount = 0;            // running hint routines
    std::vector<Item*> currentPreCombine;  // the hint: the moving piece first
    engine::Vector3 vDirection;            // the way the moving piece goes (world up, down, left or right)
    CombineType currentCombineType = CombineType::LShape;
    Item* tipItem = nullptr;  // the piece that moves
    bool changeTipAI = false;  // skip each colour with probability 1/2, to vary the hints
    // The 2 x 2 square patterns count as moves only when set: a swap takes no
    // 2 x 2 square as a match, so such a hint would swap back, and a board
    // whose only "moves" are squares would never regenerate.
    bool squareHints = false;
    std::shared_ptr<IColorableComponent> itemSprites;  // the colour set of a plain piece
    int maxRow = 0, maxCol = 0;

    [[nodiscard]] Item* TipItem() const { return tipItem; }
    // The move the hint stands for: the piece to drag and the world way to drag
    // it (also for the colour-bomb fallback); null while the hint's piece is gone.
    [[nodiscard]] Item* HintMove(engine::Vector3& direction) const;

    // Starts the search routine; a search already under way gives way to it.
    void CheckPossibleCombines();
    // The first 2 x 2 square of four pieces of one colour on the current field, or none.
    [[nodiscard]] std::optional<Combine> GetMarmaladeCombines() const;
    // Takes the colour set from the pool's "Item" copies; without one the level's colour limit counts.
    void InitSprites();

    // One pass of the search over the current field (steps 4 and 5 of the
    // routine, without waits): true when a hint was found; `bombHint` tells
    // whether it is the colour-bomb fallback.
    bool FindPossibleMove(bool* bombHint = nullptr);
    // Whether a colour bomb stands on the current field (not being destroyed).
    [[nodiscard]] bool ColorBombOnField() const;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void InstallHooks();
    void DropHooks();

    engine::Routine CheckPossibleCombinesCor();
    engine::Routine showTipCor();
    void ShowTip(bool bombHint);
    // The autoplay move: the hint's piece is swiped towards its partner.
    void PlayHint();

    // Pattern helpers on the current field.
    [[nodiscard]] Square* GetSquare(int row, int col, const Square* current) const;
    bool CheckSquare(Square* square, int color, bool moveThis);
    bool Found(Square* target, engine::Vector3 direction);
    bool LinePatterns(Square* target, int color);
    bool CheckMatrix(Square* target, int color);
    bool GetCrossCombine(Square* target, int color);
    bool BonusPair(Square* target);
    bool ColorBombFallback();
    [[nodiscard]] bool Usable(const Item* piece) const;
    [[nodiscard]] int ColorCount() const;

    FieldBoard* field_ = nullptr;  // the field of the running pass
    engine::RoutineHandle search_;
    bool hooksInstalled_ = false;
    // The hint's pieces as handles, so a piece that went meanwhile is noticed.
    std::vector<std::weak_ptr<Item>> hintPieces_;
    // The autoplay move of the current hint (set for the colour-bomb fallback too).
    std::weak_ptr<Item> autoMover_;
    engine::Vector3 autoDirection_;
};

}  // namespace Corvela
