#pragma once
// Plays a level without a player: the hint search makes every move (the
// automatic play of the debug settings, without its restart), and once the
// level is decided the result menu is closed as a player would close it,
// which leaves the level with its outcome (a declined revive offer leaves at
// once). The outcome is logged as the level is won or lost. The launcher adds
// it to the level scene for `--autoplay`.
// With `throughPointer` (`--autoplay-input`) nothing is called directly: each
// hint becomes a press, drags and a release of the pointer at the screen points
// where the game camera shows the piece, and the panels' buttons are tapped
// where they are seen, so a recording of the run (`--record-input`) replays
// the same game without autoplay.
#include "runtime/engine/Behaviour.h"

namespace engine {
class GameObject;
}

namespace Corvela {

class LevelManager;

class LevelAutoplay final : public engine::Behaviour {
public:
    // Also unsubscribes: a world released without callbacks skips OnDisable.
    ~LevelAutoplay() override;
    // Seconds a result menu stays before it is closed.
    float closeAfter = 1.0f;
    // Moves and taps go through the pointer instead of the board and the menus.
    bool throughPointer = false;
    // With throughPointer: seconds the board waits with its hint before the drag,
    // and before the same move is tried again when a drag did not take.
    float moveAfter = 0.5f;
    float retryAfter = 3.0f;

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Unsubscribe();
    void Won();
    void Lost();
    void Report(bool won);
    void DragHint(LevelManager& level);
    // Taps the panel's button as seen on the screen; false without such a button.
    bool TapButton(const engine::GameObject& panel, const char* path);
    bool armed_ = false;
    bool reported_ = false;
    bool closed_ = false;
    float shownSince_ = -1;
    float offerSince_ = -1;
    float readySince_ = -1;
    int drivenMove_ = -1;
    float drivenAt_ = 0;
};

}  // namespace Corvela
