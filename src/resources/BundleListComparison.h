#pragma once
// Decides which bundles an update run fetches: each half (code, asset) of the
// server's bundle lists is compared with the device's, and every bundle that
// is new or whose version or check code differs becomes a download key
// ("lua/<path>" or "ab/<path>"). The updater runs the comparison on a worker
// thread; it touches nothing but its arguments.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "resources/AssetBundleRecords.h"

namespace AssetBundles {

// Whether a bundle `path` from a server context may be joined below the
// module's lua or ab folder: relative, not empty, no "..", no backslash, no
// empty segment (so no leading, trailing or doubled "/"), no NUL.
[[nodiscard]] bool IsSafeBundlePath(std::string_view path);

// What one run must download.
struct BundleUpdatePlan {
    // Download keys in server order, the code half first. Downloads take them from the end.
    std::vector<std::string> updateList;
    std::map<std::string, std::int64_t> updateSizeDict;  // key -> byteSize
    // key -> the server entry the downloaded bytes must match (size and check code).
    std::map<std::string, AssetBundleInfo> expected;
    std::int64_t needUpdateSize = 0;
    // One error text per server entry that was refused (unsafe path, negative size).
    // A plan with refusals must not be installed: its bundle set is incomplete.
    std::vector<std::string> rejected;
};

class BundleListComparison {
public:
    // One half of the comparison. `device` may be null (first install, or the
    // device file is missing): then every server entry is fetched.
    struct Half {
        const AssetBundleContext* server = nullptr;
        const AssetBundleContext* device = nullptr;
        bool update = false;  // false leaves the half out
    };

    // Folder names of the two halves in download keys.
    static constexpr std::string_view CodeFolder = "lua";
    static constexpr std::string_view AssetFolder = "ab";

    // Code half with keys under "lua", then the asset half under "ab". An entry
    // whose bundle the device has with the same version code and check code is
    // skipped; bundles only the device has are left alone. A key that repeats
    // keeps its first entry (logged).
    [[nodiscard]] static BundleUpdatePlan Compare(const Half& code, const Half& asset);
};

}  // namespace AssetBundles
