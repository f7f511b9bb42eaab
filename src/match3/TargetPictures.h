#pragma once
// Goal membership by picture: the goal counters know their things only by
// the pictures those things show. A piece shows the picture of its colour
// (IColorableComponent, NestedColor) or a fixed picture of its kind
// (FixedPicture: ingredients, spirals, time bombs); a square and each of its
// layers show their `sprite`. TargetComponent marks the pieces and squares
// that belong to a goal, so board-counted goals can count them.
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Delegate.h"

namespace engine {
class GameObject;
}

namespace Corvela {

class Square;
class FieldBoard;

// A picture a piece shows whatever its colour.
class FixedPicture final : public engine::Behaviour {
public:
    std::string sprite;
};

// One picture an object shows (one "sprite renderer").
struct ShownPicture {
    std::string name;
    int sortingOrder = 0;
    Square* square = nullptr;  // the square the thing that shows it sits on (the main square of a layer)
};

// The pictures of an object and its active children, in tree order; hidden
// squares (holes) and empty pictures are left out.
[[nodiscard]] std::vector<ShownPicture> PicturesOf(const engine::GameObject& object);
// How many of the shown pictures are one of `pictures` (a picture listed twice counts twice).
[[nodiscard]] int CountMatching(const std::vector<ShownPicture>& shown, const std::vector<std::string>& pictures);

// Marks a piece or a square layer as a thing of a goal.
class TargetComponent final : public engine::Behaviour {
public:
    TargetComponent();
    ~TargetComponent() override;
    // Raised with the marked object when it is destroyed (not while the application quits).
    static engine::Event<void(engine::GameObject&)> OnDestroyEvent;
    // Every marker that exists now, in creation order.
    [[nodiscard]] static const std::vector<TargetComponent*>& All();
    // The field the marked piece or square belongs to, or null.
    [[nodiscard]] FieldBoard* field() const;

private:
    void OnDestroy() override;
    void OnApplicationQuit() override;
    bool reported_ = false;
};

}  // namespace Corvela
