/*
 * Queues pieces for destruction and carries them through their destroy steps. DestroyItems stores
 * a batch of weak references in pipeline; the Run coroutine takes batches up, waits where a batch
 * asks for it and calls Item::DestroyItem on the pieces still there. That call checks whether the
 * piece may go, sets destroying and starts DestroyRoutine, which plays effects, reports score and
 * goals and, one fixed step later, hands over to the piece's own kind. Flags on Item tie these
 * parts together, and StopDestroy clears them.
 */
#include "match3/DestroyingPipeline.h"

#include <algorithm>

#include <fmt/format.h>

#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/Match3Resources.h"
#include "match3/ObjectPooler.h"
#include "match3/Square.h"
#include "match3/effects/SplashParticles.h"
#include "match3/items/PlusFiveBonus.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"

namespace Corvela {

using Scripts::Items::Item;

namespace {

bool DestroyLogOn() {
    LevelManager* lm = LevelManager::THIS;
    return lm && lm->debugSettings && lm->debugSettings->DestroyLog;
}

// Set while a stuck destruction is started again: that is not a new destruction.
bool restarting = false;

MoveLoopHooks* Hooks() { return LevelManager::THIS ? &LevelManager::THIS->moveLoopHooks() : nullptr; }

// A raw pointer cannot give a weak_ptr, so the owning shared_ptr is looked up among the object's
// components. A piece without an object gives an empty reference, which Run skips.
std::weak_ptr<Item> WeakOf(Item* piece) {
    if (!piece || !piece->gameObject()) return {};
    for (const auto& c : piece->gameObject()->components())
        if (c.get() == piece) return std::static_pointer_cast<Item>(c);
    return {};
}

// The destroy routine of one piece: sound, effects, score, goals, then the kind's own destruction.
engine::Routine DestroyRoutine(Item* piece, bool showScore, bool particles, bool explEffect) {
    if (piece->explodedItem) piece->switchItem = piece->explodedItem;
    MoveLoopHooks* hooks = Hooks();
    if (hooks && hooks->playSound) hooks->playSound("destroy");
    const engine::Vector3 at = piece->transform()->position();
    if ((explEffect || piece->globalExplEffect) &&
        !(piece->explodedItem && piece->explodedItem->currentType == ItemsTypes::MULTICOLOR))
        if (auto prefab = Match3Resources::LoadPrefab("Prefabs/Effects/Replace")) {
            auto effect = engine::Object::Instantiate(prefab, at, engine::Quaternion::identity());
            if (effect) engine::Object::Destroy(effect, 1.0f);
        }
    if (particles && ((piece->currentType == ItemsTypes::NONE && piece->NextType() == ItemsTypes::NONE) ||
                      piece->currentType == ItemsTypes::SPIRAL)) {
        piece->PlayDestroyAnimation("destroy");
        if (ObjectPooler::Instance)
            if (auto splash = ObjectPooler::Instance->GetPooledObject("FireworkSplash", piece, true, false)) {
                splash->transform()->SetPosition(at);
                splash->transform()->SetLocalScale(piece->transform()->localScale());
                if (auto colored = splash->GetComponent<SplashParticles>()) colored->SetColor(piece->color());
            }
    }
    PlusFiveBonus::CollectFrom(*piece);
    if (showScore && hooks && hooks->showPopupScore) hooks->showPopupScore(piece->scoreForItem, at, piece->color());
    if (hooks && hooks->checkStars) hooks->checkStars();
    // A restarted destruction has told the goals already.
    if (!piece->destroyReported) {
        piece->destroyReported = true;
        if (hooks && hooks->checkItems) hooks->checkItems({piece});
    }
    // The body's animator stops here; the pooled piece switches it on again when it is taken.
    if (piece->anim) piece->anim->SetEnabled(false);
    co_await engine::WaitForFixedUpdate();
    // Up to here destroyRoutine.running() keeps DestroyItem from starting a second routine; from
    // here this flag does, until it is cleared as in StopDestroy.
    piece->destroycoroutineStarted = true;
    if (Scripts::Items::IItemInterface* kind = piece->GetTopItemInterface()) kind->Destroy(piece, nullptr);
}

}  // namespace

// --- one piece ------------------------------------------------------------------------

}  // namespace Corvela

namespace Corvela::Scripts::Items {

void Item::DestroyItem(bool showScore, bool particles, Item* exploded, bool explEffect) {
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    if (square && square->type == SquareTypes::WireBlock) {
        square->DestroyBlock(false);
        StopDestroy();
        return;
    }
    explodedItem = exploded;
    auto target = marmaladeTarget.lock();
    const bool targeted = target && target->activeInHierarchy();
    const bool free = !dontDestroyForThisCombine && !dontDestroyOnThisMove && !needFall;
    // Explodable is required in either case; beyond that an exploding piece, an active marmalade
    // target or the absence of the three blocking flags is enough. A piece with needFall set
    // therefore goes when exploded is given, and stays when it has neither exploder nor target.
    if (!Explodable() || !(exploded || targeted || free)) {
        StopDestroy();
        return;
    }
    // An ingredient goes only from the last square of its fall path; one with a nextSquare is left
    // with its flags untouched.
    if (currentType == ItemsTypes::INGREDIENT && square && square->nextSquare) return;
    if (destroying) return;
    // Set before the search for matches, as a line scan like FieldBoard::FindLineGroups passes
    // over pieces with this flag.
    destroying = true;
    if (LevelManager::THIS) LevelManager::THIS->FindMatches();
    if (DestroyLogOn())
        engine::Debug::Log(fmt::format("start destroy  type {} nextType {}{}", ItemsTypeName(currentType),
                                       ItemsTypeName(NextType()), instanceID));
    // One destroy routine at a time; a fresh one starts a fresh report to the goals.
    if (!destroycoroutineStarted && !destroyRoutine.running()) {
        if (!restarting) destroyReported = false;
        destroyRoutine = StartCoroutine(DestroyRoutine(this, showScore, particles, explEffect));
    }
}

// Clears destroying so DestroyItem gets past its own guard, and raises restarting around the call
// so that starting the routine keeps destroyReported and the goals do not count the piece again.
// showScore is false, so the restart shows no second popup.
void Item::RestartDestroy() {
    destroying = false;
    restarting = true;
    DestroyItem(false, true, nullptr, false);
    restarting = false;
}

// Resets the flags only; a destroy routine that is already running is not ended here.
void Item::StopDestroy() {
    if (DestroyLogOn()) engine::Debug::Log(fmt::format("Stop destroy {}", instanceID));
    destroyReported = false;
    destroying = false;
    destroyNext = false;
    destroycoroutineStarted = false;
}

void Item::PlayDestroyAnimation(const std::string& triggerName) {
    if (anim && anim->runtimeAnimatorController) anim->SetTrigger(triggerName);
}

}  // namespace Corvela::Scripts::Items

namespace Corvela {

// --- the pipeline --------------------------------------------------------------------

DestroyingPipeline* DestroyingPipeline::THIS = nullptr;

// THIS is cleared before the new component is added, or Awake could take a leftover instance for
// the live one and destroy the new object. The return relies on Awake having set THIS by then.
DestroyingPipeline& DestroyingPipeline::Instance() {
    if (!THIS || !engine::Alive(THIS) || !THIS->gameObject()) {
        THIS = nullptr;
        engine::GameObject::Create("DestroyingPipeline")->AddComponent<DestroyingPipeline>();
    }
    return *THIS;
}

void DestroyingPipeline::Awake() {
    if (THIS && THIS != this && engine::Alive(THIS)) {
        engine::Object::Destroy(gameObject());
        return;
    }
    THIS = this;
}

void DestroyingPipeline::Start() {
    if (THIS == this) StartCoroutine(Run());
}

// Both: a world released without callbacks leaves no stale instance behind.
DestroyingPipeline::~DestroyingPipeline() { OnDestroy(); }

void DestroyingPipeline::OnDestroy() {
    if (THIS == this) THIS = nullptr;
}

void DestroyingPipeline::DestroyItems(const std::vector<Item*>& items, Delays delays, std::function<void()> callback) {
    DestroyBunch bunch;
    std::vector<Item*> seen;
    for (Item* piece : items) {
        // Null and repeated pieces are dropped and the first order is kept: A, B, A queues A, B. A
        // batch left empty is still queued, so its callback runs.
        if (!piece || std::find(seen.begin(), seen.end(), piece) != seen.end()) continue;
        seen.push_back(piece);
        if (DestroyLogOn()) engine::Debug::Log("Add to pipeline " + piece->name());
        bunch.items.push_back(WeakOf(piece));
    }
    bunch.callback = std::move(callback);
    bunch.delays = std::move(delays);
    bunch.id = nextId_++;
    pipeline.push_back(std::move(bunch));
}

engine::Routine DestroyingPipeline::Run() {
    for (;;) {
        for (std::size_t i = 0; i < pipeline.size(); ++i) {
            // A copy: batches queued while this one runs may move the list.
            const DestroyBunch bunch = pipeline[i];
            if (!bunch.items.empty()) {
                std::vector<Square*> squares;
                for (const auto& weak : bunch.items)
                    if (auto piece = weak.lock(); piece && piece->square) squares.push_back(piece->square);
                if (MoveLoopHooks* hooks = Hooks(); hooks && hooks->checkSquares) hooks->checkSquares(squares);
            }
            if (bunch.delays.before)
                if (auto wait = bunch.delays.before()) co_await wait;
            for (const auto& weak : bunch.items) {
                if (bunch.delays.beforeevery)
                    if (auto wait = bunch.delays.beforeevery()) co_await wait;
                // Looked up after the waits, since the piece may have gone meanwhile. DestroyItem
                // may refuse the piece or just start its routine, so the batch does not wait for
                // that routine to finish.
                if (auto piece = weak.lock(); piece && engine::Alive(piece)) piece->DestroyItem(true, true, nullptr, false);
                if (bunch.delays.afterevery)
                    if (auto wait = bunch.delays.afterevery()) co_await wait;
            }
            if (bunch.delays.after)
                if (auto wait = bunch.delays.after()) co_await wait;
            // Found by id, as indexes may have shifted during the waits. The batch leaves the list
            // before its callback runs, so the callback sees the pipeline without it; bunch is a
            // local copy and stays valid.
            std::erase_if(pipeline, [&bunch](const DestroyBunch& b) { return b.id == bunch.id; });
            if (bunch.callback) bunch.callback();
        }
        // Gives control back once per pass, even with an empty queue; without it the loop would
        // never yield.
        co_await engine::WaitForFixedUpdate();
    }
}

}  // namespace Corvela
