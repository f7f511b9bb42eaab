#pragma once
// The effect object of an in-level boost set off on a piece: "Boosts/simple_explosion"
// (Bomb: the piece) and "Boosts/area_explosion" (ExplodeArea: the 3 x 3 block
// around it, colour bombs spared). The effect's own animation calls
// ShowEffect (fireworks) and then OnFinished with the boost kind, which
// destroys the pieces, starts the delayed match search and removes the
// effect object.
#include <memory>

#include "match3/BoostType.h"
#include "runtime/engine/Behaviour.h"

namespace Corvela {

class Square;
namespace Scripts::Items {
class Item;
}

class BoostAnimation final : public engine::Behaviour {
public:
    Square* square = nullptr;  // the target square

    // Template paths of the two effects.
    static constexpr const char* kBombEffect = "Boosts/simple_explosion";
    static constexpr const char* kAreaEffect = "Boosts/area_explosion";

    // Sets a Bomb or ExplodeArea boost off on `piece`: the effect object at the
    // piece's place and rotation, drawn at sorting order 6, aimed at its square.
    // Without the template the boost acts at once (logged), so a spent boost is never lost.
    static std::shared_ptr<engine::GameObject> Create(BoostType boost, Scripts::Items::Item& piece);

    void ShowEffect();
    void OnFinished(BoostType boostType);

private:
    void Awake() override;
    bool finished_ = false;
};

}  // namespace Corvela
