#pragma once
// The animation of a piece passing through a teleport square: a timeline
// (here its clock: `duration` seconds played from 0) during which the piece
// disappears at the entry and reappears at `endKey`, a mask object and the
// entry or exit look of the effect's sprite.
#include <array>
#include <functional>
#include <string>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Routine.h"

namespace Corvela {

namespace Scripts::Items {
class Item;
}

class TeleportDirector final : public engine::Behaviour {
public:
    float endKey = 0.22f;  // timeline time at which the teleported piece reappears
    std::shared_ptr<engine::GameObject> mask;
    std::array<std::string, 2> sprites;  // entry look, exit look
    float timelineDuration = 0.5f;       // the timeline's length (template value)
    std::string sprite;                  // the look shown now

    // Entry look (true) or exit look.
    void SetTeleport(bool enter);
    void EnableMask(bool enable);
    // Plays the timeline; at endKey the piece's animator is on again and `callback` runs.
    void StartTeleport(Scripts::Items::Item* item, std::function<void()> callback);

    // The timeline player.
    [[nodiscard]] float time() const { return time_; }
    [[nodiscard]] float duration() const { return duration_; }
    [[nodiscard]] bool playing() const { return playing_; }
    void Play();

private:
    void OnEnable() override;
    void Update() override;
    engine::Routine Teleport(Scripts::Items::Item* item, std::function<void()> callback);
    float time_ = 0;
    float duration_ = 0;
    bool playing_ = false;
};

}  // namespace Corvela
