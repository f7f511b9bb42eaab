#pragma once
// Asset bundles: a zip archive whose "bundle.json" entry indexes typed, named
// assets and names the bundle's main asset. Opening checks the archive's
// directory and the index (every listed entry present, readable by method and
// not encrypted), so a bundle with a damaged directory or index does not open.
// Entry data is read on demand: an asset is decompressed and its CRC checked
// the first time it is loaded, and kept from then on; a damaged entry fails
// that load (and every later one) with an error naming bundle and entry.
// Assets come out as typed bytes; turning them into pictures, scenes or
// prefabs is the loader's job. AssetBundleBuilder writes the same format
// reproducibly (used by the content packer and tests).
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

struct zip;  // libzip's archive handle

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
    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    static constexpr std::string_view IndexEntryName = "bundle.json";
    static constexpr int FormatVersion = 1;

    // Each answers null, after logging an error that names the file (or the
    // description), when the archive's directory or the index is damaged.
    // Damage inside an entry's data shows when that entry is loaded.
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
    // Contains answers from the index alone; it does not read the entry.
    [[nodiscard]] bool Contains(std::string_view assetName) const;
    // A load of an entry whose data is damaged answers nothing and logs one error.
    [[nodiscard]] std::optional<BundleAsset> LoadAsset(std::string_view assetName) const;
    // Only an asset of that type answers.
    [[nodiscard]] std::optional<BundleAsset> LoadAsset(std::string_view assetName, AssetType type) const;
    // Damaged entries are left out, each with one logged error.
    [[nodiscard]] std::vector<BundleAsset> LoadAllAssets() const;
    [[nodiscard]] std::vector<BundleAsset> LoadAllAssets(AssetType type) const;

    // Releases the bundle's bytes and its archive; later loads answer nothing. The
    // flag tells the handlers of onUnload whether objects made from the bundle go too.
    void Unload(bool unloadAllLoadedObjects);
    [[nodiscard]] bool isUnloaded() const;
    Event<void(bool)> onUnload;

private:
    struct Entry {
        BundleAsset asset;  // bytes stay null until the entry is read
        std::string lowerName;
        std::uint64_t zipIndex = 0;
        std::string failure;  // why the entry's data cannot be read; empty while unknown or fine
    };

    AssetBundle() = default;
    static std::shared_ptr<AssetBundle> Open(std::vector<std::uint8_t> bytes, const std::string& source);
    Entry* Find(std::string_view assetName) const;
    // With mutex_ held: reads the entry's data the first time and answers the
    // asset, or nothing after adding the logged message to failures.
    std::optional<BundleAsset> Read(Entry& entry, std::vector<std::string>& failures) const;
    void CloseArchive() const;

    std::string name_;
    std::string mainAsset_;
    std::string source_;
    // One lock for the lookups and for the archive handle, which libzip does not
    // let two threads use at once (the worker opens, the main thread reads).
    mutable std::mutex mutex_;
    mutable std::vector<Entry> entries_;
    // The archive's bytes and libzip's handle over them, held until every entry
    // has been read once (or the bundle is unloaded).
    mutable std::vector<std::uint8_t> archiveBytes_;
    mutable struct zip* archive_ = nullptr;
    mutable std::size_t unread_ = 0;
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
    std::unordered_map<std::string, std::size_t> byLowerName_;  // lower-cased name -> asset
};

}  // namespace engine
