// Kestrune.Utility: the next match-3 level's goals for the scripts, before the
// level is entered, and the total number of levels.
#include <algorithm>

#include <fmt/format.h>

#include "match3/DebugSettings.h"
#include "match3/LevelData.h"
#include "match3/LoadingManager.h"
#include "match3/Targets.h"
#include "resources/KestruneUtility.h"
#include "resources/KestruneUtilityLevels.h"
#include "runtime/assets/Resources.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/lua/Lua.h"

namespace Kestrune {

namespace LevelGoals {

std::vector<std::shared_ptr<Corvela::TargetCounter>> GetTargetContainersForUI(const Corvela::LevelData& level) {
    std::vector<std::shared_ptr<Corvela::TargetCounter>> counters;
    for (const auto& counter : level.TargetCounters)
        if (counter) counters.push_back(counter);
    if (counters.size() >= 2)
        std::erase_if(counters, [](const auto& counter) { return counter->IsTargetStars(); });
    std::stable_sort(counters.begin(), counters.end(), [](const auto& a, const auto& b) { return a->count < b->count; });
    return counters;
}

std::shared_ptr<Corvela::TargetContainer> GetFirstTarget(const Corvela::LevelData& level, bool skipStars) {
    for (const auto& counter : level.TargetCounters) {
        if (!counter) continue;
        if (skipStars && counter->IsTargetStars()) continue;
        return counter->targetLevel;
    }
    return nullptr;
}

int GetShowCount(const Corvela::TargetCounter& counter, bool inGame) {
    if (counter.IsTargetStars()) return counter.count;
    const auto* kind = counter.targetLevel.get();
    if (inGame) {
        if (kind && kind->collectAction == Corvela::CollectingTypes::Spread) return counter.countALlsquares - counter.count;
        return counter.count;
    }
    if (kind && kind->setCount == Corvela::SetCount::FromLevel) return counter.showCount;
    return std::max(0, counter.GetCountForSquares(false));
}

std::string GetDescription(const Corvela::TargetContainer& kind) {
    // There is no localisation table for goal descriptions yet; the record's default text stands in.
    return kind.localization.description.text;
}

}  // namespace LevelGoals

int Utility::GameGetTotalLevels() {
    auto reward = engine::Resources::Load<Corvela::WinReward>("Scriptable/WinReward");
    return reward ? reward->levelsAmount : 0;
}

void Utility::GameGetLevelTarget(const lua::LuaFunction& callback) {
    int level = engine::PlayerPrefs::GetInt("OpenLevel", 0);
    if (level == 0) level = 1;
    if (GameGetTotalLevels() < level) {
        if (callback) callback.CallOnce(std::string());
        return;
    }
    auto record = Corvela::LoadingManager::LoadForPlay(level);
    if (!callback) return;
    if (!record) {
        // The loader has logged why; the scripts get the same answer as for a level past the end.
        callback.CallOnce(std::string());
        return;
    }
    std::string sprites = "[";
    bool first = true;
    for (const auto& counter : LevelGoals::GetTargetContainersForUI(*record)) {
        if (!first) sprites += ",";
        first = false;
        const bool fromLevel = counter->targetLevel && counter->targetLevel->setCount == Corvela::SetCount::FromLevel;
        sprites += fmt::format("{}:{}:{}", fromLevel ? "FromLevel" : "Manually", FormatField(counter->extraObject),
                               LevelGoals::GetShowCount(*counter, false));
    }
    sprites += "]";

    lua::LuaTable summary = CreateLuaTable();
    if (!summary) {
        callback.CallOnce(std::string());
        return;
    }
    summary.Set("sprites", sprites);
    if (auto kind = LevelGoals::GetFirstTarget(*record, true))
        summary.Set("descrip", LevelGoals::GetDescription(*kind));
    summary.Set("difficulty", record->difficulty);
    callback.CallOnce(summary);
}

std::string Utility::FormatField(const std::optional<std::string>& s) {
    if (!s || s->empty()) return {};
    std::string text;
    for (char c : *s) {
        if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else
            text += c;
    }
    if (text.find(',') == std::string::npos && text.find('"') == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

void Utility::ResetForTests() { uiRoot.reset(); }

}  // namespace Kestrune
