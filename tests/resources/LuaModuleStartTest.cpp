// A module's scripts from the source folder tests/fixtures/lua_module, packed
// by the content packer as the build packs content/modules, installed by a
// real update run and started through Managers: Main registers a proxy, a
// mediator and two commands on the facade, and notifications travel both
// ways between native code and those tables.
#include <gtest/gtest.h>
#include "support/SourceTree.h"

#include <any>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "resources/LuaBindings.h"
#include "resources/LuaHelper.h"
#include "resources/LuaHostFixture.h"
#include "resources/LuaMacroCommand.h"
#include "resources/LuaManager.h"
#include "resources/LuaMediator.h"
#include "resources/LuaProxy.h"
#include "resources/Managers.h"
#include "runtime/assets/AssetBundleFile.h"
#include "runtime/mvc/Facade.h"

namespace {

using namespace lua_host_test;
using Kestrune::LuaBindings;
using Kestrune::LuaHelper;
using Kestrune::LuaManager;
using Kestrune::Managers;

// Scripts and native code meet only because both use this key: the same name gives the same facade
// core.
constexpr const char* kFacade = "AppFacade";

fs::path FixtureContent() { return fs::path(testing_support::ContentDir()) / ".." / "tests" / "fixtures" / "lua_module"; }

// The scripts' way onto the facade in this test (the game's own registration
// API belongs to another part of the program).
void BindHostTest(lua::LuaState& state) {
    // The binder itself runs on the start-up worker and only registers functions. The facade is
    // looked up inside each lambda, when a script makes the call, not while the worker is still
    // preparing the state.
    state.Module("HostTest")
        .Function("RegisterProxy",
                  [](const lua::LuaTable& table, bool isSelf) {
                      mvc::Facade::GetInstance(kFacade)->RegisterProxy(
                          std::make_shared<Kestrune::LuaProxy>(table, isSelf));
                  })
        .Function("RegisterMediator",
                  [](const lua::LuaTable& table, bool isSelf) {
                      mvc::Facade::GetInstance(kFacade)->RegisterMediator(
                          std::make_shared<Kestrune::LuaMediator>(table, isSelf));
                  })
        .Function("RegisterCommand",
                  [](const std::string& name, const lua::LuaTable& table, bool isSelf) {
                      mvc::Facade::GetInstance(kFacade)->RegisterCommand(name,
                                                                         Kestrune::MakeLuaCommandFactory(table, isSelf));
                  })
        .Function("Send", [](const std::string& name, std::any body) {
            // The body travels as std::any, so a receiver must cast to the exact type stored: a
            // Lua table arrives as lua::LuaTable and a Lua string as std::string.
            mvc::Facade::GetInstance(kFacade)->SendNotification(name, std::move(body));
        });
}

// What native code hears of the scripts.
class NativePanel : public mvc::Mediator {
public:
    NativePanel() : Mediator("NativePanel") {}
    // Only these two names are delivered here. Both are sent by the scripts, so what this mediator
    // hears is their replies and not the notifications the test sends itself.
    std::vector<std::string> ListNotificationInterests() override { return {"Garden.PanelShown", "Garden.ModuleSeen"}; }
    void HandleNotification(mvc::INotification& notification) override {
        // Name and body are appended together, so entry i of heard belongs to entry i of bodies.
        heard.push_back(notification.Name());
        bodies.push_back(notification.Body());
    }
    std::vector<std::string> heard;
    std::vector<std::any> bodies;
};

class LuaModuleStart : public testing_support::EngineTest {
protected:
    // Registering in the constructor puts HostTest in place before the test creates its host,
    // whose worker runs the binders.
    LuaModuleStart() { LuaBindings::Add("test.hostTest", &BindHostTest); }
    ~LuaModuleStart() override {
        // The host is reached through Managers, so it is closed before SetManagers(nullptr) cuts
        // that way. Both null checks cover a test that ended before either existed. Dropping the
        // core then removes the proxies, mediators and commands left on it, so nothing stays
        // behind under the key.
        if (LuaHelper::managers())
            if (auto host = LuaHelper::managers()->GetLuaManager()) host->Close();
        LuaHelper::SetManagers(nullptr);
        mvc::Facade::RemoveCore(kFacade);
        LuaBindings::Remove("test.hostTest");
    }

    bool Sleepy(const std::function<bool()>& done, int maxFrames) {
        return RunUntil(
            [&] {
                // Simulated frames pass faster than real work on other threads or on disk. One
                // millisecond per check turns the frame limit into real time: 10000 checks wait at
                // least 10 seconds before giving up.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return done();
            },
            maxFrames);
    }

    template <typename T>
    std::optional<T> Eval(const std::string& code) {
        // Needs Managers to be set and the host's Lua state to exist, as both are dereferenced
        // directly. The test calls it only after StartLua has answered.
        LuaManager& host = *LuaHelper::GetLuaManager();
        testing_support::LuaStackGuard guard(host.GetLuaEnv()->L(), code);
        return host.GetLuaEnv()->Eval<T>(code);
    }
};

TEST_F(LuaModuleStart, PackedModuleStartsAndRegistersItsTablesOnTheFacade) {
    static const fs::path packed = RunPacker(FixtureContent(), FreshPackRoot());
    LuaHelper::SetManagers(std::make_shared<Managers>());
    auto resources = LuaHelper::AddResourceManager("Garden");
    bool ended = false;
    // Subscribed before Validation starts, so that an end raised during that call is not missed.
    resources->OnEnd += [&] { ended = true; };
    // The shift is done in 64 bits; 1 << 40 on a plain 32-bit int would be out of range.
    resources->Validation((packed / "server").string(), "Garden", std::int64_t{1} << 40, 8);
    ASSERT_TRUE(Sleepy([&] { return ended; }, 10000));

    // The installed code bundle carries the binding layer's scripts where require looks for them.
    const std::string bundleFile = LuaManager::GetLuaPaths("Garden").front() + "/" + CodeBundleName("Garden");
    auto bundle = engine::AssetBundle::LoadFromFile(bundleFile);
    ASSERT_TRUE(bundle);
    // The asset names come from LuaLoader's own helpers, so the check follows its naming scheme
    // instead of repeating it here.
    for (const lua::SupportScript& script : lua::SupportScripts())
        EXPECT_TRUE(bundle->LoadAsset(Kestrune::LuaLoader::GetCodeZipCodeAssetName(
                                          "Garden", Kestrune::LuaLoader::CodeEntryName(std::string(script.name))),
                                      engine::AssetType::Text))
            << script.name;
    // Released before AddLuaBundle below opens the same file for the host.
    bundle->Unload(true);

    auto facade = mvc::Facade::GetInstance(kFacade);
    auto native = std::make_shared<NativePanel>();
    // Registered before the scripts start, so the exact comparison of heard further down also
    // shows that the start itself sent neither notification.
    facade->RegisterMediator(native);

    auto host = LuaHelper::GetLuaManager();
    host->AddLuaPath("Garden");
    host->AddLuaBundle("Garden");
    std::optional<bool> answer;
    host->StartLua(7, "Garden", 1234, [&answer](bool started) { answer = started; });
    ASSERT_TRUE(Sleepy([&] { return answer.has_value(); }, 5000));
    ASSERT_EQ(answer, true) << (log.Errors().empty() ? "" : log.Errors().front());
    EXPECT_EQ(Eval<std::string>("return Started.name .. ' ' .. Started.id .. ' ' .. Started.updateBytes"),
              "Garden 7 1234");
    EXPECT_EQ(Eval<bool>("return Started.frameDriver"), true);

    ASSERT_TRUE(facade->HasProxy("Garden.UserProxy"));
    ASSERT_TRUE(facade->HasMediator("Garden.UI.PanelMediator"));
    ASSERT_TRUE(facade->HasCommand("Garden.AddCoins"));
    ASSERT_TRUE(facade->HasCommand("Garden.Reset"));
    // The order matters: the proxy is constructed and registered before the mediator, and Main
    // adds its own entry last.
    EXPECT_EQ(Eval<std::string>("return table.concat(Trace, ', ')"),
              "UserProxy.Constructor, UserProxy.OnRegister, PanelMediator.OnRegister, Main Garden");

    // Native -> Lua command -> Lua mediator -> native.
    facade->SendNotification("Garden.AddCoins", 5);
    // Checked without running a frame: the whole chain from command to mediator and back finishes
    // inside SendNotification.
    ASSERT_EQ(native->heard, std::vector<std::string>{"Garden.PanelShown"});
    auto shown = std::any_cast<lua::LuaTable>(native->bodies.back());
    EXPECT_EQ(shown.Get<int>("coins"), 8) << "3 from OnRegister, 5 added";
    EXPECT_EQ(shown.Get<int>("shown"), 1);

    // A macro with isSelf: both sub-commands take their own table first.
    facade->SendNotification("Garden.Reset", std::string("again"));
    ASSERT_EQ(native->heard.size(), 2u);
    EXPECT_EQ(std::any_cast<lua::LuaTable>(native->bodies.back()).Get<int>("coins"), 0);
    // The sub-commands run in the order listed, and each sees the isSelf flag as true. The checks
    // read the third and second entries from the end because one more entry is traced after
    // Announce.
    EXPECT_EQ(Eval<std::string>("return Trace[#Trace - 2] .. ' | ' .. Trace[#Trace - 1]"),
              "ResetCoins true Garden.Reset | Announce true again");

    // A second module's StartLua answers false; the scripts hear of it by notification.
    std::optional<bool> second;
    host->StartLua(8, "Match3", 0, [&second](bool started) { second = started; });
    EXPECT_EQ(second, false);
    // The body is wrapped as std::string on purpose: a bare literal would be stored in the
    // std::any as const char*, a different type. The reply hands the same text back, so the string
    // survives the trip into Lua and out again.
    facade->SendNotification("StartLuaModule", std::string("Match3"));
    ASSERT_EQ(native->heard.back(), "Garden.ModuleSeen");
    EXPECT_EQ(std::any_cast<std::string>(native->bodies.back()), "Match3");

    // Removal calls the Lua table's OnRemove, so it has to happen while the host is still open.
    facade->RemoveProxy("Garden.UserProxy");
    EXPECT_EQ(Eval<std::string>("return Trace[#Trace]"), "UserProxy.OnRemove");
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << log.Errors().front();
}

}  // namespace
