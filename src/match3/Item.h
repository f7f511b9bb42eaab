#pragma once
// A piece of the board: one pooled scene object standing in one square. The
// base class carries what every kind shares: the record of the piece, its
// colour, its change into a bonus piece, its presentation (animator, skeletal
// figure in the child "SpineAnim"), its life cycle from being taken out of
// the pool to being given back, and its fall along the squares. The kind
// classes (ItemSimple, ItemStriped, ...) add the operations of IItemInterface.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match3/ItemsTypes.h"
#include "match3/LevelData.h"
#include "runtime/engine/Animator.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Quaternion.h"
#include "runtime/engine/Routine.h"
#include "runtime/engine/Vector3.h"
#include "runtime/physics2d/Physics2D.h"
#include "runtime/skeleton/SkeletonAnimation.h"

namespace Corvela {
class Square;
class FieldBoard;
class IColorableComponent;
class Combine;
}  // namespace Corvela

namespace Corvela::Scripts::Items {

class Item;

// Colours at or above this value are unique colours that match nothing: a
// piece without a colour component (and a non-combinable piece) takes this
// value plus its instance id, so it can never equal a real colour.
inline constexpr int kUniqueColorBase = 1000;

// The operations every piece kind provides.
class IItemInterface {
public:
    virtual ~IItemInterface() = default;
    // The kind's own destruction (what it blows up, then its return to the pool).
    virtual void Destroy(Item* item1, Item* item2) = 0;
    [[nodiscard]] virtual engine::GameObject* GetPieceObject() = 0;
    [[nodiscard]] virtual bool IsCombinable() = 0;
    [[nodiscard]] virtual bool IsExplodable() = 0;
    virtual void SetExplodable(bool explodable) = 0;
    [[nodiscard]] virtual bool IsStaticOnStart() = 0;
    virtual void SetOrder(int order) = 0;
    [[nodiscard]] virtual Item* GetParentItem() = 0;
    virtual void SetPropsType(int type) = 0;
    [[nodiscard]] virtual int GetPropsType() = 0;
};

// Base component of pieces: the road back into the pool.
class ItemSceneBehaviour : public engine::Behaviour {
public:
    // Win-finale counter of bonus replacements (process-wide).
    static int finishBonusCounter;
    // Hands a piece back: a pending kind becomes a new piece in its square
    // first; a protected piece stays; otherwise it is unlinked and pooled.
    void DestroyBehaviour();

protected:
    engine::Routine ReturnToPool();
};

// One leg of a fall.
struct Waypoint {
    engine::Vector3 destPosition;
    Square* square = nullptr;
    bool instant = false;  // the square is a teleport exit
};

class Item : public ItemSceneBehaviour {
public:
    ~Item() override;

    // --- the record -----------------------------------------------------
    int instanceID = 0;
    bool Combinable = true;
    bool CombinableWithBonus = true;
    int scoreForItem = 10;
    int SpawnAmount = 0;  // most plus-five bonuses on the board at once
    Square* square = nullptr;
    Square* previousSquare = nullptr;
    bool needFall = false;
    FieldBoard* field = nullptr;
    bool dragThis = false;
    std::weak_ptr<engine::GameObject> marmaladeTarget;
    engine::Vector3 mousePos;
    engine::Vector3 deltaPos;
    engine::Vector3 switchDirection;
    Square* neighborSquare = nullptr;
    Item* switchItem = nullptr;
    bool falling = false;
    ItemsTypes currentType = ItemsTypes::NONE;
    ItemsTypes debugType = ItemsTypes::NONE;
    engine::Transform* itemAnimTransform = nullptr;
    int orderInSequence = 0;
    int sortingOrder = 1;  // drawing order of the piece's sprites (set against its square's layers)
    bool canBePooled = true;
    int COLORView = 0;
    int COLOR = 0;
    std::shared_ptr<engine::Animator> anim;
    bool destroying = false;
    bool animationFinished = false;
    float xScale = 1, yScale = 1;
    bool tutorialItem = false;
    bool tutorialUsableItem = false;
    bool globalExplEffect = false;
    bool destroyNext = false;
    bool dontDestroyOnThisMove = false;
    std::shared_ptr<const ItemForEditor> itemForEditor;
    bool dontDestroyForThisCombine = false;
    std::string plusTime;  // template of the plus-five bonus
    std::weak_ptr<engine::GameObject> plusTimeObj;
    bool clickThis = false;
    bool clickStarted = false;
    int fallingID = 0;
    engine::Vector3 defaultTransformPosition;
    engine::Vector3 defaultTransformScale = engine::Vector3::one();
    engine::Quaternion defaultTransformRotation;
    std::shared_ptr<IColorableComponent> colorableComponent;
    Item* explodedItem = nullptr;
    bool destroycoroutineStarted = false;
    std::string _animationName;
    bool _isSelectedState = false;
    float DoubleClickTime = 0.5f;
    float currentPressTime = 0;

    // --- colour -----------------------------------------------------------
    // The colour component's colour; a unique colour without one.
    [[nodiscard]] int color() const;
    // A random colour for the square (goal marking follows in play).
    void GenColor();

    // --- kind ---------------------------------------------------------------
    [[nodiscard]] ItemsTypes NextType() const { return nextType_; }
    void SetNextType(ItemsTypes type);
    // Starts the change into the pending kind (nothing without one or when inactive).
    void ChangeType(std::function<void(Item*)> callback = nullptr, bool dontDestroyForThisCombine = false,
                    bool destroyBlock = true);
    void SetType(ItemsTypes newType, bool destroyBlock);
    [[nodiscard]] IItemInterface* GetTopItemInterface() const;
    [[nodiscard]] bool Explodable() const;
    [[nodiscard]] int PropsType() const;
    void SetPropsType(int type);

    // --- base operations (kinds may override) ---------------------------------
    [[nodiscard]] virtual bool IsBottom() const;
    [[nodiscard]] FieldBoard* GetField() const { return field; }
    virtual void OnColorChanged(int newColor) { COLOR = newColor; }
    [[nodiscard]] engine::GameObject* GetSceneObject() const { return gameObject().get(); }
    [[nodiscard]] Item* GetItem() { return this; }
    virtual void InitItem();
    virtual void Check(Item* item1, Item* item2);
    virtual void OnClickHandler(Item* mItem);
    virtual void OnStopFall() {}
    [[nodiscard]] bool IsRepeatedlyClick();

    [[nodiscard]] Item* GetLeftItem() const;
    [[nodiscard]] Item* GetTopItem() const;
    void Hide(bool hide);
    void OnNextMove();

    // --- presentation ---------------------------------------------------------
    [[nodiscard]] bool justCreatedItem() const { return justCreatedItem_; }
    void SetJustCreatedItem(bool value);
    void PlaySpineAnimation(const std::string& name, int loop = -1, float timeScale = 1);
    void SetSpineAnimationName(const std::string& name);
    [[nodiscard]] bool IsPlayingAnimation() const;
    void SetAnimationEnabled(bool show);
    void SetSpineSortingOrder(const std::string& layer, int order);
    [[nodiscard]] skeleton::SkeletonAnimation* spineAnimation() const { return _spineAnimation.get(); }
    void RenewSpineAnimation();
    void ResetAnimTransform();
    void SelectedHilightedState();
    void SmoothDestroy();

    // --- falling -----------------------------------------------------------------
    void CheckSquareBelow();
    void ReplaceCurrentSquareToFalling(Square* target);
    void StartFalling();
    void StartFallingTo(std::vector<Waypoint> waypoints);
    void StartFallingSides();
    [[nodiscard]] std::vector<Waypoint> GenerateWaypoints(Square* target) const;
    void CheckNearEmptySquares();
    [[nodiscard]] bool GetBarrierBefore(Square* candidate) const;
    bool CheckNearSquare(bool detected, Square* candidate);
    [[nodiscard]] bool ShouldSkipItem(Item* hitItem) const;
    void StopFallFinished();
    void TeleportationEffect(Square* at);
    // The idle hint: a small push along the square's gravity and back.
    void DirectionAnimation(std::function<void()> callback);

    // --- destruction (DestroyingPipeline.cpp) ---------------------------------------
    // A request to destroy the piece: protected, non-explodable, inactive or
    // already destroying pieces are not destroyed; a wire square takes the hit instead.
    void DestroyItem(bool showScore = false, bool particles = true, Item* explodedItem = nullptr, bool explEffect = false);
    void StopDestroy();
    // Starts a stuck destruction again; the goals are not told of the piece a second time.
    void RestartDestroy();
    void PlayDestroyAnimation(const std::string& triggerName);
    bool destroyReported = false;          // the goals were told of this destruction
    engine::RoutineHandle destroyRoutine;  // the destroy routine under way

    // --- swap input (SwapInput.cpp) -------------------------------------------------
    // Classifies a drag (delta = press point minus pointer, world units) and starts a swap or a tap.
    void SwitchDirection(engine::Vector3 delta);
    void ResetDrag();
    // The groups through this piece's square after a swap or a landing.
    [[nodiscard]] std::vector<Combine> GetMatchesAround();
    [[nodiscard]] bool IsSwitchBonus() const;
    [[nodiscard]] bool IsSwitchProps() const;
    [[nodiscard]] bool IsSwitchPackage() const;
    [[nodiscard]] bool ContainsBoth(ItemsTypes type1, ItemsTypes type2) const;
    [[nodiscard]] bool NotContainsBoth(ItemsTypes type1, ItemsTypes type2) const;
    void BonusesAnimation(Item* item1, Item* item2);
    // The swap routine, run on the level controller.
    engine::Routine Switching();
    // The tap routine, run on the piece.
    engine::Routine ClickUpdate();

protected:
    Item();
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine ChangeTypeRoutine(std::function<void(Item*)> callback, bool dontDestroy, bool destroyBlock);
    engine::Routine RareUpdate();
    engine::Routine AnimAwake();
    engine::Routine ResetPoseLater(float seconds);
    engine::Routine HideMarkLater();
    engine::Routine SmoothDestroyLater();
    engine::Routine FallingCor(std::vector<Waypoint> waypoints, bool animate, std::function<void()> callback);
    engine::Routine DirectionRoutine(std::function<void()> callback);
    void LandingMatches();
    [[nodiscard]] engine::Vector3 Towards(engine::Vector3 position) const;

    ItemsTypes nextType_ = ItemsTypes::NONE;
    bool justCreatedItem_ = false;
    int propsType_ = 0;
    bool displaced_ = false;
    std::shared_ptr<engine::AnimatorController> rememberedController_;
    std::shared_ptr<skeleton::SkeletonAnimation> _spineAnimation;
    std::shared_ptr<engine::GameObject> _selectedMark;
    std::vector<Waypoint> path_;  // the fall path, shared with hand-over
    // Build speed: the top piece interface and the component that is it, kept until the component list changes before it.
    mutable IItemInterface* topInterface_ = nullptr;
    mutable std::weak_ptr<engine::Component> topInterfaceOf_;
    mutable std::size_t topInterfaceAt_ = 0;
};

// Kinds. Each is a piece with the shared IItemInterface behaviour; the kinds'
// own effects (stripes, bombs, flights) extend Destroy and Check.
class ItemKind : public Item, public IItemInterface {
public:
    void Destroy(Item* item1, Item* item2) override;
    [[nodiscard]] engine::GameObject* GetPieceObject() override { return gameObject().get(); }
    [[nodiscard]] bool IsCombinable() override { return Combinable; }
    [[nodiscard]] bool IsExplodable() override { return ActivateByExplosion; }
    void SetExplodable(bool explodable) override { ActivateByExplosion = explodable; }
    [[nodiscard]] bool IsStaticOnStart() override { return StaticOnStart; }
    void SetOrder(int order) override { orderInSequence = order; }
    // The first piece in this object or its parents (normally this one).
    [[nodiscard]] Item* GetParentItem() override;
    void SetPropsType(int type) override { props_ = type; }
    [[nodiscard]] int GetPropsType() override { return props_; }

    bool ActivateByExplosion = true;  // template value: another piece's blast sets this one off
    bool StaticOnStart = false;       // template value: the piece stays put at the first fill

private:
    int props_ = 0;
};


}  // namespace Corvela::Scripts::Items
