#pragma once
// The colour bomb (ItemsTypes::MULTICOLOR). Swapped with a plain piece it
// destroys every piece of that colour, sending a trail to each; with another
// colour bomb it clears the field column by column; with a striped piece, a
// package or a marmalade it turns a random share of the plain pieces into
// that kind and then destroys every piece of the colours it touched. Set off
// by another piece it picks a random real colour. Striped pieces and
// marmalades hand their pairs with a bomb to it.
#include <functional>
#include <memory>
#include <vector>

#include "match3/Item.h"
#include "runtime/engine/Prefab.h"

namespace Corvela::Scripts::Items {

class ItemMulticolor final : public ItemKind {
public:
    // Props states in multicolorType besides a colour.
    static constexpr int kReady = -1;
    static constexpr int kDoubleBomb = -2;
    // Seconds between two trails, after the last one, and of one trail's flight.
    static constexpr float kTrailInterval = 0.2f;
    static constexpr float kAfterLastTrail = 0.5f;
    static constexpr float kTrailFlight = 0.35f;

    std::shared_ptr<engine::Prefab> TrailingPrefab;  // may be absent: targets are reached at once
    bool jellySpread = false;  // every piece reached turns its square into jelly
    int multicolorType = kReady;

    void Check(Item* item1, Item* item2) override;
    void OnClickHandler(Item* mItem) override;
    void Destroy(Item* item1, Item* item2) override;
    void SetOrder(int order) override;
    void SetPropsType(int type) override { multicolorType = type; }
    [[nodiscard]] int GetPropsType() override { return multicolorType; }

    // Destroys the field's pieces of `colorType`; the piece with `instanceId`
    // (the swapped one) gets no trail. Nothing for a negative colour or a bomb already at work.
    void DestroyColor(int colorType, int instanceId);
    // Bomb + striped / package / marmalade, run on the level controller.
    engine::Routine SetTypeByColor(Item* item2);
    // One trail per piece, kTrailInterval apart; kAfterLastTrail after the last, onFinished.
    engine::Routine IterateItems(std::vector<std::weak_ptr<Item>> items, int instanceId,
                                 std::function<void(Item*)> iterateItem, std::function<void()> onFinished);
    // A trail from pos1 to pos2; mAction on arrival (at once without a trail template).
    void CreateLightning(engine::Vector3 pos1, engine::Vector3 pos2, std::function<void()> mAction);
    // Bomb + bomb: the blast, then the sweep, each column after the last has gone.
    void DestroyDoubleMulticolor(Item* item2);
    engine::Routine DestroyDoubleBombCor(std::weak_ptr<Item> item2);
    // A real colour of a plain piece among a random share of the field; -1 when there is none.
    [[nodiscard]] int GetRandomColorID();
};

// Turns the square under a piece into jelly unless it is jelly already.
void SpreadJelly(Square* square);

// Registers the colour bomb and its effect components.
void RegisterMulticolorTypes();

}  // namespace Corvela::Scripts::Items
