#pragma once
// Whether a bundle file on the device is the one its list entry describes
// (same size, same check code), and the step of an update run that holds the
// plan against what is really on the device: a bundle the plan would fetch
// but that is already in place is left out, and an installed bundle that is
// missing or damaged (truncated, overwritten) is fetched again. Touches
// nothing but its arguments and reads files, so it runs on a worker thread.
#include <string>
#include <string_view>
#include <vector>

#include "resources/AssetBundleRecords.h"
#include "resources/BundleListComparison.h"

namespace AssetBundles {

// Check codes are hex digests; servers write them in either letter case.
[[nodiscard]] bool SameCheckCode(std::string_view a, std::string_view b);

// The file exists with the entry's size and check code. Never throws.
[[nodiscard]] bool FileMatchesBundle(const std::string& file, const AssetBundleInfo& info) noexcept;

// One half of the bundle set the device must hold after the run: the server
// list of a half that updates, else the device's own list.
struct InstalledHalf {
    const AssetBundleContext* list = nullptr;
    std::string_view folder;  // "lua" or "ab"
};

// Brings `plan` in line with the files below `moduleRoot`; answers the keys
// added because their installed file was missing or damaged.
std::vector<std::string> ReconcileWithDevice(BundleUpdatePlan& plan, const std::vector<InstalledHalf>& halves,
                                             const std::string& moduleRoot);

}  // namespace AssetBundles
