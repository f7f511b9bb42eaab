#pragma once
// The scene component that plays a skeletal figure: it holds the figure's
// data asset, a skeleton pose and an animation state, advances the state
// every frame by the scaled frame time (times its own timeScale) and poses
// the skeleton. The figure data is an asset ("SkeletonDataAsset") written
// inline or named by path, holding the figure JSON (SkeletonData.h) inline
// or naming a text file of the resources folder. Content names a figure's
// asset after it: "<name>_SkeletonData". The figure is drawn by the
// SkeletonRenderer of its object (SkeletonRenderer.h), added with it.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "runtime/assets/Texture2D.h"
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

    // The asset name content gives a figure's data: "<name>_SkeletonData".
    [[nodiscard]] static std::string AssetName(std::string_view figureName);

    // Parsed on first use; null (logged once, naming the file and field) when broken.
    [[nodiscard]] std::shared_ptr<const SkeletonData> GetSkeletonData();
    // The frame sheet of an animation, or its mirror image (left and right
    // swapped); loaded on first use and kept. Null (logged once) when the
    // picture cannot be loaded.
    [[nodiscard]] std::shared_ptr<const engine::Texture2D> Sheet(const Animation& animation, bool mirrored);

private:
    struct SheetPictures {
        std::shared_ptr<const engine::Texture2D> picture, mirrored;
    };
    std::shared_ptr<const SkeletonData> data_;
    std::unordered_map<std::string, SheetPictures> sheets_;
    bool tried_ = false;
};

class SkeletonRenderer;

class SkeletonAnimation final : public engine::Behaviour {
public:
    std::shared_ptr<SkeletonDataAsset> skeletonDataAsset;
    std::string startingAnimation;  // set on track 0 when the component initialises
    bool startingLoop = false;
    // The loop flag callers keep with the animation they set (not read by the state).
    bool loop = false;
    float timeScale = 1;
    // Given to the renderer when it is added; afterwards the renderer's own
    // sorting layer and order decide how the figure is drawn.
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // Builds the skeleton and state from the data asset (again with overwrite).
    void Initialize(bool overwrite = false);
    [[nodiscard]] bool valid() const { return state_ != nullptr; }
    // Null until initialised with usable data.
    [[nodiscard]] AnimationState* state() const { return state_.get(); }
    [[nodiscard]] Skeleton* skeleton() const { return skeleton_.get(); }
    // The name of what track 0 plays; empty when it plays nothing.
    [[nodiscard]] std::string AnimationName() const;
    // Sets the animation on track 0 with `loop`; an empty name clears the track.
    void SetAnimationName(std::string_view name);
    // The renderer that draws the figure (added to the object, with this
    // component's sorting layer and order, when it has none).
    [[nodiscard]] std::shared_ptr<SkeletonRenderer> renderer();
    // Advances by `deltaSeconds` of frame time (timeScale applies) and poses the skeleton.
    void Advance(float deltaSeconds);

private:
    void Awake() override;
    void Update() override;

    std::unique_ptr<AnimationState> state_;
    std::unique_ptr<Skeleton> skeleton_;
};

// Registers "SkeletonDataAsset", "SkeletonAnimation" and "SkeletonRenderer" in the component registry.
void RegisterSkeletonTypes();

}  // namespace skeleton
