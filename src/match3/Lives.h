#pragma once
// The player's lives and gems in the match-3 scene: how many lives are held,
// the cap, the time to the next life, the stored exit date and the gems that
// buy a refill. The scene's start-up script owns one and makes it THIS; the
// lives timer, the HUD labels and the lives shop work on it.
#include <string>

#include "runtime/engine/Delegate.h"

namespace Corvela {

class Lives {
public:
    Lives() = default;
    Lives(const Lives&) = delete;
    Lives& operator=(const Lives&) = delete;
    virtual ~Lives();

    // The scene's store; null without one.
    static Lives* THIS;
    // Device preference keys.
    static constexpr const char* kLivesKey = "Y62Q915HSFKI7LC8";
    static constexpr const char* kGemsKey = "Gems";
    static constexpr const char* kRestLifeTimerKey = "RestLifeTimer";
    static constexpr const char* kDateOfExitKey = "DateOfExit";

    int lifes = 0;
    int Gems = 0;
    float RestLifeTimer = 0;  // seconds to the next life
    std::string DateOfExit;   // text of the server time at the last pause or exit; empty for none
    int CapOfLife = 5;
    int TotalTimeForRestLifeHours = 0;
    int TotalTimeForRestLifeMin = 30;
    int TotalTimeForRestLifeSec = 60;

    // Raised with the number of lives given, for the scripts' copy of the count.
    engine::Event<void(int)> OnLifeAdded;

    // Seconds per life from the three parts (1860 with the defaults).
    [[nodiscard]] float TotalTimeForRestLife() const;
    // Caps lifes at CapOfLife and answers it.
    int GetLife();
    // lifes += count, capped at CapOfLife.
    void AddLife(int count);
    // Gives every missing life (what a long absence earned, or a bought
    // refill); answers how many were given.
    int RestoreLifes();
    // With at least `price` gems and a life missing: spends them, refills the
    // lives and answers true. Otherwise changes nothing and answers false.
    bool BuyLife(int price);
    // Gems += n / -= n (never below 0; false and unchanged when too few).
    void AddGems(int n);
    bool SpendGems(int n);

    // Reads and writes the values of the keys above (and saves the store).
    void Load();
    void Save() const;
};

}  // namespace Corvela
