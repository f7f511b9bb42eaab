/*
 * Turns the typed bytes of a bundle into engine objects wrapped in LoadedAsset. A load first
 * narrows by stored type, then Convert builds the object, then the AssetFilter judges the result,
 * because its exact type is known only at that point. AssetBundleRequest runs the same calls in a
 * later frame, on the thread that polls it. Scenes can also be loaded through SceneManager, with
 * their text registered as a provider for as long as the load needs it. The audio converter is
 * shared by all loads and guarded by its own mutex.
 */
#include "runtime/assets/BundleAssetLoader.h"

#include <mutex>

#include <fmt/format.h>

#include "runtime/engine/Debug.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/engine/Time.h"

namespace engine {

namespace {

// A function-local static is built on first use, so a converter can be set even while other files'
// globals are still being initialised.
std::mutex& ConverterMutex() {
    static std::mutex mutex;
    return mutex;
}

BundleAssetLoader::AudioConverter& Converter() {
    static BundleAssetLoader::AudioConverter converter;
    return converter;
}

std::string AssetFile(std::string_view source, const std::string& assetName) {
    return fmt::format("{}:{}", source, assetName);
}

}  // namespace

// --- LoadedAsset -----------------------------------------------------------------------------------

std::string LoadedAsset::name() const {
    // The object's own name wins when it can be asked for one; name_ serves values without such
    // access, such as the records from MakeRecord.
    if (value_ && nameOf_) return nameOf_(value_.get());
    return name_;
}

void LoadedAsset::SetName(std::string name) {
    if (value_ && rename_)
        rename_(value_.get(), name);
    else
        name_ = std::move(name);
}

LoadedAsset LoadedAsset::MakeRecord(std::shared_ptr<void> record, const std::type_info& type, std::string name) {
    LoadedAsset asset;
    // A null record gives an empty LoadedAsset, which filters reject.
    if (!record) return asset;
    asset.value_ = std::move(record);
    // Keeping the address is fine, as type_info objects live until the program ends.
    asset.type_ = &type;
    asset.kind_ = AssetType::Data;
    asset.name_ = std::move(name);
    return asset;
}

// --- AssetFilter -----------------------------------------------------------------------------------

AssetFilter AssetFilter::OfKind(AssetType kind) {
    AssetFilter filter;
    filter.kind_ = kind;
    return filter;
}

// The tests run from most to least specific: accepts_ decides alone if set, then the kind, and
// with neither set everything but a scene passes. An empty asset fails first, which is how failed
// conversions drop out of loads.
bool AssetFilter::Accepts(const LoadedAsset& asset) const {
    if (!asset) return false;
    if (accepts_) return accepts_(asset);
    if (kind_) return asset.kind() == *kind_;
    return asset.kind() != AssetType::Scene;
}

std::string AssetFilter::key() const {
    // The text of type_info::name() is chosen by the compiler, so the key is not suited to being
    // stored or compared between builds.
    if (type_) return type_->name();
    if (kind_) return std::string(ToString(*kind_));
    return "*";
}

// --- AssetBundleRequest ----------------------------------------------------------------------------

AssetBundleRequest::AssetBundleRequest(std::shared_ptr<AssetBundle> bundle, std::string assetName,
                                       AssetFilter filter, bool all)
    : bundle_(std::move(bundle)),
      assetName_(std::move(assetName)),
      filter_(filter),
      loadAll_(all),
      startFrame_(Time::frameCount()) {}

bool AssetBundleRequest::isDone() {
    // The load runs inside this call, on the caller's thread. A request made in frame 10 answers
    // false to polls in frame 10; the first poll in a later frame does the whole load and answers
    // true.
    if (!done_ && Time::frameCount() != startFrame_) Wait();
    return done_;
}

void AssetBundleRequest::Wait() {
    if (done_) return;
    // Set before loading, so a call to isDone or Wait made from within the load returns at once
    // instead of starting it again.
    done_ = true;
    if (!bundle_) return;
    if (loadAll_) {
        all_ = BundleAssetLoader::LoadAllAssets(*bundle_, filter_);
        if (!all_.empty()) asset_ = all_.front();
    } else {
        asset_ = BundleAssetLoader::LoadAsset(*bundle_, assetName_, filter_);
    }
    // Gives up the request's share of the bundle once the results are held, so a finished request
    // does not keep the bundle alive.
    bundle_.reset();
}

// --- BundleAssetLoader -----------------------------------------------------------------------------

std::string BundleAssetLoader::AssetObjectName(std::string_view assetName) {
    const auto slash = assetName.find_last_of("/\\");
    std::string_view file = slash == std::string_view::npos ? assetName : assetName.substr(slash + 1);
    const auto dot = file.rfind('.');
    // Cuts the last extension only and keeps the case: "UI/Gold.v2.png" gives "Gold.v2". The dot >
    // 0 test leaves a name such as ".png" whole instead of making it empty.
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return std::string(file);
}

// Two names are in use here: the short one goes to the object, while file, in the form
// source:assetName, tells messages and parsers where the data came from.
LoadedAsset BundleAssetLoader::Convert(const BundleAsset& asset, std::string_view source) {
    const std::string name = AssetObjectName(asset.name);
    const std::string file = AssetFile(source, asset.name);
    static const std::vector<std::uint8_t> kNoBytes;
    // Null bytes are treated as an empty asset; the static vector gives the reference something to
    // bind to that outlives the call.
    const std::vector<std::uint8_t>& bytes = asset.bytes ? *asset.bytes : kNoBytes;
    switch (asset.type) {
        case AssetType::Text:
            return LoadedAsset::Make(std::make_shared<TextAsset>(name, bytes), AssetType::Text);
        case AssetType::Picture: {
            Texture2D::DecodedImage image;
            std::string error;
            if (!Texture2D::DecodeImage(bytes, image, error)) {
                Debug::LogError(fmt::format("{}: not a picture: {}", file, error));
                return {};
            }
            auto texture = std::make_shared<Texture2D>(std::move(image));
            return LoadedAsset::Make(std::move(texture), AssetType::Picture, name);
        }
        case AssetType::Prefab:
            return LoadedAsset::Make(Prefab::FromJson(asset.text(), file), AssetType::Prefab);
        case AssetType::Data: {
            // A data asset yields either an engine object or a plain record with its type; with
            // neither, the result is empty.
            DataAsset data = LoadDataAsset(asset.text(), file);
            if (data.asset) return LoadedAsset::Make(data.asset, AssetType::Data, name);
            if (data.record) return LoadedAsset::MakeRecord(data.record, *data.type, name);
            return {};
        }
        case AssetType::Scene:
            return LoadedAsset::Make(std::make_shared<SceneAsset>(SceneAsset{name, std::string(asset.text()), file}),
                                     AssetType::Scene);
        case AssetType::Audio: {
            AudioConverter converter;
            {
                // The converter is copied under the lock and called after it is released, so a
                // slow conversion does not block SetAudioConverter and a converter may call that
                // method without deadlock.
                std::lock_guard lock(ConverterMutex());
                converter = Converter();
            }
            if (converter) return converter(asset, name);
            // Without a converter the stored bytes are passed on undecoded.
            return LoadedAsset::Make(std::make_shared<AudioData>(AudioData{name, asset.bytes}), AssetType::Audio);
        }
    }
    return {};
}

LoadedAsset BundleAssetLoader::LoadAsset(const AssetBundle& bundle, std::string_view assetName,
                                         const AssetFilter& filter) {
    // A known stored kind goes into the lookup, so an asset of another type is not converted.
    // Otherwise the name alone decides and Accepts has the last word.
    std::optional<BundleAsset> stored =
        filter.storedKind() ? bundle.LoadAsset(assetName, *filter.storedKind()) : bundle.LoadAsset(assetName);
    if (!stored) return {};
    LoadedAsset asset = Convert(*stored, bundle.source());
    return filter.Accepts(asset) ? asset : LoadedAsset();
}

std::vector<LoadedAsset> BundleAssetLoader::LoadAllAssets(const AssetBundle& bundle, const AssetFilter& filter) {
    std::vector<BundleAsset> stored =
        filter.storedKind() ? bundle.LoadAllAssets(*filter.storedKind()) : bundle.LoadAllAssets();
    std::vector<LoadedAsset> assets;
    assets.reserve(stored.size());
    for (const auto& entry : stored) {
        // Skips a scene before Convert copies its text.
        if (filter.isAny() && entry.type == AssetType::Scene) continue;
        LoadedAsset asset = Convert(entry, bundle.source());
        // Entries that fail to convert or do not match are left out, so the result can be shorter
        // than the stored list.
        if (filter.Accepts(asset)) assets.push_back(std::move(asset));
    }
    return assets;
}

std::shared_ptr<AssetBundleRequest> BundleAssetLoader::LoadAssetAsync(std::shared_ptr<AssetBundle> bundle,
                                                                      std::string assetName, AssetFilter filter) {
    return std::make_shared<AssetBundleRequest>(std::move(bundle), std::move(assetName), filter, false);
}

std::shared_ptr<AssetBundleRequest> BundleAssetLoader::LoadAllAssetsAsync(std::shared_ptr<AssetBundle> bundle,
                                                                          AssetFilter filter) {
    // The empty name goes unused, since the last argument selects loading everything.
    return std::make_shared<AssetBundleRequest>(std::move(bundle), std::string(), filter, true);
}

namespace {

// Serves one scene's data to the SceneManager under the name it was asked by,
// until the load that needs it is over.
int ProvideScene(const BundleAsset& stored, std::string sceneName, const AssetBundle& bundle) {
    // The text is copied, so the provider can answer without the bundle.
    SceneSource source{std::string(stored.text()), AssetFile(bundle.source(), stored.name)};
    return SceneManager::AddSceneProvider(
        [sceneName = std::move(sceneName), source = std::move(source)](std::string_view asked)
            -> std::optional<SceneSource> {
            // Compares with the name the caller used, not the stored one: a scene stored as
            // "scenes/Cave.scene" and requested as "cave" is served for "cave" alone.
            if (asked != sceneName) return std::nullopt;
            return source;
        });
}

std::optional<BundleAsset> FindScene(const AssetBundle& bundle, std::string_view sceneName) {
    auto stored = bundle.LoadAsset(sceneName, AssetType::Scene);
    if (!stored)
        Debug::LogError(fmt::format("[ERROR] Scene {} is not in the asset bundle {} ({}).", sceneName, bundle.name(),
                                    bundle.source()));
    return stored;
}

}  // namespace

std::shared_ptr<AsyncOperation> BundleAssetLoader::LoadSceneAsync(const AssetBundle& bundle,
                                                                  std::string_view sceneName, LoadSceneMode mode) {
    auto stored = FindScene(bundle, sceneName);
    if (!stored) {
        // Answers a failed operation instead of null, so callers can handle it like any other.
        auto failed = std::make_shared<AsyncOperation>();
        failed->Fail(fmt::format("scene {} is not in the asset bundle {}", sceneName, bundle.name()));
        return failed;
    }
    // The provider must be registered before the load starts, because SceneManager looks for the
    // scene by name.
    const int provider = ProvideScene(*stored, std::string(sceneName), bundle);
    auto operation = SceneManager::LoadSceneAsync(sceneName, mode);
    // A finished operation needs no more data, so its provider goes at once; otherwise it stays
    // until completed fires. The handler captures just the id and so holds neither bundle nor
    // text.
    if (operation->isDone())
        SceneManager::RemoveSceneProvider(provider);
    else
        operation->completed += [provider](AsyncOperation&) { SceneManager::RemoveSceneProvider(provider); };
    return operation;
}

bool BundleAssetLoader::LoadScene(const AssetBundle& bundle, std::string_view sceneName, LoadSceneMode mode) {
    auto stored = FindScene(bundle, sceneName);
    if (!stored) return false;
    const int provider = ProvideScene(*stored, std::string(sceneName), bundle);
    // The data is read at once, also when the activation waits for the end of the frame.
    const bool ok = SceneManager::LoadScene(sceneName, mode);
    // Runs on success and failure alike, so that later loads of this name are not answered from
    // this bundle.
    SceneManager::RemoveSceneProvider(provider);
    return ok;
}

// Applies to conversions that fetch the converter afterwards; one already running finishes with
// its copy of the old one. An empty converter brings back the undecoded bytes.
void BundleAssetLoader::SetAudioConverter(AudioConverter converter) {
    std::lock_guard lock(ConverterMutex());
    Converter() = std::move(converter);
}

}  // namespace engine
