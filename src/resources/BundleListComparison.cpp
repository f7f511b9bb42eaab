#include "resources/BundleListComparison.h"

#include <limits>

#include <fmt/format.h>

#include "runtime/engine/Debug.h"

namespace AssetBundles {

bool IsSafeBundlePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

namespace {

void CompareHalf(const BundleListComparison::Half& half, std::string_view folder, BundleUpdatePlan& plan) {
    if (!half.update || !half.server) return;
    std::map<std::string, AssetBundleInfo> device;
    if (half.device) device = half.device->GetDictBundleNameToBundleInfo();
    for (const auto& entry : half.server->assetBundleInfoList) {
        // Checked for every entry, fetched or not: the lists are installed as a
        // whole and the loader builds file paths from them.
        if (!IsSafeBundlePath(entry.path)) {
            plan.rejected.push_back(fmt::format("bundle {} has the unsafe path \"{}\" in the {} list",
                                                entry.assetBundleName, entry.path, folder));
            continue;
        }
        if (entry.byteSize < 0) {
            plan.rejected.push_back(
                fmt::format("bundle {} has the negative size {}", entry.assetBundleName, entry.byteSize));
            continue;
        }
        if (half.device) {
            auto found = device.find(entry.assetBundleName);
            if (found != device.end() && found->second.CheckVersion(entry)) continue;
        }
        std::string key = fmt::format("{}/{}", folder, entry.path);
        if (plan.updateSizeDict.contains(key)) {
            engine::Debug::LogWarning(fmt::format(
                "[WARNING] Download key {} is listed twice (bundle {}); the first entry is used.", key,
                entry.assetBundleName));
            continue;
        }
        plan.updateList.push_back(key);
        plan.updateSizeDict.emplace(key, entry.byteSize);
        plan.expected.emplace(key, entry);
        const std::int64_t room = std::numeric_limits<std::int64_t>::max() - plan.needUpdateSize;
        plan.needUpdateSize += entry.byteSize < room ? entry.byteSize : room;
    }
}

}  // namespace

BundleUpdatePlan BundleListComparison::Compare(const Half& code, const Half& asset) {
    BundleUpdatePlan plan;
    CompareHalf(code, CodeFolder, plan);
    CompareHalf(asset, AssetFolder, plan);
    return plan;
}

}  // namespace AssetBundles
