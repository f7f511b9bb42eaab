#pragma once
// The scene component that plays a skeletal figure: it holds the figure's
// data asset, a skeleton pose and an animation state, advances the state
// every frame by the scaled frame time (times its own timeScale) and poses
// the skeleton. The figure data is an asset ("SkeletonDataAsset") written
// inline or named by path, holding the figure JSON (SkeletonData.h) inline
// or naming a text file of the resources folder.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/ScriptableObject.h"
#include "runtime/skeleton/AnimationState.h"
#include "runtime/skeleton/Skeleton.h"
#include "runtime/skeleton/SkeletonData.h"

namespace skeleton {

class SkeletonDataAsset final : public engine::ScriptableObject {
public:
    nlohmann::json skeletonJson;  // the figure data inline
    std::string skeletonFile;     // or a file of the resources folder ("Spine/bonus.json")

    // Parsed on first use; null (logged once, naming the file and field) when broken.
    [[nodiscard]] std::shared_ptr<const SkeletonData> GetSkeletonData();

private:
    std::shared_ptr<const SkeletonData> data_;
    bool tried_ = false;
};

class SkeletonAnimation final : public engine::Behaviour {
public:
    std::shared_ptr<SkeletonDataAsset> skeletonDataAsset;
    std::string startingAnimation;  // set on track 0 when the component initialises
    bool startingLoop = false;
    float timeScale = 1;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // Builds the skeleton and state from the data asset (again with overwrite).
    void Initialize(bool overwrite = false);
    [[nodiscard]] bool valid() const { return state_ != nullptr; }
    // Null until initialised with usable data.
    [[nodiscard]] AnimationState* state() const { return state_.get(); }
    [[nodiscard]] Skeleton* skeleton() const { return skeleton_.get(); }
    // Advances by `deltaSeconds` of frame time (timeScale applies) and poses the skeleton.
    void Advance(float deltaSeconds);

private:
    void Awake() override;
    void Update() override;

    std::unique_ptr<AnimationState> state_;
    std::unique_ptr<Skeleton> skeleton_;
};

// Registers "SkeletonDataAsset" and "SkeletonAnimation" in the component registry.
void RegisterSkeletonTypes();

}  // namespace skeleton
