/*
 * Keeps the player's life and gem counts within their bounds and moves them to and from the device
 * preferences. The methods that change a count do not save it, so a change outlives the run only
 * after Save().
 */
#include "match3/Lives.h"

#include <algorithm>

#include "runtime/engine/PlayerPrefs.h"

namespace Corvela {

Lives* Lives::THIS = nullptr;

Lives::~Lives() {
    // A store that has since taken over THIS stays registered.
    if (THIS == this) THIS = nullptr;
}

float Lives::TotalTimeForRestLife() const {
    return static_cast<float>(TotalTimeForRestLifeHours * 3600 + TotalTimeForRestLifeMin * 60 +
                              TotalTimeForRestLifeSec);
}

int Lives::GetLife() {
    lifes = std::min(lifes, CapOfLife);
    return lifes;
}

void Lives::AddLife(int count) {
    lifes = std::min(lifes + count, CapOfLife);
    OnLifeAdded(count);
}

// With 2 lives and a cap of 5 it raises OnLifeAdded(3) and answers 3; with full lives no event is
// raised.
int Lives::RestoreLifes() {
    const int missing = CapOfLife - lifes;
    if (missing <= 0) return 0;
    lifes = CapOfLife;
    OnLifeAdded(missing);
    return missing;
}

bool Lives::BuyLife(int price) {
    // A refill of full lives would take the gems for nothing.
    if (price < 0 || Gems < price || lifes >= CapOfLife) return false;
    Gems -= price;
    RestoreLifes();
    return true;
}

// A negative n takes gems away but stops at zero: 10 gems and n = -15 leave 0.
void Lives::AddGems(int n) { Gems = std::max(0, Gems + n); }

bool Lives::SpendGems(int n) {
    if (n < 0 || Gems < n) return false;
    Gems -= n;
    return true;
}

void Lives::Load() {
    using engine::PlayerPrefs;
    // The current values serve as defaults, so a missing key leaves its field alone; only
    // DateOfExit falls back to empty.
    lifes = PlayerPrefs::GetInt(kLivesKey, lifes);
    Gems = PlayerPrefs::GetInt(kGemsKey, Gems);
    RestLifeTimer = PlayerPrefs::GetFloat(kRestLifeTimerKey, RestLifeTimer);
    DateOfExit = PlayerPrefs::GetString(kDateOfExitKey, "");
}

void Lives::Save() const {
    using engine::PlayerPrefs;
    PlayerPrefs::SetInt(kLivesKey, lifes);
    PlayerPrefs::SetInt(kGemsKey, Gems);
    PlayerPrefs::SetFloat(kRestLifeTimerKey, RestLifeTimer);
    PlayerPrefs::SetString(kDateOfExitKey, DateOfExit);
    PlayerPrefs::Save();
}

}  // namespace Corvela
