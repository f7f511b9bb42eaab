#pragma once
// What a rewarded video being shown in the match-3 pays.
namespace Corvela {

enum class RewardsType : int {
    GetLifes = 0,
    GetGems = 1,
    GetGoOn = 2,
    FreeAction = 3,
};

}  // namespace Corvela
