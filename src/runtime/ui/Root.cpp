/*
 * Works out how many virtual pixels high the screen counts as, and scales the root so that this
 * height spans two units of its parent space. The height is computed afresh at each call, so a new
 * screen size or setting shows at the next update.
 */
#include "runtime/ui/Root.h"

#include <algorithm>
#include <cmath>

#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"

namespace ui {

int Root::activeHeight() const {
    const int screenH = std::max(1, engine::Application::screenHeight());
    const int screenW = std::max(1, engine::Application::screenWidth());
    const bool constrained = scalingStyle_ == Scaling::Constrained ||
                             (scalingStyle_ == Scaling::ConstrainedOnMobiles && engine::Application::isMobilePlatform());
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    if (!constrained) return std::clamp(screenH, minimumHeight_, std::max(minimumHeight_, maximumHeight_));
    const float screenAspect = static_cast<float>(screenW) / screenH;
    const float designAspect = static_cast<float>(std::max(1, manualWidth_)) / std::max(1, manualHeight_);
    // With a 720 x 1280 design, a 1080 x 2400 screen has aspect 0.45, below 0.5625, so the height
    // grows to 720 / 0.45 = 1600.
    if (fitWidth_ && fitHeight_) {
        // The whole design area stays visible.
        return screenAspect < designAspect ? static_cast<int>(std::lround(manualWidth_ / screenAspect))
                                           : manualHeight_;
    }
    if (fitWidth_) return static_cast<int>(std::lround(manualWidth_ / screenAspect));
    return std::max(1, manualHeight_);
}

float Root::pixelSizeAdjustment() const {
    return static_cast<float>(activeHeight()) / std::max(1, engine::Application::screenHeight());
}

void Root::UpdateScale() {
    const float s = 2.0f / static_cast<float>(std::max(1, activeHeight()));
    if (engine::Transform* t = transform()) t->SetLocalScale({s, s, s});
}

std::vector<std::shared_ptr<Root>> Root::list() { return engine::Object::FindObjectsOfType<Root>(); }

}  // namespace ui
