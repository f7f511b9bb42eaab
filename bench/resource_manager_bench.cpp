// Loading and releasing 1,000 small assets of one bundle through a
// ResourceManager (the asynchronous road: shared bundle load, polled
// operations, text assets, cache, release), against reading the same entries
// straight from the zip with libzip, in the same run.
// Goal: the manager within 2x of the direct reads; the "ratio" counter says how close.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "resources/AssetBundleUtility.h"
#include "resources/ResourceManager.h"
#include "runtime/assets/AssetBundleFile.h"
#include "runtime/assets/AssetBundleManifest.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Object.h"
#include "runtime/engine/Player.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kAssets = 1000;

std::string AssetName(int i) { return "assets/bench/item" + std::to_string(i) + ".txt"; }
std::string ShortName(int i) { return "item" + std::to_string(i); }

// A module "Bench" with one bundle of kAssets small texts on the device.
class BenchModule {
public:
    BenchModule() {
        std::string pattern = (fs::temp_directory_path() / "pellorin-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
        engine::Application::SetPersistentDataPath(root_.string());
        engine::AssetBundleBuilder builder("items", "Items");
        for (int i = 0; i < kAssets; ++i)
            builder.AddAsset(AssetName(i), engine::AssetType::Text,
                             "item " + std::to_string(i) + ": a small text asset of some sixty bytes");
        bytes_ = builder.Build();
        fs::create_directories(root_ / "bench" / "ab");
        AssetBundles::Utility::WriteFileAtomically(file(), bytes_);
    }
    ~BenchModule() {
        engine::Application::SetPersistentDataPath({});
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    BenchModule(const BenchModule&) = delete;
    BenchModule& operator=(const BenchModule&) = delete;

    [[nodiscard]] std::string file() const { return (root_ / "bench" / "ab" / "items").string(); }
    [[nodiscard]] std::string moduleRoot() const { return (root_ / "bench").string(); }
    [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    fs::path root_;
    std::vector<std::uint8_t> bytes_;
};

// A manager with the tables an update run would leave.
class BenchManager : public AssetBundles::ResourceManager {
public:
    void Prepare(const BenchModule& module) {
        m_GameName = "Bench";
        m_BaseClientSyncLoadPath = module.moduleRoot();
        AssetBundleInfoDic["items"] = AssetBundles::AssetBundleInfo(
            "Items", "items", true, 1, AssetBundles::Utility::ComputeCheckCode(module.bytes()), "items",
            static_cast<std::int64_t>(module.bytes().size()));
        AssetMainAssetDic["Items"] = "items";
        m_AssetABManifest = std::make_shared<engine::AssetBundleManifest>(
            std::vector<engine::AssetBundleManifest::BundleDependencies>{{"items", {}}});
    }
};

// Every asset through a fresh manager: loaded, answered, released.
std::size_t ThroughManager(const BenchModule& module) {
    auto object = engine::GameObject::Create("ResourceManager(Bench)");
    auto manager = object->AddComponent<BenchManager>();
    manager->Prepare(module);
    int answered = 0;
    std::size_t bytes = 0;
    for (int i = 0; i < kAssets; ++i)
        manager->LoadAsset("Items", ShortName(i), [&](engine::LoadedAsset asset) {
            ++answered;
            if (auto text = asset.As<engine::TextAsset>()) bytes += text->bytes().size();
        });
    // A frame loop leaves the CPU to others between frames (the bundle opens on a worker).
    while (answered < kAssets) {
        engine::Player::Current()->Step(1.0f / 60.0f);
        std::this_thread::yield();
    }
    engine::Object::DestroyImmediate(object);
    return bytes;
}

// The synchronous road: the bundle held open once, every asset loaded at once and released.
std::size_t ThroughManagerSync(const BenchModule& module) {
    auto object = engine::GameObject::Create("ResourceManager(Bench)");
    auto manager = object->AddComponent<BenchManager>();
    manager->Prepare(module);
    std::size_t bytes = 0;
    manager->LoadMainAssetBundle("Items");
    (void)manager->LoadAssetSync("Items", false);  // opens the bundle file at once
    for (int i = 0; i < kAssets; ++i)
        if (auto text = manager->LoadAssetSync<engine::TextAsset>("Items", ShortName(i), true))
            bytes += text->bytes().size();
    engine::Object::DestroyImmediate(object);
    return bytes;
}

// The bundle file alone, without the manager: opened, every asset loaded by its short name.
std::size_t ThroughBundle(const BenchModule& module) {
    auto bundle = engine::AssetBundle::LoadFromFile(module.file());
    if (!bundle) std::abort();
    std::size_t bytes = 0;
    for (int i = 0; i < kAssets; ++i)
        if (auto asset = bundle->LoadAsset(ShortName(i))) bytes += asset->bytes->size();
    bundle->Unload(true);
    return bytes;
}

// The same entries read straight from the zip.
std::size_t Direct(const BenchModule& module) {
    int error = 0;
    zip_t* archive = zip_open(module.file().c_str(), ZIP_RDONLY, &error);
    if (!archive) std::abort();
    std::size_t bytes = 0;
    std::vector<char> buffer;
    for (int i = 0; i < kAssets; ++i) {
        const std::string name = AssetName(i);
        zip_stat_t stat;
        if (zip_stat(archive, name.c_str(), 0, &stat) != 0) std::abort();
        zip_file_t* entry = zip_fopen(archive, name.c_str(), 0);
        if (!entry) std::abort();
        buffer.resize(static_cast<std::size_t>(stat.size));
        const zip_int64_t read = zip_fread(entry, buffer.data(), stat.size);
        zip_fclose(entry);
        if (read != static_cast<zip_int64_t>(stat.size)) std::abort();
        auto text = std::make_shared<std::string>(buffer.begin(), buffer.end());
        bytes += text->size();
    }
    zip_close(archive);
    return bytes;
}

template <std::size_t (*Load)(const BenchModule&)>
void ManagerVersusLibzip(benchmark::State& state) {
    BenchModule module;
    engine::Player player;
    Clock::duration managerTime{};
    Clock::duration directTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(Load(module));
        auto middle = Clock::now();
        benchmark::DoNotOptimize(Direct(module));
        auto end = Clock::now();
        managerTime += middle - start;
        directTime += end - middle;
    }
    const double n = static_cast<double>(state.iterations());
    const double managerUs = std::chrono::duration<double, std::micro>(managerTime).count() / n;
    const double directUs = std::chrono::duration<double, std::micro>(directTime).count() / n;
    state.counters["manager_us"] = managerUs;
    state.counters["libzip_us"] = directUs;
    state.counters["ratio"] = directUs > 0 ? managerUs / directUs : 0.0;
}

// LoadAsset with callbacks, across frames (the road the game and the scripts take).
void BM_ResourceManagerVersusLibzip(benchmark::State& state) { ManagerVersusLibzip<ThroughManager>(state); }
BENCHMARK(BM_ResourceManagerVersusLibzip)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// LoadAssetSync on the bundle held open.
void BM_ResourceManagerSyncVersusLibzip(benchmark::State& state) { ManagerVersusLibzip<ThroughManagerSync>(state); }
BENCHMARK(BM_ResourceManagerSyncVersusLibzip)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// AssetBundle::LoadFromFile and LoadAsset alone: the share of the file format in the roads above.
void BM_AssetBundleVersusLibzip(benchmark::State& state) { ManagerVersusLibzip<ThroughBundle>(state); }
BENCHMARK(BM_AssetBundleVersusLibzip)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
