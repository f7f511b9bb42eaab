#pragma once
// The failure banner of the level scene, on the panel named "PreFailed": its
// two faces (the limit ran out, a time bomb exploded), continuing the level
// after a revive and giving it up. The revive decision (ReviveOffer.h) and
// the panel's buttons (AnimationEventManager) drive it.
//
// The banner's animation "bannerFailed" (an Animator state on the panel)
// holds at its wait point until a button is used; AnimAction lets it play to
// its end and runs the chosen action then. The action always runs after the
// panel has closed at the banner's end, so the level's next state (Playing or
// GameOver) is entered with the banner gone. Without an animation the action
// runs at once (on the next tween step).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine
namespace tween {
class Tween;
}

namespace Corvela {

class PreFailed final : public engine::Behaviour {
public:
    ~PreFailed() override;
    static constexpr const char* kPanelName = "PreFailed";
    static constexpr const char* kBannerClip = "bannerFailed";
    // Time bombs get this many moves more on a continue.
    static constexpr int kBombExtraMoves = 5;

    // Sprite name the "limit reached" image shows on a TIME level.
    std::string spriteTime;
    // [0] the "limit reached" content, [1] the "time bomb exploded" content.
    std::vector<std::shared_ptr<engine::GameObject>> objects;

    // The failure panel of the scene (through the menu registry, else any), or null.
    [[nodiscard]] static PreFailed* Find();

    // Shows the "limit reached" face (with spriteTime as its image on a TIME level).
    void SetFailed();
    // Shows the "time bomb exploded" face.
    void SetBombFailed();
    // The "limit reached" face is shown.
    [[nodiscard]] bool IsFail() const;
    // Revive: more moves or seconds (limit face only), 5 more on every time
    // bomb, then back to Playing once the banner has ended.
    void Continue();
    // Give up: expired time bombs explode (the level ends when a randomly
    // chosen one finishes), otherwise GameOver once the banner has ended.
    void Close();
    // Lets the banner play on from where it holds and runs `action` at its
    // end. One action at a time: a call while one is pending is ignored.
    void AnimAction(std::function<void()> action);
    // An action is waiting for the banner's end.
    [[nodiscard]] bool ActionPending() const { return static_cast<bool>(pendingAction_); }
    // The banner has ended: runs the pending action now (the panel's controller calls it).
    void FinishAction();
    // The panel's animator when it has the banner clip, else null.
    [[nodiscard]] std::shared_ptr<engine::Animator> Banner() const;

private:
    void Awake() override;
    void OnDestroy() override;
    void ShowFace(std::size_t shown);
    void ScheduleAction(float seconds);
    void ActionDue();
    // Seconds until the banner ends while it plays on the shown panel; negative when it does not play.
    [[nodiscard]] float PlayingBannerRemaining() const;

    std::string limitSprite_;  // the image's own sprite, shown again on a MOVES level
    bool limitSpriteRead_ = false;
    std::function<void()> pendingAction_;
    std::weak_ptr<tween::Tween> pendingCall_;
};

}  // namespace Corvela
