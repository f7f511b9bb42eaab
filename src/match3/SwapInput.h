#pragma once
// The touch intake of the match-3 board (a component beside the level
// controller): a press picks the piece under the pointer through the game
// camera and a point overlap on the pieces' layer "Layer 8", the drag step
// turns the finger's way into a swap with a neighbour (Item::SwitchDirection,
// Item::Switching), a press without movement becomes a tap. Reads the pointer
// of the input layer, so injected input (tests, `pellorin --input`) plays
// like a finger.
#include <functional>
#include <memory>

#include "runtime/engine/Behaviour.h"

namespace ui {
class Camera;
}

namespace Corvela {

namespace Scripts::Items {
class Item;
}

// In-level boost kinds the swap and the touch intake look at (numbers of the boost kinds).
inline constexpr int kBoostBomb = 4;
inline constexpr int kBoostFreeMove = 6;
inline constexpr int kBoostExplodeArea = 7;
inline constexpr int kBoostNone = 9;

// Whether a swap of `dragged` onto `other` (its switchItem) stands or goes back,
// given whether it made a match and the active boost.
[[nodiscard]] bool SwapStands(const Scripts::Items::Item& dragged, const Scripts::Items::Item& other, bool matched, int boost);

class SwapInput final : public engine::Behaviour {
public:
    ~SwapInput() override;
    static SwapInput* THIS;

    // The camera that turns the pointer into world points; unset: the level
    // scene's game camera (InitScript::GetGameCamera), else the camera that
    // shows "Layer 8".
    std::shared_ptr<ui::Camera> gameCamera;

    // The active in-level boost (kBoostNone when none) and its end; the boost shop serves these.
    std::function<int()> activeBoost;
    std::function<void()> spendBoost;
    // An area or bomb boost set off on a piece (the boost kind, the piece).
    std::function<void(int, Scripts::Items::Item*)> startBoostEffect;

    [[nodiscard]] int ActivatedBoost() const { return activeBoost ? activeBoost() : kBoostNone; }

    // The pointer's world point now; false without a camera.
    bool PointerWorld(engine::Vector3& world) const;

private:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void TouchIntake();
    void DragStep();
};

}  // namespace Corvela
