// The HUD's view of the level flow (IHudLevel) served by the scene's level
// controller: one process-wide adapter that forwards to LevelManager::THIS,
// so the HUD never holds a pointer into a level that is gone.
#include "match3/HudLabels.h"
#include "match3/LevelManager.h"

namespace Corvela {

namespace {

class LevelManagerHud final : public IHudLevel {
public:
    [[nodiscard]] int Score() const override { return LevelManager::Score; }
    [[nodiscard]] int ExtraFailedMoves() const override { return Level() ? Level()->ExtraFailedMoves : 0; }
    [[nodiscard]] int ExtraFailedSecs() const override { return Level() ? Level()->ExtraFailedSecs : 0; }
    [[nodiscard]] int FailedCost() const override { return Level() ? Level()->FailedCost : 0; }
    [[nodiscard]] std::string FailedDescription() const override {
        return Level() && Level()->failedDescription ? Level()->failedDescription() : std::string();
    }
    void CheckWinLose() override {
        if (Level()) Level()->CheckWinLose();
    }
    void PlaySound(std::string_view slot) override {
        if (Level() && Level()->services.playSound) Level()->services.playSound(slot, false);
    }
    void DisplayAds(int kind, const std::string& place) override {
        if (Level() && Level()->displayAds) Level()->displayAds(kind, place);
    }
    [[nodiscard]] bool enableInApps() const override { return Level() && Level()->enableInApps; }
    [[nodiscard]] bool FacebookEnable() const override { return Level() && Level()->FacebookEnable; }
    void ShowSettings() override {
        if (Level() && Level()->showSettings) Level()->showSettings();
    }

private:
    static LevelManager* Level() { return LevelManager::THIS; }
};

}  // namespace

IHudLevel& LevelManagerHudAdapter() {
    static LevelManagerHud adapter;
    return adapter;
}

}  // namespace Corvela
