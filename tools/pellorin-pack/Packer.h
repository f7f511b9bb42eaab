#pragma once
// The content packer: turns the module sources under a content folder into the
// resource-server tree the updater downloads from (config files, code bundle,
// asset bundles, manifest bundle), and can copy one module's tree into the
// streaming-assets folder for the first start. Output is reproducible, and a
// bundle's version code rises only when its bytes change.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pack {

// Bad module source or unwritable output; the message names the file and the problem.
struct PackError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Options {
    std::filesystem::path content;           // holds one folder per module
    std::filesystem::path out;               // server tree root
    std::optional<std::filesystem::path> streamingAssets;
    std::string launchModule;                // with streamingAssets
    std::optional<std::filesystem::path> luaSupport;  // Lua files added to every code bundle
};

struct BundleReport {
    std::string name;
    std::int32_t versionCode = 0;
    bool changed = false;
};

struct ModuleReport {
    std::string name;
    std::vector<BundleReport> codeBundles;
    std::vector<BundleReport> assetBundles;  // the manifest bundle first
};

// Packs every module; throws PackError. Nothing of a module is written unless
// all of its bundles were built.
std::vector<ModuleReport> Pack(const Options& options);

}  // namespace pack
