/*
 * Keeps no quest data itself: quests are read from and written to the "Item" table of the shared
 * DialogueLua. State text passes through StringToState and StateToString, so callers get one
 * canonical name whatever spelling the table holds. Setters write the table first and raise the
 * event afterwards, so a listener that asks for the state sees the new one. The Lua functions call
 * these same methods, so changes made by scripts raise the event too.
 */
#include "runtime/dialogue/QuestLog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace dialogue {

namespace {

struct StateName {
    QuestState state;
    const char* name;
};
const StateName kStates[] = {
    {QuestState::Unassigned, "unassigned"}, {QuestState::Active, "active"},       {QuestState::Success, "success"},
    {QuestState::Failure, "failure"},       {QuestState::Abandoned, "abandoned"}, {QuestState::Grantable, "grantable"},
    {QuestState::ReturnToNPC, "returnToNPC"},
};

// Sizes are compared first so that std::equal cannot run past the end of `b`. The casts to
// unsigned char are needed because std::tolower is undefined for negative char values.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Builds the field name of an entry, so 3 gives "Entry3State".
std::string EntryField(int entryNumber) { return fmt::format("Entry{}State", entryNumber); }

// A missing or non-text field reads as empty text, which StringToState then turns into Unassigned.
std::string TextOf(const lua::Value& value) {
    if (const std::string* text = value.AsString()) return *text;
    return {};
}

// A state argument from a script: a name or a flag number.
QuestState StateArgument(const lua::Value& state, const char* function) {
    if (const std::string* name = state.AsString()) return QuestLog::StringToState(*name);
    // Fractions are dropped before the match, so 4.9 becomes 4 and means Success. 3 combines two
    // flags, matches no single state and gives Unassigned.
    if (auto number = state.AsNumber()) return QuestLog::FlagToState(static_cast<std::uint32_t>(std::trunc(*number)));
    throw std::invalid_argument(std::string(function) + ": the state must be a name or a flag number");
}

}  // namespace

engine::Event<void(const std::string&)>& QuestLog::onQuestStateChange() {
    // Created on first use, so subscribing works even during static initialisation.
    static engine::Event<void(const std::string&)> event;
    return event;
}

std::string QuestLog::StateToString(QuestState state) {
    for (const StateName& entry : kStates)
        if (entry.state == state) return entry.name;
    return "unassigned";
}

QuestState QuestLog::StringToState(std::string_view name) {
    for (const StateName& entry : kStates)
        if (SameLetters(name, entry.name)) return entry.state;
    // "done" is accepted on input but is not in kStates, so it is never written back: a quest set
    // to "DONE" is stored as "success".
    if (SameLetters(name, "done")) return QuestState::Success;
    return QuestState::Unassigned;
}

QuestState QuestLog::FlagToState(std::uint32_t flag) {
    for (const StateName& entry : kStates)
        if (static_cast<std::uint32_t>(entry.state) == flag) return entry.state;
    return QuestState::Unassigned;
}

bool QuestLog::IsQuest(std::string_view questName) {
    // The State field is what makes an element of "Item" a quest; an element without one is left
    // out of the listings.
    return !DialogueLua::Instance().GetTableField("Item", questName, "State").IsNil();
}

QuestState QuestLog::GetQuestState(std::string_view questName) { return StringToState(CurrentQuestState(questName)); }

std::string QuestLog::CurrentQuestState(std::string_view questName) {
    const std::string state = TextOf(DialogueLua::Instance().GetTableField("Item", questName, "State"));
    // The round trip normalises the text: "Active" comes back as "active", and an absent or
    // unknown state as "unassigned".
    return StateToString(StringToState(state));
}

void QuestLog::SetQuestState(std::string_view questName, QuestState state) {
    DialogueLua::Instance().SetTableField("Item", questName, "State", lua::Value(StateToString(state)));
    const std::string name(questName);
    // Raised on each call, even when the new state equals the old one.
    onQuestStateChange().Invoke(name);
}

void QuestLog::SetQuestState(std::string_view questName, std::string_view stateName) {
    SetQuestState(questName, StringToState(stateName));
}

QuestState QuestLog::GetQuestEntryState(std::string_view questName, int entryNumber) {
    return StringToState(CurrentQuestEntryState(questName, entryNumber));
}

std::string QuestLog::CurrentQuestEntryState(std::string_view questName, int entryNumber) {
    const std::string state = TextOf(DialogueLua::Instance().GetTableField("Item", questName, EntryField(entryNumber)));
    return StateToString(StringToState(state));
}

void QuestLog::SetQuestEntryState(std::string_view questName, int entryNumber, QuestState state) {
    DialogueLua& lua = DialogueLua::Instance();
    lua.SetTableField("Item", questName, EntryField(entryNumber), lua::Value(StateToString(state)));
    // The count only grows here: with EntryCount 2, setting entry 5 makes it 5, and setting entry
    // 1 afterwards leaves it at 5. It is updated before the event so that listeners see the state
    // and the count agree.
    if (entryNumber > GetQuestEntryCount(questName))
        lua.SetTableField("Item", questName, "EntryCount", lua::Value(static_cast<double>(entryNumber)));
    const std::string name(questName);
    onQuestStateChange().Invoke(name);
}

void QuestLog::SetQuestEntryState(std::string_view questName, int entryNumber, std::string_view stateName) {
    SetQuestEntryState(questName, entryNumber, StringToState(stateName));
}

int QuestLog::GetQuestEntryCount(std::string_view questName) {
    auto count = DialogueLua::Instance().GetTableField("Item", questName, "EntryCount").AsNumber();
    // A quest without a numeric EntryCount has 0 entries, so setting its entry 1 creates the
    // count.
    return count ? static_cast<int>(*count) : 0;
}

std::string QuestLog::GetQuestGroup(std::string_view questName) {
    return TextOf(DialogueLua::Instance().GetTableField("Item", questName, "Group"));
}

std::vector<std::string> QuestLog::GetAllQuests(std::uint32_t flags, bool sortByName, std::string_view group) {
    DialogueLua& lua = DialogueLua::Instance();
    std::vector<std::string> quests;
    // ElementNames answers key order; "table order" is that same stable order.
    for (const std::string& name : lua.ElementNames("Item")) {
        if (!IsQuest(name)) continue;
        // Each state is one bit, so the test works for any mix: with flags 66 (Active 2 and
        // ReturnToNPC 64), an Active quest passes and a Success quest (4) does not.
        if ((static_cast<std::uint32_t>(GetQuestState(name)) & flags) == 0) continue;
        if (!group.empty() && GetQuestGroup(name) != group) continue;
        quests.push_back(name);
    }
    if (sortByName) std::sort(quests.begin(), quests.end());
    return quests;
}

std::vector<std::string> QuestLog::GetAllGroups(std::uint32_t flags, bool sortByGroupName) {
    std::vector<std::string> groups;
    for (const std::string& quest : GetAllQuests(flags, false)) {
        std::string group = GetQuestGroup(quest);
        // The search of the names gathered so far keeps the order of first appearance, which is
        // the answer when no sorting is asked for. Quests without a group together contribute one
        // empty name.
        if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(std::move(group));
    }
    if (sortByGroupName) std::sort(groups.begin(), groups.end());
    return groups;
}

// Lua numbers arrive as doubles, so entry numbers are truncated: 2.7 addresses entry 2. An
// exception from StateArgument leaves before anything is set.
void QuestLog::RegisterLuaFunctions(DialogueLua& lua) {
    lua.RegisterFunction("CurrentQuestState", [](std::string quest) { return CurrentQuestState(quest); });
    lua.RegisterFunction("SetQuestState", [](std::string quest, lua::Value state) {
        SetQuestState(quest, StateArgument(state, "SetQuestState"));
    });
    lua.RegisterFunction("CurrentQuestEntryState",
                         [](std::string quest, double entry) { return CurrentQuestEntryState(quest, static_cast<int>(std::trunc(entry))); });
    lua.RegisterFunction("SetQuestEntryState", [](std::string quest, double entry, lua::Value state) {
        SetQuestEntryState(quest, static_cast<int>(std::trunc(entry)), StateArgument(state, "SetQuestEntryState"));
    });
}

void QuestLog::ResetForTests() { onQuestStateChange().Clear(); }

}  // namespace dialogue
