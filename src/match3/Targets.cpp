/*
 * Counts down the goals of the running level and turns what happens on the board into progress.
 * Reports enter through Target, which passes them to each counter; a counter picks the things that
 * show its pictures and starts a flight to its icon, and the count changes when the flight
 * arrives. Board-counted goals are measured afresh from the live boards, while star goals are
 * worked out from the score or the stars. Most of this depends on LevelManager::THIS, and without
 * it measurements fall back to the stored count.
 */
#include "match3/Targets.h"

#include <algorithm>

#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LevelData.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerFlow.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/LocalizationManager.h"
#include "match3/Square.h"
#include "match3/TargetGUI.h"
#include "match3/TargetPictures.h"
#include "runtime/engine/GameObject.h"
#include "runtime/ui/Camera.h"

namespace Corvela {

TargetCounter::TargetCounter(std::string targetPrefab_, int count_, std::vector<std::string> pictures, int color_,
                             std::shared_ptr<TargetContainer> kind, bool notFinishUntilMoveOut, const TargetObject& entry,
                             const LevelData& level)
    : targetPrefab(std::move(targetPrefab_)), count(count_), extraObjects(std::move(pictures)), color(color_),
      targetLevel(std::move(kind)) {
    // Swaps a star number for its score: with star2 at 2000, a count of 2 becomes 2000. It has to
    // come before the measurement below, which copies count into Savecount, the figure UpdateStars
    // subtracts from. Other numbers stay as they are.
    if (targetLevel && targetLevel->name == "Stars" && entry.ShowTheScoreForStar.ShowTheScore) {
        showScores = true;
        if (count == 1) count = level.star1;
        else if (count == 2) count = level.star2;
        else if (count == 3) count = level.star3;
    }
    for (const auto& s : entry.sprites) {
        if (s.uiSprite) {
            extraObject = s.icon;
            break;
        }
    }
    // With no interface picture in the entry, the first goal picture serves as the icon; if both
    // are absent the icon name stays empty.
    if (extraObject.empty() && !extraObjects.empty()) extraObject = extraObjects.front();
    // The measurement counts the way the kind collects.
    if (targetLevel) collectingAction = targetLevel->collectAction;
    // A board-counted goal built while the level has no boards yet starts at 0 and gets its real
    // number from a later Recount. The other kinds simply keep count.
    count = Savecount = preCount = GetCountForSquares(false);
    NotFinishUntilMoveOut = notFinishUntilMoveOut;
    showCount = entry.showCount;
}

namespace {

using Scripts::Items::Item;

LevelManager* Level() { return LevelManager::THIS; }

// The boards a measurement covers: the current one, or all of them.
std::vector<FieldBoard*> Boards(bool currentFieldOnly) {
    // The list is empty without a level or a current field. Destroy, Clear and Spread then measure
    // 0, which the callers read as nothing left to do.
    std::vector<FieldBoard*> out;
    LevelManager* lm = Level();
    if (!lm) return out;
    if (currentFieldOnly) {
        if (FieldBoard* f = lm->field()) out.push_back(f);
        return out;
    }
    for (const auto& b : lm->fieldBoards)
        if (b) out.push_back(b.get());
    return out;
}

bool HasPieceOrSquare(const engine::GameObject& object) {
    return object.GetComponent<Item>() != nullptr || object.GetComponent<Square>() != nullptr;
}

}  // namespace

std::string TargetContainer::GetDescription() const {
    return LocalizationManager::GetText(localization.description.index, localization.description.text);
}

std::string TargetContainer::GetFailedDescription() const {
    return LocalizationManager::GetText(localization.failed.index, localization.failed.text);
}

bool TargetCounter::IsFromLevel() const { return targetLevel && targetLevel->setCount == SetCount::FromLevel; }

int TargetCounter::GetCountForSquares(bool currentFieldOnly) const {
    if (!IsFromLevel() || !Level()) return count;
    const std::vector<FieldBoard*> boards = Boards(currentFieldOnly);
    switch (collectingAction) {
        case CollectingTypes::Destroy:
        case CollectingTypes::Clear: {
            int total = 0;
            for (TargetComponent* marker : TargetComponent::All()) {
                // A marker stays listed until its destructor runs, so destroyed or hidden ones can
                // still turn up here.
                if (!engine::Alive(marker) || !marker->gameObject() || !marker->gameObject()->activeInHierarchy()) continue;
                // Only things of the boards measured: not those of a level being torn down, nor pooled ones.
                if (std::find(boards.begin(), boards.end(), marker->field()) == boards.end()) continue;
                total += CountMatching(PicturesOf(*marker->gameObject()), extraObjects);
            }
            return total;
        }
        case CollectingTypes::Spread: {
            int available = 0, covered = 0;
            // Always taken over all boards, even when only the current one is measured, because
            // GetCount subtracts the goal's whole remaining count from it. With two boards of 30
            // usable squares, the total is 60 whichever boards are asked for.
            for (FieldBoard* board : Boards(false))
                for (Square* s : board->squaresArray)
                    if (s && s->IsAvailable()) ++available;
            countALlsquares = available;
            int usable = 0;
            for (FieldBoard* board : boards)
                for (Square* s : board->squaresArray) {
                    if (!s) continue;
                    if (s->IsAvailable()) ++usable;
                    covered += CountMatching(PicturesOf(*s->gameObject()), extraObjects);
                }
            // With 30 usable squares and 10 matching pictures, 20 are left. Pictures are counted,
            // not squares, so several on one square can push this below 0; Recount, GetCount and
            // Arrived clamp it.
            return usable - covered;
        }
        case CollectingTypes::ReachBottom: break;
    }
    return count;
}

int TargetCounter::GetCount(bool inGame) const {
    if (IsTargetStars() || inGame) {
        // A spread goal shows progress instead of the rest: 60 usable squares with 45 still
        // uncovered show 15.
        if (inGame && collectingAction == CollectingTypes::Spread) return countALlsquares - count;
        return count;
    }
    return std::max(0, GetCountForSquares(false));
}

int TargetCounter::GetShowCount(bool inGame) const {
    if (!inGame && !IsTargetStars() && IsFromLevel()) return showCount;
    return GetCount(inGame);
}

bool TargetCounter::IsTargetStars() const { return targetLevel && targetLevel->name == "Stars"; }

const std::string& TargetCounter::GetTargetName() const {
    static const std::string none;
    return targetLevel ? targetLevel->name : none;
}

// From 3, a delta of -1 gives 2 and returns early; from 1 it gives 0 and goes on to the check. A
// call that finds the count at 0 and does not raise it asks for the check again, so checkWinLose
// may be called more than once for the same goal.
void TargetCounter::changeCount(int delta) {
    const int reached = count + delta;
    count = std::max(0, reached);
    preCount = count;
    if (reached > 0) return;
    LevelManager* lm = Level();
    if (lm && !lm->DragBlocked() && lm->moveLoopHooks().checkWinLose) lm->moveLoopHooks().checkWinLose();
}

bool TargetCounter::IsTotalTargetReached() const { return GetCountForSquares(false) <= 0; }

// Goals that are not board-counted have no figure per field, so the last line compares their whole
// remaining count.
bool TargetCounter::IsTargetReachedSublevel() const {
    if (targetLevel && targetLevel->CanSwithSublevel) return true;
    if (collectingAction == CollectingTypes::ReachBottom && Level()) {
        if (FieldBoard* f = Level()->field(); f && f->IngredientsByEditor) {
            // Here the field's own pieces decide: once no ingredient is among them, the field is
            // done even if the goal still needs more from later fields.
            const auto pieces = f->GetItems(false, {}, false);
            return std::none_of(pieces.begin(), pieces.end(), [](Item* p) { return p->currentType == ItemsTypes::INGREDIENT; });
        }
    }
    return GetCountForSquares(true) <= 0;
}

// Writes the count directly and asks for no win/lose check; Savecount keeps the starting figure.
void TargetCounter::Recount() {
    if (IsTargetStars()) {
        UpdateStars();
        return;
    }
    if (!IsFromLevel() || !Level()) return;
    count = preCount = std::max(0, GetCountForSquares(false));
}

void TargetCounter::UpdateStars() {
    // A goal of 3 stars with 1 earned leaves 2; a score goal of 2000 with 1500 scored leaves 500.
    // Starting from Savecount each time makes repeated calls harmless.
    const int earned = showScores ? LevelManager::Score : (Level() ? Level()->stars : 0);
    count = std::max(0, Savecount - earned);
}

void TargetCounter::CheckTarget(const std::vector<Item*>& items) {
    for (Item* piece : items) {
        if (!piece || IsBonusType(piece->currentType)) continue;
        // The whole object is handed on, so pictures of its active children count as well.
        if (auto object = piece->gameObject()) OnCheckTarget(*object);
    }
}

void TargetCounter::CheckTarget(const std::vector<Square*>& squares, bool afterDestroy) {
    if (squares.empty()) return;
    if (collectingAction == CollectingTypes::Spread) {
        // One square is enough to start the spread, but it must hold a piece and already show the
        // goal's picture.
        const bool spreads = std::any_of(squares.begin(), squares.end(), [this](Square* s) {
            return s && s->GetItem() && CountMatching(PicturesOf(*s->gameObject()), extraObjects) > 0;
        });
        if (spreads) {
            const std::string kind = targetLevel ? targetLevel->name : std::string("JellyBlock");
            // The layer's type comes from the goal kind's name; a name that is no square type lays
            // nothing.
            const auto type = ParseSquareType(kind);
            for (Square* s : squares) {
                if (!s || !s->IsAvailable() || !type) continue;
                if (CountMatching(PicturesOf(*s->gameObject()), extraObjects) > 0) continue;  // already covered
                SquareBlocks layer;
                SquareTypeLayer spread;
                spread.squareType = *type;
                layer.blocks.push_back(spread);
                s->SetType(layer);
            }
            // Takes the new layers into the count at once. Control then runs on to the loop at the
            // end, where covered squares may still start flights.
            Recount();
        }
    }
    if (collectingAction == CollectingTypes::Clear) {
        if (afterDestroy) return;
        for (Square* s : squares) {
            if (!s || !s->IsCleared()) continue;
            // The marked layers are reported one by one, each as its own object, rather than the
            // square as a whole.
            for (const auto& marker : s->gameObject()->GetComponentsInChildren<TargetComponent>())
                if (CountMatching(PicturesOf(*marker->gameObject()), extraObjects) > 0) OnCheckTarget(*marker->gameObject());
        }
        // Leaving here keeps a cleared square from being counted a second time by the plain loop
        // below.
        return;
    }
    for (Square* s : squares)
        if (s) OnCheckTarget(*s->gameObject());
}

// The collecting action is not tested before pieces are destroyed, so call this only for goals
// that collect at the bottom.
void TargetCounter::CheckBottom() {
    LevelManager* lm = Level();
    FieldBoard* board = lm ? lm->field() : nullptr;
    if (!board) return;
    for (Square* s : board->GetBottomRow()) {
        Item* piece = s->GetItem();
        if (!piece || piece->falling) continue;
        const auto shown = PicturesOf(*piece->gameObject());
        const bool ours = std::any_of(shown.begin(), shown.end(), [this](const ShownPicture& p) {
            return std::find(extraObjects.begin(), extraObjects.end(), p.name) != extraObjects.end();
        });
        if (!ours) continue;
        // Must precede the destruction, since the flight takes its picture, position and scale
        // from the piece. The piece is destroyed even when the count is already 0 and no flight
        // starts.
        OnCheckTarget(*piece->gameObject());
        piece->DestroyBehaviour();
    }
}

// The count does not drop here but on arrival. With 1 left, things from two squares can both take
// off, and the clamp in changeCount absorbs the second landing.
void TargetCounter::OnCheckTarget(engine::GameObject& object) {
    if (!HasPieceOrSquare(object)) return;
    if (collectingAction == CollectingTypes::ReachBottom) {
        auto piece = object.GetComponent<Item>();
        if (!piece || !piece->IsBottom()) return;
    }
    std::vector<ShownPicture> ours;
    for (const auto& p : PicturesOf(object))
        if (std::find(extraObjects.begin(), extraObjects.end(), p.name) != extraObjects.end()) ours.push_back(p);
    if (!ours.empty() && count > 0) {
        // Several matching pictures on one object still make one flight, which carries the one
        // drawn on top; on equal order the first found wins.
        const auto top = std::max_element(ours.begin(), ours.end(),
                                          [](const ShownPicture& a, const ShownPicture& b) { return a.sortingOrder < b.sortingOrder; });
        // A collected ingredient leaves the board, so its flight is its own: a second one landing on the
        // same bottom square while the first still flies must count too, or the goal can never be met.
        const bool leavesTheBoard = collectingAction == CollectingTypes::ReachBottom;
        const int hash = top->square && !leavesTheBoard ? top->square->hashCode : object.GetHashCode();
        if (!AnimateItems::IsFlyingFrom(hash)) {
            // Without an active icon this is the world origin, and the flight heads there
            // unconverted.
            engine::Vector3 to = TargetGUI::GetTargetGUIPosition(extraObject);
            // An icon on the UI layer is seen through the UI camera: the flight heads for
            // the place on the board's screen where the player sees it.
            if (TargetGUI* icon = TargetGUI::Find(extraObject); icon && Level()) {
                const auto seenBy = ui::Camera::FindCameraForLayer(icon->gameObject()->layer());
                to = SameScreenPlace(to, seenBy.get(), GameCamera(*Level()).get());
                to.z = 0;
            }
            // The flight does not keep the counter alive: if the level's counters are replaced
            // while it is in the air, the arrival does nothing. A counter must be owned by a
            // shared_ptr, or this pointer is empty and no arrival counts.
            std::weak_ptr<TargetCounter> self = weak_from_this();
            auto flight = AnimateItems::Fly(top->name, object.transform()->position(), object.transform()->localScale(), to, hash,
                                            [self] {
                                                if (auto counter = self.lock()) counter->Arrived();
                                            });
            flight->linkObject = std::static_pointer_cast<engine::GameObject>(object.shared_from_this());
        }
    }
    // Runs for every reported piece or square, whether or not a flight started, so star goals need
    // no matching picture.
    if (IsTargetStars()) UpdateStars();
}

void TargetCounter::Arrived() {
    // A spread goal counts what is still uncovered: the board says how much that is now.
    if (collectingAction == CollectingTypes::Spread && IsFromLevel() && Level()) {
        // The difference is passed on so that changeCount still makes its check: 12 uncovered
        // against a count of 15 gives -3, leaving 12.
        changeCount(std::max(0, GetCountForSquares(false)) - count);
        return;
    }
    changeCount(-1);
}

void TargetCounter::BindGUI(const std::shared_ptr<TargetGUI>& gui) {
    // Held weakly, so the counter does not keep the icon alive. Savecount is the star number here,
    // which is why goals counted in score are left out of the pulse.
    TargetGui = gui;
    if (gui && IsTargetStars() && !showScores) gui->StartStarPulse(Savecount);
}

// --- the goal object's routing ---------------------------------------------------------

namespace {
// Returns a copy, so the counters stay alive and the loops below stay valid even if a report leads
// to the level's own list being changed.
std::vector<std::shared_ptr<TargetCounter>> RunningCounters() {
    LevelManager* lm = Level();
    if (!lm || !lm->levelData) return {};
    return lm->levelData->TargetCounters;
}
}  // namespace

void Target::CheckItems(const std::vector<Item*>& items) {
    for (const auto& counter : RunningCounters()) counter->CheckTarget(items);
}

void Target::CheckSquare(Square& square) {
    for (const auto& counter : RunningCounters()) counter->CheckTarget(std::vector<Square*>{&square}, false);
}

void Target::CheckSquares(const std::vector<Square*>& squares, bool afterDestroy) {
    for (const auto& counter : RunningCounters()) counter->CheckTarget(squares, afterDestroy);
}

namespace {

// Gives each goal class its cloning by copying the whole Derived object. Derived must name itself
// as the argument, or the cast is wrong. Sub-goals are copied by value, but their targetLevel
// records stay shared between the clones.
template <typename Derived>
class TargetOf : public Target {
protected:
    [[nodiscard]] std::shared_ptr<Target> CloneImpl() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
};

// Counts the layers of one kind over every square in use of every field.
int CountLayers(const LevelData& level, SquareTypes type) {
    int total = 0;
    for (const auto& f : level.fields) {
        // A record may list more squares than the field uses, or fewer: a 9 by 9 field reads at
        // most 81 entries, and a shorter list ends the loop early. Two layers of the kind on one
        // square count as 2.
        const int used = f->maxRows * f->maxCols;
        for (int i = 0; i < used && i < static_cast<int>(f->levelSquares.size()); ++i)
            for (const auto& layer : f->levelSquares[static_cast<std::size_t>(i)].blocks)
                if (layer.squareType == type) ++total;
    }
    return total;
}

class Stars final : public TargetOf<Stars> {
public:
    [[nodiscard]] std::string className() const override { return "Stars"; }
};

template <SquareTypes Kind>
class SquareGoal : public TargetOf<SquareGoal<Kind>> {
public:
    [[nodiscard]] std::string className() const override { return SquareTypeName(Kind); }
    void InitTarget(const LevelData& level) override {
        // Only the first sub-goal receives the layer count; with no sub-goals nothing is stored.
        if (!this->subTargetContainers.empty()) this->subTargetContainers.front().count = CountLayers(level, Kind);
    }
};

template <bool Ingredients>
class ItemGoal : public TargetOf<ItemGoal<Ingredients>> {
public:
    [[nodiscard]] std::string className() const override { return Ingredients ? "Ingredients" : "CollectItems"; }
    void InitTarget(const LevelData&) override {
        // Counts of 3 and 4 give an amount of 7. The sum is assigned, not added, so a second call
        // gives the same result. destAmount is set for ingredient goals alone.
        int sum = 0;
        for (const auto& s : this->subTargetContainers) sum += s.count;
        this->amount = sum;
        if (Ingredients) this->destAmount = sum;
    }
};

}  // namespace

// Names must match exactly, case included. Each call gives a new object without sub-goals, so fill
// subTargetContainers before InitTarget.
std::shared_ptr<Target> Target::Create(const std::string& kindName) {
    if (kindName == "Stars") return std::make_shared<Stars>();
    if (kindName == "SugarSquare") return std::make_shared<SquareGoal<SquareTypes::SugarSquare>>();
    if (kindName == "SolidBlock") return std::make_shared<SquareGoal<SquareTypes::SolidBlock>>();
    if (kindName == "JellyBlock") return std::make_shared<SquareGoal<SquareTypes::JellyBlock>>();
    if (kindName == "Ingredients") return std::make_shared<ItemGoal<true>>();
    if (kindName == "CollectItems") return std::make_shared<ItemGoal<false>>();
    return nullptr;
}

}  // namespace Corvela
