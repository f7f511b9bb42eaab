/*
 * Runs the life of one board piece: how it is set up, coloured, turned into another kind, dropped
 * from square to square and put back into the pool. While a piece rests, Update calls
 * CheckSquareBelow, which lets the square drop it or looks for an empty diagonal square. A move
 * first claims the new square and sets needFall, then starts FallingCor, and a finished fall ends
 * in LandingMatches, which can destroy matched pieces. Destruction passes through DestroyBehaviour
 * to ReturnToPool, where a pending next type first becomes a new piece. A piece and its square
 * point at each other, so both sides must change together; falling, needFall and fallingID keep
 * two falls of one piece from running at once.
 */
#include "match3/Item.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "match3/ColorableComponent.h"
#include "match3/FieldBoard.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/ObjectPooler.h"
#include "match3/PieceLayer.h"
#include "match3/Square.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/LayerMask.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/Time.h"

namespace Corvela::Scripts::Items {

using engine::Vector2;
using engine::Vector3;

// Shared by the pieces of the game, not kept per piece: ReturnToPool counts in it the pending
// kinds met during PreWinAnimations.
int ItemSceneBehaviour::finishBonusCounter = 0;

namespace {

LevelManager* Level() { return LevelManager::THIS; }

// Without a level manager the state reads as Map, so the tests for the other states fail and
// callers need no null check of their own.
GameState State() { return Level() ? Level()->gameStatus() : GameState::Map; }

// Takes a pointer to the member to test, so one helper serves the different log switches. A
// missing level manager or missing settings count as switched off.
bool LogOn(bool DebugSettings::*flag) {
    return Level() && Level()->debugSettings && (*Level()->debugSettings).*flag;
}

Vector2 Planar(Vector3 v) { return {v.x, v.y}; }

// Measures in the board plane. Towards shifts a piece by 0.2 in z against its square, and that
// depth must not count as distance still to travel.
float PlanarDistance(Vector3 a, Vector3 b) { return (Planar(a) - Planar(b)).magnitude(); }

// A dot product above 0.9999 allows about 0.8 degrees between the two. A zero vector has no
// direction, so it matches nothing, not even another zero vector.
bool SameWay(Vector2 a, Vector2 b) {
    const Vector2 na = a.normalized(), nb = b.normalized();
    return na != Vector2::zero() && nb != Vector2::zero() && Vector2::Dot(na, nb) > 0.9999f;
}

// Positive degrees turn counter-clockwise: (1, 1) turned by 90 becomes (-1, 1).
Vector2 Rotate(Vector2 v, float degrees) {
    const float r = degrees * engine::Mathf::Deg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

// --- the road back into the pool ------------------------------------------------

void ItemSceneBehaviour::DestroyBehaviour() {
    // The work is done by a routine, so the piece is still on the board when this returns. An
    // inactive object or one without an Item is ignored.
    auto object = gameObject();
    if (!object || !object->activeInHierarchy() || !GetComponent<Item>()) return;
    StartCoroutine(ReturnToPool());
}

// Works in three stages: a pending next type is turned into a new piece on the same square, the
// two dontDestroy flags can then call the destruction off, and at last the piece is cut from the
// board and pooled. The conversion has to come first because it needs the piece's square and
// colour.
engine::Routine ItemSceneBehaviour::ReturnToPool() {
    auto piece = GetComponent<Item>();
    if (!piece) co_return;
    if (piece->NextType() != ItemsTypes::NONE) {
        if (State() == GameState::PreWinAnimations) {
            // The first four pending kinds still become pieces. The fifth raises the counter to 5,
            // and from there on the next type is dropped and the piece just goes.
            ++finishBonusCounter;
            if (finishBonusCounter > 4) piece->SetNextType(ItemsTypes::NONE);
        }
        // Tested again because the cap above may have just cleared the type.
        if (piece->NextType() != ItemsTypes::NONE) {
            bool replaced = false;
            // The new piece is protected from the running combine (second argument) and the block
            // of the square is destroyed (third). The lambda writes to a local of this routine,
            // which stays alive because the routine waits for it.
            piece->ChangeType([&replaced](Item*) { replaced = true; }, true, true);
            while (!replaced) co_await engine::NextFrame();
        }
    }
    if (LogOn(&DebugSettings::DestroyLog))
        engine::Debug::Log(fmt::format("{} dontDestroyOnThisMove {} dontDestroyForThisCombine {}", piece->name(),
                                       piece->dontDestroyOnThisMove, piece->dontDestroyForThisCombine));
    // A protected piece stays on the board. Its three destruction flags are cleared so that a
    // later destruction can start afresh; the protection itself ends in OnNextMove or RareUpdate.
    if (piece->dontDestroyOnThisMove || piece->dontDestroyForThisCombine) {
        piece->destroying = false;
        piece->destroyNext = false;
        piece->destroycoroutineStarted = false;
        co_return;
    }
    if (LogOn(&DebugSettings::DestroyLog))
        engine::Debug::Log(fmt::format("{} destroyed {} {}", piece->instanceID, piece->name(), piece->instanceID));
    FieldBoard* board = piece->field;
    piece->square = nullptr;
    // Looks through the whole board and not just at the piece's own square, since a square claimed
    // or left during a fall may still name this piece. A link left behind would point at a pooled
    // object that can come back elsewhere.
    if (board)
        for (Square* s : board->squaresArray)
            if (s->GetItem() == piece.get()) s->SetItem(nullptr);
    piece->previousSquare = nullptr;
    piece->tutorialItem = false;
    // A type left pending would turn the piece into something else at the end of its next use.
    piece->SetNextType(ItemsTypes::NONE);
    if (transform()->childCount() > 0) {
        transform()->GetChild(0)->SetLocalScale(Vector3::one());
        transform()->GetChild(0)->SetLocalPosition(Vector3::zero());
    }
    if (ObjectPooler::Instance) ObjectPooler::Instance->PutBack(gameObject());
    else gameObject()->SetActive(false);
    co_await engine::NextFrame();
}

// --- life cycle -------------------------------------------------------------------------

Item::Item() {
    // Hooks that the templates' animation clips call as events.
    RegisterMessage("SetAppeared", [this]() {
        // Only bonus kinds with a controller have the idle switch set; for the others the event
        // does nothing.
        if (IsBonusType(currentType) && anim && anim->runtimeAnimatorController) anim->SetBool("package_idle", true);
    });
    RegisterMessage("SetDissapeared", [this]() { SmoothDestroy(); });
    RegisterMessage("SetAnimationDestroyingFinished", [this]() { animationFinished = true; });
    // The clip passes its delay as text: "0.5" waits half a second, while empty text or text that
    // is no number gives 0. canBePooled stays false until ResetAnimTransform sets it again.
    RegisterMessage("ResetPackageAnimation", [this](const std::string& seconds) {
        canBePooled = false;
        StartCoroutine(ResetPoseLater(seconds.empty() ? 0.0f : std::strtof(seconds.c_str(), nullptr)));
    });
}

// A piece that goes with the scene drops a pending turn-end handler (both: a
// world released without callbacks destroys its objects without OnDestroy).
Item::~Item() { LevelManager::OnTurnEnd.Remove(engine::Delegate<void()>(this, &Item::OnNextMove)); }

void Item::OnDestroy() { LevelManager::OnTurnEnd.Remove(engine::Delegate<void()>(this, &Item::OnNextMove)); }

engine::Routine Item::ResetPoseLater(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    ResetAnimTransform();
}

void Item::Awake() {
    // A colour component on the piece itself wins over one on a child; inactive children are
    // searched too.
    colorableComponent = GetComponent<IColorableComponent>();
    if (!colorableComponent) colorableComponent = GetComponentInChildren<IColorableComponent>(true);
    anim = GetComponent<engine::Animator>();
    instanceID = GetInstanceID();
    gameObject()->SetName(fmt::format("item {}{}", ItemsTypeName(currentType), instanceID));
    // The first child carries the animated pose, or the piece itself when it has no child. The
    // pose is recorded here, before animations move it, as the one ResetAnimTransform returns to.
    itemAnimTransform = transform()->childCount() > 0 ? transform()->GetChild(0) : transform();
    defaultTransformPosition = itemAnimTransform->localPosition();
    defaultTransformScale = itemAnimTransform->localScale();
    defaultTransformRotation = itemAnimTransform->localRotation();
    if (engine::Transform* spine = transform()->Find("SpineAnim")) {
        _spineAnimation = spine->gameObject()->GetComponent<skeleton::SkeletonAnimation>();
        if (_spineAnimation && !_spineAnimation->valid()) _spineAnimation->Initialize(false);
    }
    if (engine::Transform* mark = transform()->Find("SelectedMark")) _selectedMark = mark->gameObject();
    // InitItem can take the controller off the animator, so a reference is kept to put it back.
    if (anim) rememberedController_ = anim->runtimeAnimatorController;
}

// Runs on each activation, which is how a piece taken from the pool loses the state of its
// previous use.
void Item::OnEnable() {
    InitItem();
    RenewSpineAnimation();
}

// A piece that starts with a kind still pending is set on its square at once instead of falling
// there.
void Item::Start() {
    if (nextType_ != ItemsTypes::NONE && square) {
        transform()->SetPosition(Towards(square->worldPosition()));
        falling = false;
    }
    const Vector3 s = transform()->localScale();
    xScale = s.x;
    yScale = s.y;
}

void Item::Update() {
    COLORView = color();
    // Only a resting piece on the level's current board looks for a way down. Pieces of another
    // board stay put, and so does the whole board while it is being regenerated. Without a level
    // manager the board is not compared.
    if (!falling && square && State() != GameState::RegenLevel && (!Level() || Level()->field() == field)) CheckSquareBelow();
}

// Resets a piece for reuse, in one pass or more. When the child "Sprite" stands off its origin the
// animator loses its controller, and AnimAwake calls this method again 0.1 s later. Animator and
// child pose are also reset on an inactive object; the rest needs an active one because it starts
// routines.
void Item::InitItem() {
    if (anim) {
        anim->Rebind();
        anim->ResetTrigger("disappear");
    }
    destroycoroutineStarted = false;
    SetPropsType(-1);
    if (anim) {
        // An empty slot is not remembered: an earlier pass may have emptied it, and storing that
        // would lose the real controller.
        if (anim->runtimeAnimatorController) rememberedController_ = anim->runtimeAnimatorController;
        engine::Transform* sprite = transform()->Find("Sprite");
        displaced_ = sprite && sprite->localPosition() != Vector3::zero();
        if (displaced_) anim->runtimeAnimatorController = nullptr;
        // Switched off for all kinds first. Further down only plain pieces and ingredients get it
        // back; the bonus kinds idle through their skeleton animation.
        anim->SetEnabled(false);
    }
    if (transform()->childCount() > 0) {
        transform()->GetChild(0)->SetLocalScale(Vector3::one());
        transform()->GetChild(0)->SetLocalPosition(Vector3::zero());
    }
    globalExplEffect = false;
    // Routines need an active object. What follows is made up for when activation calls this again
    // through OnEnable.
    if (!gameObject()->activeInHierarchy()) return;
    StartCoroutine(RareUpdate());
    destroying = false;
    falling = false;
    destroyNext = false;
    tutorialItem = false;
    previousSquare = nullptr;
    switchDirection = Vector3::zero();
    dragThis = false;
    fallingID = 0;
    debugType = currentType;
    ResetAnimTransform();
    if (anim && (currentType == ItemsTypes::NONE || currentType == ItemsTypes::INGREDIENT)) {
        anim->runtimeAnimatorController = rememberedController_;
        anim->SetEnabled(true);
    }
    marmaladeTarget.reset();
    if (displaced_ && anim) {
        anim->SetEnabled(false);
        StartCoroutine(AnimAwake());
    }
}

// Puts the controller back after the short pause and runs InitItem again, which measures the
// sprite anew. A sprite still off its origin leads to another round.
engine::Routine Item::AnimAwake() {
    co_await engine::WaitForSeconds(0.1f);
    if (anim && (currentType == ItemsTypes::NONE || currentType == ItemsTypes::INGREDIENT)) {
        anim->runtimeAnimatorController = rememberedController_;
        anim->SetEnabled(true);
    }
    displaced_ = false;
    InitItem();
}

// Ends the protection given by ChangeTypeRoutine. The flag is looked at about every 0.3 s and
// cleared 0.5 s after it is seen, so it holds for roughly 0.5 to 0.8 s. The loop has no exit of
// its own.
engine::Routine Item::RareUpdate() {
    for (;;) {
        co_await engine::WaitForSeconds(0.3f);
        if (dontDestroyForThisCombine) {
            co_await engine::WaitForSeconds(0.5f);
            dontDestroyForThisCombine = false;
        }
    }
}

// --- colour --------------------------------------------------------------------------------

int Item::color() const { return colorableComponent ? colorableComponent->color : kUniqueColorBase + GetInstanceID(); }

// The level record of the piece's own field goes before the shared LevelData::THIS, which serves
// when the field or its record is missing.
void Item::GenColor() {
    if (colorableComponent) colorableComponent->RandomizeColor();
    // A piece of a goal is marked as it gets its colour.
    const auto& record = field && field->level ? field->level : LevelData::THIS;
    if (record) record->SetItemTarget(*this);
}

// --- kind ------------------------------------------------------------------------------------

void Item::SetNextType(ItemsTypes type) {
    // Just notes the wish. The piece changes when ChangeType is called, directly or from
    // ReturnToPool as the piece is destroyed.
    nextType_ = type;
    if (LogOn(&DebugSettings::BonusCombinesShowLog))
        engine::Debug::Log(fmt::format("set next {} {}", ItemsTypeName(type), instanceID));
}

// With no type pending or on an inactive object this returns without calling the callback, so a
// caller that waits for the answer must check first, as ReturnToPool does for the type.
void Item::ChangeType(std::function<void(Item*)> callback, bool dontDestroy, bool destroyBlock) {
    if (nextType_ == ItemsTypes::NONE || !gameObject()->activeInHierarchy()) return;
    StartCoroutine(ChangeTypeRoutine(std::move(callback), dontDestroy, destroyBlock));
}

// Changes the piece at once, without a callback and without protecting the new piece. NONE clears
// a pending type and changes nothing else.
void Item::SetType(ItemsTypes newType, bool destroyBlock) {
    SetNextType(newType);
    ChangeType(nullptr, false, destroyBlock);
}

// A piece does not change its own kind: a new one of the pending kind and the same colour is
// generated on the square, and this one is retired. The square is held in a local because the
// steps below go on using it whatever happens to the piece's own link.
engine::Routine Item::ChangeTypeRoutine(std::function<void(Item*)> callback, bool dontDestroy, bool destroyBlock) {
    Item* fresh = nullptr;
    Square* at = square;
    if (nextType_ != ItemsTypes::NONE && at) {
        const ItemsTypes kind = nextType_;
        // Silent while the board is being prepared.
        if (State() != GameState::PrepareGame && Level() && Level()->services.playSound)
            Level()->services.playSound("appearStipedColorBomb", true);
        fresh = at->GenItem(false, kind, color(), nullptr);
        if (fresh) {
            fresh->dontDestroyForThisCombine = dontDestroy;
            fresh->transform()->SetPosition(transform()->position());
            fresh->debugType = kind;
            if (LogOn(&DebugSettings::BonusCombinesShowLog))
                engine::Debug::Log(fmt::format("set {} {} to {}", ItemsTypeName(kind), name(), fresh->name()));
            // May send the new piece off to another square at once. The test below therefore puts
            // it on this square only if it still belongs here; otherwise it would be pulled back
            // out of its fall.
            fresh->CheckSquareBelow();
            if (fresh->square == at) {
                at->SetItem(fresh);
                fresh->transform()->SetPosition(Towards(at->worldPosition()));
            }
        }
        // Cleared before the callback, so that the waiting ReturnToPool cannot make the same
        // change again.
        SetNextType(ItemsTypes::NONE);
        if (destroyBlock) at->DestroyBlock(false);
        // True when no piece could be made or the new one has already moved on; the square must
        // not keep naming the retired piece.
        if (at->GetItem() == this) at->SetItem(nullptr);
        // A piece marked as destroying is left to ReturnToPool, which waits for the callback and
        // pools it there. Pooling it here as well would put it back twice.
        if (!destroying) {
            if (ObjectPooler::Instance) ObjectPooler::Instance->PutBack(gameObject());
            else gameObject()->SetActive(false);
        }
    }
    // The callback is owed even when no piece could be made, so a waiting return road goes on.
    if (callback) callback(fresh);
    co_await engine::WaitForSeconds(0.3f);
}

// Answers the first component, in the object's order, that implements IItemInterface, and
// remembers it together with its index. If it was found at index 2 and the component at index 0 is
// removed, index 2 no longer holds it and the list is searched again. A search that finds nothing
// is not remembered.
IItemInterface* Item::GetTopItemInterface() const {
    // A piece holds its object, so its owner is valid while it lives.
    const engine::GameObject* object = owner();
    if (!object) return nullptr;
    const auto& components = object->components();
    // Components are only appended or removed: the cached one still at its
    // place (the same control block, so not a newer one at a reused address)
    // means the ones before it are the same, none of which is a piece interface.
    if (topInterface_ && topInterfaceAt_ < components.size()) {
        const auto& at = components[topInterfaceAt_];
        // Neither pointer ordering before the other means they share a control block. This works
        // without locking the weak reference and also when the old component is gone.
        if (!topInterfaceOf_.owner_before(at) && !at.owner_before(topInterfaceOf_)) return topInterface_;
    }
    topInterface_ = nullptr;
    topInterfaceOf_.reset();
    for (std::size_t k = 0; k < components.size(); ++k) {
        if (auto* i = dynamic_cast<IItemInterface*>(components[k].get())) {
            topInterface_ = i;
            topInterfaceOf_ = components[k];
            topInterfaceAt_ = k;
            return i;
        }
    }
    return nullptr;
}

bool Item::Explodable() const {
    IItemInterface* i = GetTopItemInterface();
    return i && i->IsExplodable();
}

// Asks the interface component each time, and gives 0 without one; the value stored by
// SetPropsType in the piece itself is not used here.
int Item::PropsType() const {
    IItemInterface* i = GetTopItemInterface();
    return i ? i->GetPropsType() : 0;
}

void Item::SetPropsType(int type) {
    if (IItemInterface* i = GetTopItemInterface()) i->SetPropsType(type);
    propsType_ = type;
}

// --- base operations ------------------------------------------------------------------------

bool Item::IsBottom() const { return square && square->IsBottom(); }

void Item::Check(Item* /*item1*/, Item* /*item2*/) {}

void Item::OnClickHandler(Item* /*mItem*/) { currentPressTime = engine::Time::realtimeSinceStartup(); }

bool Item::IsRepeatedlyClick() {
    const float now = engine::Time::realtimeSinceStartup();
    const bool repeated = now - currentPressTime > DoubleClickTime;
    currentPressTime = now;
    return repeated;
}

// Null covers three cases alike: the piece has no square, the square has no neighbour on that
// side, or the neighbour is empty.
Item* Item::GetLeftItem() const {
    Square* s = square ? square->GetNeighborLeft() : nullptr;
    return s ? s->GetItem() : nullptr;
}

Item* Item::GetTopItem() const {
    Square* s = square ? square->GetNeighborTop() : nullptr;
    return s ? s->GetItem() : nullptr;
}

// Hiding switches the whole object off, so the piece stops updating, and showing it again runs
// OnEnable and with it the full InitItem.
void Item::Hide(bool hide) { gameObject()->SetActive(!hide); }

// A one-time handler for the end of a turn: it lifts the protection and takes itself off the
// event, so later turns do not reach it until it is added again.
void Item::OnNextMove() {
    dontDestroyOnThisMove = false;
    LevelManager::OnTurnEnd.Remove(engine::Delegate<void()>(this, &Item::OnNextMove));
}

// --- presentation --------------------------------------------------------------------------

void Item::SetJustCreatedItem(bool value) { justCreatedItem_ = value; }

void Item::PlaySpineAnimation(const std::string& animationName, int loop, float timeScale) {
    if (!_spineAnimation || !_spineAnimation->valid()) return;
    skeleton::AnimationState* state = _spineAnimation->state();
    if (animationName.empty()) {
        state->ClearTracks();
        _spineAnimation->skeleton()->SetToSetupPose();
        return;
    }
    // An unknown name leaves the present animation running, because the tracks have not been
    // touched yet.
    if (!state->data()->FindAnimation(animationName)) return;
    // The skeleton's object may be off, as RenewSpineAnimation switches it off for plain pieces.
    if (!_spineAnimation->gameObject()->activeSelf()) _spineAnimation->gameObject()->SetActive(true);
    // -1 repeats without end; other values, 0 and 1 among them, play the animation once.
    const bool looping = loop == -1;
    // The same animation is adjusted but not restarted. RenewSpineAnimation asks for "state_idle"
    // again after a fall, and a restart there would make the idle jump.
    if (skeleton::TrackEntry* current = state->GetCurrent(0); current && current->animation().name == animationName) {
        current->SetLoop(looping);
        current->SetTimeScale(timeScale);
        return;
    }
    // The setup pose removes what the previous animation left on bones that the new one does not
    // move.
    state->ClearTracks();
    _spineAnimation->skeleton()->SetToSetupPose();
    skeleton::TrackEntry* entry = state->SetAnimation(0, animationName, looping);
    if (!entry) return;
    entry->SetTimeScale(timeScale);
    // An animation played once is followed by the idle loop, except on a piece that is being
    // destroyed or is plain by then.
    if (!looping)
        entry->Complete += [this](skeleton::TrackEntry&) {
            if (!destroying && currentType != ItemsTypes::NONE) PlaySpineAnimation("state_idle", -1, 1);
        };
}

// Unlike PlaySpineAnimation this neither clears the tracks nor returns to the idle loop. The same
// name does nothing while track 0 is occupied, and an empty name is noted without stopping what
// runs.
void Item::SetSpineAnimationName(const std::string& animationName) {
    if (!_spineAnimation || !_spineAnimation->valid()) return;
    skeleton::AnimationState* state = _spineAnimation->state();
    if (animationName == _animationName && state->GetCurrent(0)) return;
    _animationName = animationName;
    // SetAnimation leaves the track as it is when the skeleton has no such animation.
    if (!animationName.empty()) state->SetAnimation(0, animationName, false);
}

// Counts a track whose time scale is above 0, so a paused one does not count while a running idle
// loop does.
bool Item::IsPlayingAnimation() const {
    if (!_spineAnimation || !_spineAnimation->valid()) return false;
    skeleton::AnimationState* state = _spineAnimation->state();
    for (int i = 0; i < state->trackCount(); ++i)
        if (skeleton::TrackEntry* e = state->GetCurrent(i); e && e->timeScale() > 0) return true;
    return false;
}

void Item::SetAnimationEnabled(bool show) {
    if (_spineAnimation) _spineAnimation->gameObject()->SetActive(show);
}

void Item::SetSpineSortingOrder(const std::string& layer, int order) {
    if (!_spineAnimation) return;
    _spineAnimation->sortingLayerName = layer;
    _spineAnimation->sortingOrder = order;
}

// Each group of kinds idles in its own way: bonus pieces through the skeleton, ingredients through
// the animator, and plain pieces with the skeleton hidden.
void Item::RenewSpineAnimation() {
    if (IsBonusType(currentType)) {
        PlaySpineAnimation("state_idle", -1, 1);
    } else if (currentType == ItemsTypes::INGREDIENT) {
        if (anim && anim->runtimeAnimatorController) {
            anim->SetBool("ingredient_idle", true);
            // A random offset keeps ingredients from moving in step; the factor holds it below 1
            // even when the random value is 1.
            anim->SetFloat("ingredient_offset", engine::Random::value() * 0.9999f);
        }
    } else if (currentType == ItemsTypes::NONE) {
        SetAnimationEnabled(false);
    }
}

void Item::ResetAnimTransform() {
    // Set before the early return, so a piece without an animated transform becomes poolable again
    // too.
    canBePooled = true;
    if (!itemAnimTransform) return;
    itemAnimTransform->SetLocalPosition(defaultTransformPosition);
    itemAnimTransform->SetLocalScale(defaultTransformScale);
    itemAnimTransform->SetLocalRotation(defaultTransformRotation);
}

void Item::SelectedHilightedState() {
    // Further selections are ignored until HideMarkLater clears the flag after 1.5 s, so the click
    // animation and the mark are not started over.
    if (currentType == ItemsTypes::NONE || _isSelectedState) return;
    _isSelectedState = true;
    PlaySpineAnimation("state_click", 0, 1);
    if (_selectedMark) _selectedMark->SetActive(true);
    StartCoroutine(HideMarkLater());
}

engine::Routine Item::HideMarkLater() {
    co_await engine::WaitForSeconds(1.5f);
    if (_selectedMark) _selectedMark->SetActive(false);
    _isSelectedState = false;
}

// Plays the farewell first: the "destroy" trigger runs for 0.5 s, and only then does
// SmoothDestroyLater free the square and start the way back to the pool.
void Item::SmoothDestroy() {
    if (!gameObject()->activeInHierarchy()) return;
    if (anim) anim->SetTrigger("destroy");
    if (currentType == ItemsTypes::MULTICOLOR && PropsType() != -2 && ObjectPooler::Instance)
        if (auto effect = ObjectPooler::Instance->GetPooledObject("FireworkSplashMulticolor", this, true, false))
            effect->transform()->SetPosition(transform()->position());
    StartCoroutine(SmoothDestroyLater());
}

engine::Routine Item::SmoothDestroyLater() {
    co_await engine::WaitForSeconds(0.5f);
    // Another piece may have taken the square during the wait, so it is emptied only if it still
    // names this one.
    if (square && square->GetItem() == this) square->SetItem(nullptr);
    DestroyBehaviour();
}

// --- falling ----------------------------------------------------------------------------------

Vector3 Item::Towards(Vector3 position) const { return {position.x, position.y, position.z - 0.2f}; }

// Straight down goes first: the diagonal squares are tried only if the piece has no fall pending
// or running after its square had its turn.
void Item::CheckSquareBelow() {
    if (!square) return;
    if (!falling && square->GetItem() == this) square->CheckFallOut();
    if (!needFall && !falling) CheckNearEmptySquares();
}

// Moves the claim from the old square to the target and starts the fall along the waypoints. The
// target must differ from the present square, because the old one is emptied after the claim and
// would drop it again.
void Item::ReplaceCurrentSquareToFalling(Square* target) {
    Square* old = square;
    target->SetItem(this);
    if (old && old->GetItem() == this) old->SetItem(nullptr);
    previousSquare = old;
    square = target;
    needFall = true;
    // needFall must be set by now, since StartFallingTo refuses without it. A plain piece that was
    // just created is not started here: the fall already moving it finds needFall set at its end
    // and goes on to the new square.
    if (!(justCreatedItem_ && currentType == ItemsTypes::NONE)) StartFallingTo(GenerateWaypoints(target));
}

void Item::StartFalling() { StartFallingTo(GenerateWaypoints(square)); }

// Tries the path from the previous square first, then the one from the target's entry, unless the
// target is itself an entry. If both give nothing, the piece goes directly to the target, or stays
// where it is without one.
std::vector<Waypoint> Item::GenerateWaypoints(Square* target) const {
    std::vector<Waypoint> list;
    if (field && target) {
        field->GetWaypoints(previousSquare, target, list);
        if (!list.empty()) return list;
        if (!target->isEnterPoint) {
            field->GetWaypoints(target->enterSquare, target, list);
            if (!list.empty()) return list;
        }
    }
    const Vector3 at = target ? Towards(target->worldPosition()) : transform()->position();
    return {Waypoint{at, nullptr, false}, Waypoint{at, nullptr, false}};
}

void Item::StartFallingTo(std::vector<Waypoint> waypoints) {
    // A fall needs a claimed square (needFall) and no other fall in progress.
    if (falling || !needFall || fallingID != 0) return;
    if (LogOn(&DebugSettings::FallingLog))
        engine::Debug::Log(fmt::format("{} start fall, target - {}", name(), square ? square->name() : std::string("none")));
    // Set before the routine starts, so a second request in the same frame is refused.
    falling = true;
    StartCoroutine(FallingCor(std::move(waypoints), true, nullptr));
}

// Used for a diagonal step: the path is a straight line from the present position to the claimed
// square, without the board's waypoints. A piece being destroyed is not sent off.
void Item::StartFallingSides() {
    if (falling || !needFall || destroying || fallingID > 0 || !square) return;
    std::vector<Waypoint> path = {Waypoint{transform()->position(), nullptr, false},
                                  Waypoint{square->worldPosition(), nullptr, false}};
    if (LogOn(&DebugSettings::FallingLog)) engine::Debug::Log(fmt::format("{} start side fall, target - {}", name(), square->name()));
    falling = true;
    StartCoroutine(FallingCor(std::move(path), true, nullptr));
}

void Item::CheckNearEmptySquares() {
    if (!square || !field || !square->CanGoOut() || (Level() && Level()->StopFall())) return;
    const Vector2 d = square->direction;
    // Every resting piece asks this each frame and a board has few gravity
    // directions, so the last few answers of the trigonometry are kept.
    struct Diagonals {
        Vector2 direction;
        Vector2 first, second;
    };
    thread_local std::array<Diagonals, 4> known{};
    thread_local std::size_t knownCount = 0, nextSlot = 0;
    const Diagonals* diagonals = nullptr;
    // Compares the exact bits. Two equal directions written differently, such as 0 and -0, merely
    // cost one more calculation.
    for (std::size_t i = 0; i < knownCount; ++i)
        if (std::memcmp(&known[i].direction, &d, sizeof d) == 0) diagonals = &known[i];
    if (!diagonals) {
        // The angle runs from straight down to the gravity and has no sign, so the next step picks
        // the side. For gravity (1, 0) it is 90, and since 0 - 1 is below 0 it becomes 270.
        float a = Vector2::Angle(Vector2(0, -1), d);
        // The z of (1, 1, 0) x (d.x, d.y, 0).
        if (d.y - d.x < 0) a = std::fmod(360.0f - a, 360.0f);
        // In board coordinates, gravity straight down gives the offsets (1, 1) and (-1, 1), the
        // next row on either side. Gravity (1, 0), turned by 270, gives (1, -1) and (1, 1), the
        // next column on either side.
        const Vector2 v = Rotate(Vector2(1, 1), a);
        Diagonals& slot = known[nextSlot];
        slot = {d, v, Rotate(v, 90)};
        nextSlot = (nextSlot + 1) % known.size();
        // nextSlot returns to 0 after the fourth entry, which means a full table, so the count
        // becomes 4 and stays there. A fifth direction overwrites the oldest entry.
        knownCount = std::max(knownCount, nextSlot == 0 ? known.size() : nextSlot);
        diagonals = &slot;
    }
    const Vector2 here = square->GetPosition();
    Square* candidates[2] = {field->GetSquare(here + diagonals->first), field->GetSquare(here + diagonals->second)};
    bool detected = false;
    // Both squares are offered in turn, but once the first is taken the piece is falling and
    // CheckNearSquare refuses the second.
    for (Square* candidate : candidates)
        if (candidate && !candidate->IsItemAbove() && GetBarrierBefore(candidate)) detected = CheckNearSquare(detected, candidate);
}

// Tells whether the candidate may be filled from the side. A blocked square before it, or no
// square at all, gives true. A free way back to an entry gives false, since a piece can then
// arrive straight, and the diagonal one would take its place. A free square that is neither an
// entry nor linked to one also gives true.
bool Item::GetBarrierBefore(Square* candidate) const {
    const auto& before = candidate->sequenceBeforeThisSquare;
    if (before.empty()) return true;
    for (const Square* s : before) {
        if (!s->IsFree()) return true;
        if (s->isEnterPoint) return false;
        if (!s->linkedEnterSquare) return true;
    }
    return false;
}

bool Item::CheckNearSquare(bool detected, Square* candidate) {
    if (candidate->IsNone() || !candidate->CanGoInto() || candidate->GetItem() || falling || candidate->GetItemAbove())
        return detected;
    // The old square is emptied before the new one is claimed, and both are settled before the
    // fall starts, because StartFallingSides draws its path to the piece's current square.
    Square* old = square;
    if (old && old->GetItem() == this) old->SetItem(nullptr);
    previousSquare = old;
    candidate->SetItem(this);
    square = candidate;
    needFall = true;
    StartFallingSides();
    return true;
}

// True when the other piece's square lies farther from here than this piece's own and both squares
// share a gravity direction. With this piece's square 1 unit away and the other's 2, the answer is
// true, and FallingCor then holds this piece back.
bool Item::ShouldSkipItem(Item* hitItem) const {
    if (!hitItem || !hitItem->square || !square) return false;
    const Vector3 here = transform()->position();
    return PlanarDistance(here, hitItem->square->worldPosition()) > PlanarDistance(here, square->worldPosition()) &&
           hitItem->square->direction == square->direction;
}

void Item::StopFallFinished() {
    falling = false;
    if (LogOn(&DebugSettings::FallingLog)) {
        const Vector3 p = transform()->position();
        engine::Debug::Log(fmt::format("{} stop fall {} pos ({}, {}, {})", name(), square ? square->name() : std::string("none"), p.x, p.y, p.z));
    }
    // A piece whose square has gone or now names another piece has no place on the board and is
    // destroyed.
    if (!square || square->GetItem() != this) DestroyBehaviour();
}

void Item::TeleportationEffect(Square* at) {
    if (at && at->teleport) at->teleport->PlayEffect(this);
}

// Moves the piece through its waypoints one leg at a time. On the way it can halt for StopFall,
// hold back behind another piece, jump through a teleport and claim further squares, which
// lengthen the list while it is being travelled. After the last leg it settles the square, checks
// for a further fall, and otherwise resets the pose and looks for matches.
engine::Routine Item::FallingCor(std::vector<Waypoint> waypoints, bool animate, std::function<void()> callback) {
    if (fallingID > 0) co_return;
    fallingID += 1;
    if (Level()) Level()->FindMatches();
    // Cleared at the start, so finding it set after landing means a square was claimed in the
    // meantime.
    needFall = false;
    falling = true;
    if (waypoints.empty() && square) waypoints.push_back(Waypoint{square->worldPosition(), square, false});
    auto now = [] { return engine::Time::time(); };
    auto stopped = [] { return Level() && Level()->StopFall(); };
    const int pieceLayers = engine::LayerMask::GetMask({kPieceLayerName});

    Vector3 destPos = waypoints.empty() ? transform()->position() : Towards(waypoints.back().destPosition);
    float startTime = now();
    Vector3 startPos = transform()->position();
    float distance = waypoints.empty() ? 0 : PlanarDistance(startPos, waypoints.front().destPosition);
    const float sideFall = 3.5f;
    float pauseTime = now();
    bool fallStopped = false;
    while (stopped()) co_await engine::NextFrame();

    std::size_t i = 0;
    // Taken after the opening wait. This clock feeds the speed curve and runs on across legs, so a
    // long fall keeps its speed, while startTime begins again with each leg.
    float startTimeGlobal = now();
    float fracJourney = 0;
    Waypoint waypoint;
    for (;;) {
        bool leg = false;
        while (i < waypoints.size()) {
            waypoint = waypoints[i];
            destPos = Towards(waypoint.destPosition);
            startPos = transform()->position();
            distance = PlanarDistance(startPos, destPos);
            // Points closer than 0.2 are passed over, such as the piece's own position at the
            // start of a side fall; they would make legs of almost no length.
            if (distance < 0.2f) {
                ++i;
                continue;
            }
            leg = true;
            break;
        }
        if (!leg) break;
        fracJourney = 0;
        startTime = now();
        if (waypoint.square && (waypoint.square->teleportDestination || waypoint.square->teleportOrigin))
            TeleportationEffect(waypoint.square);
        // A leg counts as done at 90 percent, and the next one starts from wherever the piece is.
        // The exact resting place is set after the last leg.
        while (fracJourney < 0.9f) {
            if (stopped()) {
                fallStopped = true;
                pauseTime = now();
                while (stopped()) co_await engine::NextFrame();
            }
            if (fallStopped) {
                // Both clocks move on by the length of the halt. A leg begun at 10 s, halted at
                // 10.1 and released at 12.1 then counts from 12, so 0.1 s has passed and the piece
                // does not jump.
                const float pause = now() - pauseTime;
                startTime += pause;
                startTimeGlobal += pause;
                fallStopped = false;
            }
            const float curve = Level() ? Level()->fallingCurve.Evaluate(now() - startTimeGlobal) : 1.0f;
            const float speed = curve * sideFall;

            // Keep the distance to a piece ahead that falls to a farther square. The ray
            // starts half a unit behind the piece, so it can also meet the piece that
            // follows; that one is passed over, or two pieces would wait for each other.
            // Only a piece whose own square lies ahead along the leg, falling the
            // square's way, can be held back; otherwise the ray would change nothing.
            bool heldBack = false;
            const Vector2 legDirection = Planar(destPos - startPos).normalized();
            const bool mayHoldBack = square && SameWay(Planar(square->worldPosition() - startPos), legDirection) &&
                                     SameWay(legDirection, square->direction);
            if (pieceLayers != 0 && legDirection != Vector2::zero() && mayHoldBack) {
                std::array<physics2d::RaycastHit2D, 3> hits;
                const Vector2 here = Planar(transform()->position());
                const Vector2 from = here - legDirection * 0.5f;
                // Starting 0.5 behind the piece, a ray of 0.8 reaches 0.3 past its centre.
                const int count = physics2d::Physics2D::RaycastNonAlloc(from, legDirection, hits, 0.8f, pieceLayers);
                for (int h = 0; h < count; ++h) {
                    auto other = hits[static_cast<std::size_t>(h)].collider->GetComponentInParent<Item>(true);
                    if (!other || other.get() == this) continue;
                    // Passes over pieces beside or behind this one along the leg.
                    if (Vector2::Dot(Planar(other->transform()->position()) - here, legDirection) <= 0) continue;
                    if (other->falling && ShouldSkipItem(other.get())) {
                        // Both clocks start again while the piece is held, so on release it sets
                        // off from here at the beginning of the speed curve instead of leaping
                        // forward.
                        startPos = transform()->position();
                        startTime = now();
                        startTimeGlobal = now();
                        heldBack = true;
                    }
                    break;
                }
            }
            if (!heldBack) {
                // Elapsed time times speed gives the way covered since the leg began. At a curve
                // value of 1 the speed is 3.5 units a second, so on a leg of 1 unit 0.1 s gives
                // 0.35. A leg without length counts as finished.
                fracJourney = distance > 0 ? (now() - startTime) * speed / distance : 1.0f;
                const float t = std::clamp(fracJourney, 0.0f, 1.0f);
                const Vector2 p = Vector2::LerpUnclamped(Planar(startPos), Planar(destPos), t);
                // The piece moves at depth 0; its proper depth returns with destPos at the end of
                // the fall.
                transform()->SetPosition(Vector3(p.x, p.y, 0));
            }
            if (LogOn(&DebugSettings::FallingLog)) {
                const Vector3 p = transform()->position();
                engine::Debug::Log(fmt::format("{} pos ({}, {}) frac {} dist {} pause {} time {} speed {} start ({}, {}) dest ({}, {})",
                                               name(), p.x, p.y, fracJourney, distance, pauseTime, now(), speed, startPos.x,
                                               startPos.y, destPos.x, destPos.y));
            }
            if (fracJourney < 1) co_await engine::WaitForEndOfFrame();

            // A teleport exit far from the entry: reappear behind the exit and drop in.
            if (waypoint.instant && square && PlanarDistance(transform()->position(), square->worldPosition()) > 2.0f) {
                const Vector2 back = square->GetReverseDirection();
                const float step = field ? field->squareHeight : 1.0f;
                const Vector3 exit = square->worldPosition();
                // Behind the exit the leg was heading for, one square against the gravity.
                transform()->SetPosition(Vector3(destPos.x + back.x * step, destPos.y + back.y * step, destPos.z - 0.2f));
                SetJustCreatedItem(true);
                // StartFallingTo refuses while a fall is marked as running, so the flags are put
                // back first. The new routine then makes the last step from behind the exit, and
                // this one ends without landing the piece.
                falling = false;
                needFall = true;
                fallingID = 0;
                StartFallingTo({Waypoint{exit, square, false}});
                co_return;
            }
            // Hand-over: claim the free square ahead while still moving.
            if (fracJourney >= 0.5f && square && square->nextSquare && !square->nextSquare->GetItem() &&
                square->nextSquare->IsFree()) {
                // From half-way on, the piece takes the next free square and gives up its own, so
                // the piece behind can follow without waiting for a landing. Each pass of the loop
                // can claim one more square.
                SetJustCreatedItem(false);
                Square* next = square->nextSquare;
                if (LogOn(&DebugSettings::FallingLog))
                    engine::Debug::Log(fmt::format("{} change square from {} to {}", name(), square->name(), next->name()));
                if (square->GetItem() == this) square->SetItem(nullptr);
                next->SetItem(this);
                square = next;
                // Added at the end of the list: the present leg keeps its goal, and the outer loop
                // reaches the new square afterwards. A square with a teleport origin makes the leg
                // an instant one.
                waypoints.push_back(Waypoint{next->worldPosition(), next, next->teleportOrigin != nullptr});
                destPos = Towards(waypoints[i].destPosition);
                distance = PlanarDistance(startPos, destPos);
            }
        }
        ++i;
    }

    SetJustCreatedItem(false);
    // Drops a claim left on the starting square, which would otherwise stay occupied by a piece
    // that has moved on.
    if (previousSquare && previousSquare->GetItem() == this) previousSquare->SetItem(nullptr);
    destPos = waypoints.empty() ? (square ? Towards(square->worldPosition()) : transform()->position())
                                : Towards(waypoints.back().destPosition);
    if (anim && anim->runtimeAnimatorController) anim->SetTrigger("stop");
    // distance is the length of the last leg measured, so a tiny shift lands without a sound.
    if (distance > 0.5f && animate && Level() && Level()->services.playSound) Level()->services.playSound("drop", false);
    // Released before StopFallFinished and the check below, as a new fall cannot start while it is
    // set.
    fallingID = 0;
    StopFallFinished();
    while (falling) co_await engine::NextFrame();

    co_await engine::WaitForSeconds(Level() ? Level()->waitAfterFall : 0.02f);
    CheckSquareBelow();
    if (callback) callback();
    // Puts the piece exactly on its goal and at its resting depth, which the 90 percent limit and
    // the flat movement had left open.
    transform()->SetPosition(destPos);
    if (needFall) {
        // A square claimed while this fall ran starts no fall of its own when the piece
        // was just created (its creator, this fall, moves it): go on to that square.
        if (!falling && fallingID == 0 && square && gameObject()->activeInHierarchy()) StartFalling();
        co_return;
    }
    ResetAnimTransform();
    RenewSpineAnimation();
    co_await engine::WaitForSeconds(0.2f);
    LandingMatches();
    OnStopFall();
}

void Item::LandingMatches() {
    if (!square) return;
    // While a neighbour of the same colour is still falling, the check is left to that piece's own
    // landing, so the match can take in both.
    for (Square* n : square->GetAllNeghborsCross())
        if (Item* other = n->GetItem(); other && other->falling && other->color() == color()) return;
    LevelManager* lm = Level();
    if (!lm || !lm->services.matchesAround) return;
    const std::vector<MatchGroup> groups = lm->services.matchesAround(*this);
    if (LogOn(&DebugSettings::FallingLog)) engine::Debug::Log(fmt::format("{} count {}", instanceID, groups.size()));
    // Must come before the destruction below: ReturnToPool reads the next type to turn this piece
    // into the group's bonus.
    for (const auto& g : groups)
        if (std::find(g.items.begin(), g.items.end(), this) != g.items.end()) SetNextType(g.nextType);
    if (!lm->services.destroyItem) return;
    // A match landing on jelly sends its squares to the goals' square check.
    const bool onJelly = square->type == SquareTypes::JellyBlock;
    // Collected before the pieces are destroyed, because ReturnToPool clears their squares. A
    // piece may belong to two groups, so each square is entered once.
    std::vector<Square*> matched;
    for (const auto& g : groups)
        for (Item* piece : g.items)
            if (piece->square && std::find(matched.begin(), matched.end(), piece->square) == matched.end())
                matched.push_back(piece->square);
    for (const auto& g : groups)
        for (Item* piece : g.items) lm->services.destroyItem(*piece, false, true, nullptr, false);
    if (onJelly && !matched.empty() && lm->moveLoopHooks().checkSquares) lm->moveLoopHooks().checkSquares(matched);
}

// An inactive piece cannot run a routine, so the callback is called at once and the caller is not
// left waiting.
void Item::DirectionAnimation(std::function<void()> callback) {
    if (!gameObject()->activeInHierarchy()) {
        if (callback) callback();
        return;
    }
    StartCoroutine(DirectionRoutine(std::move(callback)));
}

engine::Routine Item::DirectionRoutine(std::function<void()> callback) {
    // The nudge goes out from the piece's square and back to it (not to where the piece
    // happened to stand), so nudges that overlap or stop half-way leave it on its square.
    Square* const startSquare = square;
    const Vector3 now = transform()->position();
    const Vector3 rest = square ? Vector3(square->worldPosition().x, square->worldPosition().y, now.z) : now;
    const Vector2 d = square ? square->direction : Vector2(0, -1);
    // The nudge reaches 0.1 units in the direction of gravity, taken as straight down for a piece
    // without a square.
    const Vector3 peak(rest.x + d.x * 0.1f, rest.y + d.y * 0.1f, rest.z);
    float elapsed = 0;
    while (elapsed < 0.5f) {
        co_await engine::WaitForFixedUpdate();
        elapsed += engine::Time::fixedDeltaTime();
        // A piece that loses its square, starts to move or is being destroyed gives up the nudge,
        // as does the whole board when dragging is blocked. The callback is still called.
        const bool interrupted = !square || falling || needFall || destroying || destroyNext ||
                                 (Level() && Level()->dragBlocked);
        if (interrupted) {
            // A piece that stays on its square is put back at once; a moving one is placed by its move.
            if (square && square == startSquare && !falling && !needFall) transform()->SetPosition(rest);
            if (callback) callback();
            co_return;
        }
        // Out to the peak at 0.25 s, then back.
        const float t = elapsed <= 0.25f ? elapsed / 0.25f : std::max(0.0f, (0.5f - elapsed) / 0.25f);
        // t is the share of the way out: at 0.125 s it is 0.5, which is 0.05 units from rest, and
        // at 0.375 s it is 0.5 again on the way back.
        transform()->SetPosition(Vector3(rest.x + (peak.x - rest.x) * t, rest.y + (peak.y - rest.y) * t, rest.z));
        // Called on each step after 0.05 s until the nudge ends, so the callback has to bear being
        // called many times.
        if (elapsed > 0.05f && callback) callback();
    }
    transform()->SetPosition(rest);
}

// --- kinds ---------------------------------------------------------------------------------------

void ItemKind::Destroy(Item* /*item1*/, Item* /*item2*/) { DestroyBehaviour(); }

// The search includes inactive objects. Without an Item found there, the kind itself is the
// answer, so the result is not null.
Item* ItemKind::GetParentItem() {
    auto piece = GetComponentInParent<Item>(true);
    return piece ? piece.get() : this;
}

}  // namespace Corvela::Scripts::Items
