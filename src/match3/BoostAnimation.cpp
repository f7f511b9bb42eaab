/*
 * Carries a boost from the effect object to the board. Create places the effect and hands it the
 * target square; the effect's animation then sends ShowEffect and OnFinished by name, and
 * OnFinished destroys the pieces, starts the match search and removes the object. When no usable
 * template exists, Create calls OnFinished itself, so both routes end in the same code.
 */
#include "match3/BoostAnimation.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "match3/BoostProduct.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/Match3Resources.h"
#include "match3/Square.h"
#include "match3/Targets.h"
#include "match3/items/ItemMulticolor.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/ParticleSystem.h"
#include "runtime/engine/Transform.h"
#include "runtime/ui/Renderer.h"

namespace Corvela {

using Scripts::Items::Item;

namespace {

// "Bomb", "ExplodeArea" or the kind's number, as an animation event carries it.
BoostType ParseKind(const std::string& text) {
    for (BoostType kind : {BoostType::Bomb, BoostType::ExplodeArea})
        if (text == BoostTypeName(kind)) return kind;
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text has to be one number from 0 to 9: "7" passes, while "7a", "-1", "12" and an
    // empty text all give None.
    if (error == std::errc() && end == text.data() + text.size() && number >= 0 && number <= 9)
        return static_cast<BoostType>(number);
    return BoostType::None;
}

void PlaySlot(const std::string& slot) {
    // Without a level or a sound hook the slot is silently skipped.
    if (LevelManager::THIS && LevelManager::THIS->moveLoopHooks().playSound) LevelManager::THIS->moveLoopHooks().playSound(slot);
}

// An effect from the resources at a place, removed after `seconds`.
std::shared_ptr<engine::GameObject> Spawn(const char* path, const engine::Vector3& at, float seconds) {
    auto prefab = Match3Resources::LoadPrefab(path);
    if (!prefab) {
        engine::Debug::LogWarning(fmt::format("[WARNING] BoostAnimation: no effect template \"{}\"", path));
        return nullptr;
    }
    auto effect = engine::Object::Instantiate(prefab, at, engine::Quaternion::identity());
    if (effect) engine::Object::Destroy(effect, seconds);
    return effect;
}

bool LevelSpreadsJelly() {
    LevelManager* level = LevelManager::THIS;
    // Without a level or its data nothing counts as spreading; null counters are passed over as
    // well.
    if (!level || !level->levelData) return false;
    const auto& counters = level->levelData->TargetCounters;
    return std::any_of(counters.begin(), counters.end(),
                       [](const auto& c) { return c && c->collectingAction == CollectingTypes::Spread; });
}

}  // namespace

void BoostAnimation::Awake() {
    RegisterMessage("ShowEffect", [this]() { ShowEffect(); });
    RegisterMessage("OnFinished", [this](const std::string& kind) { OnFinished(ParseKind(kind)); });
}

std::shared_ptr<engine::GameObject> BoostAnimation::Create(BoostType boost, Item& piece) {
    const char* path = boost == BoostType::ExplodeArea ? kAreaEffect : kBombEffect;
    engine::Transform* at = piece.transform();
    std::shared_ptr<engine::GameObject> effect;
    if (auto prefab = Match3Resources::LoadPrefab(path))
        effect = engine::Object::Instantiate(prefab, at->position(), at->rotation());
    // A missing template and a template without the component both leave this null, so one
    // fallback serves both cases.
    std::shared_ptr<BoostAnimation> animation = effect ? effect->GetComponent<BoostAnimation>() : nullptr;
    if (!animation) {
        engine::Debug::LogError(fmt::format(
            "[ERROR] BoostAnimation: the effect template \"{}\" is missing or has no Corvela.BoostAnimation; "
            "the boost acts without it", path));
        if (effect) engine::Object::Destroy(effect);
        effect = engine::GameObject::Create(boost == BoostType::ExplodeArea ? "area_explosion" : "simple_explosion");
        effect->transform()->SetPosition(at->position());
        animation = effect->AddComponent<BoostAnimation>();
        // Set before OnFinished, which reads the square to find its target.
        animation->square = piece.square;
        animation->OnFinished(boost);
        // OnFinished has already asked for this object's destruction, so callers should not hold
        // on to it.
        return effect;
    }
    for (const auto& renderer : effect->GetComponentsInChildren<ui::Renderer>(true)) renderer->SetSortingOrder(6);
    animation->square = piece.square;
    return effect;
}

void BoostAnimation::ShowEffect() {
    const engine::Vector3 at = transform()->position();
    // A substring test, so a name with something added, such as "area_explosion(Clone)", still
    // counts as the area effect.
    const bool area = name().find("area_explosion") != std::string::npos;
    if (auto firework = Spawn("Prefabs/Effects/Firework", at, 1.0f); firework && area)
        for (const auto& particles : firework->GetComponentsInChildren<engine::ParticleSystem>(true))
            particles->startColor = engine::Color(1, 1, 1, 1);
    if (area) Spawn("Prefabs/Effects/CircleExpl", at, 0.4f);
}

void BoostAnimation::OnFinished(BoostType boostType) {
    if (finished_) return;
    // Set before any piece is destroyed, so a repeated or nested call cannot set the boost off
    // twice.
    finished_ = true;
    LevelManager* level = LevelManager::THIS;
    PlaySlot("destroyPackage");
    const bool spread = LevelSpreadsJelly();
    // The animation runs for a while between Create and this call, so the square is checked again;
    // if it is gone, no piece is destroyed but the steps at the end still run.
    Square* target = square && engine::Alive(square) ? square : nullptr;
    if (target && level) {
        if (boostType == BoostType::Bomb) {
            // Jelly spreads while the piece still stands on its square; the piece is looked up
            // only afterwards.
            if (spread) Scripts::Items::SpreadJelly(target);
            if (Item* piece = target->GetItem(); piece && engine::Alive(piece)) piece->DestroyItem(true, true, nullptr, false);
        } else if (boostType == BoostType::ExplodeArea) {
            // The pieces are gathered before anything is destroyed, so the spreading and the
            // destruction below work on the same fixed list.
            std::vector<Item*> pieces;
            for (Item* piece : level->GetItemsAround9(target))
                if (piece && engine::Alive(piece) && piece->currentType != ItemsTypes::MULTICOLOR) pieces.push_back(piece);
            if (spread && level->moveLoopHooks().checkSquares) {
                // Each square is handed over once, and pieces without a square are left out.
                // Without the hook this step is skipped and the pieces are still destroyed.
                std::vector<Square*> squares;
                for (Item* piece : pieces)
                    if (piece->square && std::find(squares.begin(), squares.end(), piece->square) == squares.end())
                        squares.push_back(piece->square);
                level->moveLoopHooks().checkSquares(squares);
            }
            // Being alive is tested again because destroying one piece may already have removed
            // another from the list.
            for (Item* piece : pieces)
                if (engine::Alive(piece) && piece->Explodable()) piece->DestroyItem(true, true, nullptr, false);
        } else {
            engine::Debug::LogWarning(
                fmt::format("[WARNING] BoostAnimation \"{}\": boost kind {} has no effect on a piece", name(),
                            static_cast<int>(boostType)));
        }
    }
    // The level runs the coroutine rather than this component, whose object is removed by the next
    // statement. The search starts even when no target was left.
    if (level) level->StartCoroutine(level->FindMatchDelay());
    engine::Object::Destroy(gameObject());
}

}  // namespace Corvela
