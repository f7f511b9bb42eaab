#pragma once
// Quests are elements of the dialogue Lua table "Item" with a "State" field
// (a state name), a "Group" field and numbered entries ("Entry1State", ...).
// QuestLog reads and changes them and raises onQuestStateChange with the
// quest's name whenever a state of the quest or of one of its entries is set.
// Conversation scripts reach the same operations as the Lua functions
// CurrentQuestState(quest), SetQuestState(quest, state),
// CurrentQuestEntryState(quest, n) and SetQuestEntryState(quest, n, state),
// where state is a name or a flag number.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dialogue/DialogueLua.h"
#include "runtime/engine/Delegate.h"

namespace dialogue {

// Quest states as bit flags; listings take OR-combinations of them.
enum class QuestState : std::uint32_t {
    Unassigned = 1,
    Active = 2,
    Success = 4,
    Failure = 8,
    Abandoned = 16,
    Grantable = 32,
    ReturnToNPC = 64,
};
constexpr std::uint32_t kAllQuestStates = 127;

class QuestLog {
public:
    // "unassigned", "active", "success", "failure", "abandoned", "grantable", "returnToNPC".
    [[nodiscard]] static std::string StateToString(QuestState state);
    // The state of a name (any letter case; "done" reads as success); Unassigned for other texts.
    [[nodiscard]] static QuestState StringToState(std::string_view name);
    // The state of a flag number; Unassigned for numbers that are no single flag.
    [[nodiscard]] static QuestState FlagToState(std::uint32_t flag);

    [[nodiscard]] static bool IsQuest(std::string_view questName);
    [[nodiscard]] static QuestState GetQuestState(std::string_view questName);
    [[nodiscard]] static std::string CurrentQuestState(std::string_view questName);
    static void SetQuestState(std::string_view questName, QuestState state);
    static void SetQuestState(std::string_view questName, std::string_view stateName);
    [[nodiscard]] static QuestState GetQuestEntryState(std::string_view questName, int entryNumber);
    [[nodiscard]] static std::string CurrentQuestEntryState(std::string_view questName, int entryNumber);
    static void SetQuestEntryState(std::string_view questName, int entryNumber, QuestState state);
    static void SetQuestEntryState(std::string_view questName, int entryNumber, std::string_view stateName);
    [[nodiscard]] static int GetQuestEntryCount(std::string_view questName);
    [[nodiscard]] static std::string GetQuestGroup(std::string_view questName);

    // Quest names in any of the states of `flags`, sorted by name or in table order; an empty group means any group.
    [[nodiscard]] static std::vector<std::string> GetAllQuests(std::uint32_t flags = kAllQuestStates,
                                                               bool sortByName = true, std::string_view group = {});
    // The distinct groups of the quests in any of the states of `flags`, sorted or in table order.
    [[nodiscard]] static std::vector<std::string> GetAllGroups(std::uint32_t flags = kAllQuestStates,
                                                               bool sortByGroupName = true);

    // Raised with the quest's name after each state change.
    static engine::Event<void(const std::string&)>& onQuestStateChange();

    // Adds the Lua functions above to a dialogue Lua.
    static void RegisterLuaFunctions(DialogueLua& lua);

    static void ResetForTests();
};

}  // namespace dialogue
