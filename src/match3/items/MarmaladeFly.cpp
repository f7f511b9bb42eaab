/*
 * Flies a marmalade piece from its place to a target on the board and destroys what it finds
 * there. SetDirection lifts the flight to a point near the board's centre, TargetLoop then
 * searches until a target holds, FlyToTarget moves to it and ReachItem strikes. The flights share
 * the marmaladeTarget mark on pieces and squares: a flight claims its target there, so that two of
 * them do not pick the same one. If the target vanishes on the way, CheckTargetUpdate drops the
 * claim and the search starts again. OnEnable clears setJelly and setFlyTarget, so they must be
 * set after the object is activated.
 */
#include "match3/items/MarmaladeFly.h"

#include <limits>

#include "match3/FieldBoard.h"
#include "match3/LevelManager.h"
#include "match3/Square.h"
#include "match3/items/ItemMarmalade.h"
#include "match3/items/ItemMulticolor.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/Time.h"
#include "runtime/tween/Sequence.h"
#include "runtime/tween/TransformTweens.h"
#include "runtime/tween/TweenManager.h"

namespace Corvela::Scripts::Items {

using engine::Vector2;
using engine::Vector3;

namespace {

LevelManager* Level() { return LevelManager::THIS; }

FieldBoard* Board(const ItemMarmalade* owner) {
    if (Level() && Level()->field()) return Level()->field();
    return owner ? owner->field : nullptr;
}

// Pieces marked as goal things (ingredients and the like) carry the goals' marker component.
bool CarriesGoalMarker(const Item& piece) {
    // The marker type is found by name in the registry; if it is not registered, no piece counts
    // as a goal thing.
    const engine::TypeInfo* marker = engine::ComponentRegistry::Find("Corvela.TargetComponent");
    if (!marker || !piece.gameObject()) return false;
    for (const auto& c : piece.gameObject()->components())
        if (marker->Cast(*c)) return true;
    return false;
}

// Ignores z, so a difference in depth between the flight and a piece does not affect which target
// is nearest.
float PlanarDistance(Vector3 a, Vector3 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }

}  // namespace

// --- targetables ------------------------------------------------------------------------

MarmaladeTargetable MarmaladeTargetable::Of(Item* piece) {
    // A null piece, or one without an object, gives an empty targetable, for which Exists is false
    // and the claim calls do nothing.
    MarmaladeTargetable t;
    if (!piece || !piece->gameObject()) return t;
    t.piece_ = piece;
    t.object_ = piece->gameObject();
    return t;
}

MarmaladeTargetable MarmaladeTargetable::Of(Square* square) {
    MarmaladeTargetable t;
    if (!square || !square->gameObject()) return t;
    t.square_ = square;
    t.object_ = square->gameObject();
    return t;
}

bool MarmaladeTargetable::Exists() const {
    // The object is held weakly, so a target can go away during a flight. An inactive one, such as
    // a piece back in the pool, also counts as gone.
    auto object = object_.lock();
    return !empty() && engine::Alive(object) && object->activeInHierarchy();
}

Item* MarmaladeTargetable::GetItem() const {
    if (!Exists()) return nullptr;
    // For a square this is whatever piece lies there now, so the answer can change between calls
    // and may be null.
    return piece_ ? piece_ : square_->GetItem();
}

engine::GameObject* MarmaladeTargetable::GetSceneObject() const { return Exists() ? object_.lock().get() : nullptr; }

std::shared_ptr<engine::GameObject> MarmaladeTargetable::GetMarmaladeTarget() const {
    // This check must come before piece_ or square_ is used: they are raw pointers and may dangle
    // once the object has gone. A claim left by a flight that no longer lives reads as no claim.
    if (object_.expired()) return nullptr;
    auto claim = piece_ ? piece_->marmaladeTarget.lock() : square_->marmaladeTarget.lock();
    return engine::Alive(claim) ? claim : nullptr;
}

void MarmaladeTargetable::SetMarmaladeTarget(const std::shared_ptr<engine::GameObject>& flight) const {
    if (object_.expired()) return;
    if (piece_) piece_->marmaladeTarget = flight;
    else square_->marmaladeTarget = flight;
}

std::vector<MarmaladeTargetable> MarmaladeUtils::MarmaladeCondition(const std::vector<MarmaladeTargetable>& seq,
                                                                    const engine::GameObject* flight, const Item* item) {
    std::vector<MarmaladeTargetable> out;
    for (const auto& t : seq) {
        if (!t.Exists()) continue;
        auto claim = t.GetMarmaladeTarget();
        // A target claimed by this same flight stays in the list; only the claims of others rule
        // it out.
        if (claim && claim.get() != flight) continue;
        if (item && t.piece() == item) continue;
        if (Item* piece = t.GetItem(); piece && piece->destroying) continue;
        out.push_back(t);
    }
    return out;
}

// --- the flight ---------------------------------------------------------------------------

void MarmaladeFly::Awake() {
    thisItem = GetComponentInParent<ItemMarmalade>(true).get();
    // The placement is stored once and put back on each enable and disable, so a reused flight
    // starts from its place in the prefab and not from where the last one ended.
    pos = transform()->localPosition();
    rot = transform()->localRotation();
    scale = transform()->localScale();
}

void MarmaladeFly::RestorePlacement() {
    transform()->SetLocalPosition(pos);
    transform()->SetLocalRotation(rot);
    transform()->SetLocalScale(scale);
}

void MarmaladeFly::OnEnable() {
    if (trailing) trailing->SetActive(false);
    TargetItem = {};
    setJelly = false;
    setFlyTarget.clear();
    RestorePlacement();
}

void MarmaladeFly::OnDisable() {
    reachedTarget = false;
    // The tweens must end before RestorePlacement, or a running one would move the object away
    // from its place again.
    tween::TweenManager::KillTarget(transform());
    ReleaseTarget();
    StopAllCoroutines();
    sortingLayerName = "Default";
    sortingOrder = originSortingOrder;
    RestorePlacement();
}

void MarmaladeFly::ReleaseTarget() {
    // Clears the mark only if it is this flight's own, so a claim made by another flight is left
    // alone.
    if (TargetItem.GetMarmaladeTarget().get() == gameObject().get()) TargetItem.SetMarmaladeTarget(nullptr);
    TargetItem = {};
}

// Does not check for another flight's claim or release an earlier target; callers do the first and
// call only with TargetItem empty.
void MarmaladeFly::Claim(const MarmaladeTargetable& target) {
    TargetItem = target;
    target.SetMarmaladeTarget(gameObject());
}

void MarmaladeFly::SetDirection() {
    // Every later random draw of the game follows from the flight's own identity.
    engine::Random::InitState(gameObject()->GetHashCode());
    const Vector3 here = transform()->position();
    // The first leg goes against startDirection: from (2, 1) with a direction of (0, 1) it ends at
    // (2, 0). The second leg ends within 3 units of the board's centre, so the lift takes twice
    // animationTime.
    const Vector3 first = here - startDirection;
    const FieldBoard* board = Board(thisItem);
    const Vector2 centre = board ? board->GetPosition() : Vector2(here.x, here.y);
    const Vector2 spread = engine::Random::insideUnitCircle<Vector2>() * 3.0f;
    const Vector3 hover(centre.x + spread.x, centre.y + spread.y, here.z);

    // A weak reference lets the sequence notice that the object has gone without keeping it alive.
    std::weak_ptr<engine::GameObject> self = gameObject();
    auto alive = [self] { return engine::Alive(self.lock()); };
    auto lift = tween::CreateSequence();
    lift->SetTarget(transform(), alive);
    lift->Append(tween::Move(transform(), first, animationTime));
    lift->Append(tween::Move(transform(), hover, animationTime));
    lift->OnComplete([this] {
        if (gameObject()->activeInHierarchy()) StartTargetLoop();
    });
    tween::Scale(transform(), 1.5f, animationTime);
    tween::LocalRotate(transform(), Vector3(0, 0, 360), animationTime);
}

void MarmaladeFly::StartFly() {
    if (trailing) trailing->SetActive(true);
    sortingLayerName = "ItemMask";
    sortingOrder = 30;
    FieldBoard* board = Board(thisItem);
    if (!board) return;
    // Takes the first preset cell whose piece nobody has claimed. With a claim made here,
    // TargetLoop skips its own search as long as that target exists.
    for (const Vector2Int& at : targets) {
        if (!TargetItem.empty()) break;
        Square* s = board->GetSquare(at.x, at.y);
        Item* piece = s ? s->GetItem() : nullptr;
        if (!piece) continue;
        const auto t = MarmaladeTargetable::Of(piece);
        if (!t.GetMarmaladeTarget()) Claim(t);
    }
}

void MarmaladeFly::StartTargetLoop() {
    // The lift and a lost target can both ask for the search; a second loop would compete with the
    // first over TargetItem.
    if (loop_.running()) return;
    loop_ = StartCoroutine(TargetLoop());
}

engine::Routine MarmaladeFly::TargetLoop() {
    const float started = engine::Time::time();
    for (;;) {
        if (!TargetItem.Exists()) {
            ReleaseTarget();
            FindTarget();
        }
        // Waiting first also keeps a retarget out of the tween step that asked for it.
        co_await engine::WaitForSeconds(kSearchInterval);
        // The target is checked again after the wait, since it may have been destroyed in the
        // meantime. If it was, the next round releases it and searches afresh.
        if (TargetItem.Exists()) break;
        if (engine::Time::time() - started > kGiveUpSearch) {
            // With no target, ReachItem only shows the explosion, asks for matches and switches
            // the flight off, so a board with nothing to hit does not keep it hovering.
            ReachItem();
            co_return;
        }
    }
    FlyToTarget();
}

void MarmaladeFly::FlyToTarget() {
    // Removes what is left of earlier tweens, including a move that CheckTargetUpdate has paused.
    tween::TweenManager::KillTarget(transform());
    engine::GameObject* target = TargetItem.GetSceneObject();
    if (!target) {
        StartTargetLoop();
        return;
    }
    // The position is read once, so the flight does not follow a piece that moves. ReachItem acts
    // on the claimed target, not on whatever lies at the end point.
    tween::Move(transform(), target->transform()->position(), kFlightTime)
        ->SetEase(tween::Ease::InOutBack)
        .OnUpdate([this] { CheckTargetUpdate(); })
        .OnComplete([this] { ReachItem(); });
    tween::Scale(transform(), Vector3(1.2f, 1.2f, 0), kFlightTime);
}

void MarmaladeFly::CheckTargetUpdate() {
    Item* piece = TargetItem.GetItem();
    if (TargetItem.Exists() && !(piece && piece->destroying)) return;
    // Paused and not killed, because this runs inside the update of that very tween; FlyToTarget
    // kills it later.
    tween::TweenManager::PauseTarget(transform());
    ReleaseTarget();
    StartTargetLoop();
}

// Accepts pieces at rest on a real square: one that is falling, about to fall, just created or
// already being destroyed may be elsewhere or gone when the flight arrives.
bool MarmaladeFly::ArgItems(const Item* piece) {
    return piece && piece->square && !piece->square->IsNone() && piece->Explodable() && !piece->needFall &&
           !piece->falling && !piece->destroying && !piece->justCreatedItem();
}

void MarmaladeFly::FindTarget() {
    FieldBoard* board = Board(thisItem);
    if (!board) return;
    const engine::GameObject* me = gameObject().get();
    auto condition = [&](const std::vector<MarmaladeTargetable>& seq) {
        return MarmaladeUtils::MarmaladeCondition(seq, me, thisItem);
    };
    auto destroyableObstacles = [&] {
        std::vector<MarmaladeTargetable> out;
        for (Square* s : board->squaresArray)
            if (s->IsObstacle() && s->IsHaveDestroybleObstacle()) out.push_back(MarmaladeTargetable::Of(s));
        return out;
    };

    // The candidates are chosen in order of preference. Lonely or caged pieces are the default,
    // the two settings below replace that list, and the later steps run only while the list is
    // empty.
    std::vector<MarmaladeTargetable> S;
    for (Item* piece : board->GetLonelyItemsOrCage())
        if (ArgItems(piece)) S.push_back(MarmaladeTargetable::Of(piece));
    if (setJelly) {
        std::vector<MarmaladeTargetable> jelly;
        // Squares that already have jelly are left out, since spreading it there would gain
        // nothing.
        for (Square* s : board->squaresArray)
            if (s->type != SquareTypes::JellyBlock && !s->IsNone())
                if (Item* piece = s->GetItem(); piece && piece->Explodable()) jelly.push_back(MarmaladeTargetable::Of(piece));
        S = condition(jelly);
    }
    // Comes after the jelly step and replaces its result, so a named target wins when both are
    // set.
    if (setFlyTarget == "SugarSquare") {
        std::vector<MarmaladeTargetable> sugar;
        for (Square* s : board->squaresArray)
            if (s->type == SquareTypes::SugarSquare)
                if (Item* piece = s->GetItem(); ArgItems(piece)) sugar.push_back(MarmaladeTargetable::Of(piece));
        S = condition(sugar);
    } else if (setFlyTarget == "SolidBlock") {
        S = destroyableObstacles();
    }
    if (S.empty()) {
        std::vector<Square*> goalSquares;
        for (Square* s : board->squaresArray)
            if (Item* piece = s->GetItem(); piece && !s->IsNone() && !piece->Combinable && CarriesGoalMarker(*piece))
                goalSquares.push_back(s);
        if (!goalSquares.empty()) {
            std::vector<MarmaladeTargetable> below;
            // The piece on the nextSquare of a goal thing is targeted, not the goal thing itself.
            for (Square* s : goalSquares)
                if (Item* piece = s->nextSquare ? s->nextSquare->GetItem() : nullptr; piece && piece->Explodable())
                    below.push_back(MarmaladeTargetable::Of(piece));
            S = condition(below);
        }
    }
    if (S.empty()) S = destroyableObstacles();
    if (S.empty()) {
        std::vector<MarmaladeTargetable> all;
        for (Item* piece : board->GetItems(false, {}, true))
            if (piece->Explodable()) all.push_back(MarmaladeTargetable::Of(piece));
        S = condition(all);
    }

    const Vector3 here = transform()->position();
    const MarmaladeTargetable* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    // Filters once more, because the default list and the obstacles have not been through the
    // condition yet. It also leaves only existing targets, so GetSceneObject below is not null.
    // The list must outlive best, which points into it.
    const auto candidates = condition(S);
    for (const auto& t : candidates) {
        const float d = PlanarDistance(here, t.GetSceneObject()->transform()->position());
        // The strict comparison keeps the earlier candidate when two are equally far away.
        if (d < bestDistance) {
            bestDistance = d;
            best = &t;
        }
    }
    // TargetItem stays empty here, and TargetLoop tries again after its interval.
    if (!best) return;
    auto claim = best->GetMarmaladeTarget();
    if (!claim || claim.get() == me) Claim(*best);
}

void MarmaladeFly::ReachItem() {
    if (TargetItem.Exists()) {
        if (Item* piece = TargetItem.piece()) {
            // Done before the piece is destroyed, while its square can still be read from it.
            if (setJelly) SpreadJelly(piece->square);
            // Only plain and multicolour pieces take on nextItemType. With HORIZONTAL_STRIPED set,
            // a NONE piece becomes striped and goes off, while a VERTICAL_STRIPED one is simply
            // destroyed as it is.
            const bool convertible = piece->currentType == ItemsTypes::NONE || piece->currentType == ItemsTypes::MULTICOLOR;
            if (nextItemType == ItemsTypes::NONE || !convertible) {
                piece->DestroyItem(true, true, thisItem, false);
            } else {
                piece->SetNextType(nextItemType);
                piece->ChangeType(
                    [](Item* fresh) {
                        if (fresh) fresh->DestroyItem(false, true, nullptr, false);
                    },
                    false, true);
                piece->DestroyItem(false, true, nullptr, false);
            }
        } else if (Square* s = TargetItem.square()) {
            s->DestroyBlock(false);
            if (setJelly) SpreadJelly(s);
        }
        reachedTarget = true;
    }
    if (explosionPrefab)
        engine::Object::Instantiate(explosionPrefab, transform()->position(), engine::Quaternion::identity());
    if (Level()) Level()->FindMatches();
    // Must come last: it triggers OnDisable, which releases the claim and moves the object back to
    // its stored place, while the explosion above still needs the point of impact.
    gameObject()->SetActive(false);
}

}  // namespace Corvela::Scripts::Items
