#pragma once
// The level tutorial: ends the Tutorial state of every level. A level without
// a tutorial kind goes on to Playing at once; otherwise, after each turn, the
// manager looks for pieces that show the level's tutorial move and, when it
// finds them, shows the overlay with those pieces lifted above it and a
// pointing hand (HandTutorial). The first press on a piece closes it.
#include <memory>
#include <optional>
#include <vector>

#include "match3/ItemsTypes.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Vector3.h"

namespace Corvela {

namespace Scripts::Items {
class Item;
}

class TutorialManager final : public engine::Behaviour {
public:
    using Item = Scripts::Items::Item;
    ~TutorialManager() override;

    // The pieces of the tutorial move (weak: pieces go back to the pool and scenes end).
    static std::vector<std::weak_ptr<Item>> items;

    std::weak_ptr<engine::GameObject> tutorial;  // the overlay; hidden on enabling
    std::weak_ptr<engine::GameObject> text;      // carries the overlay's text label
    std::vector<std::weak_ptr<engine::GameObject>> tutorials;  // only its length is used
    bool showed = false;        // the overlay has been shown (never cleared)
    bool checkStarted = false;  // the tutorial check has started (never cleared)

    // The piece kind of a level's tutorial move by the record's selectedTutorial; none without a tutorial.
    [[nodiscard]] static std::optional<ItemsTypes> IsTutorialRequirePregeneration(int selectedTutorial);

    void Check();
    void DisableTutorial();
    // items = the pieces of a move on the current field that would make a piece of that kind.
    void FillTutorial(ItemsTypes kind);
    // Sorting layer "Layer 8" for num > 0, else "Default"; sorting order num + 4.
    void ChangeLayerNum(int num);
    engine::Routine CheckTutorial();
    engine::Routine CheckNewTarget(ItemsTypes kind);
    void ShowItems();

    // The hint the hand shows: from the possible-move search for a plain match,
    // from the bonus prediction for a bonus move.
    [[nodiscard]] Item* TipItem() const;
    [[nodiscard]] engine::Vector3 TipDirection() const;

    [[nodiscard]] std::vector<Item*> Items() const;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Subscribe(bool on);
    void SetText(const std::string& value);
    bool bonusTip_ = false;
};

}  // namespace Corvela
