/*
 * Runs the tutorial as one coroutine started by level events. Check starts CheckTutorial at most
 * once; that routine fills the shared items list through FillTutorial, and CheckNewTarget picks
 * the hint source and calls ShowItems, which lifts the pieces and sets showed. When play starts,
 * DisableTutorial lowers them again and moves the level to Playing. The level singleton can go
 * away while a routine is suspended, so it is looked up again after waits.
 */
#include "match3/TutorialManager.h"

#include <algorithm>

#include "match3/BonusItemPrediction.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/PieceLayer.h"
#include "runtime/engine/GameObject.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Renderer.h"

namespace Corvela {

using Scripts::Items::Item;

std::vector<std::weak_ptr<Item>> TutorialManager::items;

namespace {

// Turns raw pieces into weak references by asking each game object for its shared Item. Null and
// dead pieces are dropped, so the result can be shorter than the input, but the order stays.
std::vector<std::weak_ptr<Item>> Hold(const std::vector<Item*>& pieces) {
    std::vector<std::weak_ptr<Item>> out;
    for (Item* piece : pieces)
        if (piece && engine::Alive(piece))
            if (auto shared = piece->gameObject()->GetComponent<Item>()) out.push_back(shared);
    return out;
}

LevelManager* Level() { return LevelManager::THIS; }

}  // namespace

// NONE is a real answer here: it stands for a plain match, while nullopt means no tutorial at all.
// So 1 gives NONE, and 4 gives nullopt like any other unlisted number.
std::optional<ItemsTypes> TutorialManager::IsTutorialRequirePregeneration(int selectedTutorial) {
    switch (selectedTutorial) {
        case 1: return ItemsTypes::NONE;
        case 2: return ItemsTypes::HORIZONTAL_STRIPED;
        case 3: return ItemsTypes::PACKAGE;
        case 5: return ItemsTypes::TimeBomb;
        default: return std::nullopt;
    }
}

std::vector<Item*> TutorialManager::Items() const {
    std::vector<Item*> out;
    for (const auto& weak : items)
        if (auto piece = weak.lock(); piece && engine::Alive(piece)) out.push_back(piece.get());
    return out;
}

void TutorialManager::OnEnable() {
    if (auto overlay = tutorial.lock()) overlay->SetActive(false);
    Subscribe(true);
}

void TutorialManager::OnDisable() { Subscribe(false); }

// The level events are process-wide: no handler may outlive this component, however it goes.
void TutorialManager::OnDestroy() { Subscribe(false); }

TutorialManager::~TutorialManager() { Subscribe(false); }

void TutorialManager::Subscribe(bool on) {
    const engine::Delegate<void()> check(this, &TutorialManager::Check);
    const engine::Delegate<void()> disable(this, &TutorialManager::DisableTutorial);
    // Removing first keeps repeated calls from adding a handler twice, so OnEnable can run again
    // without Check firing twice per event.
    LevelManager::OnWaitForTutorial.Remove(check);
    LevelManager::OnSublevelChanged.Remove(check);
    LevelManager::OnStartPlay.Remove(disable);
    if (!on) return;
    LevelManager::OnWaitForTutorial.Add(check);
    LevelManager::OnSublevelChanged.Add(check);
    LevelManager::OnStartPlay.Add(disable);
}

void TutorialManager::Check() {
    if (!checkStarted && !showed) StartCoroutine(CheckTutorial());
}

void TutorialManager::DisableTutorial() {
    if (showed) {
        ChangeLayerNum(0);
        if (auto overlay = tutorial.lock()) overlay->SetActive(false);
        Subscribe(false);  // later presses no longer come here
    }
    // This also runs when the overlay was never shown, and the handlers then stay subscribed.
    if (Level()) Level()->SetGameStatus(GameState::Playing);
}

void TutorialManager::FillTutorial(ItemsTypes kind) {
    items.clear();
    items = Hold(BonusItemPrediction::IsItemPredicted(kind));
}

// ShowItems passes 4, giving order 8 on the piece layer; DisableTutorial passes 0, giving order 4
// on Default. Inactive child renderers are included, so one switched on later matches its piece.
void TutorialManager::ChangeLayerNum(int num) {
    const std::string layer = num > 0 ? kPieceLayerName : "Default";
    for (Item* piece : Items()) {
        for (const auto& renderer : piece->gameObject()->GetComponentsInChildren<ui::Renderer>(true)) {
            renderer->SetSortingLayerName(layer);
            renderer->SetSortingOrder(num + 4);
        }
        piece->SetSpineSortingOrder(layer, num + 4);
    }
}

void TutorialManager::SetText(const std::string& value) {
    auto holder = text.lock();
    if (!holder) return;
    if (auto label = holder->GetComponent<ui::Label>()) label->SetText(value);
}

engine::Routine TutorialManager::CheckTutorial() {
    checkStarted = true;
    LevelManager* level = Level();
    std::optional<ItemsTypes> kind;
    if (level && level->levelData) kind = IsTutorialRequirePregeneration(level->levelData->selectedTutorial);
    if (!kind) {
        if (level) level->SetGameStatus(GameState::Playing);
        co_return;
    }
    for (;;) {
        level = Level();
        if (!level) co_return;
        if (level->gameStatus() == GameState::ChangeSubLevel) co_await WaitForSubLevelChange();
        level = Level();
        if (!level) co_return;
        // A time bomb level sets its own text, then is treated as a plain match. Since kind is
        // overwritten, later rounds skip this branch.
        if (*kind == ItemsTypes::TimeBomb) {
            SetText("Time bomb should be destroyed before the counter reaches 0");
            kind = ItemsTypes::NONE;
        }
        FillTutorial(*kind);
        if (!items.empty()) {
            bool show = true;
            if (level->gameStatus() != GameState::Tutorial) {
                if (level->gameStatus() == GameState::ChangeSubLevel) show = false;
                else level->SetGameStatus(GameState::Tutorial);
            }
            if (show) co_await CheckNewTarget(*kind);
        }
        co_await WaitForNextMove();
        if (showed) co_return;
    }
}

engine::Routine TutorialManager::CheckNewTarget(ItemsTypes kind) {
    LevelManager* level = Level();
    if (!level) co_return;
    if (kind == ItemsTypes::NONE) {
        if (showed) co_return;
        MoveLoopHooks& hooks = level->moveLoopHooks();
        if (!hooks.checkPossibleCombines || !hooks.currentPreCombine) co_return;  // no hint search in this scene
        // The search result is polled through the hook, which is read anew each frame because the
        // level may be replaced while waiting.
        hooks.checkPossibleCombines();
        // WaitForCombine: until the search has a hint.
        while (Level() && Level()->moveLoopHooks().currentPreCombine && Level()->moveLoopHooks().currentPreCombine().empty())
            co_await engine::NextFrame();
        if (!Level() || !Level()->moveLoopHooks().currentPreCombine) co_return;
        // The hint pieces replace those FillTutorial found, so the lifted pieces belong to the
        // same search that TipItem asks when bonusTip_ is false.
        items = Hold(Level()->moveLoopHooks().currentPreCombine());
        bonusTip_ = false;
        if (!items.empty()) ShowItems();
        co_return;
    }
    // The length of tutorials caps the level number: with 3 entries, level 2 gets the bonus hint
    // and level 3 does not.
    if (level->currentLevel < static_cast<int>(tutorials.size()) && !showed) {
        SetText("Combine candies this way to get bonus item!");
        bonusTip_ = true;
        ShowItems();
    }
}

// Orders the pieces by distance from the first one, which therefore stays in front; equal
// distances keep their order. The list is rewritten even when the overlay was shown before.
void TutorialManager::ShowItems() {
    std::vector<Item*> pieces = Items();
    if (!pieces.empty()) {
        const engine::Vector3 first = pieces.front()->transform()->position();
        std::stable_sort(pieces.begin(), pieces.end(), [&first](Item* a, Item* b) {
            return (a->transform()->position() - first).magnitude() < (b->transform()->position() - first).magnitude();
        });
        items = Hold(pieces);
    }
    if (showed) return;
    if (auto overlay = tutorial.lock()) overlay->SetActive(true);
    ChangeLayerNum(4);
    showed = true;
}

Item* TutorialManager::TipItem() const {
    if (bonusTip_) return BonusItemPrediction::tipItem;
    LevelManager* level = Level();
    if (level && level->moveLoopHooks().tipItem) return level->moveLoopHooks().tipItem();
    return nullptr;
}

engine::Vector3 TutorialManager::TipDirection() const {
    if (bonusTip_) return {BonusItemPrediction::vDirection.x, BonusItemPrediction::vDirection.y, 0};
    LevelManager* level = Level();
    if (level && level->moveLoopHooks().tipDirection) return level->moveLoopHooks().tipDirection();
    return {};
}

}  // namespace Corvela
