#pragma once
// Shared set-up of the Lua host tests: module sources packed once per test
// binary by the real content packer (each module's lua/ folder becomes its
// code bundle), installed into the test's persistent-data folder the way an
// update leaves them, and a Lua host on a "Managers" object whose loader
// finds each module's code bundle under the packer's name "<module>_lua".
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "resources/AssetBundleUtility.h"
#include "resources/LuaManager.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/lua/SupportScripts.h"
#include "support/EngineTest.h"
#include "support/LuaStackGuard.h"
#include "support/Packer.h"

namespace lua_host_test {

namespace fs = std::filesystem;

inline void WriteText(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Module name -> its files (path -> content).
using ModuleSources = std::map<std::string, std::map<std::string, std::string>>;

// A fresh folder for one packing.
inline fs::path FreshPackRoot() {
    return fs::temp_directory_path() /
           ("pellorin-luahost-" + std::to_string(::getpid()) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
}


// Runs pellorin-pack over `content` (one folder per module) into root/"server",
// with the binding layer's support scripts as the build passes them, and
// answers root.
inline fs::path RunPacker(const fs::path& content, const fs::path& root) {
    fs::create_directories(root);
    const auto result = testing_support::RunPellorinPack(
        {"--content", content.string(), "--out", (root / "server").string(), "--lua-support",
         testing_support::LuaSupportRoot().string()},
        root / "pack.log");
    if (!result) throw std::runtime_error("pellorin-pack failed: " + result.output);
    return root;
}

// Packs the modules into a fresh folder and answers that folder (the server
// tree is its "server"). `lua` holds each module's Lua files (path below
// lua/); `other` any further files of the module folder, its module.json
// included (an empty one otherwise).
inline fs::path PackModules(const ModuleSources& lua, const ModuleSources& other = {}) {
    const fs::path root = FreshPackRoot();
    for (const auto& [module, files] : lua) {
        WriteText(root / "content" / module / "module.json", "{}");
        for (const auto& [path, source] : files) WriteText(root / "content" / module / "lua" / path, source);
    }
    for (const auto& [module, files] : other)
        for (const auto& [path, content] : files) WriteText(root / "content" / module / path, content);
    return RunPacker(root / "content", root);
}

// The code bundle's file name that the packer gives a module.
inline std::string CodeBundleName(const std::string& module) {
    return AssetBundles::Utility::ToLower(module) + "_lua";
}

class LuaHostTest : public testing_support::EngineTest {
protected:
    ~LuaHostTest() override {
        // The host closes its state before the world goes.
        if (host) host->Close();
    }

    // Copies a packed module's code bundle into the device code folder, as an update leaves it.
    void Install(const fs::path& packed, const std::string& module) {
        const fs::path from = fs::path(AssetBundles::Utility::GetGameCodePathLocation(
                                  (packed / "server").string(), module, true)) /
                              CodeBundleName(module);
        const fs::path to = fs::path(LuaManager::GetLuaPaths(module).front()) / CodeBundleName(module);
        fs::create_directories(to.parent_path());
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    }

    // A host on a fresh "Managers" object; its worker starts at once.
    void MakeHost() {
        managersObject = engine::GameObject::Create("Managers");
        host = managersObject->AddComponent<LuaManager>(
            [](const std::string& module) -> std::optional<std::string> { return CodeBundleName(module); });
    }

    // Frames run much faster than the worker in tests, so the wait also gives it time.
    bool WaitForWorker(int maxFrames = 5000) {
        return RunUntil(
            [&] {
                if (host->initState() != LuaManager::InitState::Running) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return false;
            },
            maxFrames);
    }

    // Starts Lua and answers what the callback got, or empty when it was not called within the frames.
    std::optional<bool> StartAndWait(int id, const std::string& name, std::int64_t updateBytes, int maxFrames = 600) {
        std::optional<bool> answer;
        host->StartLua(id, name, updateBytes, [&answer](bool started) { answer = started; });
        WaitForWorker();
        RunUntil([&] { return answer.has_value(); }, maxFrames);
        return answer;
    }

    template <typename T>
    std::optional<T> Global(const std::string& code) {
        LuaEnv* env = host->GetLuaEnv();
        if (!env) return std::nullopt;
        testing_support::LuaStackGuard guard(env->L(), code);
        return env->Eval<T>(code);
    }

    using LuaManager = Kestrune::LuaManager;
    using LuaEnv = Kestrune::LuaEnv;
    std::shared_ptr<engine::GameObject> managersObject;
    std::shared_ptr<LuaManager> host;
};

}  // namespace lua_host_test
