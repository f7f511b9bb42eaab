#include "runtime/skeleton/SkeletonAnimation.h"

#include "runtime/engine/Application.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/Time.h"

namespace skeleton {

std::shared_ptr<const SkeletonData> SkeletonDataAsset::GetSkeletonData() {
    if (tried_) return data_;
    tried_ = true;
    std::string error;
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

void SkeletonAnimation::Awake() { Initialize(false); }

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
    if (state_) state_->Apply(*skeleton_);
}

void RegisterSkeletonTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<SkeletonDataAsset>("SkeletonDataAsset")
        .Field("skeletonJson", &SkeletonDataAsset::skeletonJson)
        .Field("skeletonFile", &SkeletonDataAsset::skeletonFile);
    ComponentRegistry::Register<SkeletonAnimation>("SkeletonAnimation")
        .Field("skeletonDataAsset", &SkeletonAnimation::skeletonDataAsset)
        .Field("startingAnimation", &SkeletonAnimation::startingAnimation)
        .Field("startingLoop", &SkeletonAnimation::startingLoop)
        .Field("timeScale", &SkeletonAnimation::timeScale)
        .Field("sortingLayerName", &SkeletonAnimation::sortingLayerName)
        .Field("sortingOrder", &SkeletonAnimation::sortingOrder);
}

}  // namespace skeleton
