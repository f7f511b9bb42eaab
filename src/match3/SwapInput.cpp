/*
 * Turns presses and drags on the board into swaps, taps and boost hits. Each frame the intake
 * marks the pressed piece in LevelManager::lastTouchedItem, and the drag step measures the
 * pointer's way from the press point and hands it to the piece. The piece then picks a neighbour
 * and runs the swap as a coroutine: both pieces trade squares, matches are looked up, the slide
 * plays, and SwapStands decides whether the move counts or is undone. The drag flags on the piece
 * and the level's drag block keep a second swap from starting meanwhile.
 */
#include "match3/SwapInput.h"

#include <algorithm>
#include <cmath>

#include "match3/CombineManager.h"
#include "match3/DestroyingPipeline.h"
#include "match3/FieldBoard.h"
#include "match3/InitScript.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/PieceLayer.h"
#include "match3/Square.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/LayerMask.h"
#include "runtime/engine/Time.h"
#include "runtime/input/Input.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/ui/Camera.h"

namespace Corvela {

using Scripts::Items::Item;
using engine::Vector3;

SwapInput* SwapInput::THIS = nullptr;

void SwapInput::Awake() { THIS = this; }

SwapInput::~SwapInput() { OnDestroy(); }

// Runs from the destructor too, so it must bear being called twice. The comparison keeps an old
// instance from clearing the pointer of a newer one.
void SwapInput::OnDestroy() {
    if (THIS == this) THIS = nullptr;
}

bool SwapInput::PointerWorld(Vector3& world) const {
    // The pick goes through the camera that shows the board. The UI root's
    // camera sees every layer and sorts above it, so asking for "the camera of
    // the pieces' layer" would find that one and miss the board.
    std::shared_ptr<ui::Camera> camera = gameCamera && engine::Alive(gameCamera) ? gameCamera : nullptr;
    if (!camera) camera = InitScript::GetGameCamera();
    if (!camera) camera = ui::Camera::FindCameraForLayer(engine::LayerMask::NameToLayer(kPieceLayerName));
    if (!camera) return false;
    world = input::Input::ScreenToWorldPoint(*camera, input::Input::mousePosition());
    // Flattened to the board plane, so the press point and later points differ only in x and y and
    // the drag length is not distorted by depth.
    world.z = 0;
    return true;
}

// The intake must come first: in the frame of the press the drag step then sees a zero delta, and
// that is what starts the wait for a tap.
void SwapInput::Update() {
    TouchIntake();
    DragStep();
}

void SwapInput::TouchIntake() {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return;
    const GameState state = lm->gameStatus();
    if (state == GameState::PreWinAnimations) {
        if (input::Input::GetMouseButtonDown()) lm->skipWinAnimations = true;
        return;
    }
    // Handled before the state check below, so a release ends the drag even when play has stopped
    // meanwhile. clickThis stays set on purpose of the tap: ClickUpdate looks at it after the
    // finger may have left.
    if (input::Input::GetMouseButtonUp() && lm->lastTouchedItem) {
        lm->lastTouchedItem->dragThis = false;
        lm->lastTouchedItem->switchDirection = Vector3::zero();
    }
    if (state != GameState::Playing && state != GameState::Tutorial) return;
    if (!input::Input::GetMouseButtonDown()) return;
    Vector3 world;
    if (!PointerWorld(world)) return;
    physics2d::Collider2D* hit =
        input::Input::PickObject({world.x, world.y}, engine::LayerMask::GetMask({kPieceLayerName}));
    if (!hit) return;
    auto piece = hit->GetComponentInParent<Item>(true);
    if (!piece) return;
    // Recorded before the tutorial and block checks, so a refused press still replaces the last
    // touched piece. It does not set dragThis.
    lm->lastTouchedItem = piece.get();
    // While tutorialTime holds, only pieces marked as usable react; the first accepted press ends
    // that phase below.
    if (lm->tutorialTime && !piece->tutorialUsableItem) return;
    if (lm->dragBlocked) return;
    LevelManager::OnStartPlay();
    lm->tutorialTime = false;
    const int boost = ActivatedBoost();
    const bool boostTarget = piece->currentType != ItemsTypes::MULTICOLOR && piece->currentType != ItemsTypes::INGREDIENT;
    // A colour bomb or an ingredient is no target for these boosts. Pressing one falls through to
    // the ordinary drag and leaves the boost unspent.
    if ((boost == kBoostExplodeArea || boost == kBoostBomb) && boostTarget) {
        if (lm->moveLoopHooks().playSound) lm->moveLoopHooks().playSound(boost == kBoostExplodeArea ? "boostBomb" : "boostColorReplace");
        lm->SetDragBlocked(true);
        if (startBoostEffect) startBoostEffect(boost, piece.get());
        if (spendBoost) spendBoost();
        return;
    }
    // The world point stored here is the anchor that DragStep measures from, and clickThis keeps
    // the press a possible tap until the finger moves too far.
    if (piece->square && piece->square->CanGoOut()) {
        piece->dragThis = true;
        piece->mousePos = world;
        piece->deltaPos = Vector3::zero();
        piece->clickThis = true;
    }
}

void SwapInput::DragStep() {
    LevelManager* lm = LevelManager::THIS;
    Item* piece = lm ? lm->lastTouchedItem : nullptr;
    // lastTouchedItem is a raw pointer kept across frames, so the piece may be gone or inactive by
    // now.
    if (!piece || !engine::Alive(piece) || !piece->gameObject()->activeInHierarchy()) return;
    if (!piece->dragThis || lm->findMatchesStarted) return;
    Vector3 world;
    if (!PointerWorld(world)) return;
    // Press point minus current point, so the delta points against the finger. Pressed at x = 2.0
    // and now at 2.3, the delta is -0.3.
    piece->deltaPos = Vector3(piece->mousePos.x - world.x, piece->mousePos.y - world.y, piece->mousePos.z - world.z);
    // A direction already set means the swap has been started; without this test every further
    // frame of the drag would start another one.
    if (piece->switchDirection == Vector3::zero()) piece->SwitchDirection(piece->deltaPos);
}

// Works as a chain of refusals. The first test asks for some reason to stand: a match, a bonus
// pair, the free move boost or a colour bomb. Two plain pieces without a match and with kBoostNone
// fail right there. The later tests can still send back a swap that passed it, some even when it
// matched. Needs dragged.switchItem to be set to `other`, because the pair tests read the partner
// from there.
bool SwapStands(const Item& dragged, const Item& other, bool matched, int boost) {
    const ItemsTypes t1 = dragged.currentType, t2 = other.currentType;
    const bool anyBomb = t1 == ItemsTypes::MULTICOLOR || t2 == ItemsTypes::MULTICOLOR;
    if (!(matched || dragged.IsSwitchBonus() || boost == kBoostFreeMove || anyBomb)) return false;
    if (dragged.ContainsBoth(ItemsTypes::MULTICOLOR, ItemsTypes::INGREDIENT) || dragged.ContainsBoth(ItemsTypes::MULTICOLOR, ItemsTypes::SPIRAL))
        return false;
    // A colour bomb has a combination only with the kinds it works on; any other partner goes back.
    if (anyBomb) {
        const ItemsTypes partner = t1 == ItemsTypes::MULTICOLOR ? t2 : t1;
        if (partner != ItemsTypes::NONE && partner != ItemsTypes::MULTICOLOR && !IsBonusType(partner)) return false;
    }
    // Two time bombs need a real match; even the free move boost does not carry them.
    if (t1 == ItemsTypes::TimeBomb && t2 == ItemsTypes::TimeBomb && !matched) return false;
    // Without a match, a bonus piece stands only if both partners allow combining with a bonus.
    if (!matched && (IsBonusType(t1) || IsBonusType(t2)) && (!dragged.CombinableWithBonus || !other.CombinableWithBonus)) return false;
    return true;
}

}  // namespace Corvela

namespace Corvela::Scripts::Items {

namespace {

LevelManager* Level() { return LevelManager::THIS; }

// Relies on the numbers of ItemsTypes: renumbering the kinds changes which pairs count here.
bool IsStripedOrBonus25(ItemsTypes t) { return static_cast<int>(t) >= 2 && static_cast<int>(t) <= 5; }

// Moves a point to a smaller z. The swap uses 0.3 for the dragged piece and 0.2 for the other, so
// the two stay at different depths while they cross.
Vector3 Lift(Vector3 p, float by) { return {p.x, p.y, p.z - by}; }

// Turns every resting piece with a pending kind into its bonus piece, during
// play only. The new piece is guarded against the combine that made it and
// hits its square's block, as a bonus piece made by a match does.
void CheckAndChangeTypes() {
    LevelManager* level = Level();
    FieldBoard* board = level ? level->field() : nullptr;
    if (!board || level->gameStatus() != GameState::Playing) return;
    for (Item* piece : board->GetItems(false, {}, true))
        if (piece->NextType() != ItemsTypes::NONE) piece->ChangeType(nullptr, true, true);
}

}  // namespace

// Called by DragStep until a direction is set. A zero delta starts the tap wait, a length up to
// 0.1 does nothing yet, and a longer one blocks further drags and picks the neighbour along the
// stronger axis. A delta of (-0.3, 0.1) gives direction x = -1 and so the right neighbour.
void Item::SwitchDirection(Vector3 delta) {
    deltaPos = delta;
    const float d = delta.magnitude();
    LevelManager* lm = Level();
    if (d > 0.1f) {
        clickThis = false;
        if (lm) lm->SetDragBlocked(true);
        switchItem = nullptr;
        const float ax = std::abs(delta.x), ay = std::abs(delta.y);
        if (ax > ay) switchDirection.x = delta.x > 0 ? 1.0f : -1.0f;
        else if (ay > ax) switchDirection.y = delta.y > 0 ? 1.0f : -1.0f;
        if (square) {
            // The finger moved against the delta: +x means it went left.
            if (switchDirection.x > 0) neighborSquare = square->GetNeighborLeft();
            else if (switchDirection.x < 0) neighborSquare = square->GetNeighborRight();
            else if (switchDirection.y > 0) neighborSquare = square->GetNeighborBottom();
            else if (switchDirection.y < 0) neighborSquare = square->GetNeighborTop();
        }
        switchItem = neighborSquare ? neighborSquare->GetItem() : nullptr;
        // With nothing to swap with, the drag is dropped and the block lifted again; a new press
        // is needed to try once more.
        if (!switchItem) {
            ResetDrag();
            return;
        }
        // The partner has to leave its square as well, so the test made for the pressed piece is
        // repeated on the neighbour.
        if (!neighborSquare->CanGoOut()) {
            ResetDrag();
            return;
        }
        if (lm) lm->StartCoroutine(Switching());
    } else if (d == 0.0f) {
        StartCoroutine(ClickUpdate());
    }
}

// Returns the piece to its undragged state and lifts the level's drag block. Aborted drags and
// undone swaps end here; otherwise the board would stay blocked.
void Item::ResetDrag() {
    dragThis = false;
    clickThis = false;
    switchDirection = Vector3::zero();
    neighborSquare = nullptr;
    switchItem = nullptr;
    if (Level()) Level()->SetDragBlocked(false);
}

std::vector<Combine> Item::GetMatchesAround() {
    if (!Level()) return {};
    return Level()->combineManager().GetMatchesAround(*this);
}

// The order of the pair does not matter. Without a swap partner the answer is false.
bool Item::ContainsBoth(ItemsTypes a, ItemsTypes b) const {
    if (!switchItem) return false;
    const ItemsTypes t1 = currentType, t2 = switchItem->currentType;
    return (t1 == a && t2 == b) || (t1 == b && t2 == a);
}

// Tests by position, this piece against a and the partner against b, and is also false without a
// partner, so it is not the negation of ContainsBoth.
bool Item::NotContainsBoth(ItemsTypes a, ItemsTypes b) const {
    return switchItem && currentType != a && switchItem->currentType != b;
}

bool Item::IsSwitchProps() const {
    return switchItem && IsStripedOrBonus25(currentType) && IsStripedOrBonus25(switchItem->currentType);
}

// True only when the striped piece is the dragged one; a package dragged onto a striped piece
// gives false.
bool Item::IsSwitchPackage() const {
    if (!switchItem) return false;
    const ItemsTypes t1 = currentType;
    return (t1 == ItemsTypes::VERTICAL_STRIPED || t1 == ItemsTypes::HORIZONTAL_STRIPED) && switchItem->currentType == ItemsTypes::PACKAGE;
}

// Whether the kinds alone are a reason for the swap, without a match. Two colour bombs qualify
// whatever their flags, a bomb with another piece needs one Combinable side, and two non-plain
// pieces other than ingredients need both. A plain piece with a kind from 2 to 5 needs one.
// SwapStands may still refuse the pair.
bool Item::IsSwitchBonus() const {
    if (!switchItem) return false;
    const ItemsTypes t1 = currentType, t2 = switchItem->currentType;
    const bool c1 = Combinable, c2 = switchItem->Combinable;
    const auto M = ItemsTypes::MULTICOLOR;
    if ((t1 == M || t2 == M) && (c1 || c2)) return true;
    if (t1 == M && t2 == M) return true;
    const int n1 = static_cast<int>(t1), n2 = static_cast<int>(t2);
    if (n1 >= 1 && n2 >= 1 && t1 != ItemsTypes::INGREDIENT && t2 != ItemsTypes::INGREDIENT && c1 && c2) return true;
    return (c1 || t1 == M || c2 || t2 == M) &&
           ((t1 == ItemsTypes::NONE && IsStripedOrBonus25(t2)) || (IsStripedOrBonus25(t1) && t2 == ItemsTypes::NONE));
}

void Item::BonusesAnimation(Item* item1, Item* item2) {
    if (!item1 || !item2) return;
    // All four flags are required, so one piece that cannot combine leaves both untouched.
    if (!item1->Combinable || !item1->CombinableWithBonus || !item2->Combinable || !item2->CombinableWithBonus) return;
    const bool bomb = item1->currentType == ItemsTypes::MULTICOLOR || item2->currentType == ItemsTypes::MULTICOLOR;
    const bool bothBonus = item1->currentType != ItemsTypes::NONE && item2->currentType != ItemsTypes::NONE;
    if (!bomb && !bothBonus) return;
    if (!bomb) item1->gameObject()->AddComponent<GameBlocker>();
    // The piece of the lower priority is drawn on top.
    if (Level()) {
        auto& combiner = *Level()->combineManager().bonusItemCombiner;
        // On equal priority item1 wins, which is the dragged piece when Switching calls this.
        Item* first = combiner.PriorityOf(item1->currentType) <= combiner.PriorityOf(item2->currentType) ? item1 : item2;
        first->SetSpineSortingOrder(first->spineAnimation() ? first->spineAnimation()->sortingLayerName : "Item", 5);
    }
}

// Runs one swap from start to end. The squares trade pieces first, then come the slide, the
// verdict, and either the effects of the move or the way back. Squares and positions are kept in
// locals, because the members can be reset while the coroutine waits.
engine::Routine Item::Switching() {
    LevelManager* lm = Level();
    Item* other = switchItem;
    if (lm && switchDirection != Vector3::zero() && neighborSquare && other && square) {
        Square* square1 = square;
        Square* square2 = neighborSquare;
        bool backMove = false;
        const Vector3 startPos = transform()->position();
        const Vector3 neighbourPos = square2->worldPosition();
        // Sets both sides of the relation, square to piece and piece to square, so they never
        // disagree. Called with the squares exchanged it makes the swap, and with the original
        // ones it undoes it.
        auto link = [&](Square* mine, Square* theirs) {
            mine->SetItem(this);
            theirs->SetItem(other);
            square = mine;
            other->square = theirs;
        };
        link(square2, square1);

        // Matches are searched after the trade and before the slide, so they describe the board as
        // it would be if the swap stands. Both pieces are asked, since either may complete a line.
        std::vector<Combine> combines2 = GetMatchesAround();
        for (Combine& c : other->GetMatchesAround()) combines2.push_back(std::move(c));

        const bool onlyDraggedMoves = currentType == ItemsTypes::MULTICOLOR || other->currentType == ItemsTypes::MULTICOLOR || IsSwitchProps();
        float startTime = engine::Time::time();
        float distCovered = 0;
        while (distCovered < 1) {
            co_await engine::WaitForFixedUpdate();
            // The factor 5 makes the slide last 0.2 s: after 0.1 s the value is 0.5, halfway.
            distCovered = (engine::Time::time() - startTime) * 5.0f;
            const float t = std::clamp(distCovered, 0.0f, 1.0f);
            transform()->SetPosition(Vector3::Lerp(startPos, Lift(neighbourPos, 0.3f), t));
            if (!onlyDraggedMoves) other->transform()->SetPosition(Vector3::Lerp(Lift(neighbourPos, 0.2f), startPos, t));
        }

        const bool matched = !combines2.empty();
        const int boost = SwapInput::THIS ? SwapInput::THIS->ActivatedBoost() : kBoostNone;
        // Kept from before Check, so the decisions below use the kinds that were swapped even if a
        // piece changes.
        const ItemsTypes t1 = currentType, t2 = other->currentType;
        const bool stands = SwapStands(*this, *other, matched, boost);

        if (stands) {
            // A free move spends the boost in place of a move, and moveID does not advance. The
            // limit drops only in levels limited by moves.
            if (boost != kBoostFreeMove) {
                if (lm->levelData && lm->levelData->limitType == LIMIT::MOVES) {
                    lm->levelData->limit -= 1;
                    lm->noMoreMatchesCount = 0;
                }
                lm->moveID += 1;
            } else if (SwapInput::THIS && SwapInput::THIS->spendBoost) {
                SwapInput::THIS->spendBoost();
            }
            lm->lastDraggedItem = this;
            lm->lastSwitchedItem = other;

            // The pieces go back to their own squares before the pair is resolved, although the
            // move counts.
            if (IsSwitchPackage()) {
                link(square1, square2);
                transform()->SetPosition(Lift(square1->worldPosition(), 0.2f));
                other->transform()->SetPosition(Lift(square2->worldPosition(), 0.2f));
            }
            BonusesAnimation(this, other);
            while (lm->StopFall()) co_await engine::NextFrame();

            Check(this, other);
            const bool bombWithPlain = (t1 == ItemsTypes::MULTICOLOR && t2 == ItemsTypes::NONE) ||
                                       (t2 == ItemsTypes::MULTICOLOR && t1 == ItemsTypes::NONE);
            if (!bombWithPlain) {
                for (const Combine& c : combines2) {
                    // A match that earns a bonus piece leaves it on the swapped piece of its
                    // colour, the dragged one first. Only the pending kind is set here;
                    // CheckAndChangeTypes turns it into the piece after the match has been
                    // cleared.
                    if (c.nextType == ItemsTypes::NONE) continue;
                    if (lm->lastDraggedItem && c.color == lm->lastDraggedItem->color()) lm->lastDraggedItem->SetNextType(c.nextType);
                    else if (lm->lastSwitchedItem && c.color == lm->lastSwitchedItem->color())
                        lm->lastSwitchedItem->SetNextType(c.nextType);
                }
                const bool bonusPair = t1 != ItemsTypes::NONE && t2 != ItemsTypes::NONE && CombinableWithBonus && other->CombinableWithBonus;
                if (!bonusPair) {
                    std::vector<Item*> all;
                    // A piece can belong to several matches, such as a row and a column that
                    // cross, but must enter the destroy batch once.
                    for (const Combine& c : combines2)
                        for (Item* p : c.items)
                            if (std::find(all.begin(), all.end(), p) == all.end()) all.push_back(p);
                    lm->FindMatches();
                    Delays delays;
                    delays.after = [] { return std::make_shared<WaitForSecCustom>(); };
                    WaitWhileDestroyPipeline batch(all, std::move(delays));
                    co_await batch;
                }
            }
            if (lm->moveLoopHooks().checkBottom) lm->moveLoopHooks().checkBottom();
            CheckAndChangeTypes();
        } else {
            // Undoes the trade on the board before the pieces slide home. No move has been charged
            // on this path.
            link(square1, square2);
            backMove = true;
            if (lm->moveLoopHooks().playSound) lm->moveLoopHooks().playSound("wrongMatch");
        }

        if (backMove) {
            startTime = engine::Time::time();
            distCovered = 0;
            while (distCovered < 1) {
                co_await engine::WaitForFixedUpdate();
                distCovered = (engine::Time::time() - startTime) * 5.0f;
                const float t = std::clamp(distCovered, 0.0f, 1.0f);
                transform()->SetPosition(Vector3::Lerp(Lift(neighbourPos, 0.3f), startPos, t));
                other->transform()->SetPosition(Vector3::Lerp(startPos, Lift(neighbourPos, 0.2f), t));
            }
            // The block is lifted only once both pieces are home, so a new drag cannot catch them
            // halfway.
            ResetDrag();
        }
    }
    // Covers a run that found its direction already cleared and no neighbour set, which would
    // otherwise leave the drag block on.
    if (switchDirection == Vector3::zero() && !neighborSquare) ResetDrag();
}

// Waits 0.2 s and fires the tap if the finger has not dragged meanwhile, as a drag clears
// clickThis. DragStep asks for this each frame the finger rests, so clickStarted lets one wait run
// at a time. Plain pieces and pieces under a WireBlock do not react.
engine::Routine Item::ClickUpdate() {
    if (clickStarted) co_return;
    clickStarted = true;
    co_await engine::WaitForSeconds(0.2f);
    clickStarted = false;
    if (clickThis && square && square->type != SquareTypes::WireBlock && currentType != ItemsTypes::NONE) OnClickHandler(this);
}

}  // namespace Corvela::Scripts::Items
