#pragma once
// Plays a level without a player: the hint search makes every move (the
// automatic play of the debug settings, without its restart), and once the
// level is decided the result menu is closed as a player would close it,
// which leaves the level with its outcome (a declined revive offer leaves at
// once). The outcome is logged as the level is won or lost. The launcher adds
// it to the level scene for `--autoplay`.
#include "runtime/engine/Behaviour.h"

namespace Corvela {

class LevelAutoplay final : public engine::Behaviour {
public:
    // Also unsubscribes: a world released without callbacks skips OnDisable.
    ~LevelAutoplay() override;
    // Seconds a result menu stays before it is closed.
    float closeAfter = 1.0f;

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Unsubscribe();
    void Won();
    void Lost();
    void Report(bool won);
    bool armed_ = false;
    bool reported_ = false;
    bool closed_ = false;
    float shownSince_ = -1;
};

}  // namespace Corvela
