#pragma once
// One skeletal part of a building: on the part's object beside its
// SkeletonAnimation, it plays the building's per-state actions ("<state>_<action>",
// or "<state>_<action>_<part>" for buildings cut in slices) and chains them:
// a click or a change returns to idle, a choose goes on to select.
//
// A completion callback (onComplete) answers once: it is cleared before it
// runs, and one that is replaced while it still waits is answered then. A
// part asked for an action it has no animation for logs it, stays as it
// was, and answers a waiting callback at once, so no caller waits for ever.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "garden/actors/BuildingTypes.h"
#include "garden/actors/MapUnitRecords.h"
#include "runtime/engine/Behaviour.h"

namespace skeleton {
class SkeletonAnimation;
class SkeletonDataAsset;
class TrackEntry;
struct Animation;
}  // namespace skeleton

namespace Pellorin::Garden {

class MapUnitElement : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    BuildingSplicingType splicingType = BuildingSplicingType::None;
    BuildingState state = BuildingState::None;                       // last played
    BuildingAnimationType animationType = BuildingAnimationType::Idle;  // last played
    std::vector<MapUnitAnimationOption> options;

    // The SkeletonAnimation of this part's object; looked up again while missing.
    [[nodiscard]] std::shared_ptr<skeleton::SkeletonAnimation> skeletonAnimation();

    // Stores the type and options and gives the skeleton the data (initialised
    // again when it had none or other data).
    void Initialize(BuildingSplicingType type, std::shared_ptr<skeleton::SkeletonDataAsset> data,
                    std::vector<MapUnitAnimationOption> animationOptions);
    void PlayAnimation(BuildingState playState, BuildingAnimationType type);
    void PlayAnimation(BuildingAnimationType type) { PlayAnimation(state, type); }

    [[nodiscard]] std::string GetAnimationName(BuildingState forState, BuildingAnimationType type) const;
    [[nodiscard]] const skeleton::Animation* FindAnimation(const std::string& animationName);
    [[nodiscard]] bool HasAnimation(BuildingState forState, BuildingAnimationType type) {
        return FindAnimation(GetAnimationName(forState, type)) != nullptr;
    }
    [[nodiscard]] const MapUnitAnimationOption* FindAnimationOption(BuildingAnimationType type) const;
    [[nodiscard]] BuildingAnimationType GetAnimationType() const { return animationType; }
    // The entry playing on track 0, or null.
    [[nodiscard]] skeleton::TrackEntry* GetAnimation();
    void ClearTrack();

    // Sets the callback of the next change, create or destroy end; a callback
    // still waiting is answered first. Null clears it without answering.
    void SetOnComplete(Callback callback);
    [[nodiscard]] bool hasOnComplete() const { return static_cast<bool>(onComplete_); }

private:
    void OnStateComplete(skeleton::TrackEntry& entry);
    void Subscribe();
    void Unsubscribe();
    void AnswerOnComplete();
    void OnDestroy() override;

    std::weak_ptr<skeleton::SkeletonAnimation> skeletonAnimation_;
    const void* subscribedState_ = nullptr;  // the AnimationState our handler is on
    Callback onComplete_;
};

}  // namespace Pellorin::Garden
