// Save slots of the dialogue state through the framework's encrypted storage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/DialogueSaveStore.h"
#include "framework/Storage.h"
#include "runtime/dialogue/DialogueLua.h"
#include "runtime/dialogue/DialogueManager.h"
#include "runtime/dialogue/QuestLog.h"
#include "runtime/dialogue/SaveSystem.h"
#include "runtime/engine/Application.h"
#include "support/CapturedLog.h"
#include "support/TempFolderTest.h"
#include "DialogueTestSupport.h"

namespace {

using dialogue::DialogueLua;
using dialogue::SaveSystem;
using Pellorin::Storage;

// Points the persistent path at a temporary folder and installs the storage-backed save store, so
// slots are real files that a test can read, compare and plant.
class SaveSlotTest : public testing_support::TempFolderTest {
protected:
    void SetUp() override {
        // The base goes first, because root_ is its member and is used on the next line.
        TempFolderTest::SetUp();
        engine::Application::SetPersistentDataPath(root_.string());
        SaveSystem::SetStore(std::make_shared<Pellorin::DialogueSaveStore>());
        ASSERT_TRUE(dialogue::DialogueManager::AddDatabase(dialogue_test::IntroDatabase()));
    }
    void TearDown() override {
        // Undone in reverse order: the path stops pointing at the folder before the base tears
        // down.
        engine::Application::SetPersistentDataPath({});
        TempFolderTest::TearDown();
    }
    testing_support::CapturedLog log;
};

TEST_F(SaveSlotTest, VariablesAndQuestStatesRoundTripThroughStorage) {
    auto& lua = DialogueLua::Instance();
    lua.RunScript("Variable.gold = 9; Variable.met = true");
    dialogue::QuestLog::SetQuestState("Find_Key", dialogue::QuestState::Success);
    dialogue::QuestLog::SetQuestEntryState("Find_Key", 1, "active");
    ASSERT_TRUE(SaveSystem::SaveToSlotImmediate(88));
    EXPECT_TRUE(Storage::HasKey(SaveSystem::SlotKey(88)));
    // Looks at the raw file. The variable name "gold" is part of the saved state and would be
    // found there if the text were stored as is.
    EXPECT_EQ(Read(Storage::GetFileName(SaveSystem::SlotKey(88))).find("gold"), std::string::npos)
        << "the slot is stored encrypted";

    // Overwrites the saved values, so the checks below can pass only if loading brings them back.
    // The quest's state is a field in the Item table, which a script can write directly.
    lua.RunScript("Variable.gold = 0; Item.Find_Key.State = 'failure'");
    ASSERT_TRUE(SaveSystem::LoadFromSlot(88));
    EXPECT_TRUE(lua.IsTrue("Variable.gold == 9 and Variable.met == true"));
    EXPECT_EQ(dialogue::QuestLog::CurrentQuestState("Find_Key"), "success");
    EXPECT_EQ(dialogue::QuestLog::CurrentQuestEntryState("Find_Key", 1), "active");
    // A database field that no script touched is still there after the load.
    EXPECT_TRUE(lua.IsTrue("Actor.Jorun.Age == 30"));
    EXPECT_TRUE(log.Errors().empty());
}

// The state is captured when SaveToSlot is called, but the key appears in storage later. The slot
// already counts as saved in between, and loading it gives the captured 4, not the 5 set
// afterwards.
TEST_F(SaveSlotTest, ADeferredSaveIsWrittenBeforeTheSlotIsReadAgain) {
    auto& lua = DialogueLua::Instance();
    lua.SetVariable("gold", lua::Value(4.0));
    SaveSystem::SaveToSlot(3);
    EXPECT_FALSE(Storage::HasKey(SaveSystem::SlotKey(3))) << "not written yet";
    lua.SetVariable("gold", lua::Value(5.0));  // after the save: not in it
    EXPECT_TRUE(SaveSystem::HasSavedGameInSlot(3));
    ASSERT_TRUE(SaveSystem::LoadFromSlot(3));
    EXPECT_EQ(lua.GetVariable("gold").AsNumber(), 4.0);
    SaveSystem::DeleteSavedGameInSlot(3);
    EXPECT_FALSE(SaveSystem::HasSavedGameInSlot(3));
    EXPECT_FALSE(SaveSystem::LoadFromSlot(3)) << "an empty slot loads nothing";
    // Deleting an empty slot is accepted and logs no error.
    SaveSystem::DeleteSavedGameInSlot(3);  // nothing to delete
    EXPECT_TRUE(log.Errors().empty());
}

// The rows fail at different depths: bytes that were never encrypted, JSON that is no saved state,
// and text that is no JSON. In each case the load returns false, logs the slot number, and changes
// neither the file nor the variables.
TEST_F(SaveSlotTest, AnUnreadableSlotIsLoggedReadAsAbsentAndLeftInPlace) {
    struct Case {
        const char* name;
        bool encrypted;  // written through Storage, so only the content is wrong
        std::string content;
    } cases[] = {
        {"not encrypted", false, "plain bytes"},
        {"not a saved state", true, "{\"gold\": 1}"},
        {"not JSON", true, "Variable.gold = 1"},
    };
    auto& lua = DialogueLua::Instance();
    lua.SetVariable("gold", lua::Value(1.0));
    for (const Case& c : cases) {
        // Without this, an error from the previous row could satisfy the log checks of the next.
        log.Clear();
        const std::string key = SaveSystem::SlotKey(88);
        if (c.encrypted) {
            ASSERT_TRUE(Storage::SetString(key, c.content));
        } else {
            // This row bypasses Storage, and a file stream does not create folders, so the parent
            // has to exist first. The temporary stream closes at the end of its statement, which
            // puts the content on disk before it is read back.
            std::filesystem::create_directories(std::filesystem::path(Storage::GetFileName(key)).parent_path());
            std::ofstream(Storage::GetFileName(key), std::ios::binary | std::ios::trunc) << c.content;
        }
        const std::string before = Read(Storage::GetFileName(key));
        EXPECT_FALSE(SaveSystem::LoadFromSlot(88)) << c.name;
        EXPECT_FALSE(log.Errors().empty()) << c.name;
        EXPECT_TRUE(log.HasContaining("dialogue save slot 88")) << c.name;
        EXPECT_EQ(Read(Storage::GetFileName(key)), before) << c.name << ": the stored text stays as it was";
        EXPECT_EQ(lua.GetVariable("gold").AsNumber(), 1.0) << c.name;
    }
}

}  // namespace
