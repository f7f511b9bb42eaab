#pragma once
// The goal icons of the match-3 screen: TargetGUI shows one goal counter
// (its picture, its count in game, a check mark once it reads "0", a cross
// on the failure panel); TargetGUIGroup fills its icons with the level's goals
// once the level is loaded. Flights of collected things head for the icon
// that shows their picture (TargetGUI::GetTargetGUIPosition).
#include <memory>
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Routine.h"
#include "runtime/engine/Vector3.h"

namespace ui {
class Label;
class Sprite;
}  // namespace ui

namespace Corvela {

class TargetCounter;

class TargetGUI final : public engine::Behaviour {
public:
    TargetGUI();
    ~TargetGUI() override;

    // Scene references.
    ui::Sprite* image = nullptr;
    ui::Label* label = nullptr;
    std::shared_ptr<engine::GameObject> check;  // shown once the goal is done
    std::shared_ptr<engine::GameObject> cross;  // shown on the failure panel while the goal is not done

    // Shows the counter's icon and binds it to this icon.
    void SetTarget(const std::shared_ptr<TargetCounter>& counter);
    [[nodiscard]] std::shared_ptr<TargetCounter> counter() const { return counter_.lock(); }
    // Hides the marks and forgets the counter.
    void Clear();

    // The world position of the first active icon whose picture has this name, else (0, 0, 0).
    [[nodiscard]] static engine::Vector3 GetTargetGUIPosition(const std::string& pictureName);
    // That icon itself, or null.
    [[nodiscard]] static TargetGUI* Find(const std::string& pictureName);
    // Every 5 s the star of the progress bar that this star goal needs pulses.
    void StartStarPulse(int starNumber);

private:
    void Update() override;
    void OnEnable() override;
    engine::Routine CheckMarks();
    engine::Routine StarPulse(int starNumber);
    std::weak_ptr<TargetCounter> counter_;
};

class TargetGUIGroup final : public engine::Behaviour {
public:
    // Also here: a world released without callbacks leaves no handler behind.
    ~TargetGUIGroup() override;
    // Scene references: the icons (taken from the children when empty), the
    // goal description and the level caption.
    std::vector<TargetGUI*> icons;
    ui::Label* description = nullptr;
    ui::Label* levelLabel = nullptr;
    // The shown icons stand in a row, this far apart (a jelly goal packs them together).
    float iconWidth = 100;
    float spacing = 10;

    // The caption, the description of the first goal that is not a star goal,
    // and one icon per goal the interface shows (GetTargetContainersForUI).
    void SetTargets();

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnLevelLoaded();
    // "Level" (localised) and the stored "OpenLevel" number on the caption.
    void ShowLevel();
    void Subscribe(bool on);
    bool subscribed_ = false;
};

}  // namespace Corvela
