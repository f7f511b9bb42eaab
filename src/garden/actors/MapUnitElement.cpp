/*
 * Plays one skeletal part's action on track 0 and reports when it ends. Initialize supplies the
 * skeleton data and options, PlayAnimation turns a state and an action into an animation name and
 * starts it, and OnStateComplete picks what follows: Click, Change and Create return to Idle,
 * while Choose goes on to Select. Change, Create and Destroy also answer the callback stored by
 * SetOnComplete, which has to be set before the action starts because a missing animation is
 * answered at once.
 */
#include "garden/actors/MapUnitElement.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/skeleton/AnimationState.h"
#include "runtime/skeleton/SkeletonAnimation.h"

namespace Pellorin::Garden {

namespace {

bool IsSlicing(BuildingSplicingType type) {
    return type == BuildingSplicingType::SingleSlicing || type == BuildingSplicingType::MultipleSlicing;
}

// Actions whose end answers the part's completion callback.
bool AnswersOnComplete(BuildingAnimationType type) {
    return type == BuildingAnimationType::Change || type == BuildingAnimationType::Create ||
           type == BuildingAnimationType::Destroy;
}

}  // namespace

// The component is cached weakly and looked up again once it is gone. The subscription mark
// belonged to the old component's state, so it is reset too.
std::shared_ptr<skeleton::SkeletonAnimation> MapUnitElement::skeletonAnimation() {
    auto current = skeletonAnimation_.lock();
    if (!engine::Alive(current)) {
        current = GetComponent<skeleton::SkeletonAnimation>();
        skeletonAnimation_ = current;
        subscribedState_ = nullptr;
    }
    return current;
}

void MapUnitElement::Initialize(BuildingSplicingType type, std::shared_ptr<skeleton::SkeletonDataAsset> data,
                                std::vector<MapUnitAnimationOption> animationOptions) {
    splicingType = type;
    options = std::move(animationOptions);
    auto skeletonAnimation = this->skeletonAnimation();
    if (!skeletonAnimation) return;
    // Compared before data is moved away. New data or an invalid skeleton forces a rebuild, and
    // the handler is taken off first, while the old state can still be reached.
    const bool otherData = skeletonAnimation->skeletonDataAsset != data;
    skeletonAnimation->skeletonDataAsset = std::move(data);
    if (!skeletonAnimation->valid() || otherData) {
        Unsubscribe();
        skeletonAnimation->Initialize(true);
        subscribedState_ = nullptr;
    }
}

// State Ordinary (2) with Change (4) gives "2_4"; a sliced part named "wing" asks for "2_4_wing".
std::string MapUnitElement::GetAnimationName(BuildingState forState, BuildingAnimationType type) const {
    if (IsSlicing(splicingType))
        return fmt::format("{}_{}_{}", static_cast<int>(forState), static_cast<int>(type), gameObject()->name());
    return fmt::format("{}_{}", static_cast<int>(forState), static_cast<int>(type));
}

const skeleton::Animation* MapUnitElement::FindAnimation(const std::string& animationName) {
    auto skeletonAnimation = this->skeletonAnimation();
    if (!skeletonAnimation || !skeletonAnimation->state()) return nullptr;
    const auto& data = skeletonAnimation->state()->data();
    return data ? data->FindAnimation(animationName) : nullptr;
}

// The first match wins. The pointer leads into options, so it holds only until Initialize replaces
// that list.
const MapUnitAnimationOption* MapUnitElement::FindAnimationOption(BuildingAnimationType type) const {
    for (const auto& option : options)
        if (option.type == type) return &option;
    return nullptr;
}

skeleton::TrackEntry* MapUnitElement::GetAnimation() {
    auto skeletonAnimation = this->skeletonAnimation();
    if (!skeletonAnimation || !skeletonAnimation->state()) return nullptr;
    return skeletonAnimation->state()->GetCurrent(0);
}

void MapUnitElement::ClearTrack() {
    auto skeletonAnimation = this->skeletonAnimation();
    if (skeletonAnimation && skeletonAnimation->state()) skeletonAnimation->state()->ClearTrack(0);
}

// The object is activated even if the animation turns out to be missing; in that case state,
// animationType and the running track stay as they were.
void MapUnitElement::PlayAnimation(BuildingState playState, BuildingAnimationType type) {
    auto skeletonAnimation = this->skeletonAnimation();
    if (skeletonAnimation && !skeletonAnimation->gameObject()->activeSelf())
        skeletonAnimation->gameObject()->SetActive(true);

    const std::string animationName = GetAnimationName(playState, type);
    const skeleton::Animation* animation = FindAnimation(animationName);
    if (!animation) {
        engine::Debug::LogWarningFormat("Building part \"{}\" has no animation \"{}\".", gameObject()->name(),
                                        animationName);
        // The end this caller waits for will not come: answer it now.
        if (AnswersOnComplete(type)) AnswerOnComplete();
        return;
    }

    // A found animation proves that the skeleton component and its state exist, so they are used
    // below without checks. With no option for the action, the earlier time scale remains.
    state = playState;
    animationType = type;
    if (const auto* option = FindAnimationOption(type)) skeletonAnimation->timeScale = option->timeScale;

    auto* animationState = skeletonAnimation->state();
    bool loop = false;
    switch (type) {
        case BuildingAnimationType::Idle:
            // An idle of practically zero length is a still pose and does not loop.
            loop = std::fabs(animation->duration) > 1e-6f;
            break;
        case BuildingAnimationType::Select:
            loop = true;
            animationState->ClearTrack(0);
            break;
        default:
            Subscribe();
            animationState->ClearTrack(0);
            break;
    }
    animationState->SetAnimation(0, animationName, loop);
}

// Removing first keeps a single handler however often actions start; two would run the follow-up
// twice for one end.
void MapUnitElement::Subscribe() {
    auto skeletonAnimation = this->skeletonAnimation();
    if (!skeletonAnimation || !skeletonAnimation->state()) return;
    auto* animationState = skeletonAnimation->state();
    const engine::Delegate<void(skeleton::TrackEntry&)> handler(this, &MapUnitElement::OnStateComplete);
    animationState->Complete.Remove(handler);
    animationState->Complete.Add(handler);
    subscribedState_ = animationState;
}

void MapUnitElement::Unsubscribe() {
    // Reads the cached pointer directly, so no component lookup happens during destruction.
    // subscribedState_ is only compared, never dereferenced, so it may outlive the state it names.
    auto skeletonAnimation = skeletonAnimation_.lock();
    if (!engine::Alive(skeletonAnimation) || !skeletonAnimation->state()) return;
    if (skeletonAnimation->state() != subscribedState_) return;
    skeletonAnimation->state()->Complete.Remove(
        engine::Delegate<void(skeleton::TrackEntry&)>(this, &MapUnitElement::OnStateComplete));
    subscribedState_ = nullptr;
}

void MapUnitElement::OnStateComplete(skeleton::TrackEntry& entry) {
    if (entry.trackIndex() != 0) return;
    switch (animationType) {
        case BuildingAnimationType::Click:
            PlayAnimation(state, BuildingAnimationType::Idle);
            break;
        case BuildingAnimationType::Choose:
            PlayAnimation(state, BuildingAnimationType::Select);
            break;
        case BuildingAnimationType::Change:
        case BuildingAnimationType::Create:
            // Idle starts before the answer, so an action begun by the callback is not overwritten
            // by it.
            PlayAnimation(state, BuildingAnimationType::Idle);
            AnswerOnComplete();
            break;
        case BuildingAnimationType::Destroy:
            AnswerOnComplete();
            break;
        // The handler stays subscribed while these two play, so their ends can arrive here too and
        // need no follow-up.
        case BuildingAnimationType::Idle:
        case BuildingAnimationType::Select:
            break;
    }
}

void MapUnitElement::SetOnComplete(Callback callback) {
    // A null callback clears the stored one without answering it.
    if (!callback) {
        onComplete_ = nullptr;
        return;
    }
    // The earlier caller is answered instead of being dropped.
    Callback earlier = std::exchange(onComplete_, std::move(callback));
    // The new callback is already stored when the earlier one runs.
    if (earlier) earlier();
}

void MapUnitElement::AnswerOnComplete() {
    // Cleared before it runs: it answers once, and may set a new one.
    Callback callback = std::exchange(onComplete_, nullptr);
    if (callback) callback();
}

// The handler is bound to this part's plain pointer, so it has to come off before the part is
// gone.
void MapUnitElement::OnDestroy() { Unsubscribe(); }

}  // namespace Pellorin::Garden
