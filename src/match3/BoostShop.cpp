/*
 * Shows one offer at a time and passes its purchase on. SetBoost picks the record, opens the panel
 * and stores the callback; a button then goes through BuyBoost or VideoBoost into Buy, which hands
 * the stored offer to the panel's AnimationEventManager. Meanwhile the figure runs on completions:
 * a finished animation leads OnAnimationComplete to start the next one. Enabling the panel starts
 * that cycle and disabling it clears the tracks.
 */
#include "match3/BoostShop.h"

#include <fmt/format.h>

#include "match3/AnimationEventManager.h"
#include "platform/util/MUtils.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/Transform.h"
#include "runtime/skeleton/SkeletonAnimation.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Label.h"

namespace Corvela {

namespace {

using Complete = engine::Delegate<void(skeleton::TrackEntry&)>;

}  // namespace

BoostShop::~BoostShop() {
    // The listener is removed only when the live figure still has the state it was added to.
    // Comparing first avoids calling through listened_ after that state was replaced.
    if (auto figure = figure_.lock(); figure && figure->state() == listened_ && listened_)
        listened_->Complete.Remove(Complete(this, &BoostShop::OnAnimationComplete));
}

const BoostProduct* BoostShop::Product(BoostType type) const {
    const auto index = static_cast<std::size_t>(type);
    // Tries the entry at the kind's own number first, then searches the list. A negative kind
    // becomes a huge index and fails the size test. The pointer leads into boostProducts and lasts
    // only until that list changes.
    if (index < boostProducts.size() && boostProducts[index].boostType == type) return &boostProducts[index];
    for (const BoostProduct& product : boostProducts)
        if (product.boostType == type) return &product;
    return nullptr;
}

void BoostShop::Awake() {
    WireButton("Image/BuyBoost", &BoostShop::BuyBoost);
    WireButton("Image/Video", &BoostShop::VideoBoost);
}

void BoostShop::WireButton(const char* path, void (BoostShop::*handler)(engine::GameObject*)) {
    engine::Transform* child = transform()->Find(path);
    auto button = child ? child->gameObject()->GetComponent<ui::Button>() : nullptr;
    if (!button) return;
    engine::GameObject* object = child->gameObject().get();
    button->onClick.Add(engine::Delegate<void()>([this, handler, object] { (this->*handler)(object); }));
}

void BoostShop::SetLabel(const char* path, const std::string& text) {
    engine::Transform* child = transform()->Find(path);
    if (auto label = child ? child->gameObject()->GetComponent<ui::Label>() : nullptr) label->SetText(text);
}

void BoostShop::SetBoost(const BoostProduct& boost, std::function<void()> callbackL) {
    boostType = boost.boostType;
    // The shop's own record decides; a product handed in from elsewhere stands only when the shop has none.
    const BoostProduct* own = Product(boostType);
    offer_ = own ? *own : boost;
    if (!own)
        engine::Debug::LogWarning(
            fmt::format("[WARNING] BoostShop: no product of boost kind {} in the shop; the icon's record is offered",
                        static_cast<int>(boostType)));
    // Opening hides every product's picture; a shop already open hides the last offer's here.
    if (gameObject()->activeSelf()) HideIcons();
    // Activating a closed panel runs OnEnable, which hides the products' pictures, so the offer's
    // own picture must be shown after this line.
    gameObject()->SetActive(true);
    if (engine::Alive(offer_.boostIconObject)) offer_.boostIconObject->SetActive(true);
    if (description) description->SetText(offer_.GetDescription());
    const std::string count = "x" + std::to_string(offer_.GetCount());
    SetLabel("Image/BuyBoost/Count", count);
    SetLabel("Image/Video/Count", count);
    SetLabel("Image/BuyBoost/Price", std::to_string(offer_.GemPrices));
    if (boostName) boostName->SetText(offer_.GetName());
    // Only one callback is kept: a new offer replaces the last one's.
    callback = std::move(callbackL);
}

void BoostShop::BuyBoost(engine::GameObject*) {
    if (!GameCenterSDK::MUtils::IsRepeatedlyClick()) return;
    Buy(false);
}

void BoostShop::VideoBoost(engine::GameObject*) {
    if (!GameCenterSDK::MUtils::IsRepeatedlyClick()) return;
    engine::Debug::Log(fmt::format("[PellorinSDK]BoostShop VideoBoost() BoostType:{} Price:{} Count:{}",
                                   BoostTypeName(boostType), 0, offer_.GetCount()));
    Buy(true);
}

void BoostShop::Buy(bool video) {
    auto controller = gameObject()->GetComponent<AnimationEventManager>();
    if (!controller) {
        engine::Debug::LogError(fmt::format("[ERROR] BoostShop: the panel \"{}\" has no panel controller to buy with", name()));
        return;
    }
    // A video purchase costs 0 but gives the same count: for a price of 30 and a count of 3 the
    // call gets 0 and 3.
    controller->BuyBoost(boostType, video ? 0 : offer_.GemPrices, offer_.GetCount(), callback, video);
}

// --- the panel's figure ----------------------------------------------------------------------

void BoostShop::HideIcons() {
    for (const BoostProduct& product : boostProducts)
        if (engine::Alive(product.boostIconObject)) product.boostIconObject->SetActive(false);
}

void BoostShop::OnEnable() {
    HideIcons();
    StartIdleSeries();
}

void BoostShop::OnDisable() {
    if (skeleton::AnimationState* state = Figure()) state->ClearTracks();
}

skeleton::AnimationState* BoostShop::Figure() {
    auto figure = figure_.lock();
    if (!figure || !engine::Alive(figure)) {
        engine::Transform* child = transform()->Find("Image/SpineAnim");
        figure = child ? child->gameObject()->GetComponent<skeleton::SkeletonAnimation>() : nullptr;
        if (!figure) return nullptr;
        figure_ = figure;
    }
    if (!figure->valid()) figure->Initialize();
    skeleton::AnimationState* state = figure->state();
    // Each state is subscribed to once. A second subscription would lower animLoopCount twice per
    // finished play, and a rebuilt state needs a new one.
    if (state && state != listened_) {
        state->Complete.Add(Complete(this, &BoostShop::OnAnimationComplete));
        listened_ = state;
    }
    return state;
}

void BoostShop::StartIdleSeries() {
    animLoopCount = engine::Random::Range(3, 5);
    PlayOnce(idleAnim);
}

void BoostShop::PlayOnce(const std::string& animation) {
    skeleton::AnimationState* state = Figure();
    // An unknown animation starts nothing, so no completion follows and the cycle rests until the
    // panel is enabled again.
    if (!state || !state->data() || !state->data()->FindAnimation(animation)) return;
    state->SetAnimation(0, animation, false);
}

// Counts the finished play and picks the next. With a count of 3 the idle animation plays three
// times (3 to 2, 2 to 1, 1 to 0), then stopAnim plays once; its own completion takes the count to
// -1 and starts a new idle series.
void BoostShop::OnAnimationComplete(skeleton::TrackEntry& entry) {
    if (!isActiveAndEnabled()) return;
    const std::string finished = entry.animation().name;
    --animLoopCount;
    if (animLoopCount > 0) PlayOnce(finished);
    else if (finished == idleAnim) PlayOnce(stopAnim);
    else StartIdleSeries();
}

}  // namespace Corvela
