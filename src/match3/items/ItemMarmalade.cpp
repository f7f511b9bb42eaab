/*
 * Turns a set-off marmalade into flights and removes the piece after them. A swap enters through
 * Check and a second click through OnClickHandler; both lead to Destroy, which launches the
 * flights through CreateMarmalade and deals with the partner. RemoveWhenLanded then waits for the
 * flights to switch off. InitItem resets the state of the previous life, as the object is reused.
 */
#include "match3/items/ItemMarmalade.h"

#include <algorithm>

#include "match3/LevelManager.h"
#include "match3/Square.h"
#include "match3/Targets.h"
#include "match3/items/MarmaladeFly.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Random.h"

namespace Corvela::Scripts::Items {

namespace {

LevelManager* Level() { return LevelManager::THIS; }

bool OnJelly(const Item* piece) {
    return piece && engine::Alive(piece) && piece->square && piece->square->type == SquareTypes::JellyBlock;
}

// One open goal that counts destroyed things, chosen at random; "" when none.
std::string ChooseGoal() {
    // The choice is made among the counters, not weighted by how much each still needs. Range's
    // upper bound has to be exclusive, since the result is used as an index.
    if (!Level() || !Level()->levelData) return {};
    std::vector<std::shared_ptr<TargetCounter>> open;
    for (const auto& counter : Level()->levelData->GetTargetCounters())
        if (counter && counter->count >= 1 && counter->collectingAction == CollectingTypes::Destroy &&
            !counter->IsTotalTargetReached())
            open.push_back(counter);
    if (open.empty()) return {};
    const auto& chosen = open[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(open.size())))];
    return chosen->count >= 1 ? chosen->GetTargetName() : std::string();
}

}  // namespace

void ItemMarmalade::Awake() {
    Item::Awake();
    GatherFlights();
}

void ItemMarmalade::GatherFlights() {
    // Dead flights go first; the children are searched only when none is left, so a list named by
    // the template is otherwise kept.
    std::erase_if(marmalades, [](const auto& fly) { return !engine::Alive(fly); });
    if (marmalades.empty()) marmalades = GetComponentsInChildren<MarmaladeFly>(true);
}

void ItemMarmalade::InitItem() {
    destroyStarted = false;
    noMarmaladeLaunch = false;
    GatherFlights();
    for (const auto& fly : marmalades) {
        // A conversion kind belongs to one life of the piece, not to the pooled object.
        fly->nextItemType = ItemsTypes::NONE;
        // Flights end switched off, and CreateMarmalade skips inactive ones, so a reused piece
        // would launch nothing without this.
        fly->gameObject()->SetActive(true);
    }
    Item::InitItem();
}

void ItemMarmalade::OnDisable() {
    // Squares live as long as their level: without one there is no square to clear.
    if (!square || !Level() || !engine::Alive(square)) return;
    // The square is cleared only if it still holds this piece; it may already have been given
    // another one.
    if (square->GetItem() == this && Level()->gameStatus() != GameState::RegenLevel) square->SetItem(nullptr);
}

void ItemMarmalade::SetOrder(int order) {
    sortingOrder = order;
    if (skeleton::SkeletonAnimation* figure = spineAnimation()) SetSpineSortingOrder(figure->sortingLayerName, order);
}

void ItemMarmalade::Check(Item* item1, Item* item2) {
    if (!item1) return;
    // With a plain partner or none, only the marmalade goes off, with no kind to carry. A colour
    // bomb takes over the pair with itself as first piece; other kinds are combined in Destroy.
    if (!item2 || item2->currentType == ItemsTypes::NONE) {
        if (item1->currentType == ItemsTypes::MARMALADE)
            if (IItemInterface* kind = item1->GetTopItemInterface()) kind->Destroy(item1, nullptr);
    } else if (item2->currentType == ItemsTypes::MULTICOLOR) {
        item2->Check(item2, item1);
    } else {
        Destroy(item1, item2);
    }
    if (Level()) Level()->FindMatches();
}

void ItemMarmalade::OnClickHandler(Item* mItem) {
    if (dragThis || !clickThis || !mItem) return;
    // The first click selects, the second sets the piece off. That costs a move in levels limited
    // by moves (10 becomes 9), while moveID advances in the others too.
    if (!_isSelectedState) {
        SelectedHilightedState();
        return;
    }
    // The piece is passed as its own partner, so Destroy calls itself once more with no partner.
    // That inner call launches nothing because destroyStarted is already set.
    Destroy(mItem, mItem);
    LevelManager* lm = Level();
    if (!lm) return;
    lm->FindMatches();
    if (lm->levelData && lm->levelData->limitType == LIMIT::MOVES) lm->levelData->limit -= 1;
    lm->moveID += 1;
}

void ItemMarmalade::Destroy(Item* item1, Item* item2) {
    Item* self = item1 ? item1 : this;
    // A wire block takes the hit instead of the piece: no flight starts, and the marmalade can be
    // set off later.
    if (square && square->type == SquareTypes::WireBlock) {
        square->DestroyBlock(false);
        return;
    }
    if (explodeEffect && engine::Alive(explodeEffect)) explodeEffect->Play();
    self->destroying = true;
    // Read before anything is launched or destroyed, because the flights need the partner's kind
    // as it was at the swap.
    const ItemsTypes kind = item2 ? item2->currentType : ItemsTypes::NONE;
    if (!noMarmaladeLaunch && !destroyStarted) {
        destroyStarted = true;
        SetAnimationEnabled(false);
        CreateMarmalade(kind);
    }
    bool partnerHandled = false;
    if (kind != ItemsTypes::NONE) {
        if (item2->currentType == ItemsTypes::MARMALADE) {
            if (IItemInterface* other = item2->GetTopItemInterface()) other->Destroy(item2, nullptr);
            partnerHandled = true;
        } else if (item2->Combinable) {
            item2->DestroyItem(false, true, nullptr, false);
            partnerHandled = true;
        } else if (item2->currentType == ItemsTypes::MULTICOLOR) {
            item2->DestroyBehaviour();
            partnerHandled = true;
        }
    }
    // Without flights there is no RemoveWhenLanded to remove the piece, so it is done here.
    if (!partnerHandled && noMarmaladeLaunch) DestroyBehaviour();
    if (square) square->DestroyBlock(false);
}

void ItemMarmalade::CreateMarmalade(ItemsTypes kind) {
    GatherFlights();
    const Item* swapped = Level() ? Level()->lastSwitchedItem : nullptr;
    // Jelly under either swapped piece is enough for every launched flight to carry it.
    const bool jelly = OnJelly(this) || OnJelly(swapped);
    for (const auto& fly : marmalades) {
        if (!engine::Alive(fly) || !fly->gameObject()->activeInHierarchy()) continue;
        fly->targets = itemForEditor ? itemForEditor->TargetMarmaladePositions : std::vector<Vector2Int>{};
        // Chosen anew for each flight, so two flights may head for different goals.
        if (std::string goal = ChooseGoal(); !goal.empty()) fly->setFlyTarget = goal;
        // A striped or package partner becomes the kind the target turns into. NONE passes as well
        // and simply means no conversion.
        if (kind != ItemsTypes::MULTICOLOR && kind != ItemsTypes::MARMALADE && kind != ItemsTypes::INGREDIENT)
            fly->nextItemType = kind;
        if (jelly) fly->setJelly = true;
        fly->SetDirection();
        fly->StartFly();
    }
    // Started after the launch loop; with no flight active it goes straight on to remove the
    // piece.
    StartCoroutine(RemoveWhenLanded());
}

engine::Routine ItemMarmalade::RemoveWhenLanded() {
    auto flying = [this] {
        return std::any_of(marmalades.begin(), marmalades.end(),
                           [](const auto& fly) { return engine::Alive(fly) && fly->gameObject()->activeSelf(); });
    };
    while (flying()) co_await engine::NextFrame();
    DestroyBehaviour();
}

void RegisterMarmaladeTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ItemMarmalade>("Corvela.Scripts.Items.ItemMarmalade")
        .Base<ItemKind>()
        .Field("marmalades", &ItemMarmalade::marmalades)
        .Field("explodeEffect", &ItemMarmalade::explodeEffect);
    ComponentRegistry::Register<MarmaladeFly>("Corvela.Scripts.Items.MarmaladeFly")
        .Field("explosionPrefab", &MarmaladeFly::explosionPrefab)
        .Field("trailing", &MarmaladeFly::trailing)
        .Field("nextItemType", &MarmaladeFly::nextItemType)
        .Field("targets", &MarmaladeFly::targets)
        .Field("animationTime", &MarmaladeFly::animationTime)
        .Field("originSortingOrder", &MarmaladeFly::originSortingOrder)
        .Field("startDirection", &MarmaladeFly::startDirection);
}

}  // namespace Corvela::Scripts::Items
