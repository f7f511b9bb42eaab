#pragma once
// The boost shop panel ("BoostShop" under the menus): offers one boost kind
// at a time for gems or for watching a rewarded video, shows the offer's
// picture, texts, count and price, and plays the panel's figure (child
// "Image/SpineAnim") in idle series while it is open. The buttons
// "Image/BuyBoost" and "Image/Video" buy through the panel's controller
// (AnimationEventManager::BuyBoost). What a purchase costs and gives is the
// product record's; the "Count" and "Price" labels only show it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match3/BoostProduct.h"
#include "runtime/engine/Behaviour.h"

namespace ui {
class Label;
}
namespace skeleton {
class AnimationState;
class SkeletonAnimation;
class TrackEntry;
}

namespace Corvela {

class BoostShop final : public engine::Behaviour {
public:
    ~BoostShop() override;

    std::vector<BoostProduct> boostProducts;  // entry i sells boost kind i
    std::shared_ptr<ui::Label> description, boostName;
    std::function<void()> callback;  // runs after a purchase (or a watched-out video)
    BoostType boostType = BoostType::None;  // the kind on offer
    std::string idleAnim = "2_0";
    std::string stopAnim = "2_4";
    int animLoopCount = 0;  // plays left in the current series

    // The shop's product of a kind (entry `type`, or the entry that names the kind); null when it sells none.
    [[nodiscard]] const BoostProduct* Product(BoostType type) const;
    // Opens the panel on the kind of `boost`, with the shop's own record of that kind.
    void SetBoost(const BoostProduct& boost, std::function<void()> callbackL);
    // The buttons; taps closer than 0.5 s to the previous one are ignored.
    void BuyBoost(engine::GameObject* button);
    void VideoBoost(engine::GameObject* button);
    // The offer now shown (the shop's record of boostType).
    [[nodiscard]] const BoostProduct& Offer() const { return offer_; }

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void WireButton(const char* path, void (BoostShop::*handler)(engine::GameObject*));
    void SetLabel(const char* path, const std::string& text);
    void Buy(bool video);
    void HideIcons();
    // The panel's figure animation state (null without a usable figure).
    [[nodiscard]] skeleton::AnimationState* Figure();
    void StartIdleSeries();
    void PlayOnce(const std::string& animation);
    void OnAnimationComplete(skeleton::TrackEntry& entry);

    BoostProduct offer_;
    // The figure whose completions this shop hears (its state may be rebuilt).
    std::weak_ptr<skeleton::SkeletonAnimation> figure_;
    skeleton::AnimationState* listened_ = nullptr;
};

}  // namespace Corvela
