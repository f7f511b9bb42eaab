#pragma once
// Plays a level without a player: the hint search makes every move (the
// automatic play of the debug settings, without its restart), and once the
// level is decided the result menu is closed as a player would close it,
// which leaves the level with its outcome. The launcher adds it to the
// level scene for `--autoplay`.
#include "runtime/engine/Behaviour.h"

namespace Corvela {

class LevelAutoplay final : public engine::Behaviour {
public:
    // Seconds a result menu stays before it is closed.
    float closeAfter = 1.0f;

private:
    void Update() override;
    bool armed_ = false;
    bool closed_ = false;
    float shownSince_ = -1;
};

}  // namespace Corvela
