/*
 * Loads a figure's data and sheets on demand and drives its animation state from the frame time.
 * The asset parses its JSON once and remembers the outcome, and keeps each loaded sheet together
 * with its mirror image. The component builds a Skeleton and an AnimationState from the same data;
 * Initialize leaves both set or both null, so a test of state_ stands for both. Each update
 * advances the state first and then writes the resulting pose into the skeleton.
 */
#include "runtime/skeleton/SkeletonAnimation.h"

#include "runtime/assets/Resources.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Time.h"
#include "runtime/skeleton/SkeletonRenderer.h"
#include "runtime/ui/Registration.h"

namespace skeleton {

std::shared_ptr<const SkeletonData> SkeletonDataAsset::GetSkeletonData() {
    if (tried_) return data_;
    // Set before loading so that a failure is remembered too: later calls return the null data_
    // without parsing or logging again. Changes to skeletonJson or skeletonFile after the first
    // call have no effect.
    tried_ = true;
    std::string error;
    // Inline JSON wins when both sources are set. It is dumped back to text so that both go
    // through the parser and checks of FromJson. A file name containing ".." anywhere is refused.
    if (!skeletonJson.is_null()) {
        data_ = SkeletonData::FromJson(skeletonJson.dump(), "skeleton data asset " + name(), &error);
    } else if (!skeletonFile.empty() && skeletonFile.find("..") == std::string::npos) {
        data_ = SkeletonData::FromFile(engine::Application::resourcesPath() + "/" + skeletonFile, &error);
    } else {
        error = "skeleton data asset " + name() + ": neither skeletonJson nor a usable skeletonFile is set";
    }
    if (!data_) engine::Debug::LogError(error);
    return data_;
}

std::string SkeletonDataAsset::AssetName(std::string_view figureName) {
    return std::string(figureName) + "_SkeletonData";
}

std::shared_ptr<const engine::Texture2D> SkeletonDataAsset::Sheet(const Animation& animation, bool mirrored) {
    const std::string& path = animation.sheet.picture;
    if (path.empty()) return nullptr;
    // The entry is made even if the load then fails, so each path is tried and logged once.
    // Animations that name the same picture share one entry.
    auto [it, added] = sheets_.try_emplace(path);
    SheetPictures& pictures = it->second;
    if (added) {
        // Resources refuses (and logs) a path that could leave the folder.
        auto picture = engine::Resources::LoadTexture(path);
        if (picture && picture->width() > 0 && picture->height() > 0) {
            pictures.picture = std::move(picture);
        } else {
            engine::Debug::LogError("skeleton data asset " + name() + ": the sheet " + path + " of animation " +
                                    animation.name + " cannot be loaded");
        }
    }
    if (!pictures.picture || !mirrored) return pictures.picture;
    // The whole sheet is flipped, not each frame: with w = 4, columns 0 1 2 3 land on 3 2 1 0.
    // Frames in a row therefore run right to left, which SkeletonRenderer::CurrentFrame allows
    // for.
    if (!pictures.mirrored) {
        const engine::Texture2D& source = *pictures.picture;
        auto flipped = std::make_shared<engine::Texture2D>(source.width(), source.height());
        const int w = source.width();
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < w; ++x) flipped->SetPixel(w - 1 - x, y, source.GetPixel(x, y));
        pictures.mirrored = std::move(flipped);
    }
    return pictures.mirrored;
}

void SkeletonAnimation::Awake() {
    (void)renderer();
    // Without overwrite, a state built by an earlier Initialize call survives, along with whatever
    // it plays.
    Initialize(false);
}

std::shared_ptr<SkeletonRenderer> SkeletonAnimation::renderer() {
    if (!engine::Alive(gameObject())) return nullptr;
    if (auto found = GetComponent<SkeletonRenderer>()) return found;
    auto added = gameObject()->AddComponent<SkeletonRenderer>();
    added->SetSortingLayerName(sortingLayerName);
    added->SetSortingOrder(sortingOrder);
    return added;
}

std::string SkeletonAnimation::AnimationName() const {
    const TrackEntry* entry = state_ ? state_->GetCurrent(0) : nullptr;
    return entry ? entry->animation().name : std::string();
}

// Without a state the call is dropped; the name is not kept for a later Initialize.
void SkeletonAnimation::SetAnimationName(std::string_view name) {
    if (!state_) return;
    if (name.empty()) {
        state_->ClearTrack(0);
        return;
    }
    state_->SetAnimation(0, name, loop);
}

// With overwrite the old skeleton and state go first, so a missing or broken asset leaves the
// component with neither. Pointers taken earlier from state() or skeleton() are dangling
// afterwards.
void SkeletonAnimation::Initialize(bool overwrite) {
    if (state_ && !overwrite) return;
    state_.reset();
    skeleton_.reset();
    if (!skeletonDataAsset) return;
    auto data = skeletonDataAsset->GetSkeletonData();
    if (!data) return;
    skeleton_ = std::make_unique<Skeleton>(data);
    state_ = std::make_unique<AnimationState>(data);
    if (!startingAnimation.empty()) state_->SetAnimation(0, startingAnimation, startingLoop);
}

void SkeletonAnimation::Update() { Advance(engine::Time::deltaTime()); }

void SkeletonAnimation::Advance(float deltaSeconds) {
    if (!state_) return;
    state_->Update(deltaSeconds * timeScale);
    // Tested again in case the state went away during Update; skeleton_ would then be null as well
    // and could not be dereferenced.
    if (state_) state_->Apply(*skeleton_);
}

void RegisterSkeletonTypes() {
    using engine::ComponentRegistry;
    // The ui types come first because SkeletonRenderer is registered with ui::Renderer as its
    // base.
    ui::RegisterTypes();
    ComponentRegistry::Register<SkeletonRenderer>("SkeletonRenderer").Base<ui::Renderer>();
    ComponentRegistry::Register<SkeletonDataAsset>("SkeletonDataAsset")
        .Field("skeletonJson", &SkeletonDataAsset::skeletonJson)
        .Field("skeletonFile", &SkeletonDataAsset::skeletonFile);
    ComponentRegistry::Register<SkeletonAnimation>("SkeletonAnimation")
        .Field("skeletonDataAsset", &SkeletonAnimation::skeletonDataAsset)
        .Field("startingAnimation", &SkeletonAnimation::startingAnimation)
        .Field("startingLoop", &SkeletonAnimation::startingLoop)
        .Field("loop", &SkeletonAnimation::loop)
        .Field("timeScale", &SkeletonAnimation::timeScale)
        .Field("sortingLayerName", &SkeletonAnimation::sortingLayerName)
        .Field("sortingOrder", &SkeletonAnimation::sortingOrder);
}

}  // namespace skeleton
