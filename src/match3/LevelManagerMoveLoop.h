#pragma once
// What the move loop (LevelManager::FallingDown) is built from: the wait
// objects that the loop, the swap, the tutorial and the win sequence yield
// on (each asked once per frame whether to keep waiting), the marker of
// running fly-to-goal animations, and the points where the goals, the score,
// the hints and the level flow plug into the loop and the destruction road.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match3/PieceLayer.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Vector3.h"

namespace Corvela {

class FieldBoard;
class Square;
namespace Scripts::Items {
class Item;
}

// A wait a routine yields on: polled once per frame until keepWaiting() is false.
class CustomYieldInstruction {
public:
    virtual ~CustomYieldInstruction() = default;
    [[nodiscard]] virtual bool keepWaiting() = 0;
};

// Makes a fresh wait for every use, so one wait is never shared by two uses.
using WaitFactory = std::function<std::shared_ptr<CustomYieldInstruction>()>;

// The optional waits of a destruction batch: once before it, before and
// after each piece, once after it. An empty slot waits for nothing.
struct Delays {
    WaitFactory before;
    WaitFactory beforeevery;
    WaitFactory afterevery;
    WaitFactory after;
};

// A running fly-to-goal or block-break animation; `target` is set on the ones flying to a goal icon.
class AnimateItems final : public engine::Behaviour {
public:
    std::weak_ptr<engine::GameObject> target;
    // Goal flights (AnimateItems.cpp).
    int linkObjectHash = 0;  // hash of the square the flying thing came from
    std::weak_ptr<engine::GameObject> linkObject;
    std::string picture;  // the thing's picture, drawn on "Layer 8" at order 9
    std::string sortingLayerName = kPieceLayerName;
    int sortingOrder = 9;
    // A flying copy of a thing from `from` to `to` over the level clock (x in 0.4 s,
    // y in 0.5 s with a random bend, shrinking); on arrival it leaves the level
    // controller's list, is destroyed and `onArrival` runs. Listed with the
    // level controller as flying to a goal icon.
    static std::shared_ptr<AnimateItems> Fly(const std::string& picture, engine::Vector3 from, engine::Vector3 scale,
                                             engine::Vector3 to, int linkHash, std::function<void()> onArrival);
    // A goal flight from the square of this hash is under way.
    [[nodiscard]] static bool IsFlyingFrom(int linkHash);
};

// Where the neighbouring parts of the level plug in; each may be left empty.
struct MoveLoopHooks {
    // The level's goal object checks destroyed pieces and the squares of a destroyed batch.
    std::function<void(const std::vector<Scripts::Items::Item*>&)> checkItems;
    std::function<void(const std::vector<Square*>&)> checkSquares;
    // Every goal counter recounts what remains.
    std::function<void()> recountGoals;
    // Goal counters of the ReachBottom action check the bottom row.
    std::function<void()> checkBottom;
    std::function<void()> checkStars;
    std::function<void(int score, engine::Vector3 position, int color)> showPopupScore;
    std::function<void(const std::string& slot)> playSound;
    // The hint system: stop showing tips while the loop runs; search possible moves at the turn end.
    std::function<void(bool allow)> allowShowTip;
    std::function<void()> checkPossibleCombines;
    // The hint the search found: its pieces (the moving piece first; empty
    // while there is none), the moving piece and the direction it moves.
    std::function<std::vector<Scripts::Items::Item*>()> currentPreCombine;
    std::function<Scripts::Items::Item*()> tipItem;
    std::function<engine::Vector3()> tipDirection;
    std::function<void()> checkWinLose;
    // Regeneration: the pre-level boosts are placed again on the recoloured board.
    std::function<void()> setPreBoosts;
};

// --- the waits ------------------------------------------------------------------

// Starts the destroying pipeline on the pieces; waits until it has called back.
class WaitWhileDestroyPipeline final : public CustomYieldInstruction {
public:
    explicit WaitWhileDestroyPipeline(const std::vector<Scripts::Items::Item*>& items, Delays delays = {});
    [[nodiscard]] bool keepWaiting() override { return !*done_; }

private:
    std::shared_ptr<bool> done_ = std::make_shared<bool>(false);
};

// While a piece of the field (taken when created) is being destroyed; after
// 1 s the destruction of the stuck ones is restarted on every check.
class WaitWhileDestroying final : public CustomYieldInstruction {
public:
    WaitWhileDestroying();
    [[nodiscard]] bool keepWaiting() override;

private:
    std::vector<std::weak_ptr<Scripts::Items::Item>> items_;
    float startTime_ = 0;
};

// While a piece of the field (taken when created) falls.
class WaitWhileFall final : public CustomYieldInstruction {
public:
    explicit WaitWhileFall(bool generateNewItems = false);
    [[nodiscard]] bool keepWaiting() override;

private:
    std::vector<std::weak_ptr<Scripts::Items::Item>> items_;
};

// While a fly-to-goal animation (taken when created) still exists.
class WaitWhileCollect final : public CustomYieldInstruction {
public:
    WaitWhileCollect();
    [[nodiscard]] bool keepWaiting() override;

private:
    std::vector<std::weak_ptr<AnimateItems>> items_;
};

// Seconds, or until stopWait is set.
class WaitForSecCustom final : public CustomYieldInstruction {
public:
    explicit WaitForSecCustom(float seconds = 0);
    [[nodiscard]] bool keepWaiting() override;
    bool stopWait = false;

private:
    float until_ = 0;
};

// Until the next OnTurnEnd.
class WaitForNextMove final : public CustomYieldInstruction {
public:
    WaitForNextMove();
    ~WaitForNextMove() override;
    [[nodiscard]] bool keepWaiting() override { return !fired_; }

private:
    void Fired() { fired_ = true; }
    bool fired_ = false;
};

// Until the next OnSublevelChanged.
class WaitForSubLevelChange final : public CustomYieldInstruction {
public:
    WaitForSubLevelChange();
    ~WaitForSubLevelChange() override;
    [[nodiscard]] bool keepWaiting() override { return !fired_; }

private:
    void Fired() { fired_ = true; }
    bool fired_ = false;
};

// While any object of the list still exists.
class WaitForListNull final : public CustomYieldInstruction {
public:
    explicit WaitForListNull(std::vector<std::weak_ptr<engine::GameObject>> list) : list_(std::move(list)) {}
    [[nodiscard]] bool keepWaiting() override;

private:
    std::vector<std::weak_ptr<engine::GameObject>> list_;
};

}  // namespace Corvela
