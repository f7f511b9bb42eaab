/*
 * Drives one building from names and saved state to what is on screen. Awake derives the missing
 * fields, then Start fetches the stored state and RefreshState shows it, through ShowSprites when
 * there are sprite pieces or else through LoadParts. Later actions go to the parts: DoAction plays
 * at once, while DoActionWait also hands a callback to the last part and may start the parts one
 * by one with a tween. Asset and tween callbacks hold the building or piece weakly, since either
 * may be destroyed before they run.
 */
#include "garden/actors/MapUnit.h"

#include <charconv>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "garden/actors/MapUnitElement.h"
#include "garden/scene/Global.h"
#include "runtime/assets/Texture2D.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Transform.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/skeleton/SkeletonAnimation.h"
#include "runtime/tween/Tweener.h"

namespace Pellorin::Garden {

// from_chars may stop early, so the end pointer must reach the end of the text: "12a" is refused,
// and so is "300" with a maximum of 255. A minus sign before digits does parse, so "-5" passes
// when min allows it.
std::optional<int> ParseDecimalName(std::string_view text, int min, int max) {
    if (text.empty() || text.front() == '+' || text.front() == '-' && text.size() == 1) return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
    return static_cast<int>(value);
}

namespace {

bool IsSlicing(BuildingSplicingType type) {
    return type == BuildingSplicingType::SingleSlicing || type == BuildingSplicingType::MultipleSlicing;
}

bool Hidden(BuildingState state) { return state == BuildingState::None || state == BuildingState::Destroyed; }

}  // namespace

void MapUnit::Awake() { SetUp(); }

void MapUnit::SetUp() {
    if (setUpDone_) return;
    setUpDone_ = true;
    engine::Transform* self = transform();
    if (cameraPosition == engine::Vector2(0, 0)) {
        const engine::Vector3 position = self->position();
        cameraPosition = engine::Vector2(position.x, position.y);
    }
    // An authored area wins; otherwise the parent's name must be a number from 0 to 255. A missing
    // parent counts as an empty name, which fails.
    if (area == MapArea::None) {
        const engine::Transform* parent = self->parent();
        const std::string parentName = parent ? parent->gameObject()->name() : std::string();
        if (auto number = ParseDecimalName(parentName, 0, 255)) {
            area = static_cast<MapArea>(*number);
        } else {
            setUpValid_ = false;
            engine::Debug::LogErrorFormat("[ERROR] Building \"{}\": parent \"{}\" is not an area number.",
                                          gameObject()->name(), parentName);
        }
    }
    // The object's name replaces an authored id. On failure the id keeps its earlier value and
    // setUpValid_ stops Start from showing a state.
    if (auto number = ParseDecimalName(gameObject()->name(), std::numeric_limits<int>::min(),
                                       std::numeric_limits<int>::max())) {
        id = *number;
    } else {
        setUpValid_ = false;
        engine::Debug::LogErrorFormat("[ERROR] Building \"{}\" is not named with a number.", gameObject()->name());
    }
    // The hierarchy decides: no child gives Single, one child SingleSlicing, and with two or more
    // the first child tells whether the pieces are cut further. Three children whose first has
    // children of its own give MultipleSlicing.
    if (type == BuildingSplicingType::None) {
        const int children = self->childCount();
        if (children == 0)
            type = BuildingSplicingType::Single;
        else if (children == 1)
            type = BuildingSplicingType::SingleSlicing;
        else
            type = self->GetChild(0)->childCount() > 0 ? BuildingSplicingType::MultipleSlicing
                                                       : BuildingSplicingType::Multiple;
    }
    if (elements.empty()) {
        elements = GetComponentsInChildren<MapUnitElement>(true);
    } else if (renderers.empty()) {
        renderers = GetComponentsInChildren<render::SpriteRenderer>(true);
    }
}

void MapUnit::Start() {
    if (!setUpValid_) return;  // logged at set-up; not in the registry's table either
    const BuildingState cacheState = Global::GetBuildingState(id);
    if (id == 0) {
        engine::Debug::LogFormat("Building id: {}, cacheState: {}, state identifier: {}.", id, EnumName(cacheState),
                                 static_cast<int>(cacheState));
    }
    RefreshState(cacheState, false);
}

void MapUnit::OnDestroy() {
    KillStagger(false);
    Global::RemoveMapUnit(id, this);
}

// Destroyed ends early: a preview only deactivates the object, otherwise it is destroyed. None
// deactivates it but still loads skeletal parts, so they are set up before a later action. For a
// visible state, sprite pieces take precedence over parts.
void MapUnit::RefreshState(BuildingState shownState, bool preview) {
    auto object = gameObject();
    if (shownState == BuildingState::Destroyed) {
        if (preview)
            object->SetActive(false);
        else
            engine::Object::Destroy(object);
        return;
    }
    if (shownState != BuildingState::None) {
        if (!object->activeSelf()) object->SetActive(true);
        if (!renderers.empty()) {
            ShowSprites(shownState);
            return;
        }
    } else if (object->activeSelf()) {
        object->SetActive(false);
    }
    if (!elements.empty()) LoadParts(shownState);
}

// The picture names come from the hierarchy. In area 3 and state Ordinary (2), a piece "roof"
// loads "roof_2" from "MapAtlas_3"; when sliced under a parent "12" it loads "12_2_roof".
void MapUnit::ShowSprites(BuildingState shownState) {
    const std::string package = fmt::format("MapAtlas_{}", static_cast<int>(area));
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        const auto& piece = renderers[i];
        if (!engine::Alive(piece)) continue;
        auto pieceObject = piece->gameObject();
        std::string spriteName;
        if (IsSlicing(type)) {
            const engine::Transform* parent = pieceObject->transform()->parent();
            spriteName = fmt::format("{}_{}_{}", parent ? parent->gameObject()->name() : std::string(),
                                     static_cast<int>(shownState), pieceObject->name());
        } else {
            spriteName = fmt::format("{}_{}", pieceObject->name(), static_cast<int>(shownState));
        }
        if (!Global::HasFacade()) continue;
        // The load may finish after the piece is gone, and a strong pointer would keep the piece
        // in memory until then.
        std::weak_ptr<render::SpriteRenderer> weakPiece = piece;
        Global::LoadAsset(
            [weakPiece](engine::LoadedAsset asset) {
                auto target = weakPiece.lock();
                if (!asset || !engine::Alive(target)) return;  // a failed load leaves the piece as it was
                auto picture = asset.As<engine::Texture2D>();
                target->sprite = picture ? asset.name() : std::string();
            },
            engine::AssetFilter::Any(), spriteName, package);
    }
}

void MapUnit::LoadParts(BuildingState shownState) {
    std::weak_ptr<MapUnit> weakSelf = std::static_pointer_cast<MapUnit>(shared_from_this());
    Global::LoadSkeletonDataAsset(
        [weakSelf, shownState](std::shared_ptr<skeleton::SkeletonDataAsset> data) {
            auto self = weakSelf.lock();
            if (!engine::Alive(self)) return;
            for (const auto& element : self->elements) {
                if (!engine::Alive(element)) continue;
                // Initialize comes first because the part's animation names depend on the slicing
                // type, and their lookup on the skeleton data given here.
                element->Initialize(self->type, data, self->animationOptions);
                if (shownState != BuildingState::None) element->PlayAnimation(shownState, BuildingAnimationType::Idle);
            }
        },
        gameObject()->name(), fmt::format("MapSpines_{}", static_cast<int>(area)));
}

void MapUnit::Idle(BuildingState idleState) {
    if (Hidden(idleState))
        RefreshState(idleState, false);
    else
        DoAction(idleState, BuildingAnimationType::Idle);
}

// A click is ignored while the part plays another action. Taking over from a Change, for example,
// would alter animationType, and the end of the track would no longer answer the waiting callback.
void MapUnit::Click(MapUnitElement& element) {
    if (element.animationType == BuildingAnimationType::Idle || element.animationType == BuildingAnimationType::Click)
        element.PlayAnimation(element.state, BuildingAnimationType::Click);
}

void MapUnit::Change(BuildingState changeState, Callback callback) {
    DoActionWait(changeState, BuildingAnimationType::Change, std::move(callback), false);
}

// Only the first part is asked for a Create animation; when it has none, the whole building plays
// Change instead.
void MapUnit::Create(BuildingState createState, Callback callback) {
    BuildingAnimationType action = BuildingAnimationType::Change;
    if (!elements.empty() && engine::Alive(elements.front()) &&
        elements.front()->HasAnimation(createState, BuildingAnimationType::Create))
        action = BuildingAnimationType::Create;
    DoActionWait(createState, action, std::move(callback), false);
}

// With no Destroy animation for the state, the call goes on with a hidden state: None becomes
// Destroyed, anything else becomes None. For a building without parts, preview true then makes
// RefreshState deactivate the object instead of destroying it.
void MapUnit::Destroy(BuildingState destroyState, Callback callback) {
    if (!elements.empty() && engine::Alive(elements.front()) &&
        elements.front()->HasAnimation(destroyState, BuildingAnimationType::Destroy)) {
        DoActionWait(destroyState, BuildingAnimationType::Destroy, std::move(callback), false);
        return;
    }
    const BuildingState shown = destroyState == BuildingState::None ? BuildingState::Destroyed : BuildingState::None;
    DoActionWait(shown, BuildingAnimationType::Destroy, std::move(callback), true);
}

void MapUnit::Hide() {
    for (const auto& element : elements)
        if (engine::Alive(element)) element->gameObject()->SetActive(false);
}

// The last part that is not idle decides: Idle, Change, Click gives Click. A building with no such
// part reports Idle.
BuildingAnimationType MapUnit::GetAnimationType() const {
    BuildingAnimationType result = BuildingAnimationType::Idle;
    for (const auto& element : elements)
        if (engine::Alive(element) && element->animationType != BuildingAnimationType::Idle)
            result = element->animationType;
    return result;
}

void MapUnit::DoAction(BuildingState actionState, BuildingAnimationType action) {
    if (!elements.empty()) {
        if (!Hidden(actionState) && !gameObject()->activeSelf()) gameObject()->SetActive(true);
        for (const auto& element : elements)
            if (engine::Alive(element)) element->PlayAnimation(actionState, action);
    } else if (!renderers.empty()) {
        RefreshState(actionState, false);
    }
}

// The building counts as finished when its last part finishes, so only that part gets the
// callback. preview matters only when there are no parts.
void MapUnit::DoActionWait(BuildingState actionState, BuildingAnimationType action, Callback callback,
                           bool preview) {
    if (elements.empty()) {
        // Sprites show a state at once; there is no end to wait for.
        RefreshState(actionState, preview);
        if (callback) callback();
        return;
    }
    if (!Hidden(actionState) && !gameObject()->activeSelf()) gameObject()->SetActive(true);
    // The callback is set before any part starts, so a part that cannot play answers it.
    const auto& last = elements.back();
    if (callback) {
        if (engine::Alive(last))
            last->SetOnComplete(std::move(callback));
        else
            callback();
    }
    const MapUnitAnimationOption* option = nullptr;
    for (const auto& candidate : animationOptions) {
        if (candidate.type == action) {
            option = &candidate;
            break;
        }
    }
    if (option) {
        const float delta = option->delta;
        // Parts are hidden so that each appears when its turn comes, as PlayAnimation reactivates
        // it. An earlier stagger is stopped before the new one takes over actionTweener_.
        Hide();
        KillStagger(true);
        StartStaggered(actionState, action, delta);
        return;
    }
    for (const auto& element : elements)
        if (engine::Alive(element)) element->PlayAnimation(actionState, action);
}

// The tween serves as a timer: its value is not used, and the end of each loop starts the next
// part. Three parts with a delta of 0.2 start at 0.2, 0.4 and 0.6, so even the first one waits.
// The counters are shared pointers because the lambdas outlive this call.
void MapUnit::StartStaggered(BuildingState actionState, BuildingAnimationType action, float delta) {
    std::weak_ptr<MapUnit> weakSelf = std::static_pointer_cast<MapUnit>(shared_from_this());
    auto next = std::make_shared<std::size_t>(0);
    auto progress = std::make_shared<float>(0.0f);
    auto tweener = tween::To<float>([progress] { return *progress; }, [progress](float v) { *progress = v; }, 1.0f,
                                    delta);
    tweener->SetEase(tween::Ease::Linear)
        .SetLoops(static_cast<int>(elements.size()))
        .SetLink([weakSelf] { return engine::Alive(weakSelf.lock()); })
        .OnStepComplete([weakSelf, next, actionState, action] {
            auto self = weakSelf.lock();
            if (!engine::Alive(self)) return;
            const std::size_t index = (*next)++;
            if (index >= self->elements.size()) return;
            if (const auto& element = self->elements[index]; engine::Alive(element))
                element->PlayAnimation(actionState, action);
        })
        .OnComplete([weakSelf, raw = tweener.get()] {
            auto self = weakSelf.lock();
            // Clears the member only if it still holds this tween and not a newer one.
            if (self && self->actionTweener_.get() == raw) self->actionTweener_ = nullptr;
        });
    actionTweener_ = tweener;
}

// The member is emptied before Kill, so the building no longer refers to a tween that is being
// stopped. Tracks are cleared only when a running stagger was cut short.
void MapUnit::KillStagger(bool clearTracks) {
    if (!actionTweener_) return;
    auto running = std::exchange(actionTweener_, nullptr);
    if (!running->IsActive()) return;
    running->Kill();
    if (!clearTracks) return;
    for (const auto& element : elements)
        if (engine::Alive(element)) element->ClearTrack();
}

}  // namespace Pellorin::Garden
