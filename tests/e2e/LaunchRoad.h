#pragma once
// The launcher's road run in this process on the packed sample content: each
// Run is a fresh "process" (a new Player, every process-wide object of the
// framework, the platform layer and the Lua host back to its first state)
// over one persistent-data folder that outlives the runs, as a device's does.
// Frames are stepped by the test; waits are conditions with generous frame
// budgets, and frames that wait on a worker (downloads, the Lua worker)
// give it a millisecond of real time.
#include <stdlib.h>
#include "support/SourceTree.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/AppMain.h"
#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "framework/GameRegistration.h"
#include "framework/Main.h"
#include "framework/MainThread.h"
#include "framework/ModuleRecords.h"
#include "framework/Notifications.h"
#include "framework/Settings.h"
#include "framework/UIAsset.h"
#include "framework/UIFactory.h"
#include "framework/Utility.h"
#include "framework/commands/DisplaySettings.h"
#include "framework/commands/PostPrepCommand.h"
#include "framework/commands/StartUpCommand.h"
#include "platform/PlatformTest.h"
#include "resources/LuaBindings.h"
#include "resources/LuaHelper.h"
#include "resources/LuaManager.h"
#include "resources/LuaMediator.h"
#include "resources/LuaProxy.h"
#include "resources/LuaSimpleCommand.h"
#include "runtime/assets/Resources.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/LayerMask.h"
#include "runtime/engine/Player.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/host/HostBridge.h"
#include "runtime/host/LocalHost.h"
#include "runtime/lua/LuaTable.h"
#include "runtime/lua/Registration.h"
#include "runtime/mvc/Facade.h"
#include "runtime/tween/TweenManager.h"
#include "runtime/web/WebTransfers.h"
#include "support/CapturedLog.h"
#include "support/Packer.h"
#include "support/ProcessReset.h"

namespace launch_road {

namespace fs = std::filesystem;

inline const fs::path kContent = testing_support::ContentDir();
inline const fs::path kBuild = testing_support::TestBinaryDir();

inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Runs pellorin-pack as the build does; answers its output when it fails.
inline std::string Pack(const fs::path& modules, const fs::path& out, const fs::path& logFile) {
    const auto result = testing_support::RunPellorinPack(
        {"--content", modules.string(), "--out", out.string(), "--lua-support", testing_support::LuaSupportRoot().string()},
        logFile);
    return result ? std::string{} : "pellorin-pack failed: " + result.output;
}

// The facade group of Kestrune.Utility that the sample scripts call, bound
// only when the state has none of its own: registering Lua tables as
// proxies, mediators and commands, sending notifications, logging.
inline void BindFacadeGroupWhenMissing(lua::LuaState& state) {
    using Kestrune::LuaMediator;
    using Kestrune::LuaProxy;
    using Kestrune::LuaSimpleCommand;
    auto facade = [] { return Pellorin::Blackboard::Get<std::shared_ptr<mvc::Facade>>(Pellorin::BBKeys::AppFacade); };
    state.Module("PellorinTest.Facade")
        .Function("RegisterProxy",
                  [facade](lua::LuaTable table, bool isSelf) {
                      facade()->RegisterProxy(std::make_shared<LuaProxy>(table, isSelf));
                  })
        .Function("RegisterMediator",
                  [facade](lua::LuaTable table, bool isSelf) {
                      facade()->RegisterMediator(std::make_shared<LuaMediator>(table, isSelf));
                  })
        .Function(
            "RegisterCommand",
            [facade](std::string name, lua::LuaTable table, bool isSelf) {
                facade()->RegisterCommand(name, [table, isSelf] {
                    return std::static_pointer_cast<mvc::ICommand>(std::make_shared<LuaSimpleCommand>(table, isSelf));
                });
            })
        .Function(
            "SendNotification", [facade](std::string name) { facade()->SendNotification(name); },
            [facade](std::string name, std::any body) { facade()->SendNotification(name, std::move(body)); })
        .Function("Log", [](std::string text) { engine::Debug::Log(text); });
    state.DoString(
        "Kestrune = Kestrune or {}\n"
        "if not (Kestrune.Utility and Kestrune.Utility.SendNotification) then Kestrune.Utility = PellorinTest.Facade "
        "end\n",
        "=e2e facade group");
}

// Records what reaches the facade, in order.
class Watcher : public mvc::Mediator {
public:
    explicit Watcher(std::vector<std::string> names) : mvc::Mediator("LaunchRoadWatcher"), names_(std::move(names)) {}
    std::vector<std::string> ListNotificationInterests() override { return names_; }
    void HandleNotification(mvc::INotification& note) override {
        seen.push_back(note.Name());
        if (auto* record = note.BodyAs<Pellorin::ModuleResLoadingStageInfo>();
            record && note.Name() == Pellorin::Notifications::LoadScene)
            loadScenes.push_back(*record);
        if (note.Name() != Pellorin::Notifications::LoadingProgress) return;
        if (auto* info = note.BodyAs<Pellorin::ModuleResLoadingInfo>()) {
            progress.push_back(info->progress);
            progressForms.push_back("record");
        } else if (note.BodyAs<lua::LuaTable>()) {
            progressForms.push_back("table");
        }
    }
    [[nodiscard]] int CountOf(const std::string& name) const {
        int count = 0;
        for (const auto& s : seen) count += s == name ? 1 : 0;
        return count;
    }
    std::vector<std::string> seen;
    std::vector<float> progress;
    std::vector<std::string> progressForms;  // "record" or "table", in the order sent
    std::vector<Pellorin::ModuleResLoadingStageInfo> loadScenes;  // bodies of "LoadScene"

private:
    std::vector<std::string> names_;
};

class LaunchRoadTest : public ::testing::Test {
protected:
    LaunchRoadTest() {
        std::string pattern = (fs::temp_directory_path() / "pellorin-road-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        temp = pattern;
        dataDir = temp / "data";
        fs::create_directories(dataDir);
        streamingAssets = kBuild / "streaming-assets";
        server = kBuild / "server";
    }
    ~LaunchRoadTest() override {
        EndRun();
        std::error_code ignored;
        fs::remove_all(temp, ignored);
    }

    // The line settings of the sample content with the resource server of the test.
    [[nodiscard]] static std::string LineSettingsText(const std::string& resUrl,
                                                      const std::function<void(Pellorin::LineSettings&)>& change = {}) {
        auto read = Pellorin::LineSettings::FromJson(ReadFile(kContent / "line" / "line.json"));
        Pellorin::LineSettings line = read.value.value_or(Pellorin::LineSettings{});
        line.resUrl = resUrl;
        if (change) change(line);
        return line.ToJson();
    }
    // A line server folder for file:// (as the launcher makes one).
    std::string FileLineServer(const std::string& text) {
        WriteFile(temp / "line" / "line.json", text);
        return "file://" + (temp / "line").string();
    }
    [[nodiscard]] static std::string FileUrl(const fs::path& folder) { return "file://" + folder.string(); }

    // A fresh process whose local settings point at lineUrl; loads "Launch" and runs its first frame.
    void StartRun(const std::string& lineUrl) {
        EndRun();
        ResetProcess();
        engine::Application::SetPersistentDataPath(dataDir.string());
        engine::Application::SetStreamingAssetsPath(streamingAssets.string());
        engine::Application::SetResourcesPath((kContent / "resources").string());
        engine::Application::SetTemporaryCachePath((dataDir / "tmp").string());
        player = std::make_unique<engine::Player>();
        player->AddHook(engine::PlayerHook::FrameStart, [] { web::PollCompleted(); });
        engine::SceneManager::SetBuiltInScenesFolder((kContent / "scenes").string());
        engine::HostBridge::SetCurrentActivity(std::make_shared<engine::LocalHost>());
        if (beforeLaunch) beforeLaunch();
        Pellorin::RegisterGame();
        // The match-3 types name layer 8 on their first registration only, and
        // another test's world reset may have dropped that name since.
        if (engine::LayerMask::LayerToName(8).empty()) engine::LayerMask::SetLayerName(8, "Layer 8");
        Pellorin::StartUpCommand::Install();
        Kestrune::LuaBindings::Add("e2e facade group", &BindFacadeGroupWhenMissing);
        auto local = engine::Resources::Load<Pellorin::LocalSettings>("LocalSettings");
        ASSERT_TRUE(local);
        local->lineUrl = lineUrl;
        // The shell's facade exists once "Launch" woke; watch it from the first notification on.
        ASSERT_TRUE(engine::SceneManager::LoadScene("Launch"));
        watcher = std::make_shared<Watcher>(
            std::vector<std::string>{Pellorin::Notifications::CheckResUpdate, Pellorin::Notifications::LoadScene,
                                     Pellorin::Notifications::LoadingProgress, Pellorin::Notifications::InitAppComplete,
                                     Pellorin::Notifications::StartLuaModule, Pellorin::Notifications::SwitchScreen});
        Step();
        if (auto facade = Facade()) facade->RegisterMediator(watcher);
    }

    // Quits the run as the launcher does and takes the process down.
    void EndRun() {
        if (!player) return;
        engine::Application::Quit();
        player->Step(1.0f / 30.0f);
        if (const auto& managers = Kestrune::LuaHelper::managers())
            if (auto lua = managers->GetLuaManager()) lua->Close();
        Kestrune::LuaHelper::SetManagers(nullptr);
        player.reset();
        ResetProcess();
    }

    // Leaves what a new process finds (the files of the data folder stay).
    static void ResetProcess() {
        Kestrune::LuaBindings::Remove("e2e facade group");
        testing_support::ResetProcessState();
    }

    void Step() {
        player->Step(1.0f / 30.0f);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 20000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }

    [[nodiscard]] static std::shared_ptr<mvc::Facade> Facade() {
        return Pellorin::Blackboard::Get<std::shared_ptr<mvc::Facade>>(Pellorin::BBKeys::AppFacade);
    }
    [[nodiscard]] static bool AppReady() {
        auto facade = Facade();
        return facade && !facade->HasCommand(Pellorin::Notifications::InitAppComplete);
    }
    [[nodiscard]] static bool LoadingDialogShown() {
        auto facade = Facade();
        return facade && facade->HasMediator("LoadingMediator");
    }
    [[nodiscard]] bool Logged(const std::string& line) const { return log.Has(engine::LogType::Log, line); }

    // Runs in StartRun once the host is installed, before "Launch" loads.
    std::function<void()> beforeLaunch;
    fs::path temp, dataDir, streamingAssets, server;
    std::unique_ptr<engine::Player> player;
    std::shared_ptr<Watcher> watcher;
    testing_support::CapturedLog log;
};

}  // namespace launch_road
