#pragma once
// The score bar of the match-3 HUD (ProgressBarScript::Instance, the last
// enabled one): a filled picture that follows score / star3 every frame and
// three star markers placed at the star thresholds, each showing its first
// child once the score reaches it. A star's sound plays only the first time
// the star is reached in a run of the application.
#include <array>
#include <memory>
#include <vector>

#include "runtime/engine/Behaviour.h"

namespace ui {
class Sprite;
}

namespace Corvela {

class ProgressBarScript final : public engine::Behaviour {
public:
    ~ProgressBarScript() override;
    static ProgressBarScript* Instance;
    // Shared by the whole run: set when a star's sound has played.
    static std::array<bool, 3> starsAwarded;

    std::vector<std::weak_ptr<engine::GameObject>> stars;  // markers of star 1, 2, 3 (scene)
    float maxWidth = 1;                                     // the fill of a full bar

    // UpdateDisplay(0) and PrepareStars; the level preparation calls it too.
    void InitBar();
    // Fill = maxWidth x value, at most maxWidth; then CheckStars.
    void UpdateDisplay(float value);
    // Star 1 and 2 markers at their thresholds along the bar; all stars hidden.
    void PrepareStars();
    void CheckStars();
    void AddValue(float value);
    void ResetBar() { UpdateDisplay(0); }
    // True (and the bar back at 0) once the fill has reached maxWidth.
    [[nodiscard]] bool IsFull();
    [[nodiscard]] float fill() const;
    [[nodiscard]] const std::shared_ptr<ui::Sprite>& slider() const { return slider_; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void SetFill(float value);
    [[nodiscard]] std::shared_ptr<engine::GameObject> StarMarker(int index) const;

    std::shared_ptr<ui::Sprite> slider_;
    float fill_ = 0;  // kept when the bar has no picture
    bool listening_ = false;
};

}  // namespace Corvela
