#pragma once
// The trail of the end-of-level bonus: flies in 0.5 s from where it was
// created to its target piece, creates its explosion there, hands the
// target to the callback and removes itself 5 s later. A skipped finale
// (the level controller's skip flag) stops it where it is, without callback.
#include <functional>
#include <memory>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/Routine.h"

namespace Corvela {

namespace Scripts::Items {
class Item;
}

class TrailEffect final : public engine::Behaviour {
public:
    Scripts::Items::Item* target = nullptr;
    std::shared_ptr<engine::Prefab> explosion;  // created on arrival

    void StartAnim(std::function<void(Scripts::Items::Item*)> callback_);

private:
    engine::Routine Fly(std::function<void(Scripts::Items::Item*)> callback);
};

}  // namespace Corvela
