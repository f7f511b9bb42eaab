/*
 * Sends module notifications to their commands and checks what these send on, log or load. Three
 * channels carry the results: a Recorder registered with the facade, the captured log, and
 * loadedScenes, which a scene provider fills whenever a scene is asked for. Stage reports go in as
 * LoadingStageProgress and come out as LoadingProgress, scaled according to the launch module in
 * the line settings. Scene loads need frames to pass, so those tests call RunFrames before they
 * look.
 */
#include <gtest/gtest.h>
#include "support/SourceTree.h"

#include <any>
#include <cmath>
#include <optional>
#include <string>

#include "CommandTestFixture.h"
#include "framework/FlatTable.h"
#include "framework/GameRegistration.h"
#include "framework/ModuleRecords.h"
#include "framework/ModuleTable.h"
#include "framework/Notifications.h"
#include "framework/commands/CheckResUpdateCommand.h"
#include "framework/commands/ExitModuleCommand.h"
#include "framework/commands/InitAppCompleteCommand.h"
#include "framework/commands/LoadSceneCommand.h"
#include "framework/commands/LoadingStageProgressCommand.h"
#include "framework/commands/StartModuleCommand.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/lua/LuaState.h"
#include "runtime/lua/LuaTable.h"

using namespace Pellorin;

namespace {

// SwitchScreenCommand isn't registered here, so a SwitchScreen sent by another command is only
// recorded and doesn't turn the screen.
class ModuleCommandsTest : public command_test::CommandTest {
protected:
    ModuleCommandsTest() {
        facade->RegisterCommand<CheckResUpdateCommand>(Notifications::CheckResUpdate);
        facade->RegisterCommand<LoadingStageProgressCommand>(Notifications::LoadingStageProgress);
        facade->RegisterCommand<LoadSceneCommand>(Notifications::LoadScene);
        facade->RegisterCommand<InitAppCompleteCommand>(Notifications::InitAppComplete);
        facade->RegisterCommand<StartModuleCommand>(Notifications::StartModule);
        facade->RegisterCommand<ExitModuleCommand>(Notifications::ExitModule);
        // Answers every name with a scene of one Camera, so a load needs no scene file and the
        // name asked for is kept in loadedScenes.
        sceneProvider_ = engine::SceneManager::AddSceneProvider([this](std::string_view name) {
            loadedScenes.emplace_back(name);
            return std::optional<engine::SceneSource>(
                engine::SceneSource{R"({"objects": [{"name": "Camera"}]})", std::string(name) + ".json"});
        });
    }
    // The provider holds this object's address and must be gone before loadedScenes is destroyed;
    // a later scene load would otherwise write into a dead fixture.
    ~ModuleCommandsTest() override { engine::SceneManager::RemoveSceneProvider(sceneProvider_); }

    // The overall progress of one stage report, sent as a record.
    float ProgressOf(const std::any& body) {
        // Every Recorder has the same mediator name, so this one is removed again before the next
        // call registers its own. A test must not call this while it has a recorder of its own in
        // place.
        auto recorder = Record({Notifications::LoadingProgress});
        facade->SendNotification(Notifications::LoadingStageProgress, body);
        facade->RemoveMediator(recorder->MediatorName());
        auto sent = recorder->BodiesOf<ModuleResLoadingInfo>(Notifications::LoadingProgress);
        // Anything but exactly one report gives NaN, which fails every EXPECT_NEAR, so a missing
        // or doubled notification can't pass as a progress of 0.
        return sent.size() == 1 ? sent.front().progress : std::nanf("");
    }

    // In the order of the requests, repeats included; tests that load several times clear it in
    // between.
    std::vector<std::string> loadedScenes;
    int sceneProvider_ = 0;
};

// Id 1 is named Garden and every other id Match3; the tests use 1 and 2.
ModuleResLoadingStageInfo Stage(int id, std::uint8_t stage, float progress, std::int64_t bytes) {
    return ModuleResLoadingStageInfo(ModuleInfo(id, id == 1 ? "Garden" : "Match3"), stage, progress, bytes);
}

}  // namespace

// Module 1 is the launch module here, so its progress comes out unshared. The download takes bytes
// * 1.1444092e-8 of the bar, at most 0.6 and at least 0: 104857600 bytes would be 1.2 and are cut
// to 0.6, 26214400 bytes give 0.3 and at half progress 0.15, and -5 counts as 0. Stage 4 runs from
// 0.1 to 1 when nothing is downloaded, so 0.5 gives 0.1 + 0.9 * 0.5 = 0.55. Stage 5 is 1 whatever
// its progress, and the stages 0 and 9 give 0.
TEST_F(ModuleCommandsTest, StageProgressMarks) {
    LineSettings line;
    line.launchModuleID = 1;
    UseLineSettings(line);
    struct Case {
        std::uint8_t stage;
        float progress;
        std::int64_t bytes;
        float expected;
    } cases[] = {
        {0, 1.0f, 0, 0.0f},         {1, 1.0f, 0, 0.0f},        {2, 1.0f, 0, 0.08f}, {3, 1.0f, 0, 0.1f},
        {4, 0.5f, 0, 0.55f},        {5, 0.0f, 0, 1.0f},        {9, 1.0f, 0, 0.0f},  {1, 1.0f, 104857600, 0.6f},
        {1, 0.5f, 26214400, 0.15f}, {2, 0.0f, 52428800, 0.6f}, {1, 1.0f, -5, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ProgressOf(Stage(1, c.stage, c.progress, c.bytes)), c.expected, 1e-6)
            << "stage " << int(c.stage) << " progress " << c.progress << " bytes " << c.bytes;

    // The marks come back through the four reference arguments. With 52428800 bytes r is about
    // 0.6, and the others follow at 0.65, 0.68 and 0.7.
    float r = 0, scene = 0, lua = 0, res = 0;
    LoadingStageProgressCommand::GetStageProgress(Stage(1, 1, 0, 52428800), r, scene, lua, res);
    EXPECT_FLOAT_EQ(r, 52428800 * 1.1444092e-8f);
    EXPECT_FLOAT_EQ(scene, r + 0.05f);
    EXPECT_FLOAT_EQ(lua, r + 0.05f + 0.03f);
    EXPECT_FLOAT_EQ(res, r + 0.05f + 0.05f);
}

// Until InitAppComplete, module 1 fills the first half of the bar and the launch module 2 the
// second. A stage 4 progress of 4/9 is 0.1 + 0.9 * 4/9 = 0.5, which becomes 0.5 / 2 = 0.25 for
// module 1 and 0.5 + 0.25 = 0.75 for module 2. Afterwards each module has the whole bar, and the
// command that made the change has removed its own registration.
TEST_F(ModuleCommandsTest, LoadingBarIsSharedUntilTheAppIsReady) {
    LineSettings line;
    line.launchModuleID = 2;
    UseLineSettings(line);
    EXPECT_NEAR(ProgressOf(Stage(1, 4, 4.0f / 9.0f, 0)), 0.25f, 1e-6);  // P = 0.5
    EXPECT_NEAR(ProgressOf(Stage(2, 4, 4.0f / 9.0f, 0)), 0.75f, 1e-6);
    facade->SendNotification(Notifications::InitAppComplete);
    EXPECT_FALSE(facade->HasCommand(Notifications::InitAppComplete));
    EXPECT_NEAR(ProgressOf(Stage(1, 4, 4.0f / 9.0f, 0)), 0.5f, 1e-6);
    EXPECT_NEAR(ProgressOf(Stage(2, 4, 4.0f / 9.0f, 0)), 0.5f, 1e-6);
}

// The same report may come as a flat table or a Lua table and must give the values of the record
// form: 0.08 for stage 2 at full progress, 0.55 for stage 4 at half.
TEST_F(ModuleCommandsTest, StageReportsFromFlatAndLuaTables) {
    LineSettings line;
    line.launchModuleID = 1;
    UseLineSettings(line);
    EXPECT_NEAR(ProgressOf(FlatTable{{"id", 1}, {"name", "Garden"}, {"stage", 2}, {"progress", 1}}), 0.08f, 1e-6)
        << "a table without updateBytes counts 0 bytes";

    // Declared before the table read from it, so the state is still there when the table is
    // released.
    lua::LuaState state;
    ASSERT_TRUE(state.Start());
    auto table = state.Eval<lua::LuaTable>("return {id = 1, name = 'Garden', stage = 4, progress = 0.5}");
    ASSERT_TRUE(table);
    // Registered only now, since ProgressOf above has used and removed a recorder of the same
    // name.
    auto recorder = Record({Notifications::LoadingProgress});
    facade->SendNotification(Notifications::LoadingStageProgress, *table);
    auto sent = recorder->BodiesOf<ModuleResLoadingInfo>(Notifications::LoadingProgress);
    ASSERT_EQ(sent.size(), 1u) << "before the scripts run only the record form is sent";
    EXPECT_EQ(sent.front().moduleInfo, ModuleInfo(1, "Garden"));
    EXPECT_NEAR(sent.front().progress, 0.55f, 1e-6);
    EXPECT_TRUE(log.Errors().empty());
}

// Covers bodies of the wrong type, tables with missing or ill-typed fields, and module names with
// other characters than those allowed. A bad name has its own message, whether it comes in a flat
// table or in a ModuleResSrvInfo. A plain ModuleInfo is refused by CheckResUpdate, as it carries
// no base address.
TEST_F(ModuleCommandsTest, WrongBodiesAndUnsafeModuleNamesAreLoggedAndGoNoFurther) {
    lua::LuaState state;
    ASSERT_TRUE(state.Start());
    auto luaTable = state.Eval<lua::LuaTable>("return {id = 1, name = 'Garden', stage = 'two', progress = 1}");
    ASSERT_TRUE(luaTable);
    // Watches the incoming notifications as well as the outgoing one. The test's own send is
    // therefore always recorded, and a count of 1 means that the command sent nothing further.
    auto recorder =
        Record({Notifications::LoadingProgress, Notifications::LoadingStageProgress, Notifications::CheckResUpdate});
    struct Case {
        const char* notification;
        std::any body;
        const char* error;
    } cases[] = {
        {Notifications::LoadingStageProgress, std::any(),
         "[ERROR] LoadingStageProgressCommand notification.Body type is error!"},
        {Notifications::LoadingStageProgress, 2.0,
         "[ERROR] LoadingStageProgressCommand notification.Body type is error!"},
        {Notifications::LoadingStageProgress, *luaTable,
         "[ERROR] LoadingStageProgressCommand notification.Body type is error!"},
        {Notifications::LoadingStageProgress, FlatTable{{"id", 1.5e10}},
         "[ERROR] LoadingStageProgressCommand notification.Body type is error!"},
        {Notifications::CheckResUpdate, std::string("Garden"),
         "[ERROR] CheckResUpdateCommand notification.Body type is error!"},
        {Notifications::CheckResUpdate, FlatTable{{"id", 1}, {"baseUrl", "x"}},
         "[ERROR] CheckResUpdateCommand notification.Body type is error!"},
        {Notifications::CheckResUpdate, ModuleInfo(1, "Garden"),
         "[ERROR] CheckResUpdateCommand notification.Body type is error!"},
        {Notifications::CheckResUpdate, FlatTable{{"id", 9}, {"name", "../../outside"}, {"baseUrl", "http://x"}},
         "[ERROR] CheckResUpdateCommand: \"../../outside\" is no module name (letters, digits, '_' and '-' only)"},
        {Notifications::CheckResUpdate, ModuleResSrvInfo("http://x", ModuleInfo(9, "a/b")),
         "[ERROR] CheckResUpdateCommand: \"a/b\" is no module name (letters, digits, '_' and '-' only)"},
    };
    for (const auto& c : cases) {
        log.Clear();
        recorder->sent.clear();
        facade->SendNotification(c.notification, c.body);
        // Only the last error is compared, so a body may cause other errors before the command's
        // own.
        auto errors = log.Errors();
        ASSERT_FALSE(errors.empty()) << c.notification;
        EXPECT_EQ(errors.back(), c.error);
        EXPECT_EQ(recorder->sent.size(), 1u) << "only the wrong notification itself, nothing sent on";
    }
}

// An id and a name, as a flat table or as a ModuleInfo, aren't enough for LoadScene. It stays
// silent on them: no stage report and no log line, where CheckResUpdate would log an error.
TEST_F(ModuleCommandsTest, LoadSceneWithAnyOtherBodyDoesNothing) {
    for (const std::any& body :
         {std::any(), std::any(FlatTable{{"id", 1}, {"name", "Garden"}}), std::any(ModuleInfo(1, "Garden"))}) {
        auto recorder = Record({Notifications::LoadingStageProgress});
        facade->SendNotification(Notifications::LoadScene, body);
        EXPECT_EQ(recorder->sent.size(), 0u);
        facade->RemoveMediator(recorder->MediatorName());
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ModuleCommandsTest, StartModuleRunsTheStartOfTheModuleInTheTable) {
    // The module table is static and outlasts the test, so the entry is taken out again when the
    // scope ends.
    struct Unregister {
        ~Unregister() { ModuleTable::Unregister("Test.Module"); }
    } unregister;
    int typesRegistered = 0;
    int started = 0;
    // The first function runs at once, during registration; the second waits for StartModule. Both
    // refer to the local counters, so the entry mustn't be started after this test.
    ModuleTable::Register({"Test.Module", [&] { ++typesRegistered; }, [&] { ++started; }});
    EXPECT_EQ(typesRegistered, 1) << "a module's types are registered with its entry";

    facade->SendNotification(Notifications::StartModule, std::string("Test.Module"));
    EXPECT_EQ(started, 1);
    ModuleTable::Register({"Test.Module", nullptr, nullptr});  // replaced: no start any more, nothing logged
    facade->SendNotification(Notifications::StartModule, std::string("Test.Module"));
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(log.Lines().empty());
}

// Text that names no module and a body that isn't text get different warnings; the empty string
// counts as a name that isn't found.
TEST_F(ModuleCommandsTest, StartModuleLogsAndRefusesAnUnknownModule) {
    // Fills the table first, so the names are refused because they aren't in it and not because it
    // is empty.
    RegisterGame();
    struct Case {
        std::any body;
        const char* warning;
    } cases[] = {
        {std::string("NoSuchModule"), "StartModuleCommand: no module \"NoSuchModule\" is registered; nothing started"},
        {std::string(), "StartModuleCommand: no module \"\" is registered; nothing started"},
        {4.0, "StartModuleCommand: the body is not a module name; nothing started"},
        {std::any(), "StartModuleCommand: the body is not a module name; nothing started"},
    };
    for (const auto& c : cases) {
        log.Clear();
        facade->SendNotification(Notifications::StartModule, c.body);
        // A module start may load its scene only after a second, so frames well beyond that are
        // run before loadedScenes is trusted to be empty.
        RunFrames(90);
        EXPECT_EQ(log.Messages(engine::LogType::Warning), std::vector<std::string>{c.warning});
    }
    EXPECT_TRUE(loadedScenes.empty());
}

// The delay is checked from both sides: nothing is loaded after 50 frames, and exactly one scene
// after 70 in all.
TEST_F(ModuleCommandsTest, StartModuleLoadsTheMatch3SceneASecondLater) {
    RegisterGame();  // the match-3 adds itself to the module table
    engine::Application::SetResourcesPath(testing_support::ContentDir() + "/resources");
    ASSERT_TRUE(ModuleTable::Contains("Match3"));
    facade->SendNotification(Notifications::StartModule, std::string("Match3"));
    RunFrames(50);
    EXPECT_TRUE(loadedScenes.empty()) << "not before a second has passed";
    RunFrames(20);
    EXPECT_EQ(loadedScenes, std::vector<std::string>{"Match3Game"});
    // Fails once for each logged line and shows its text, which a bare check for an empty log
    // wouldn't.
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.message;
}

// SwitchScreen goes out only if the table has a portrait field and the screen isn't already that
// way round. Its body is true for landscape, so portrait = true on a landscape screen sends false.
// Without the field, or with a text body, nothing is sent. The Launch scene is loaded in every
// case.
TEST_F(ModuleCommandsTest, ExitModuleTurnsTheScreenOnlyWhenAskedThenReloadsLaunch) {
    lua::LuaState state;
    ASSERT_TRUE(state.Start());
    auto recorder = Record({Notifications::SwitchScreen});
    struct Case {
        const char* table;  // Lua source of the body; null for a text body
        engine::ScreenOrientation orientation;
        std::vector<bool> switched;
    } cases[] = {
        {"return {name = 'Match3', portrait = true}", engine::ScreenOrientation::LandscapeLeft, {false}},
        {"return {name = 'Match3', portrait = true}", engine::ScreenOrientation::Portrait, {}},
        {"return {name = 'Match3', portrait = false}", engine::ScreenOrientation::Portrait, {true}},
        {"return {name = 'Match3', portrait = false}", engine::ScreenOrientation::LandscapeLeft, {}},
        {"return {name = 'Match3'}", engine::ScreenOrientation::LandscapeLeft, {}},
        {nullptr, engine::ScreenOrientation::LandscapeLeft, {}},
    };
    for (const auto& c : cases) {
        recorder->sent.clear();
        loadedScenes.clear();
        engine::Application::SetOrientation(c.orientation);
        std::any body = std::string("Match3");
        // A null table pointer leaves the text body in place; the others are evaluated to a fresh
        // Lua table.
        if (c.table) body = *state.Eval<lua::LuaTable>(c.table);
        facade->SendNotification(Notifications::ExitModule, body);
        EXPECT_EQ(recorder->BodiesOf<bool>(Notifications::SwitchScreen), c.switched) << (c.table ? c.table : "text");
        // The scene isn't looked for right after the send but after two frames, which give the
        // load time to happen.
        RunFrames(2);
        EXPECT_EQ(loadedScenes, std::vector<std::string>{"Launch"});
    }
    EXPECT_TRUE(log.Lines().empty());

    // This message is logged with type Log, in spite of its prefix, so the check has to ask for
    // that type.
    facade->SendNotification(Notifications::ExitModule, 12.0);
    EXPECT_TRUE(log.Has(engine::LogType::Log, "[ERROR] Body type error!"));
}
