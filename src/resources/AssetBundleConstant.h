#pragma once
// Names shared by the device, the resource server and the content packer: the
// folder and file names of a module's tree and the naming of the Lua text
// assets inside a code bundle. The packer and the program must agree on all of
// them, so they live in one header that both include.
#include <string_view>

namespace AssetBundles {

class AssetBundleConstant {
public:
    // Folder segment of every server path (lower-cased there). Content packed
    // with another value is not found by this build.
    static constexpr std::string_view GameEngineCode = "PE2026";

    static constexpr std::string_view ConfigLocation = "Config";
    static constexpr std::string_view CodeLocation = "Lua";
    // Main-asset name of the code bundle and folder segment of its Lua assets.
    static constexpr std::string_view CodeOutLocation = "LuaOut";
    // Asset-bundle folder, and the name of the manifest bundle file.
    static constexpr std::string_view AssetLocation = "AB";
    static constexpr std::string_view VersionCodeFile = "VersionCode";
    static constexpr std::string_view CodeContextFile = "CodeContext";
    static constexpr std::string_view AssetContextFile = "AssetContext";
    static constexpr std::string_view CodeAssetBundleExtension = ".bytes";
    // Lua code is read from code bundles rather than loose files.
    static inline bool CodeZipMode = true;
    // Prefix of the asset names of the Lua text assets.
    static constexpr std::string_view CodeZipParentPath = "Assets/Pellorin/Modules";
    // Object name of the dependency manifest inside the manifest bundle.
    static constexpr std::string_view ManifestObjectName = "AssetBundleManifest";
};

}  // namespace AssetBundles
