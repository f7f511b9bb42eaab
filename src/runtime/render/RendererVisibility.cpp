/*
 * Compares the world bounds of renderers with the world rectangles of the active cameras and
 * messages the objects whose visibility flipped. Update first collects the camera views, then
 * settles the renderer states, and sends messages only once both walks are done. AttachTo puts
 * Update on a player's hook, and one static Attachment remembers which player that was, so
 * EnsureAttached can be called repeatedly without adding hooks.
 */
#include "runtime/render/RendererVisibility.h"

#include <memory>
#include <vector>

#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Player.h"
#include "runtime/engine/Time.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Renderer.h"

namespace render {
namespace {

struct Attachment {
    engine::Player* player = nullptr;
    std::shared_ptr<char> token;  // shared with the hook: a dropped hook leaves it alone
    int hookId = 0;
    int lastFrame = -1;
};

Attachment& attachment() {
    static Attachment a;
    return a;
}

// The attachment holds one reference to the token and the hook's closure holds another, so a count
// of 1 means the player has dropped the hook. The player pointer is compared without being
// followed, and a new player at a reused address still fails the count test.
bool Hooked(const Attachment& a, const engine::Player* player) {
    return a.player == player && a.token && a.token.use_count() > 1;
}

}  // namespace

void RendererVisibility::Update() {
    struct View {
        engine::Rect world;
        const ui::Camera* camera;
    };
    // Kept from frame to frame so the pass allocates nothing once warm; the
    // registries are walked instead of searching the scene (the pass runs every frame).
    static std::vector<View> views;
    static std::vector<std::shared_ptr<ui::Renderer>> changed;
    views.clear();
    changed.clear();
    const float w = static_cast<float>(engine::Application::screenWidth());
    const float h = static_cast<float>(engine::Application::screenHeight());
    for (const ui::Camera* camera : ui::Camera::all()) {
        if (!engine::Alive(camera) || !camera->isActiveAndEnabled()) continue;
        const engine::Vector3 lo = camera->ScreenToWorldPoint({0, 0, 0});
        const engine::Vector3 hi = camera->ScreenToWorldPoint({w, h, 0});
        views.push_back({engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y), camera});
    }
    for (ui::Renderer* renderer : ui::Renderer::all()) {
        if (!engine::Alive(renderer) || !renderer->gameObject()) continue;
        bool seen = false;
        engine::Rect bounds;
        if (renderer->isActiveAndEnabled() && renderer->GetWorldBounds(bounds)) {
            const int layer = renderer->gameObject()->layer();
            for (const auto& view : views) {
                if (view.camera->SeesLayer(layer) && view.world.Overlaps(bounds)) {
                    seen = true;
                    break;
                }
            }
        }
        // Only a flip goes further: a renderer that comes into view and stays there for 100 passes
        // is reported once, on the first of them.
        if (seen == renderer->isVisible()) continue;
        renderer->SetVisibleState(seen);
        changed.push_back(std::static_pointer_cast<ui::Renderer>(renderer->shared_from_this()));
    }
    // The receivers may create, destroy or change renderers: they are told
    // after the walk, each held until its message returns.
    for (const auto& renderer : changed)
        if (engine::Alive(renderer) && renderer->gameObject())
            renderer->gameObject()->SendMessage(renderer->isVisible() ? "OnBecameVisible" : "OnBecameInvisible", {},
                                                engine::SendMessageOptions::DontRequireReceiver);
    changed.clear();
}

void RendererVisibility::AttachTo(engine::Player& player) {
    Attachment& a = attachment();
    // Removing the live hook first keeps a second attach to the same player from leaving two hooks
    // behind.
    if (Hooked(a, &player)) player.RemoveHook(a.hookId);
    a.player = &player;
    a.lastFrame = -1;
    a.token = std::make_shared<char>();
    a.hookId = player.AddHook(engine::PlayerHook::AfterLateUpdate, [token = a.token] {
        (void)token;
        Attachment& at = attachment();
        const int frame = engine::Time::frameCount();
        // A repeat run under the same frame number stops here, before any renderer is looked at.
        if (frame == at.lastFrame) return;
        at.lastFrame = frame;
        Update();
    });
}

void RendererVisibility::EnsureAttached() {
    engine::Player* player = engine::Player::Current();
    if (!player || Hooked(attachment(), player)) return;
    AttachTo(*player);
}

void RendererVisibility::Reset() {
    Attachment& a = attachment();
    // The stored player is followed only while it is the current one and still holds the hook;
    // otherwise the record is just cleared.
    if (Hooked(a, engine::Player::Current())) a.player->RemoveHook(a.hookId);
    a = Attachment{};
}

}  // namespace render
