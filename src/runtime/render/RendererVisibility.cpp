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

bool Hooked(const Attachment& a, const engine::Player* player) {
    return a.player == player && a.token && a.token.use_count() > 1;
}

}  // namespace

void RendererVisibility::Update() {
    struct View {
        engine::Rect world;
        const ui::Camera* camera;
    };
    std::vector<View> views;
    const float w = static_cast<float>(engine::Application::screenWidth());
    const float h = static_cast<float>(engine::Application::screenHeight());
    for (const auto& camera : ui::Camera::list()) {
        const engine::Vector3 lo = camera->ScreenToWorldPoint({0, 0, 0});
        const engine::Vector3 hi = camera->ScreenToWorldPoint({w, h, 0});
        views.push_back({engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y), camera.get()});
    }
    for (const auto& renderer : engine::Object::FindObjectsOfType<ui::Renderer>(true)) {
        if (!engine::Alive(renderer)) continue;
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
        if (seen == renderer->isVisible()) continue;
        renderer->SetVisibleState(seen);
        // The receivers may destroy or change things: the renderer is held until this returns.
        renderer->gameObject()->SendMessage(seen ? "OnBecameVisible" : "OnBecameInvisible", {},
                                            engine::SendMessageOptions::DontRequireReceiver);
    }
}

void RendererVisibility::AttachTo(engine::Player& player) {
    Attachment& a = attachment();
    if (Hooked(a, &player)) player.RemoveHook(a.hookId);
    a.player = &player;
    a.lastFrame = -1;
    a.token = std::make_shared<char>();
    a.hookId = player.AddHook(engine::PlayerHook::AfterLateUpdate, [token = a.token] {
        (void)token;
        Attachment& at = attachment();
        const int frame = engine::Time::frameCount();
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
    if (Hooked(a, engine::Player::Current())) a.player->RemoveHook(a.hookId);
    a = Attachment{};
}

}  // namespace render
