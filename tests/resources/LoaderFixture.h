#pragma once
// A module "Garden" on the device, built bundle by bundle for the loader
// tests: each bundle is written to <persistent>/garden/ab/<name>, listed with
// its size and check code, and served for repairs by a loopback server at the
// module's server path. The manager is a ResourceManager on a persistent
// object, with its tables filled as an update run would leave them.

#include <chrono>
#include "support/SourceTree.h"
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "resources/AssetBundleUtility.h"
#include "resources/ResourceManager.h"
#include "runtime/assets/AssetBundleFile.h"
#include "runtime/assets/AssetBundleManifest.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Object.h"
#include "support/EngineTest.h"
#include "support/HttpServer.h"
#include "support/Packer.h"

namespace loader_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs pellorin-pack of this build on a content folder (one folder per
// module); its output goes to `log`. False when it cannot start or fails.
inline bool PackModules(const fs::path& content, const fs::path& out, const fs::path& log) {
    return static_cast<bool>(testing_support::RunPellorinPack({"--content", content.string(), "--out", out.string()}, log));
}

// The loader fixture modules of tests/fixtures/loader (see its README).
inline fs::path LoaderFixtureContent() {
    fs::path source = __FILE__;  // relative to the build folder when the compiler was given a relative path
    if (source.is_relative()) source = fs::path(testing_support::TestBinaryDir()) / source;
    return source.parent_path().parent_path() / "fixtures" / "loader";
}

// Opens the tables the update run fills.
class Probe : public AssetBundles::ResourceManager {
public:
    using ResourceManager::AssetBundleInfoDic;
    using ResourceManager::AssetMainAssetDic;
    using ResourceManager::m_AssetABManifest;
    using ResourceManager::m_BaseClientSyncLoadPath;
    using ResourceManager::m_BaseServerDownloadingURL;
    using ResourceManager::m_Dependencies;
    using ResourceManager::m_DownloadingWWWs;
    using ResourceManager::m_GameName;
};

struct FixtureBundle {
    std::string name;
    std::string mainAsset;  // empty: a bundle others depend on
    std::vector<std::string> dependencies;
    // asset name -> (type, content)
    std::vector<std::tuple<std::string, engine::AssetType, std::string>> assets;
};

class LoaderTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        managerObject_ = engine::GameObject::Create("ResourceManager(Garden)");
        engine::Object::DontDestroyOnLoad(managerObject_);
        rm_ = managerObject_->AddComponent<Probe>();
        rm_->m_GameName = "Garden";
        rm_->m_BaseClientSyncLoadPath = AssetBundles::Utility::GetAssetLocation(
            engine::Application::persistentDataPath(), "Garden", false);
        rm_->m_BaseServerDownloadingURL = server_.url();
        rm_->SetRepairRetryDelays(10ms, 40ms);
    }

    std::string DeviceFile(const std::string& bundle) const {
        return rm_->m_BaseClientSyncLoadPath + "/ab/" + bundle;
    }
    std::string ServerPath(const std::string& bundle) const { return "/garden/pe2026/android/ab/" + bundle; }

    // Writes, lists and serves the bundles; sets the manifest.
    void Install(const std::vector<FixtureBundle>& bundles) {
        std::vector<engine::AssetBundleManifest::BundleDependencies> manifest;
        for (const auto& fixture : bundles) {
            engine::AssetBundleBuilder builder(fixture.name, fixture.mainAsset);
            for (const auto& [asset, type, content] : fixture.assets) builder.AddAsset(asset, type, content);
            std::vector<std::uint8_t> bytes = builder.Build();
            fs::create_directories(fs::path(DeviceFile(fixture.name)).parent_path());
            AssetBundles::Utility::WriteFileAtomically(DeviceFile(fixture.name), bytes);
            server_.Serve(ServerPath(fixture.name), bytes);
            bytes_[fixture.name] = bytes;
            const std::string assetName = fixture.mainAsset.empty() ? fixture.name : fixture.mainAsset;
            rm_->AssetBundleInfoDic[fixture.name] = AssetBundles::AssetBundleInfo(
                assetName, fixture.name, !fixture.mainAsset.empty(), 1, AssetBundles::Utility::ComputeCheckCode(bytes),
                fixture.name, static_cast<std::int64_t>(bytes.size()));
            if (!fixture.mainAsset.empty()) rm_->AssetMainAssetDic[fixture.mainAsset] = fixture.name;
            manifest.push_back({fixture.name, fixture.dependencies});
        }
        rm_->m_AssetABManifest = std::make_shared<engine::AssetBundleManifest>(manifest);
    }

    void Corrupt(const std::string& bundle) {
        std::ofstream(DeviceFile(bundle), std::ios::binary | std::ios::trunc) << "not a bundle at all";
    }

    std::vector<std::uint8_t> DeviceBytes(const std::string& bundle) const {
        std::error_code ignored;
        if (!fs::exists(DeviceFile(bundle), ignored)) return {};
        return AssetBundles::Utility::ReadAllBytes(DeviceFile(bundle));
    }

    // Runs frames until the condition holds; between frames the file workers,
    // the network and the thread pool get the processor. The limit is only a
    // guard against a hang: it is far beyond what a loaded machine needs, so
    // no test depends on how fast the workers are.
    bool RunUntilReal(const std::function<bool()>& done, std::chrono::milliseconds limit = 120s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            player().Step(1.0f / 60.0f);
            std::this_thread::yield();
        }
        return true;
    }

    bool AllOpen(const std::vector<std::string>& names) const {
        for (const auto& name : names)
            if (rm_->GetReferencedCount(name) == 0) return false;
        return true;
    }

    // Errors that contain the text.
    int ErrorsWith(const std::string& text) const {
        int count = 0;
        for (const auto& line : log.Errors())
            if (line.find(text) != std::string::npos) ++count;
        return count;
    }

    testing_support::HttpServer server_;
    std::shared_ptr<engine::GameObject> managerObject_;
    std::shared_ptr<Probe> rm_;
    std::map<std::string, std::vector<std::uint8_t>> bytes_;
};

// The fixture module "Garden" of tests/fixtures/loader packed by
// pellorin-pack: its server tree is served by the loopback server (so
// repairs fetch the packed bytes) and copied to the device, as a finished
// update leaves it; the manager's tables come from the device copy.
class PackedLoaderTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        ASSERT_TRUE(PackModules(LoaderFixtureContent(), tempDir() / "server", tempDir() / "pack.log"))
            << "pellorin-pack failed; see " << (tempDir() / "pack.log");
        server_.ServeFolder(tempDir() / "server");
        fs::copy(tempDir() / "server" / "garden" / "pe2026" / "android", tempDir() / "garden",
                 fs::copy_options::recursive);
        ASSERT_TRUE(Prepare(*rm_));
    }

    // Reads the module's device copy into a manager, as the module command does.
    bool Prepare(AssetBundles::ResourceManager& manager) {
        bool prepared = false;
        manager.StartCoroutine(manager.ManualSetEnvironment("Garden", engine::Delegate<void()>([&] { prepared = true; })));
        return RunUntilReal([&] { return prepared; }) && manager.GetAssetBundleByteSize("ui") > 0;
    }

    // The packed bytes of a bundle, as the server holds them.
    std::vector<std::uint8_t> PackedBytes(const std::string& bundle) const {
        return AssetBundles::Utility::ReadAllBytes((tempDir() / "server" / "garden" / "pe2026" / "android" / "ab" / bundle).string());
    }
};

}  // namespace loader_test
