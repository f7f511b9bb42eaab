// Flying copies of collected goal things: from the thing to its goal icon.
#include <algorithm>

#include "match3/LevelManager.h"
#include "match3/LevelManagerMoveLoop.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/Time.h"

namespace Corvela {

namespace {

constexpr float kTimeX = 0.4f;  // x reaches the icon first,
constexpr float kTimeY = 0.5f;  // y a little later: the copy swings in
constexpr float kBendAt = 0.2f;
constexpr float kEndScale = 0.5f;

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// y passes a point displaced by `bend` at kBendAt: a quadratic through the start, that point and the end.
float CurveY(float y0, float y1, float bend, float t) {
    const float u = std::clamp(t / kTimeY, 0.0f, 1.0f);
    const float b = kBendAt / kTimeY;
    const float straight = Lerp(y0, y1, u);
    // A bump that is 0 at both ends and 1 at b.
    const float bump = u <= b ? u / b : (1 - u) / (1 - b);
    return straight + bend * bump * (2 - bump);
}

engine::Routine Flight(AnimateItems* self, engine::Vector3 from, engine::Vector3 to, engine::Vector3 scale, float bend,
                       std::function<void()> onArrival) {
    const float start = engine::Time::time();
    for (;;) {
        co_await engine::NextFrame();
        const float t = engine::Time::time() - start;
        const float ux = std::clamp(t / kTimeX, 0.0f, 1.0f);
        const float uy = std::clamp(t / kTimeY, 0.0f, 1.0f);
        self->transform()->SetPosition(engine::Vector3(Lerp(from.x, to.x, ux), CurveY(from.y, to.y, bend, t), from.z));
        const float k = Lerp(1.0f, kEndScale, uy);
        self->transform()->SetLocalScale(engine::Vector3(scale.x * k, scale.y * k, scale.z));
        if (t >= kTimeY) break;
    }
    if (LevelManager* lm = LevelManager::THIS)
        std::erase_if(lm->animateItems, [self](const std::weak_ptr<AnimateItems>& w) {
            auto a = w.lock();
            return !a || a.get() == self;
        });
    engine::Object::Destroy(self->gameObject());
    if (onArrival) onArrival();
}

}  // namespace

std::shared_ptr<AnimateItems> AnimateItems::Fly(const std::string& picture, engine::Vector3 from, engine::Vector3 scale,
                                                engine::Vector3 to, int linkHash, std::function<void()> onArrival) {
    auto object = engine::GameObject::Create("AnimateItems");
    auto flight = object->AddComponent<AnimateItems>();
    flight->picture = picture;
    flight->linkObjectHash = linkHash;
    // The flight itself stands for the goal icon it heads for: waits on goal flights hold while it exists.
    flight->target = object;
    object->transform()->SetPosition(from);
    object->transform()->SetLocalScale(scale);
    if (LevelManager* lm = LevelManager::THIS) lm->animateItems.push_back(flight);
    const float bend = engine::Random::Range(-1.0f, 1.0f);
    flight->StartCoroutine(Flight(flight.get(), from, to, scale, bend, std::move(onArrival)));
    return flight;
}

bool AnimateItems::IsFlyingFrom(int linkHash) {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return false;
    return std::any_of(lm->animateItems.begin(), lm->animateItems.end(), [linkHash](const std::weak_ptr<AnimateItems>& w) {
        auto a = w.lock();
        return a && engine::Alive(a) && !a->target.expired() && a->linkObjectHash == linkHash;
    });
}

}  // namespace Corvela
