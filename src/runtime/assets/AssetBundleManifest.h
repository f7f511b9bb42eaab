#pragma once
// The dependency manifest of a module's asset bundles: every bundle name with
// the bundles it needs directly. It travels as the data asset
// "AssetBundleManifest" of the manifest bundle; the loader asks it which
// bundles to open before a bundle's assets can be used.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class AssetBundle;

class AssetBundleManifest {
public:
    // The "$type" of the record and the asset's name inside the manifest bundle.
    static constexpr std::string_view TypeName = "AssetBundleManifest";

    struct BundleDependencies {
        std::string name;
        std::vector<std::string> dependencies;  // direct ones, in the order given
    };

    AssetBundleManifest() = default;
    // Throws std::invalid_argument for a repeated bundle or a dependency on a bundle not listed.
    explicit AssetBundleManifest(std::vector<BundleDependencies> bundles);

    // The record's text ({"$type":"AssetBundleManifest","bundles":[...]}); null, after
    // an error naming `source`, when it is broken.
    [[nodiscard]] static std::shared_ptr<AssetBundleManifest> FromJson(std::string_view text, std::string_view source);
    // The manifest object of a manifest bundle; null, after an error, when it has none.
    [[nodiscard]] static std::shared_ptr<AssetBundleManifest> FromBundle(const AssetBundle& bundle);

    [[nodiscard]] std::string ToJson() const;
    // A manifest bundle holding this manifest, ready to be written.
    [[nodiscard]] std::vector<std::uint8_t> ToBundleBytes(const std::string& bundleName) const;

    // Bundle names in the manifest's order.
    [[nodiscard]] std::vector<std::string> GetAllAssetBundles() const;
    // Every bundle the bundle needs, directly or through others, each once and
    // never the bundle itself: nearest first (direct ones in their order, then
    // theirs), so the order is the same on every call. Unknown bundle: empty.
    [[nodiscard]] std::vector<std::string> GetAllDependencies(std::string_view bundleName) const;
    [[nodiscard]] std::vector<std::string> GetDirectDependencies(std::string_view bundleName) const;

private:
    std::vector<BundleDependencies> bundles_;
    std::unordered_map<std::string, std::size_t> byName_;
};

}  // namespace engine
