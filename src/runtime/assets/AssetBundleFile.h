#pragma once
// Asset bundles: a zip archive whose "bundle.json" entry indexes typed, named
// assets and names the bundle's main asset. Opening checks the whole archive
// (every listed entry present, every CRC right), so a bundle is either fully
// readable or not opened at all. Assets come out as typed bytes; turning them
// into pictures, scenes or prefabs is the loader's job. AssetBundleBuilder
// writes the same format reproducibly (used by the content packer and tests).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "runtime/engine/Delegate.h"

namespace engine {

enum class AssetType {
    Text,     // text asset: .txt, .json, .bytes, .lua
    Picture,  // .png
    Audio,    // .wav, .ogg
    Prefab,   // .prefab: a JSON object tree
    Data,     // .asset: a JSON record whose "$type" names a registered type
    Scene,    // .scene: a JSON object tree
};

// "text", "picture", "audio", "prefab", "data", "scene": the names the index uses.
[[nodiscard]] std::string_view ToString(AssetType type);
[[nodiscard]] std::optional<AssetType> AssetTypeFromString(std::string_view name);
// The type of a source file by its extension (case-insensitive); empty for other files.
[[nodiscard]] std::optional<AssetType> AssetTypeForFile(std::string_view fileName);
// The name a bundle asset answers to besides its full name: the file name without
// folders and without its last extension, lower-cased.
[[nodiscard]] std::string AssetShortName(std::string_view assetName);

// One asset as stored: its full name, its type and its bytes (shared, never copied).
struct BundleAsset {
    std::string name;
    AssetType type = AssetType::Text;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;

    [[nodiscard]] std::string_view text() const {
        return bytes ? std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())
                     : std::string_view();
    }
};

class AssetBundleCreateRequest;

class AssetBundle {
public:
    static constexpr std::string_view IndexEntryName = "bundle.json";
    static constexpr int FormatVersion = 1;

    // Each answers null, after logging an error that names the file (or the
    // description), when the bundle is damaged in any way.
    [[nodiscard]] static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
    [[nodiscard]] static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes,
                                                                     std::string description = "bundle in memory");
    // Opens the file on a worker thread; poll the request once per frame.
    [[nodiscard]] static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::string& mainAsset() const { return mainAsset_; }
    // The file path or description the bundle was opened from.
    [[nodiscard]] const std::string& source() const { return source_; }

    // Full names in index order; empty once unloaded.
    [[nodiscard]] std::vector<std::string> GetAllAssetNames() const;
    // Lookups take the full name or the short name, case-insensitively; a full
    // name wins over a short name, and among short names the first in the index.
    [[nodiscard]] bool Contains(std::string_view assetName) const;
    [[nodiscard]] std::optional<BundleAsset> LoadAsset(std::string_view assetName) const;
    // Only an asset of that type answers.
    [[nodiscard]] std::optional<BundleAsset> LoadAsset(std::string_view assetName, AssetType type) const;
    [[nodiscard]] std::vector<BundleAsset> LoadAllAssets() const;
    [[nodiscard]] std::vector<BundleAsset> LoadAllAssets(AssetType type) const;

    // Releases the bundle's bytes; later loads answer nothing. The flag tells the
    // handlers of onUnload whether objects made from the bundle go too.
    void Unload(bool unloadAllLoadedObjects);
    [[nodiscard]] bool isUnloaded() const;
    Event<void(bool)> onUnload;

private:
    struct Entry {
        BundleAsset asset;
        std::string lowerName;
    };

    AssetBundle() = default;
    static std::shared_ptr<AssetBundle> Open(const std::vector<std::uint8_t>& bytes, const std::string& source);
    const Entry* Find(std::string_view assetName) const;

    std::string name_;
    std::string mainAsset_;
    std::string source_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> byFullName_;   // lower-cased full name -> entry
    std::unordered_map<std::string, std::size_t> byShortName_;  // first entry of each short name
    bool unloaded_ = false;
};

// An asynchronous bundle open. Waitable by the engine's routines (keepWaiting).
class AssetBundleCreateRequest {
public:
    ~AssetBundleCreateRequest();
    AssetBundleCreateRequest(const AssetBundleCreateRequest&) = delete;
    AssetBundleCreateRequest& operator=(const AssetBundleCreateRequest&) = delete;

    [[nodiscard]] bool isDone() const;
    [[nodiscard]] bool keepWaiting() const { return !isDone(); }
    [[nodiscard]] float progress() const { return isDone() ? 1.0f : 0.0f; }
    // The opened bundle once done; null before, and null when the file did not open.
    [[nodiscard]] std::shared_ptr<AssetBundle> assetBundle() const;
    // Blocks until the worker has finished.
    void Wait();

private:
    friend class AssetBundle;
    struct State {
        std::atomic<bool> done{false};
        std::mutex mutex;
        std::shared_ptr<AssetBundle> bundle;
    };
    AssetBundleCreateRequest() = default;

    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread worker_;
};

// Writes a bundle. Output depends only on the content: entries are sorted by
// name and carry fixed time stamps and attributes, so packing the same assets
// twice gives the same bytes.
class AssetBundleBuilder {
public:
    explicit AssetBundleBuilder(std::string bundleName, std::string mainAsset = {});

    void SetMainAsset(std::string mainAsset) { mainAsset_ = std::move(mainAsset); }
    // Throws std::invalid_argument for an empty name, the index's own name, or a
    // name that another asset already has (names compare case-insensitively).
    void AddAsset(std::string assetName, AssetType type, std::vector<std::uint8_t> bytes);
    void AddAsset(std::string assetName, AssetType type, std::string_view text);

    // The archive's bytes; throws std::runtime_error when the archive cannot be written.
    [[nodiscard]] std::vector<std::uint8_t> Build() const;

private:
    struct Pending {
        std::string name;
        AssetType type;
        std::vector<std::uint8_t> bytes;
    };
    std::string bundleName_;
    std::string mainAsset_;
    std::vector<Pending> assets_;
};

}  // namespace engine
