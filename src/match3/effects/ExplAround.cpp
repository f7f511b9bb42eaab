/*
 * Pushes nearby pieces away from a blast in two delayed waves. Start fills the rings around the
 * centre piece, hands the second and third to Play, and starts the particle and sound on their own
 * delays. Each push ends by switching the piece's animator back on and resetting its transform.
 */
#include "match3/effects/ExplAround.h"

#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/Square.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/tween/TransformTweens.h"

namespace Corvela {

using Scripts::Items::Item;

namespace {

// The squares at distance d around (c, r), clockwise from the top-left corner.
std::vector<std::pair<int, int>> Ring(int c, int r, int d) {
    // Each side leaves out the corners already added, so no square repeats: for d = 2 the sides
    // give 5 + 4 + 4 + 3 = 16.
    std::vector<std::pair<int, int>> out;
    for (int x = c - d; x <= c + d; ++x) out.emplace_back(x, r - d);
    for (int y = r - d + 1; y <= r + d; ++y) out.emplace_back(c + d, y);
    for (int x = c + d - 1; x >= c - d; --x) out.emplace_back(x, r + d);
    for (int y = r + d - 1; y >= r - d + 1; --y) out.emplace_back(c - d, y);
    return out;
}

}  // namespace

void ExplAround::Start() {
    FillArrays();
    // The wave runs outwards and weakens: with duration 1.2 a push lasts 0.6 s, so the second ring
    // ends at 1.11 s and the third at 1.23 s.
    Play(itemsSecondCirle, 0.51f, 0.5f);
    Play(itemsThirdCircle, 0.63f, 0.3f);
    if (particle) StartCoroutine(ShowParticle());
    if (AudioSource) AudioSource->PlayDelayed(0.2f);
}

engine::Routine ExplAround::ShowParticle() {
    co_await engine::WaitForSeconds(startParticle);
    if (particle) particle->SetActive(true);
}

void ExplAround::FillArrays() {
    items.clear();
    itemsSecondCirle.clear();
    itemsThirdCircle.clear();
    if (!item || !engine::Alive(item) || !item->square) return;
    FieldBoard* board = LevelManager::THIS && LevelManager::THIS->field() ? LevelManager::THIS->field() : item->square->field;
    if (!board) return;
    const int c = item->square->col, r = item->square->row;
    auto fill = [&](std::vector<Item*>& ring, const std::vector<std::pair<int, int>>& places) {
        for (auto [x, y] : places) {
            Square* s = board->GetSquare(x, y);
            // Empty or missing squares still add a null, so an index keeps meaning the same place
            // in the ring.
            ring.push_back(s ? s->GetItem() : nullptr);
        }
    };
    // The first ring starts above the centre and goes clockwise.
    fill(items, {{c, r - 1}, {c + 1, r - 1}, {c + 1, r}, {c + 1, r + 1}, {c, r + 1}, {c - 1, r + 1}, {c - 1, r}, {c - 1, r - 1}});
    fill(itemsSecondCirle, Ring(c, r, 2));
    fill(itemsThirdCircle, Ring(c, r, 3));
}

void ExplAround::Play(const std::vector<Item*>& array, float delay, float force) {
    if (!item || !engine::Alive(item)) return;
    const engine::Vector3 centre = item->transform()->position();
    const auto ease = curve;
    for (Item* piece : array) {
        if (!piece || !engine::Alive(piece)) continue;
        if (piece->anim) piece->anim->SetEnabled(false);
        // The first child is moved where there is one, so the piece's own transform keeps its
        // place on the board.
        engine::Transform* body = piece->transform()->childCount() > 0 ? piece->transform()->GetChild(0) : piece->transform();
        const engine::Vector3 at = body->position();
        engine::Vector2 away(at.x - centre.x, at.y - centre.y);
        // A body exactly on the centre has no way out: it stays.
        if (away.magnitude() <= 0) continue;
        away = away.normalized();
        const engine::Vector3 end(at.x + away.x * force, at.y + away.y * force, at.z);
        // The piece may be destroyed before the push ends; the raw pointer is used only after this
        // weak one locks.
        std::weak_ptr<engine::Object> alive = piece->shared_from_this();
        auto push = tween::Move(body, end, duration * 0.5f);
        push->SetDelay(delay);
        push->SetEase([ease](float t) { return ease.Evaluate(t); });
        push->OnComplete([piece, alive] {
            if (auto held = alive.lock(); !held || !engine::Alive(piece)) return;
            if (piece->anim) piece->anim->SetEnabled(true);
            piece->ResetAnimTransform();
        });
    }
    engine::Object::Destroy(gameObject(), 5.0f);
}

}  // namespace Corvela
