// Reading conversation databases, the refusals at load, and the merged look-ups.
#include <gtest/gtest.h>

#include "runtime/dialogue/DialogueLua.h"
#include "runtime/dialogue/DialogueTypes.h"
#include "runtime/dialogue/TextTable.h"
#include "runtime/engine/ScriptableObject.h"
#include "runtime/dialogue/DialogueManager.h"
#include "runtime/dialogue/MasterDatabase.h"
#include "support/CapturedLog.h"
#include "DialogueTestSupport.h"

namespace {

using dialogue::DialogueDatabase;

TEST(DialogueDatabase, ReadsEveryRecordKind) {
    auto database = dialogue_test::IntroDatabase();
    ASSERT_TRUE(database);
    EXPECT_EQ(database->name(), "Intro");
    ASSERT_EQ(database->actors.size(), 2u);
    EXPECT_TRUE(database->actors[1].isPlayer);
    EXPECT_EQ(database->actors[0].portrait, "Portraits/Jorun");
    // Quests and plain items share one list and differ by isQuest: the first record here is an
    // item, the second a quest with its own state and two entry states.
    ASSERT_EQ(database->items.size(), 3u);
    EXPECT_FALSE(database->items[0].isQuest);
    EXPECT_TRUE(database->items[1].isQuest);
    EXPECT_EQ(database->items[1].state, "unassigned");
    EXPECT_EQ(database->items[1].entryStates.size(), 2u);
    EXPECT_EQ(database->emphasisSettings.at(1).color.g, 1.0f);
    EXPECT_TRUE(database->emphasisSettings.at(1).bold);
    const dialogue::Conversation& intro = database->conversations.at(0);
    const dialogue::DialogueEntry* entry = intro.GetEntry(2);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->actorId, 2);
    EXPECT_EQ(entry->conditions, "Variable.gold >= 5");
    EXPECT_EQ(intro.GetEntry(1)->actorId, 1) << "an entry takes the conversation's actor by default";
    EXPECT_EQ(intro.GetEntry(1)->links.at(0).destinationEntryId, 2);
    // A link takes its own conversation as the destination unless it names another one, so this
    // one from entry 1 leads to entry 2 of conversation 1.
    EXPECT_EQ(intro.GetEntry(1)->links.at(0).destinationConversationId, 1);
}

TEST(DialogueDatabase, RefusesBadInputWithOneLineNamingFileAndEntry) {
    // Each case pairs an input with the start of the message it must give. In conversation 4 the
    // plain link 9 is reported as 4:9, while a link object with conversation 8 and entry 0 is
    // reported as 8:0. A number where a text belongs is refused and not converted, and the first
    // emphasis setting is counted as 1.
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {"{", "[ERROR] dialogue database bad.json: not valid JSON"},
        {R"({"conversations": [{"id": 4, "title": "T", "entries": [{"id": 0, "links": [9]}]}]})",
         "[ERROR] dialogue database bad.json: conversation 4 \"T\", entry 0: link to missing entry 4:9"},
        {R"({"conversations": [{"id": 4, "title": "T", "entries": [{"id": 0, "links": [{"conversation": 8, "entry": 0}]}]}]})",
         "[ERROR] dialogue database bad.json: conversation 4 \"T\", entry 0: link to missing entry 8:0"},
        {R"({"conversations": [{"id": 4, "title": "T", "entries": [{"id": 0}, {"id": 0}]}]})",
         "[ERROR] dialogue database bad.json: conversation 4 \"T\", entry 0: the id is used twice"},
        {R"({"conversations": [{"id": 4, "title": "T", "entries": [{"id": 1, "text": 5}]}]})",
         "[ERROR] dialogue database bad.json: conversation 4 \"T\", entry 1: \"text\" must be a text"},
        {R"({"emphasisSettings": [{"color": "red"}]})",
         "[ERROR] dialogue database bad.json: emphasis setting 1: \"red\" is not a web colour"},
        {R"({"actors": {}})", "[ERROR] dialogue database bad.json: \"actors\" must be an array"},
    };
    for (const Case& c : cases) {
        std::string error;
        // With an error argument the refusal comes back as a null result plus a message, and the
        // caller decides what to do with it.
        EXPECT_EQ(DialogueDatabase::FromJson(c.json, "bad.json", error), nullptr) << c.json;
        // rfind with position 0 can match only at the very start, so this is a prefix test that
        // leaves room for further detail after the expected words.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

TEST(DialogueDatabase, ARefusedDatabaseLeavesTheMasterDatabaseAsItWas) {
    testing_support::CapturedLog log;
    ASSERT_TRUE(dialogue::DialogueManager::AddDatabase(dialogue_test::IntroDatabase()));
    auto refused = DialogueDatabase::FromJson(R"({"conversations": [{"id": 9, "title": "X", "entries": [{"id": 0, "links": [3]}]}]})",
                                              "more.json");
    EXPECT_FALSE(dialogue::DialogueManager::AddDatabase(refused));
    // Loading and adding together write a single error, so one bad file is not reported twice.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("more.json"), std::string::npos);
    // The master database is shared through the manager's static functions, so a count of 1 also
    // relies on none being left over from another test.
    EXPECT_EQ(dialogue::DialogueManager::masterDatabase().databases().size(), 1u);
    EXPECT_NE(dialogue::DialogueManager::masterDatabase().GetConversation("Intro"), nullptr);
}

TEST(DialogueDatabase, ShipsAsADataAssetAndARefusedOneIsNeverAdded) {
    testing_support::CapturedLog log;
    // The type names have to be registered before an asset is loaded, since "$type" in the JSON is
    // how the loader knows what to build.
    dialogue::RegisterDialogueTypes();
    engine::DataAsset asset = engine::LoadDataAsset(
        R"({"$type": "DialogueDatabase", "database": {"conversations": [{"id": 1, "title": "Hi", "entries": [{"id": 0}]}]}})",
        "DB_Master.asset.json");
    auto database = asset.As<DialogueDatabase>();
    ASSERT_TRUE(database);
    EXPECT_TRUE(database->loadError.empty());
    EXPECT_TRUE(dialogue::DialogueManager::AddDatabase(database));
    EXPECT_NE(dialogue::DialogueManager::masterDatabase().GetConversation("Hi"), nullptr);

    auto refused = engine::LoadDataAsset(
        R"({"$type": "DialogueDatabase", "database": {"conversations": [{"id": 1, "title": "X", "entries": [{"id": 0, "links": [5]}]}]}})",
        "Broken.asset.json")
                       .As<DialogueDatabase>();
    // Unlike FromJson with an error argument, a refused asset is still an object. It carries the
    // reason in loadError, and AddDatabase turns it away.
    ASSERT_TRUE(refused);
    // The name in the message is the asset's file name without ".json": "Broken.asset.json"
    // becomes "Broken.asset".
    EXPECT_EQ(refused->loadError, "[ERROR] dialogue database Broken.asset: conversation 1 \"X\", entry 0: link to missing entry 1:5");
    EXPECT_FALSE(dialogue::DialogueManager::AddDatabase(refused));
    EXPECT_EQ(dialogue::DialogueManager::masterDatabase().databases().size(), 1u);

    auto table = engine::LoadDataAsset(R"({"$type": "DialogueTextTable", "table": {"texts": [{"key": "k", "en": "Key"}]}})",
                                       "TextTable.asset.json")
                     .As<dialogue::TextTable>();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->GetText("k", "en"), "Key");
}

TEST(MasterDatabase, MergesLookUpsInTheOrderDatabasesWereAdded) {
    // Clashes with the Intro database on purpose: conversation 1 "Intro" and actor 1 exist in
    // both, while conversation 5 and actor 7 are found only here.
    auto second = DialogueDatabase::FromJson(R"({"name": "Second",
        "actors": [{"id": 1, "name": "Other"}, {"id": 7, "name": "Mara"}],
        "conversations": [{"id": 1, "title": "Intro", "entries": [{"id": 0}]},
                          {"id": 5, "title": "Late", "entries": [{"id": 0}, {"id": 1, "text": "x"}]}]})",
                                             "second.json");
    ASSERT_TRUE(second);
    // A local master, apart from the one behind the manager, so nothing added here reaches other
    // tests.
    dialogue::MasterDatabase master;
    EXPECT_TRUE(master.Add(dialogue_test::IntroDatabase()));
    EXPECT_TRUE(master.Add(second));
    EXPECT_FALSE(master.Add(second)) << "a database is kept once";
    // The Intro of the second database has a single entry, so a count of 8 shows which of the two
    // answered.
    EXPECT_EQ(master.GetConversation("Intro")->entries.size(), 8u) << "the first database answers a shared title";
    EXPECT_EQ(master.GetConversation(5)->title, "Late");
    EXPECT_EQ(master.GetEntryCount("Building/3"), 3);
    // A missing title counts as 0 entries, and a missing entry below gives null, so neither
    // look-up needs a check beforehand.
    EXPECT_EQ(master.GetEntryCount("Missing"), 0);
    EXPECT_EQ(master.GetDialogueEntry(2, 2)->text, "Old roof");
    EXPECT_EQ(master.GetDialogueEntry(2, 9), nullptr);
    EXPECT_EQ(master.GetActor("Mara")->id, 7);
    EXPECT_EQ(master.GetActor(1)->name, "Jorun");
    EXPECT_EQ(master.GetCharacterType(2), dialogue::CharacterType::PC);
    // An actor id that no database knows is taken for an NPC, not refused.
    EXPECT_EQ(master.GetCharacterType(99), dialogue::CharacterType::NPC);
    EXPECT_EQ(master.emphasisSettings().size(), 2u);
    EXPECT_TRUE(master.Remove(second.get()));
    // Late came only from the removed database, so its look-up must go with it.
    EXPECT_EQ(master.GetConversation("Late"), nullptr);
}

}  // namespace
