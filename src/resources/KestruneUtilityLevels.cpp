// Kestrune.Utility: the next match-3 level's goals for the scripts, before the
// level is entered, and the total number of levels.
#include <fmt/format.h>

#include "match3/DebugSettings.h"
#include "match3/LevelData.h"
#include "match3/LoadingManager.h"
#include "match3/Targets.h"
#include "resources/KestruneUtility.h"
#include "runtime/assets/Resources.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/lua/Lua.h"

namespace Kestrune {

// An asset that does not load counts as 0 levels, which makes GameGetLevelTarget answer as if the
// level were past the end.
int Utility::GameGetTotalLevels() {
    auto reward = engine::Resources::Load<Corvela::WinReward>("Scriptable/WinReward");
    return reward ? reward->levelsAmount : 0;
}

// With a callback, each way out answers it: with a table when the level's goals are known,
// otherwise with an empty string, so scripts must check which of the two they got.
void Utility::GameGetLevelTarget(const lua::LuaFunction& callback) {
    int level = engine::PlayerPrefs::GetInt("OpenLevel", 0);
    // A stored 0, also the default when nothing is stored, means the first level.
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
    // Builds a text such as "[FromLevel:x:12,Manually:y:3]"; a level without goals gives "[]".
    std::string sprites = "[";
    bool first = true;
    for (const auto& counter : record->GetTargetContainersForUI()) {
        if (!first) sprites += ",";
        first = false;
        const bool fromLevel = counter->targetLevel && counter->targetLevel->setCount == Corvela::SetCount::FromLevel;
        sprites += fmt::format("{}:{}:{}", fromLevel ? "FromLevel" : "Manually", FormatField(counter->extraObject),
                               counter->GetShowCount(false));
    }
    sprites += "]";

    lua::LuaTable summary = CreateLuaTable();
    if (!summary) {
        callback.CallOnce(std::string());
        return;
    }
    summary.Set("sprites", sprites);
    // Star goals are skipped. When no other goal exists, "descrip" stays unset.
    if (auto kind = record->GetFirstTarget(true))
        summary.Set("descrip", kind->GetDescription());
    summary.Set("difficulty", record->difficulty);
    callback.CallOnce(summary);
}

// Line breaks become the two characters \n or \r first; then a text with a comma or a quote is put
// in quotes with inner quotes doubled, so a"b,c becomes "a""b,c". Null and empty both give an
// empty string.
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

// Forgets the cached UI root, so the next GetUIRoot searches the list again.
void Utility::ResetForTests() { uiRoot.reset(); }

}  // namespace Kestrune
