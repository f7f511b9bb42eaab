/*
 * Stands in for the level around the HUD components. HudTest points IHudLevel::Current at a
 * RecordingHudLevel, whose numbers a test sets beforehand and whose counters and lists it reads
 * afterwards. The components take the remaining values from the manager and the record, which are
 * the same record under two names. The statics are reset before and after each test so that
 * nothing carries over.
 */
#pragma once
// Test helper for the HUD labels: a level controller with a record, a level
// flow that records what the labels ask of it, and labels made by name.
#include <memory>
#include <string>
#include <vector>

#include "match3/HudLabels.h"
#include "match3/LevelData.h"
#include "match3/LevelManager.h"
#include "match3/LocalizationManager.h"
#include "match3/TimeLimit.h"
#include "runtime/engine/GameObject.h"
#include "runtime/ui/Label.h"
#include "support/EngineTest.h"

namespace match3_test {

class RecordingHudLevel : public Corvela::IHudLevel {
public:
    int score = 0, extraMoves = 0, extraSecs = 0, failedCost = 0;
    std::string failedDescription;
    int checks = 0;
    std::vector<std::string> sounds;
    std::vector<std::string> ads;

    [[nodiscard]] int Score() const override { return score; }
    [[nodiscard]] int ExtraFailedMoves() const override { return extraMoves; }
    [[nodiscard]] int ExtraFailedSecs() const override { return extraSecs; }
    [[nodiscard]] int FailedCost() const override { return failedCost; }
    [[nodiscard]] std::string FailedDescription() const override { return failedDescription; }
    void CheckWinLose() override { ++checks; }
    void PlaySound(std::string_view slot) override { sounds.emplace_back(slot); }
    // Kind and place are joined with a space, so an ad of kind 2 at "interstitialPass" is recorded
    // as "2 interstitialPass".
    void DisplayAds(int kind, const std::string& place) override { ads.push_back(std::to_string(kind) + " " + place); }
    void ShowSettings() override { ++settingsShown; }
    int settingsShown = 0;
};

class HudTest : public testing_support::EngineTest {
protected:
    HudTest() {
        Corvela::TimeLimit::Reset();
        Corvela::LocalizationManager::Reset();
        Corvela::IHudLevel::Current = &flow;
        auto object = engine::GameObject::Create("LevelManager");
        manager = object->AddComponent<Corvela::LevelManager>().get();
        record = std::make_shared<Corvela::LevelData>(true, 1);
        manager->levelData = record;
        Corvela::LevelData::THIS = record;
    }
    // Current is a plain pointer to the flow member, which dies right after this body, so it has
    // to be cleared here.
    ~HudTest() override {
        Corvela::IHudLevel::Current = nullptr;
        Corvela::LevelData::THIS.reset();
        Corvela::TimeLimit::Reset();
        Corvela::LocalizationManager::Reset();
    }

    // A label with a Counter_ on an object of that name.
    ui::Label* MakeLabel(const std::string& name, const std::string& text = "keep") {
        auto object = engine::GameObject::Create(name);
        // While the object is inactive the Counter_ does not run, so the starting text is in place
        // before the first refresh. A label whose name means nothing to Counter_ therefore still
        // reads "keep" afterwards.
        object->SetActive(false);
        auto* label = object->AddComponent<ui::Label>().get();
        label->SetText(text);
        object->AddComponent<Corvela::Counter_>();
        object->SetActive(true);
        return label;
    }

    RecordingHudLevel flow;
    Corvela::LevelManager* manager = nullptr;
    std::shared_ptr<Corvela::LevelData> record;
};

}  // namespace match3_test
