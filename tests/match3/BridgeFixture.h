#pragma once
// Test helper for the match-3's level start, menus and Lua bridge: the real
// Lua host with Kestrune.Utility bound and the garden's sample scripts
// (Garden.Storage, Garden.UserProxy, Garden.Texts, Garden.Utility) loaded into
// it, the facade "AppFacade", the platform layer with a scripted host, and
// the sample content's resources folder and built-in scenes, so the level
// scene "Match3Game" loads as the game has it.
#include <filesystem>
#include "support/SourceTree.h"
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/GameRegistration.h"
#include "match3/CrosssceneData.h"
#include "match3/FieldBoard.h"
#include "match3/InitScript.h"
#include "match3/LevelManager.h"
#include "match3/Match2Lua.h"
#include "match3/Match3Resources.h"
#include "match3/MenuReference.h"
#include "resources/UtilityTestHost.h"
#include "runtime/engine/LayerMask.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/lua/LuaTable.h"
#include "runtime/mvc/Mediator.h"
#include "runtime/tween/TweenManager.h"

namespace bridge_test {

namespace fs = std::filesystem;
inline const fs::path kContent = testing_support::ContentDir();

// Records the tables that reach the facade as "ExitLuaModule".
class ExitWatcher : public mvc::Mediator {
public:
    struct Exit {
        int id = -1;
        std::string name;
        int state = -1;
        int nextLevel = -1;
    };
    ExitWatcher() : mvc::Mediator("BridgeExitWatcher") {}
    std::vector<std::string> ListNotificationInterests() override { return {"ExitLuaModule"}; }
    void HandleNotification(mvc::INotification& note) override {
        Exit exit;
        if (auto* table = note.BodyAs<lua::LuaTable>()) {
            exit.id = table->Get<int>("id").value_or(-1);
            exit.name = table->Get<std::string>("name").value_or("");
            exit.state = table->Get<int>("state").value_or(-1);
            exit.nextLevel = table->Get<int>("nextLevel").value_or(-1);
        }
        exits.push_back(exit);
    }
    std::vector<Exit> exits;
};

class BridgeTest : public utility_test::UtilityTest {
protected:
    BridgeTest() {
        engine::PlayerPrefs::ResetForTests();
        Corvela::CrosssceneData::Reset();
        host->AcceptUnscripted();  // analytics go to the device unanswered
        for (const char* ads : {"CallLoadAds", "CallShowAds", "CallCloseAds"}) host->On(ads).Returns(engine::HostValue(true));
        engine::Application::SetResourcesPath((kContent / "resources").string());
        engine::SceneManager::SetBuiltInScenesFolder((kContent / "scenes").string());
        Pellorin::RegisterGame();
        if (engine::LayerMask::LayerToName(8).empty()) engine::LayerMask::SetLayerName(8, "Layer 8");
        Corvela::Match3Resources::Forget();
        Corvela::Match3Resources::InstallAssetResolver();
        Corvela::Match2Lua::RegisterLua(Lua());
        for (const char* module : {"Garden.Storage", "Garden.UserProxy", "Garden.Texts", "Garden.Utility"})
            LoadSample(module);
        exits = std::make_shared<ExitWatcher>();
        facade->RegisterMediator(exits);
    }
    ~BridgeTest() override {
        tween::TweenManager::Reset();
        Corvela::Match3Resources::Forget();
        Corvela::CrosssceneData::Reset();
        engine::PlayerPrefs::ResetForTests();
    }

    // Runs one sample script of the garden as `require` would and keeps its module table.
    void LoadSample(const std::string& module) {
        std::string path = module;
        for (char& c : path)
            if (c == '.') c = '/';
        std::ifstream in(kContent / "modules" / "Garden" / "lua" / (path + ".lua"), std::ios::binary);
        std::stringstream source;
        source << in.rdbuf();
        ASSERT_FALSE(source.str().empty()) << module;
        Run("package.loaded['" + module + "'] = (function(...)\n" + source.str() + "\nend)()");
    }

    // Records every Garden.UserProxy.AddAsset call as "id,delta" in the Lua list AddAssetCalls.
    void RecordAddAsset() {
        Run("AddAssetCalls = {}\n"
            "local add = Garden.UserProxy.AddAsset\n"
            "Garden.UserProxy.AddAsset = function(id, delta)\n"
            "  AddAssetCalls[#AddAssetCalls + 1] = tostring(id) .. ',' .. tostring(delta)\n"
            "  add(id, delta)\n"
            "end\n");
    }
    std::vector<std::string> AddAssetCalls() {
        auto table = Eval<lua::LuaTable>("return AddAssetCalls");
        std::vector<std::string> calls;
        if (!table) return calls;
        for (std::size_t i = 1; i <= table->Length(); ++i) calls.push_back(table->Get<std::string>(i).value_or("?"));
        return calls;
    }

    // Loads the level scene with a fixed seed (the first fill, and the frame it
    // ends in, repeat) and runs until the first fill has ended.
    void LoadLevelScene() {
        engine::Random::InitState(5);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Match3Game"));
        RunFrames(1);
        ASSERT_TRUE(RunUntil([] {
            Corvela::LevelManager* level = Corvela::LevelManager::THIS;
            return !level || !level->field() || level->field()->firstFillDone;
        }));
        ASSERT_TRUE(Corvela::InitScript::Instance);
        ASSERT_TRUE(Corvela::LevelManager::THIS);
        ASSERT_TRUE(Corvela::MenuReference::THIS);
    }
    // A panel of the menus by name (or an object below "CanvasGlobal").
    std::shared_ptr<engine::GameObject> Menu(const std::string& name) {
        auto canvas = engine::GameObject::Find("CanvasGlobal");
        engine::Transform* found = canvas ? canvas->transform()->Find(name) : nullptr;
        return found ? found->gameObject() : nullptr;
    }

    std::shared_ptr<ExitWatcher> exits;
};

}  // namespace bridge_test
