#pragma once
// The labels of the match-3 scene that show the level's numbers. A Counter_
// shows the value named by its object's name ("Limit", "Score", "Lifes", ...);
// the "Limit" label of a time level also runs the level's countdown. Values
// the level controller does not hold yet (score, failure offer, goal texts,
// sounds, ads) are read through IHudLevel, which the level flow provides.
#include <memory>
#include <string>
#include <string_view>

#include "runtime/engine/Behaviour.h"

namespace ui {
class Label;
}
namespace tween {
class Sequence;
}

namespace Corvela {

class LevelData;

// What the HUD needs from the level flow beyond LevelManager's own members.
class IHudLevel {
public:
    virtual ~IHudLevel() = default;
    // The level flow of the scene; null without one (labels then show the empty text).
    static IHudLevel* Current;

    [[nodiscard]] virtual int Score() const = 0;
    [[nodiscard]] virtual int ExtraFailedMoves() const = 0;
    [[nodiscard]] virtual int ExtraFailedSecs() const = 0;
    [[nodiscard]] virtual int FailedCost() const = 0;
    // The failure text of the first goal not yet reached, or the empty text.
    [[nodiscard]] virtual std::string FailedDescription() const = 0;
    // Asks whether the level is won or lost.
    virtual void CheckWinLose() = 0;
    // Plays a sound slot of the scene's sound player ("timeOut", "click", ...).
    virtual void PlaySound(std::string_view slot) = 0;
    // Shows an ad of the start-up script's kinds (2 "interstitialPass" after a level).
    virtual void DisplayAds(int kind, const std::string& place) = 0;
    // In-app purchases offered (the lives shop shows its buy button).
    [[nodiscard]] virtual bool enableInApps() const { return true; }
    // The social-login buttons are shown.
    [[nodiscard]] virtual bool FacebookEnable() const { return false; }
    // Shows the settings panel of the scene's menus.
    virtual void ShowSettings() = 0;
};

class Counter_ final : public engine::Behaviour {
public:
    ui::Label* txt = nullptr;  // taken on waking
    float lastTime = 0;        // game time of the last "time running out" sound
    bool isStatistics = false;  // "Steps_Alert" sent since enabling
    bool mStarted = false;      // punch animation started since enabling
    std::shared_ptr<tween::Sequence> textSequence;
    std::shared_ptr<LevelData> _thisLevelData;

    // The bound record, or LevelData::THIS while none is bound.
    [[nodiscard]] std::shared_ptr<LevelData> ThisLevelData() const;
    // Binds the level controller's record when it has one. Each level load
    // makes a new play copy, so a label that outlives a level follows the next.
    void BindLevelData();
    // Shows the value of this label's name now.
    void UpdateText();

    static constexpr float kRefreshSeconds = 0.5f;
    static constexpr int kScoreStart = 25;
    static constexpr const char* kReviveKey = "G7Z19N3RF5OTW2UD";

private:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    engine::Routine UpdateRare();
    engine::Routine TimeTick();
    engine::Routine TxtPunchScale();
    engine::Routine DigitalAnimation(float duration, int from, int to);
    void OnAniComplete();
    void SetText(const std::string& text);
    void UpdateLimit(const LevelData& record);
    engine::RoutineHandle punch_;
    bool startedBinding_ = false;
};

// The limit word of the level (localised text 41 "moves" or 77 "time").
class MovesLabel final : public engine::Behaviour {
public:
    ~MovesLabel() override;
    void Reset();

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Unsubscribe();
    bool subscribed_ = false;
};

// A copy of the lives timer's text: "+1" + localised text 0 + the source text.
class LifeTimerDouble final : public engine::Behaviour {
public:
    ui::Label* textSource = nullptr;
    ui::Label* textDest = nullptr;

private:
    void Update() override;
};

}  // namespace Corvela
