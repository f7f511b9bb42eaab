/*
 * Counts a bomb down by one at each turn end and plays the animation shown when a bomb fails the
 * level. OnEnable sets the timer and subscribes to the level's static turn event, and OnDisable
 * unsubscribes, so a pooled bomb does not count. The static queries all start from BombsOnBoard,
 * and the level flow uses them to find expired bombs or give them more moves. A bomb leaves the
 * board either through Destroy or through ExlodeAnimation, which hands the picture to a
 * BombFailedAnimation coroutine that empties the square and then calls back. InitItem makes the
 * picture and label visible again for the next life.
 */
#include "match3/items/ItemTimeBomb.h"

#include <algorithm>
#include <string>

#include "match3/ColorableComponent.h"
#include "match3/FieldBoard.h"
#include "match3/LevelManager.h"
#include "match3/ObjectPooler.h"
#include "match3/Square.h"
#include "match3/effects/SplashParticles.h"
#include "match3/items/ItemSimple.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/Time.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Renderer.h"

namespace Corvela::Scripts::Items {

using engine::Vector3;

namespace {

// Falls back to the level's current field when no board is given; the result is null when there is
// no level either, and callers must check for that.
const FieldBoard* BoardOr(const FieldBoard* board) {
    return board ? board : (LevelManager::THIS ? LevelManager::THIS->field() : nullptr);
}

// The field already built is preferred over the level data. -1 means that no value was found, so
// OnEnable keeps startTimer; 0 counts as a real value and gives a bomb that is expired from the
// start.
int FieldBombTimer() {
    LevelManager* level = LevelManager::THIS;
    if (!level) return -1;
    if (FieldBoard* board = level->field(); board && board->fieldData) return board->fieldData->bombTimer;
    if (level->levelData)
        if (FieldData* data = level->levelData->GetField()) return data->bombTimer;
    return -1;
}

std::shared_ptr<ui::Renderer> PictureRenderer(const std::shared_ptr<engine::GameObject>& picture) {
    if (!picture) return nullptr;
    auto renderer = picture->GetComponent<ui::Renderer>();
    return renderer ? renderer : picture->GetComponentInChildren<ui::Renderer>(true);
}

// Draws points in the cube from -1 to 1 and rejects those outside the sphere, which keeps the
// spread even. About 52% of the draws pass, so two tries are typical.
Vector3 InsideUnitSphere() {
    for (;;) {
        const Vector3 p(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f));
        if (p.sqrMagnitude() <= 1) return p;
    }
}

}  // namespace

// --- queries of the level flow ---------------------------------------------------------

std::vector<itemTimeBomb*> itemTimeBomb::BombsOnBoard(const FieldBoard* board) {
    std::vector<itemTimeBomb*> out;
    board = BoardOr(board);
    if (!board) return out;
    // The cast drops other kinds of piece. The pointers returned do not own the bombs, so use them
    // at once rather than keep them across frames.
    for (Item* piece : board->GetItems(false, {}, false))
        if (auto* bomb = dynamic_cast<itemTimeBomb*>(piece); bomb && bomb->gameObject()->activeInHierarchy()) out.push_back(bomb);
    return out;
}

std::vector<itemTimeBomb*> itemTimeBomb::ExpiredBombs(const FieldBoard* board) {
    std::vector<itemTimeBomb*> out = BombsOnBoard(board);
    // OnTurnEnd stops at 0, so expired means exactly 0 in normal play; a timer of 1 still has one
    // turn left.
    std::erase_if(out, [](itemTimeBomb* bomb) { return bomb->timer >= 1; });
    return out;
}

bool itemTimeBomb::AnyExpired(const FieldBoard* board) { return !ExpiredBombs(board).empty(); }

void itemTimeBomb::AddMovesToAll(int moves, const FieldBoard* board) {
    for (itemTimeBomb* bomb : BombsOnBoard(board)) {
        // Adds to the present count instead of resetting it: with 5 moves, a bomb at 0 goes to 5
        // and one at 3 goes to 8. Bombs that had not expired gain as well.
        bomb->timer += moves;
        bomb->UpdateLabel();
    }
}

// --- life cycle ------------------------------------------------------------------------

void itemTimeBomb::OnEnable() {
    StartNewLife(*this);
    if (LevelManager::GetGameStatus() == GameState::PrepareGame) {
        // The field's value is written to startTimer, not just to timer, so this copy also starts
        // from it when it is enabled again during play.
        if (const int fromField = FieldBombTimer(); fromField >= 0) startTimer = fromField;
        timer = startTimer;
    } else {
        // A bomb that comes onto the board during play starts a fresh count
        // (a pooled copy would otherwise keep the 0 of its last life and fail the level at once).
        timer = startTimer;
    }
    Subscribe(true);
    Item::OnEnable();
}

// Also here: a world released without callbacks must not leave this bomb on the level's static event.
itemTimeBomb::~itemTimeBomb() { Subscribe(false); }

void itemTimeBomb::OnDisable() { Subscribe(false); }

void itemTimeBomb::OnDestroy() {
    Subscribe(false);
    Item::OnDestroy();
}

void itemTimeBomb::Subscribe(bool on) {
    // The flag makes repeated calls harmless: disabling, destroying and the destructor may each
    // unsubscribe in turn, and a second enable cannot add the handler twice, which would take two
    // moves off per turn.
    const engine::Delegate<void()> handler(this, &itemTimeBomb::OnTurnEnd);
    if (on && !subscribed_) LevelManager::OnTurnEnd.Add(handler);
    if (!on && subscribed_) LevelManager::OnTurnEnd.Remove(handler);
    subscribed_ = on;
}

void itemTimeBomb::InitItem() {
    // The children are looked up only while the fields are unset, so references assigned
    // beforehand win and later lives skip the search.
    if (!timerLabel)
        if (engine::Transform* t = transform()->Find("Timer")) timerLabel = t->gameObject()->GetComponent<ui::Label>();
    if (!sprite)
        if (engine::Transform* t = transform()->Find("Sprite"))
            sprite = std::static_pointer_cast<engine::GameObject>(t->gameObject()->shared_from_this());
    if (timerLabel) timerLabel->SetColor(engine::Color(0.2863f, 0.2863f, 0.2863f, 1));
    // Run raises the picture to order 5 and hides it, and ExlodeAnimation switches the label off;
    // these lines undo that for a bomb that is used again.
    if (auto renderer = PictureRenderer(sprite)) renderer->SetSortingOrder(2);
    if (timerLabel) timerLabel->SetEnabled(true);
    if (sprite) sprite->SetActive(true);
    Item::InitItem();
    UpdateLabel();
}

void itemTimeBomb::OnTurnEnd() {
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    timer = std::max(timer - 1, 0);
    UpdateLabel();
}

void itemTimeBomb::UpdateLabel() {
    if (timerLabel) timerLabel->SetText(std::to_string(timer));
}

// --- destruction -----------------------------------------------------------------------------

void itemTimeBomb::Destroy(Item* item1, Item* /*item2*/) {
    // Read before DestroyBlock, because that call may change the square's type and the wire would
    // then go unnoticed.
    const bool wired = square && square->type == SquareTypes::WireBlock;
    if (square) square->DestroyBlock(false);
    if (wired) {
        // The wire took the hit; the bomb stays.
        StopDestroy();
        return;
    }
    PlaySound("explosion", false);
    if (explosion) engine::Object::Instantiate(explosion, transform()->position(), engine::Quaternion::identity());
    (item1 ? item1 : this)->DestroyBehaviour();
}

void itemTimeBomb::SetOrder(int order) {
    orderInSequence = order;
    SortRenderers(*this, order, false);
}


void itemTimeBomb::ExlodeAnimation(bool hide, std::function<void()> callback) {
    // No moves or time remain once the failure plays, whatever the limit was before.
    if (LevelManager::THIS && LevelManager::THIS->levelData) LevelManager::THIS->levelData->limit = 0;
    // The default callback captures this bomb, so the event is raised on the same object that
    // started the animation.
    if (!callback) callback = [this] { OnExlodeAnimationFinished(); };
    if (anim) anim->SetEnabled(false);
    if (timerLabel) timerLabel->SetEnabled(false);
    auto animation = GetComponent<BombFailedAnimation>();
    if (!animation) {
        // The component is added on the first failure and found again on later ones, so its
        // picture is assigned just once.
        animation = gameObject()->AddComponent<BombFailedAnimation>();
        animation->obj = sprite;
    }
    animation->BombFailed(Vector3::zero(), 10, hide, std::move(callback));
}

// --- the failure animation ----------------------------------------------------------------------

void BombFailedAnimation::BombFailed(Vector3 endPosition, float speed, bool /*hide*/, std::function<void()> callback) {
    // The callback is moved into the coroutine, which owns it until the end; the caller's copy
    // need not outlive this call.
    StartCoroutine(Run(endPosition, speed, std::move(callback)));
}

engine::Routine BombFailedAnimation::Run(Vector3 endPosition, float speed, std::function<void()> callback) {
    auto bomb = GetComponent<itemTimeBomb>();
    engine::Transform* picture = obj ? obj->transform() : transform();
    if (auto renderer = PictureRenderer(obj)) renderer->SetSortingOrder(5);

    // 1. Grow to 1.3 times the scale, at speed / distance per second (at once when close).
    const Vector3 startScale = picture->localScale();
    const Vector3 targetScale = startScale * 1.3f;
    // The distance only sets how long the growth takes; the picture does not travel. At speed 10
    // and distance 5 the rate is 2 per second, so growing takes half a second. The 0.5 limit also
    // avoids dividing by a distance near zero.
    const float distance = (picture->position() - endPosition).magnitude();
    if (distance <= 0.5f) {
        picture->SetLocalScale(targetScale);
    } else {
        const float rate = speed / distance;
        float t = 0;
        while (t < 1) {
            co_await engine::WaitForFixedUpdate();
            t = std::min(1.0f, t + rate * engine::Time::fixedDeltaTime());
            picture->SetLocalScale(Vector3::Lerp(startScale, targetScale, t));
        }
    }

    // 2. Shake for a second, the amount falling each physics step.
    const Vector3 startPosition = picture->localPosition();
    const Vector3 startAngles = picture->localRotation().eulerAngles();
    float shake = 0.03f;
    for (float elapsed = 0; elapsed < 1.0f; elapsed += engine::Time::fixedDeltaTime()) {
        co_await engine::WaitForFixedUpdate();
        // The amount falls by 0.002 a step from 0.03 and is used up after about 15 steps, or 0.3
        // seconds with a 0.02 second step. The picture then rests for the remainder of the second,
        // and the clamp stops the amount from turning negative and growing again.
        const Vector3 jitter = InsideUnitSphere() * std::max(shake, 0.0f);
        picture->SetLocalPosition(startPosition + jitter);
        const float a = std::max(shake, 0.0f) * 0.2f;
        picture->SetLocalRotation(engine::Quaternion::Euler(startAngles.x + engine::Random::Range(-a, a),
                                                            startAngles.y + engine::Random::Range(-a, a),
                                                            startAngles.z + engine::Random::Range(-a, a)));
        shake -= 0.002f;
    }
    picture->SetLocalPosition(startPosition);

    // 3. The explosion: sound, the coloured splash, the square emptied, the picture hidden.
    PlaySound("explosion", true);
    if (ObjectPooler::Instance)
        if (auto splash = ObjectPooler::Instance->GetPooledObject("FireworkSplash", this, true, false)) {
            splash->transform()->SetPosition(transform()->position());
            if (auto particles = splash->GetComponent<SplashParticles>(); particles && bomb) particles->SetColor(bomb->color());
        }
    if (bomb) {
        // The square is emptied only if it still holds this bomb; otherwise a piece that has since
        // taken the place would be lost.
        if (bomb->square && bomb->square->GetItem() == bomb.get()) bomb->square->SetItem(nullptr);
        bomb->square = nullptr;
    }
    if (obj) obj->SetActive(false);

    // 4. The shock wave, when there is one.
    if (wave) {
        wave->SetActive(true);
        wave->transform()->SetPosition(endPosition);
        if (auto renderer = PictureRenderer(wave)) renderer->SetSortingOrder(15);
        for (float elapsed = 0; elapsed < 1.0f; elapsed += engine::Time::fixedDeltaTime()) {
            co_await engine::WaitForFixedUpdate();
            const float dt = engine::Time::fixedDeltaTime();
            // Adds 25 per second to each axis of the scale while the wave moves 150 units along z
            // in its one second.
            wave->transform()->SetLocalScale(wave->transform()->localScale() + Vector3(25, 25, 25) * dt);
            const Vector3 p = wave->transform()->position();
            wave->transform()->SetPosition(Vector3(p.x, p.y, p.z + 150 * dt));
        }
        wave->SetActive(false);
    }
    // Runs last, so with a wave the callback comes about a second after the explosion.
    if (callback) callback();
}

}  // namespace Corvela::Scripts::Items
