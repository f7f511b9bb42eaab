#pragma once
// The time bomb: a piece with a countdown of moves. Every turn end takes one
// off; a bomb at 0 fails the level (the level flow asks AnyExpired in its
// win/lose check and assigns BombFailed). Destroying the bomb in time
// removes it with an explosion. BombFailedAnimation is the failure
// animation the failure screen starts through ExlodeAnimation.
#include <functional>
#include <memory>
#include <vector>

#include "match3/Item.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/Routine.h"

namespace ui {
class Label;
}

namespace Corvela {
class FieldBoard;
}

namespace Corvela::Scripts::Items {

// The bomb picture grows, shakes, explodes into a coloured splash and, with a
// `wave`, sends a shock wave; then the callback runs.
class BombFailedAnimation final : public engine::Behaviour {
public:
    std::shared_ptr<engine::GameObject> obj;   // the bomb's picture
    std::shared_ptr<engine::GameObject> wave;  // the shock wave, optional

    void BombFailed(engine::Vector3 endPosition, float speed, bool hide, std::function<void()> callback);

private:
    engine::Routine Run(engine::Vector3 endPosition, float speed, std::function<void()> callback);
};

class itemTimeBomb final : public ItemKind {
public:
    ~itemTimeBomb() override;
    int timer = 0;        // moves left before the bomb goes off
    int startTimer = 5;
    std::shared_ptr<ui::Label> timerLabel;
    std::shared_ptr<engine::GameObject> sprite;       // the bomb's picture
    std::shared_ptr<engine::Prefab> explosion;        // created when the bomb is destroyed
    engine::Event<void()> OnExlodeAnimationFinished;  // default callback of the failure animation

    // Some time bomb on the board (the current field without one given) has run out.
    [[nodiscard]] static bool AnyExpired(const FieldBoard* board = nullptr);
    // The time bombs on the board, and those whose timer is below 1.
    [[nodiscard]] static std::vector<itemTimeBomb*> BombsOnBoard(const FieldBoard* board = nullptr);
    [[nodiscard]] static std::vector<itemTimeBomb*> ExpiredBombs(const FieldBoard* board = nullptr);
    // A revive: every bomb on the board gets `moves` more and shows it.
    static void AddMovesToAll(int moves, const FieldBoard* board = nullptr);

    void InitItem() override;
    void Destroy(Item* item1, Item* item2) override;
    void SetOrder(int order) override;
    void SetPropsType(int) override {}
    [[nodiscard]] int GetPropsType() override { return 0; }

    // One move passed.
    void OnTurnEnd();
    // Shows `timer` on the label.
    void UpdateLabel();
    // The failure animation; without a callback OnExlodeAnimationFinished is raised at its end.
    void ExlodeAnimation(bool hide, std::function<void()> callback = nullptr);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Subscribe(bool on);
    bool subscribed_ = false;
};

}  // namespace Corvela::Scripts::Items
