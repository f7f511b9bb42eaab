#include "resources/BundleFileCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>

#include <fmt/format.h>

#include "resources/AssetBundleUtility.h"

namespace AssetBundles {

bool SameCheckCode(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool FileMatchesBundle(const std::string& file, const AssetBundleInfo& info) noexcept {
    try {
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        if (error || static_cast<std::int64_t>(size) != info.byteSize) return false;  // the cheap test first
        return SameCheckCode(Utility::ComputeCheckCode(Utility::ReadAllBytes(file)), info.checkCode);
    } catch (...) {
        return false;
    }
}

std::vector<std::string> ReconcileWithDevice(BundleUpdatePlan& plan, const std::vector<InstalledHalf>& halves,
                                             const std::string& moduleRoot) {
    std::vector<std::string> repaired;
    std::vector<std::string> inPlace;
    for (const auto& half : halves) {
        if (!half.list) continue;
        for (const auto& entry : half.list->assetBundleInfoList) {
            if (!IsSafeBundlePath(entry.path) || entry.byteSize < 0) continue;  // refused by the comparison
            std::string key = fmt::format("{}/{}", half.folder, entry.path);
            const bool listed = plan.updateSizeDict.contains(key);
            if (listed && plan.expected.at(key) != entry) continue;  // the first entry of a repeated key counts
            const bool matches = FileMatchesBundle(moduleRoot + "/" + key, entry);
            if (listed && matches) {
                inPlace.push_back(std::move(key));
            } else if (!listed && !matches) {
                plan.updateList.push_back(key);
                plan.updateSizeDict.emplace(key, entry.byteSize);
                plan.expected.emplace(key, entry);
                const std::int64_t room = std::numeric_limits<std::int64_t>::max() - plan.needUpdateSize;
                plan.needUpdateSize += std::min(entry.byteSize, room);
                repaired.push_back(std::move(key));
            }
        }
    }
    for (const auto& key : inPlace) {
        plan.needUpdateSize -= plan.updateSizeDict.at(key);
        plan.updateSizeDict.erase(key);
        plan.expected.erase(key);
        std::erase(plan.updateList, key);
    }
    return repaired;
}

}  // namespace AssetBundles
