// Quest states with their flags, entry states, groups and listings, and the change event.
#include <gtest/gtest.h>

#include "runtime/dialogue/DialogueLua.h"
#include "runtime/dialogue/QuestLog.h"
#include "DialogueTestSupport.h"

namespace {

using dialogue::QuestLog;
using dialogue::QuestState;

// Loads the sample quests into the shared Lua state and notes the quest name of each change event,
// so that a test can check both how often and for which quest it was raised.
class QuestLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialogue::DialogueLua::Instance().AddDatabase(*dialogue_test::IntroDatabase());
        QuestLog::onQuestStateChange().Add([this](const std::string& quest) { changes.push_back(quest); });
    }
    std::vector<std::string> changes;
};

// Each state is a single bit, from 1 for unassigned to 64 for returnToNPC, so that flags can be
// combined into a mask for the listings.
TEST_F(QuestLogTest, StatesReadAndWriteByNameAndFlag) {
    struct Case {
        const char* name;
        QuestState state;
        std::uint32_t flag;
    } cases[] = {
        {"unassigned", QuestState::Unassigned, 1}, {"active", QuestState::Active, 2},
        {"success", QuestState::Success, 4},       {"failure", QuestState::Failure, 8},
        {"abandoned", QuestState::Abandoned, 16},  {"grantable", QuestState::Grantable, 32},
        {"returnToNPC", QuestState::ReturnToNPC, 64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuestLog::StringToState(c.name), c.state);
        EXPECT_EQ(QuestLog::FlagToState(c.flag), c.state);
        EXPECT_EQ(static_cast<std::uint32_t>(c.state), c.flag);
        QuestLog::SetQuestState("Find_Key", QuestLog::FlagToState(c.flag));
        EXPECT_EQ(QuestLog::CurrentQuestState("Find_Key"), c.name);
        EXPECT_EQ(QuestLog::GetQuestState("Find_Key"), c.state);
    }
    EXPECT_EQ(QuestLog::StringToState("ACTIVE"), QuestState::Active);
    // 3 is 1 | 2, a mask of two states, which does not name one state.
    EXPECT_EQ(QuestLog::FlagToState(3), QuestState::Unassigned) << "not a single flag";
    // One event per write. The first row sets Find_Key to unassigned, the state it already had,
    // and that write counts too.
    EXPECT_EQ(changes.size(), 7u);
}

TEST_F(QuestLogTest, EntryStatesGroupsAndListings) {
    QuestLog::SetQuestEntryState("Find_Key", 2, "success");
    EXPECT_EQ(QuestLog::GetQuestEntryState("Find_Key", 2), QuestState::Success);
    EXPECT_EQ(QuestLog::CurrentQuestEntryState("Find_Key", 1), "unassigned");
    // Entries are numbered from 1. Writing entry 4 of a quest with two raises the count to 4, so
    // the skipped entry 3 is counted as well.
    QuestLog::SetQuestEntryState("Find_Key", 4, QuestState::Active);
    EXPECT_EQ(QuestLog::GetQuestEntryCount("Find_Key"), 4);
    EXPECT_EQ(QuestLog::GetQuestGroup("Water"), "2");

    EXPECT_EQ(QuestLog::GetAllQuests(), (std::vector<std::string>{"Find_Key", "Water"})) << "items are no quests";
    EXPECT_EQ(QuestLog::GetAllQuests(2), (std::vector<std::string>{"Water"}));
    // The mask lets both quests through; the group "1" then leaves Find_Key.
    EXPECT_EQ(QuestLog::GetAllQuests(1 | 2, true, "1"), (std::vector<std::string>{"Find_Key"}));
    // The success set above belongs to an entry and does not change the state of the quest itself.
    EXPECT_TRUE(QuestLog::GetAllQuests(4).empty());
    EXPECT_EQ(QuestLog::GetAllGroups(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(QuestLog::GetAllGroups(1), (std::vector<std::string>{"1"}));
    // The two entry writes each reported their quest; the queries raised nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"Find_Key", "Find_Key"}));
}

// Scripts may give a state as a name or as a flag: 4 is read back as 'success'. Water has no
// entries in the database, so the write creates its first one.
TEST_F(QuestLogTest, ConversationScriptsChangeQuestsAndRaiseTheEvent) {
    auto& lua = dialogue::DialogueLua::Instance();
    EXPECT_TRUE(lua.RunScript("SetQuestState('Find_Key', 'active'); SetQuestEntryState('Water', 1, 4)"));
    EXPECT_TRUE(lua.IsTrue("CurrentQuestState('Find_Key') == 'active' and CurrentQuestEntryState('Water', 1) == 'success'"));
    EXPECT_EQ(changes, (std::vector<std::string>{"Find_Key", "Water"}));
    EXPECT_FALSE(lua.RunScript("SetQuestState('Find_Key', true)")) << "a state is a name or a flag";
}

}  // namespace
