#pragma once
// One flight of a marmalade (a child of the piece): lift-off over the field,
// a target chosen by a fixed cascade of candidate sets (nearest first), the
// flight to it with retargeting when it goes, and the landing that destroys
// or converts it. MarmaladeTargetable is what a flight may aim at: a piece
// or a square, each with the claim of the flight that chose it.
#include <memory>
#include <string>
#include <vector>

#include "match3/Item.h"
#include "match3/Vector2Int.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/Quaternion.h"
#include "runtime/engine/Routine.h"
#include "runtime/engine/Vector3.h"

namespace Corvela {
class Square;
}

namespace Corvela::Scripts::Items {

class ItemMarmalade;

// A piece or a square a flight can aim at; empty when neither.
class MarmaladeTargetable {
public:
    MarmaladeTargetable() = default;
    static MarmaladeTargetable Of(Item* piece);
    static MarmaladeTargetable Of(Square* square);

    [[nodiscard]] bool empty() const { return !piece_ && !square_; }
    // Its object still exists and is active.
    [[nodiscard]] bool Exists() const;
    [[nodiscard]] Item* piece() const { return Exists() ? piece_ : nullptr; }
    [[nodiscard]] Square* square() const { return Exists() ? square_ : nullptr; }
    // The piece itself, or the square's piece.
    [[nodiscard]] Item* GetItem() const;
    [[nodiscard]] engine::GameObject* GetSceneObject() const;
    // The flight object that claimed it (null when none).
    [[nodiscard]] std::shared_ptr<engine::GameObject> GetMarmaladeTarget() const;
    void SetMarmaladeTarget(const std::shared_ptr<engine::GameObject>& flight) const;
    bool operator==(const MarmaladeTargetable& other) const { return piece_ == other.piece_ && square_ == other.square_; }

private:
    Item* piece_ = nullptr;
    Square* square_ = nullptr;
    std::weak_ptr<engine::GameObject> object_;
};

struct MarmaladeUtils {
    // The entries unclaimed or claimed by `flight`, other than `item`, whose piece is absent or not being destroyed.
    [[nodiscard]] static std::vector<MarmaladeTargetable> MarmaladeCondition(const std::vector<MarmaladeTargetable>& seq,
                                                                           const engine::GameObject* flight, const Item* item);
};

class MarmaladeFly final : public engine::Behaviour {
public:
    // Seconds a flight keeps searching without finding any target before it
    // lands where it is, so an empty board never holds the move loop.
    static constexpr float kGiveUpSearch = 3.0f;
    static constexpr float kSearchInterval = 0.01f;
    static constexpr float kFlightTime = 0.4f;

    std::shared_ptr<engine::Prefab> explosionPrefab;  // created at the landing point
    std::shared_ptr<engine::GameObject> trailing;     // shown while flying
    ItemsTypes nextItemType = ItemsTypes::NONE;       // what a target turns into first; NONE hits it
    bool setJelly = false;
    std::vector<Vector2Int> targets;  // level-data positions (column, row) tried first
    float animationTime = 1.5f;       // seconds of each lift-off move
    int originSortingOrder = 2;
    engine::Vector3 startDirection;  // the first lift-off move goes by minus this
    ItemMarmalade* thisItem = nullptr;
    MarmaladeTargetable TargetItem;
    std::string setFlyTarget;  // the goal kind the flight serves
    bool reachedTarget = false;
    engine::Vector3 pos;
    engine::Quaternion rot;
    engine::Vector3 scale = engine::Vector3::one();
    // The flight's sprite placement in the drawing order.
    std::string sortingLayerName = "Default";
    int sortingOrder = 2;

    // Lift-off: reseeds the shared random generator, then two moves, a scale and a turn.
    void SetDirection();
    // Shows the flight and claims the first free level-data target.
    void StartFly();
    // The candidate cascade; claims the nearest.
    void FindTarget();
    // On each step towards the target: a target that went is let go and another is searched.
    void CheckTargetUpdate();
    void ReachItem();
    // A piece that may be a target of the first steps.
    [[nodiscard]] static bool ArgItems(const Item* piece);

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void RestorePlacement();
    void ReleaseTarget();
    void Claim(const MarmaladeTargetable& target);
    void StartTargetLoop();
    void FlyToTarget();
    engine::Routine TargetLoop();
    engine::RoutineHandle loop_;
};

}  // namespace Corvela::Scripts::Items
