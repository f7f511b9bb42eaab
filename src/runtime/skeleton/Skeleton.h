#pragma once
// The pose of one figure: either its setup pose or one animation at a time.
// Bones are not modelled (figures are drawn from frame sheets, see
// SkeletonRenderer.h); the pose says what the figure shows, which is what
// tests and presentation code look at.
#include <memory>
#include <string>

#include "runtime/skeleton/SkeletonData.h"

namespace skeleton {

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

    [[nodiscard]] const std::shared_ptr<const SkeletonData>& data() const { return data_; }
    void SetToSetupPose() {
        atSetupPose_ = true;
        poseAnimation_.clear();
        poseTime_ = 0;
    }
    // Called by AnimationState::Apply.
    void SetPose(std::string animation, float time) {
        atSetupPose_ = false;
        poseAnimation_ = std::move(animation);
        poseTime_ = time;
    }
    [[nodiscard]] bool atSetupPose() const { return atSetupPose_; }
    [[nodiscard]] const std::string& poseAnimation() const { return poseAnimation_; }
    [[nodiscard]] float poseTime() const { return poseTime_; }

private:
    std::shared_ptr<const SkeletonData> data_;
    bool atSetupPose_ = true;
    std::string poseAnimation_;
    float poseTime_ = 0;
};

}  // namespace skeleton
