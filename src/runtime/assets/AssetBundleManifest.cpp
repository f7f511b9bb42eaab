/*
 * Holds a graph of bundle names and their direct dependencies, checked as a whole on construction
 * so that the queries can follow a dependency without handling a missing bundle. Text enters
 * through FromJson, which checks the shape of the record and leaves the checks between bundles to
 * the constructor; FromBundle feeds it the text of a stored asset. ToJson and ToBundleBytes go the
 * opposite way. The queries read bundles_ through byName_, which maps a name to a position in that
 * vector, so the two must stay in step.
 */
#include "runtime/assets/AssetBundleManifest.h"

#include <deque>
#include <stdexcept>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "runtime/assets/AssetBundleFile.h"
#include "runtime/engine/Debug.h"

namespace engine {

AssetBundleManifest::AssetBundleManifest(std::vector<BundleDependencies> bundles) : bundles_(std::move(bundles)) {
    for (std::size_t i = 0; i < bundles_.size(); ++i) {
        if (bundles_[i].name.empty()) throw std::invalid_argument("manifest: a bundle without a name");
        if (!byName_.emplace(bundles_[i].name, i).second)
            throw std::invalid_argument(fmt::format("manifest: bundle {} is listed twice", bundles_[i].name));
    }
    // Needs its own pass after all names are in byName_, since a bundle may depend on one listed
    // after it. Cycles and a bundle naming itself are accepted here.
    for (const auto& bundle : bundles_)
        for (const auto& dependency : bundle.dependencies)
            if (!byName_.contains(dependency))
                throw std::invalid_argument(fmt::format("manifest: bundle {} depends on {}, which is not listed",
                                                        bundle.name, dependency));
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::FromJson(std::string_view text, std::string_view source) {
    // Whatever the parser, require or the constructor throws ends in the one handler below, so a
    // caller gets a complete manifest or null.
    try {
        auto json = nlohmann::json::parse(text);
        auto require = [](bool condition, std::string_view what) {
            if (!condition) throw std::invalid_argument(std::string(what));
        };
        require(json.is_object(), "expected an object");
        // The contains test must come first: on a non-const json object, operator[] would insert a
        // null member for a missing key.
        require(json.contains("$type") && json["$type"] == TypeName,
                fmt::format("\"$type\" is not \"{}\"", TypeName));
        require(json.contains("bundles") && json["bundles"].is_array(), "\"bundles\" is missing");
        std::vector<BundleDependencies> bundles;
        for (const auto& item : json["bundles"]) {
            require(item.is_object() && item.contains("name") && item["name"].is_string(), "a bundle without a name");
            BundleDependencies entry;
            entry.name = item["name"].get<std::string>();
            // A missing list means no dependencies, while a null or any other non-array value is
            // rejected.
            if (item.contains("dependencies")) {
                require(item["dependencies"].is_array(),
                        fmt::format("dependencies of bundle {} are not a list", entry.name));
                for (const auto& dependency : item["dependencies"]) {
                    require(dependency.is_string(), fmt::format("a dependency of bundle {} is not a name", entry.name));
                    entry.dependencies.push_back(dependency.get<std::string>());
                }
            }
            bundles.push_back(std::move(entry));
        }
        return std::make_shared<AssetBundleManifest>(std::move(bundles));
    } catch (const std::exception& error) {
        Debug::LogError(fmt::format("[ERROR] bundle manifest in {} is broken: {}", source, error.what()));
        return nullptr;
    }
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::FromBundle(const AssetBundle& bundle) {
    // Asking for the Data type makes an asset of this name but another type count as absent.
    auto asset = bundle.LoadAsset(TypeName, AssetType::Data);
    if (!asset) {
        Debug::LogError(fmt::format("[ERROR] asset bundle {} holds no {}", bundle.source(), TypeName));
        return nullptr;
    }
    return FromJson(asset->text(), bundle.source());
}

std::string AssetBundleManifest::ToJson() const {
    // The ordered variant writes keys in insertion order, which puts "$type" first; the plain json
    // type would sort them.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["$type"] = TypeName;
    json["bundles"] = nlohmann::ordered_json::array();
    for (const auto& bundle : bundles_)
        json["bundles"].push_back({{"name", bundle.name}, {"dependencies", bundle.dependencies}});
    return json.dump(1, '\t') + "\n";
}

std::vector<std::uint8_t> AssetBundleManifest::ToBundleBytes(const std::string& bundleName) const {
    // The same name serves as main asset and as asset name, and it is the one FromBundle looks up.
    AssetBundleBuilder builder(bundleName, std::string(TypeName));
    builder.AddAsset(std::string(TypeName), AssetType::Data, ToJson());
    return builder.Build();
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    names.reserve(bundles_.size());
    for (const auto& bundle : bundles_) names.push_back(bundle.name);
    return names;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundleName) const {
    auto it = byName_.find(std::string(bundleName));
    if (it == byName_.end()) return {};
    return bundles_[it->second].dependencies;
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundleName) const {
    std::vector<std::string> all;
    auto start = byName_.find(std::string(bundleName));
    if (start == byName_.end()) return all;
    // Breadth-first walk. Seeding seen with the bundle itself keeps it out of the result and lets
    // cycles end. With A needing B and C, B needing D, and C needing D and A, the answer for A is
    // B, C, D.
    std::unordered_set<std::string> seen{start->first};
    std::deque<std::size_t> pending{start->second};
    while (!pending.empty()) {
        const auto& bundle = bundles_[pending.front()];
        pending.pop_front();
        for (const auto& dependency : bundle.dependencies) {
            if (!seen.insert(dependency).second) continue;
            all.push_back(dependency);
            // at() finds every name because the constructor refused unlisted dependencies.
            pending.push_back(byName_.at(dependency));
        }
    }
    return all;
}

}  // namespace engine
