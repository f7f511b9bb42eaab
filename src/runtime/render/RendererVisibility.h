#pragma once
// Whether cameras see renderers: once per frame (after the late updates) a
// renderer is visible when it is active and enabled, shows something (its
// world bounds) and those bounds meet the view of an active camera that
// shows the renderer's layer. When that changes, the renderer's object is
// sent the message "OnBecameVisible" or "OnBecameInvisible" (components
// register handlers for them with Behaviour::RegisterMessage).
//
// Sprite and skeleton renderers attach the pass to the running player when
// they are enabled; tests without a player call Update themselves.
namespace engine {
class Player;
}

namespace render {

class RendererVisibility {
public:
    // One pass over every renderer, inactive ones included (they turn invisible).
    static void Update();
    // Runs Update in the player's after-late-update phase, once per frame.
    static void AttachTo(engine::Player& player);
    // AttachTo the current player when it has not been done for it.
    static void EnsureAttached();
    // Forgets the player it was attached to.
    static void Reset();
};

}  // namespace render
