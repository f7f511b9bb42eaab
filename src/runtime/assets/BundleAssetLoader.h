#pragma once
// Turns the typed bytes of an asset bundle into engine assets: text into a
// TextAsset, a picture into a Texture2D, a prefab into a Prefab, a data asset
// into its registered record or ScriptableObject, a scene into scene data the
// SceneManager can load, and audio into bytes (or whatever the audio layer's
// converter makes of them). The bundle loader of the resource layer uses it
// for its synchronous and asynchronous asset and scene loads.
//
//   auto asset = BundleAssetLoader::LoadAsset(*bundle, "Tree", AssetFilter::Of<Prefab>());
//   if (auto prefab = asset.As<Prefab>()) Object::Instantiate(prefab);
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "runtime/assets/AssetBundleFile.h"
#include "runtime/assets/TextAsset.h"
#include "runtime/assets/Texture2D.h"
#include "runtime/engine/AsyncOperation.h"
#include "runtime/engine/Object.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/Scene.h"
#include "runtime/engine/ScriptableObject.h"

namespace engine {

// The bytes of an audio asset, as long as no audio converter is installed.
struct AudioData {
    std::string name;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

// The data of a scene stored in a bundle; `file` names the bundle and asset in errors.
struct SceneAsset {
    std::string name;
    std::string text;
    std::string file;
};

// One asset made from a bundle entry, whatever engine type its kind makes.
// Copies share the asset. Empty when nothing was loaded.
class LoadedAsset {
public:
    LoadedAsset() = default;

    // Wraps an asset of a supported type (an engine object, TextAsset,
    // Texture2D, AudioData, SceneAsset or a registered plain record).
    template <typename T>
    static LoadedAsset Make(std::shared_ptr<T> value, AssetType kind, std::string name = {});
    // A plain data record of a registered type (see DataAsset).
    static LoadedAsset MakeRecord(std::shared_ptr<void> record, const std::type_info& type, std::string name);

    explicit operator bool() const { return static_cast<bool>(value_); }
    [[nodiscard]] AssetType kind() const { return kind_; }
    [[nodiscard]] std::string name() const;
    // Renames the asset itself (an object's name, a text's or picture's name).
    void SetName(std::string name);

    // The asset as T: for engine objects T may be any base of the object's
    // type; other types must match exactly. Null otherwise.
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> As() const {
        if constexpr (std::is_base_of_v<Object, T>) {
            return std::dynamic_pointer_cast<T>(object_);
        } else {
            if (!value_ || *type_ != typeid(T)) return nullptr;
            return std::static_pointer_cast<T>(value_);
        }
    }
    // The asset when it is an engine object (prefab, data asset, clip), else null.
    [[nodiscard]] const std::shared_ptr<Object>& object() const { return object_; }
    [[nodiscard]] const std::type_info& type() const { return *type_; }
    // The shared value itself, for identity checks.
    [[nodiscard]] const void* get() const { return value_.get(); }

    friend bool operator==(const LoadedAsset& a, const LoadedAsset& b) { return a.value_ == b.value_; }

private:
    std::shared_ptr<void> value_;
    std::shared_ptr<Object> object_;
    const std::type_info* type_ = &typeid(void);
    AssetType kind_ = AssetType::Text;
    std::string name_;  // for values that carry no name of their own
    void (*rename_)(void*, const std::string&) = nullptr;
    std::string (*nameOf_)(const void*) = nullptr;
};

// Which assets a load accepts: any engine asset (scenes excepted, they are
// loaded as scenes), or those of one type.
class AssetFilter {
public:
    [[nodiscard]] static AssetFilter Any() { return AssetFilter(); }
    template <typename T>
    [[nodiscard]] static AssetFilter Of();
    // Any asset stored as that kind, whatever engine type it became (audio clips).
    [[nodiscard]] static AssetFilter OfKind(AssetType kind);

    // The stored kind the filter needs, when it names one (other entries are not even converted).
    [[nodiscard]] const std::optional<AssetType>& storedKind() const { return kind_; }
    [[nodiscard]] bool Accepts(const LoadedAsset& asset) const;
    [[nodiscard]] bool isAny() const { return !accepts_ && !kind_; }
    // A text that tells filters apart (equal filters answer equal texts).
    [[nodiscard]] std::string key() const;

private:
    std::optional<AssetType> kind_;
    const std::type_info* type_ = nullptr;
    bool (*accepts_)(const LoadedAsset&) = nullptr;
};

// An asynchronous asset load from an open bundle: it finishes in a later
// frame than the one that started it (the work is done when it is polled
// then). Waitable by routines (keepWaiting).
class AssetBundleRequest {
public:
    AssetBundleRequest(std::shared_ptr<AssetBundle> bundle, std::string assetName, AssetFilter filter, bool all);

    [[nodiscard]] bool isDone();
    [[nodiscard]] bool keepWaiting() { return !isDone(); }
    [[nodiscard]] float progress() const { return done_ ? 1.0f : 0.0f; }
    // Finishes at once.
    void Wait();

    // The loaded asset once done (the first one for a load of all assets).
    [[nodiscard]] const LoadedAsset& asset() const { return asset_; }
    [[nodiscard]] const std::vector<LoadedAsset>& allAssets() const { return all_; }

private:
    std::shared_ptr<AssetBundle> bundle_;
    std::string assetName_;
    AssetFilter filter_;
    bool loadAll_;
    int startFrame_;
    bool done_ = false;
    LoadedAsset asset_;
    std::vector<LoadedAsset> all_;
};

class BundleAssetLoader {
public:
    // Makes an engine asset of one stored asset; `source` (the bundle) is
    // named in errors. A broken prefab, data asset or picture is logged and
    // answers an empty asset.
    [[nodiscard]] static LoadedAsset Convert(const BundleAsset& asset, std::string_view source);
    // The named asset (full or short name) as the filter asks; empty (without
    // a log) when the bundle has no such asset or it is of another type.
    [[nodiscard]] static LoadedAsset LoadAsset(const AssetBundle& bundle, std::string_view assetName,
                                               const AssetFilter& filter = AssetFilter::Any());
    // Every asset the filter accepts, in index order.
    [[nodiscard]] static std::vector<LoadedAsset> LoadAllAssets(const AssetBundle& bundle,
                                                                const AssetFilter& filter = AssetFilter::Any());
    [[nodiscard]] static std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::shared_ptr<AssetBundle> bundle,
                                                                            std::string assetName,
                                                                            AssetFilter filter = AssetFilter::Any());
    [[nodiscard]] static std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(
        std::shared_ptr<AssetBundle> bundle, AssetFilter filter = AssetFilter::Any());

    // Loads the bundle's scene of that name through the SceneManager, across
    // frames. A bundle without that scene answers an operation that has
    // already failed (logged). The scene data is copied, so the bundle may be
    // closed once this returns.
    [[nodiscard]] static std::shared_ptr<AsyncOperation> LoadSceneAsync(const AssetBundle& bundle,
                                                                        std::string_view sceneName,
                                                                        LoadSceneMode mode);
    // The same at once (see SceneManager::LoadScene); false when the bundle has no such scene.
    static bool LoadScene(const AssetBundle& bundle, std::string_view sceneName, LoadSceneMode mode);

    // Makes audio assets into clips. The audio layer installs one; without it
    // an audio asset becomes AudioData. It answers an empty asset (after
    // logging) for bytes that do not decode.
    using AudioConverter = std::function<LoadedAsset(const BundleAsset& asset, const std::string& name)>;
    static void SetAudioConverter(AudioConverter converter);

    // The name an asset of the bundle gets: its file name without folders and
    // without its last extension.
    [[nodiscard]] static std::string AssetObjectName(std::string_view assetName);
};

// ---------------------------------------------------------------------------

template <typename T>
LoadedAsset LoadedAsset::Make(std::shared_ptr<T> value, AssetType kind, std::string name) {
    LoadedAsset asset;
    if (!value) return asset;
    asset.kind_ = kind;
    asset.type_ = &typeid(T);
    if constexpr (std::is_base_of_v<Object, T>) {
        asset.object_ = value;
        asset.type_ = &typeid(*value);
        asset.nameOf_ = [](const void* v) { return static_cast<const T*>(v)->name(); };
        asset.rename_ = [](void* v, const std::string& n) { static_cast<T*>(v)->SetName(n); };
        if (!name.empty()) value->SetName(name);
    } else if constexpr (requires(T& t) { t.name = std::string(); }) {
        asset.nameOf_ = [](const void* v) { return std::string(static_cast<const T*>(v)->name); };
        asset.rename_ = [](void* v, const std::string& n) { static_cast<T*>(v)->name = n; };
        if (!name.empty()) value->name = name;
    } else {
        asset.name_ = std::move(name);
    }
    asset.value_ = std::move(value);
    return asset;
}

namespace bundle_asset_detail {
template <typename T>
constexpr std::optional<AssetType> StoredKindOf() {
    if constexpr (std::is_same_v<T, TextAsset>) return AssetType::Text;
    else if constexpr (std::is_same_v<T, Texture2D>) return AssetType::Picture;
    else if constexpr (std::is_same_v<T, Prefab>) return AssetType::Prefab;
    else if constexpr (std::is_base_of_v<ScriptableObject, T>) return AssetType::Data;
    else if constexpr (std::is_same_v<T, SceneAsset>) return AssetType::Scene;
    else if constexpr (std::is_same_v<T, AudioData>) return AssetType::Audio;
    else return std::nullopt;
}
}  // namespace bundle_asset_detail

template <typename T>
AssetFilter AssetFilter::Of() {
    AssetFilter filter;
    filter.kind_ = bundle_asset_detail::StoredKindOf<T>();
    filter.type_ = &typeid(T);
    filter.accepts_ = [](const LoadedAsset& asset) { return asset.As<T>() != nullptr; };
    return filter;
}

}  // namespace engine
