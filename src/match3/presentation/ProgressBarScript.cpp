/*
 * Drives the score bar from the level's score and star thresholds. Each frame Update turns the
 * score into a share of star3, UpdateDisplay clamps and stores the fill, and CheckStars then shows
 * the stars the score has reached. InitBar starts a level over, either from the level-loaded event
 * or straight from OnEnable when the game is already under way. Without a loaded level the bar
 * keeps its last fill and no star is checked.
 */
#include "match3/presentation/ProgressBarScript.h"

#include <algorithm>

#include "match3/LevelManager.h"
#include "match3/presentation/SoundBase.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Transform.h"
#include "runtime/ui/Sprite.h"

namespace Corvela {

ProgressBarScript* ProgressBarScript::Instance = nullptr;
std::array<bool, 3> ProgressBarScript::starsAwarded{};

namespace {

// The level's star thresholds; null without a loaded level.
const LevelData* Thresholds() {
    LevelManager* level = LevelManager::THIS;
    return level && level->levelData ? level->levelData.get() : nullptr;
}

}  // namespace

ProgressBarScript::~ProgressBarScript() {
    // A torn-down world may skip OnDisable; the level's events outlive it.
    OnDisable();
    if (Instance == this) Instance = nullptr;
}

// The slider is looked up afresh on each enabling, and listening_ keeps a repeated enabling from
// adding the delegate twice.
void ProgressBarScript::OnEnable() {
    Instance = this;
    slider_ = GetComponent<ui::Sprite>();
    maxWidth = 1;
    if (!listening_) {
        LevelManager::OnLevelLoaded.Add(engine::Delegate<void()>(this, &ProgressBarScript::InitBar));
        listening_ = true;
    }
    // A bar enabled once the status is past PrepareGame sets itself up at once instead of waiting
    // for the next OnLevelLoaded.
    if (static_cast<int>(LevelManager::GetGameStatus()) > static_cast<int>(GameState::PrepareGame)) InitBar();
}

void ProgressBarScript::OnDisable() {
    // The delegate is built anew for the removal, so object and method must be the same pair that
    // OnEnable added.
    if (listening_) LevelManager::OnLevelLoaded.Remove(engine::Delegate<void()>(this, &ProgressBarScript::InitBar));
    listening_ = false;
}

void ProgressBarScript::OnDestroy() {
    OnDisable();
    if (Instance == this) Instance = nullptr;
}

// PrepareStars comes last because UpdateDisplay(0) also runs CheckStars, which goes by the score
// and not by the fill; this way the bar starts with its stars hidden whatever that check showed.
void ProgressBarScript::InitBar() {
    UpdateDisplay(0);
    PrepareStars();
}

void ProgressBarScript::Update() {
    const LevelData* level = Thresholds();
    if (!level) return;
    // A level without a three-star score counts as full at any score.
    const float value = level->star3 > 0 ? static_cast<float>(LevelManager::Score) / static_cast<float>(level->star3) : 1.0f;
    UpdateDisplay(value);
}

float ProgressBarScript::fill() const { return slider_ ? slider_->fillAmount() : fill_; }

void ProgressBarScript::SetFill(float value) {
    fill_ = value;
    if (slider_) slider_->SetFillAmount(value);
}

void ProgressBarScript::UpdateDisplay(float value) {
    // Only the upper end is clamped: with star3 = 1000 and a score of 1500 the value is 1.5 and
    // the fill stops at maxWidth.
    SetFill(std::min(maxWidth * value, maxWidth));
    CheckStars();
}

// Converts the fill back to a share before adding: at fill 0.5 and maxWidth 1, adding 0.25 gives
// 0.75. While a level is loaded, the next Update replaces the result with the score's share.
void ProgressBarScript::AddValue(float value) { UpdateDisplay((maxWidth > 0 ? fill() / maxWidth : 0) + value); }

// Not a plain query: a true answer empties the bar, so a second call right after it answers false
// unless maxWidth is 0 or less.
bool ProgressBarScript::IsFull() {
    if (fill() < maxWidth) return false;
    ResetBar();
    return true;
}

std::shared_ptr<engine::GameObject> ProgressBarScript::StarMarker(int index) const {
    if (index < 0 || index >= static_cast<int>(stars.size())) return nullptr;
    auto marker = stars[static_cast<std::size_t>(index)].lock();
    return engine::Alive(marker) ? marker : nullptr;
}

void ProgressBarScript::PrepareStars() {
    const LevelData* level = Thresholds();
    const float w = slider_ ? static_cast<float>(slider_->width()) : 0.0f;
    if (level) {
        const int thresholds[2] = {level->star1, level->star2};
        for (int i = 0; i < 2; ++i) {
            auto marker = StarMarker(i);
            if (!marker) continue;
            // Markers are placed from the bar's centre. With a width of 300, star1 = 200 and star3
            // = 1000, at is 60 and the local x is 60 - 150 = -90. If star3 is 0 the marker goes to
            // the right end, x = 150. The third marker is not moved.
            const float at = level->star3 > 0 ? w * static_cast<float>(thresholds[i]) / static_cast<float>(level->star3) : w;
            const engine::Vector3 p = marker->transform()->localPosition();
            marker->transform()->SetLocalPosition(engine::Vector3(at - w / 2, p.y, 0));
        }
    }
    // Hiding a star leaves starsAwarded as it is, so a star reached again in a later level appears
    // without its sound.
    for (int i = 0; i < 3; ++i) {
        auto marker = StarMarker(i);
        if (marker && marker->transform()->childCount() > 0) marker->transform()->GetChild(0)->gameObject()->SetActive(false);
    }
}

void ProgressBarScript::CheckStars() {
    const LevelData* level = Thresholds();
    if (!level) return;
    const int thresholds[3] = {level->star1, level->star2, level->star3};
    for (int i = 0; i < 3; ++i) {
        if (LevelManager::Score < thresholds[i]) continue;
        auto marker = StarMarker(i);
        if (!marker || marker->transform()->childCount() == 0) continue;
        auto shown = marker->transform()->GetChild(0)->gameObject();
        // A star already showing ends the work here, so the sound and the activation do not repeat
        // every frame.
        if (shown->activeSelf()) continue;
        if (!starsAwarded[static_cast<std::size_t>(i)] && SoundBase::Instance)
            SoundBase::Instance->PlayOneShot(SoundBase::Instance->getStarIngr);
        shown->SetActive(true);
        starsAwarded[static_cast<std::size_t>(i)] = true;
    }
}

}  // namespace Corvela
