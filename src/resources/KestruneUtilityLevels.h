#pragma once
// The goal queries that Kestrune.Utility.GameGetLevelTarget makes of a level's
// play copy: the goals shown in the interface, the first goal kind, the count a
// level preview shows and a goal kind's description.
#include <memory>
#include <string>
#include <vector>

namespace Corvela {
class LevelData;
class TargetCounter;
struct TargetContainer;
}  // namespace Corvela

namespace Kestrune::LevelGoals {

// The goal counters; star-score goals left out when there are two or more;
// ordered by count, ascending (stable).
[[nodiscard]] std::vector<std::shared_ptr<Corvela::TargetCounter>> GetTargetContainersForUI(
    const Corvela::LevelData& level);
// The goal kind of the first counter (with skipStars the first that is not a star goal), or null.
[[nodiscard]] std::shared_ptr<Corvela::TargetContainer> GetFirstTarget(const Corvela::LevelData& level, bool skipStars);
// The number a display of the goal shows; outside the game a goal counted
// from the level shows its showCount.
[[nodiscard]] int GetShowCount(const Corvela::TargetCounter& counter, bool inGame);
[[nodiscard]] std::string GetDescription(const Corvela::TargetContainer& kind);

}  // namespace Kestrune::LevelGoals
