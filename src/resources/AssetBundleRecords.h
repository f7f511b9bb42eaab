#pragma once
// The records of a module's three config files: the version file (one stamp
// for the code half, one for the asset half) and the code and asset contexts
// (the bundle lists). The updater compares device and server copies of them;
// the content packer writes them. Their JSON form keeps the fields in the
// order declared here, which is the order the files hold.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace AssetBundles {

// One half of a version stamp.
class Version {
public:
    static constexpr int BaseVersionCode = 0;

    std::int32_t versionCode = BaseVersionCode;
    std::string lastUpdateTime;  // local time, "yyyyMMddHHmmssffff"

    // 0 and the current time.
    Version();

    // A negative code first becomes 0; then the code grows by one and the time becomes now.
    void UpgradeVersionCode();
    // Equal code and equal time text.
    [[nodiscard]] bool MatchingCheck(const Version& other) const;
    [[nodiscard]] std::string ToString() const;

    // The current local time in the stamp's format (18 characters).
    [[nodiscard]] static std::string Now();
};

// The whole version file.
class AssetBundleVersion {
public:
    std::string platform;  // compared exactly
    Version codeVersion;
    Version assetVersion;

    AssetBundleVersion() = default;

    // Called on the device record with the server record; true when either half must update.
    // A different platform marks both halves.
    bool UpdateCheck(const AssetBundleVersion& server, bool& codeUpdate, bool& assetUpdate) const;
    [[nodiscard]] std::string ToString() const;

    // The module's version file, or null when it is missing or unreadable.
    [[nodiscard]] static std::shared_ptr<AssetBundleVersion> Read(const std::string& basePath, const std::string& gameName,
                                                                  bool isServer);
    // Exporter: writes the envelope file and its ".json" twin, then logs an export line.
    static void Write(const AssetBundleVersion& version, const std::string& basePath, const std::string& gameName,
                      bool isServer);
};

// One bundle of a context.
class AssetBundleInfo {
public:
    std::string assetName;        // the name load requests use (for a main asset)
    std::string assetBundleName;  // key of the bundle everywhere, manifest included
    bool isMainAsset = false;
    std::int32_t versionCode = 0;
    std::string checkCode;        // compared, never recomputed on the device
    std::string path;             // relative to the module's lua or ab folder
    std::int64_t byteSize = 0;

    AssetBundleInfo() = default;
    AssetBundleInfo(std::string assetName, std::string assetBundleName, bool isMainAsset, std::int32_t versionCode,
                    std::string checkCode, std::string path, std::int64_t byteSize);

    // Equal version code and equal check code (in either letter case).
    [[nodiscard]] bool CheckVersion(const AssetBundleInfo& other) const;
    [[nodiscard]] std::string ToString() const;

    bool operator==(const AssetBundleInfo&) const = default;
};

enum class AssetBundleCategory : std::int32_t { GameCode = 0, GameAsset = 1 };

// "GameCode" or "GameAsset"; the number for any other value.
[[nodiscard]] std::string ToString(AssetBundleCategory category);

// The whole code context or asset context.
class AssetBundleContext {
public:
    std::vector<AssetBundleInfo> assetBundleInfoList;  // in the server's order

    AssetBundleContext() = default;

    // First entry with that bundle name, or null. The pointer lives as long as the list is unchanged.
    [[nodiscard]] const AssetBundleInfo* Find(const std::string& assetBundleName) const;
    // Maps built in list order; a repeated key keeps the first entry and is logged.
    [[nodiscard]] std::map<std::string, AssetBundleInfo> GetDictBundleNameToBundleInfo() const;
    [[nodiscard]] std::map<std::string, std::string> GetDictBundleNameToAssetName() const;
    // Asset name -> bundle name over the main assets only.
    [[nodiscard]] std::map<std::string, std::string> GetMainAssetDictAsssetNameToBundleName() const;
    // The first entry (the manifest bundle of an asset context), or null for an empty list.
    [[nodiscard]] const AssetBundleInfo* GetAssetBundleManifestInfo() const;

    // The code-context path for GameCode, the asset-context path for GameAsset, empty otherwise.
    [[nodiscard]] static std::string GetContextFileFullPath(AssetBundleCategory category, const std::string& basePath,
                                                            const std::string& gameName, bool isServer);
    [[nodiscard]] static std::shared_ptr<AssetBundleContext> Read(AssetBundleCategory category,
                                                                  const std::string& basePath,
                                                                  const std::string& gameName, bool isServer);
    // Exporter: creates the config folder when missing, writes the envelope file and its ".json" twin.
    static void Write(AssetBundleCategory category, const AssetBundleContext& context, const std::string& basePath,
                      const std::string& gameName, bool isServer);
};

// JSON forms, keys in field order. Reading keeps the default of a missing key
// and rejects a value of the wrong kind.
void to_json(nlohmann::ordered_json& json, const Version& value);
void from_json(const nlohmann::ordered_json& json, Version& value);
void to_json(nlohmann::ordered_json& json, const AssetBundleVersion& value);
void from_json(const nlohmann::ordered_json& json, AssetBundleVersion& value);
void to_json(nlohmann::ordered_json& json, const AssetBundleInfo& value);
void from_json(const nlohmann::ordered_json& json, AssetBundleInfo& value);
void to_json(nlohmann::ordered_json& json, const AssetBundleContext& value);
void from_json(const nlohmann::ordered_json& json, AssetBundleContext& value);

}  // namespace AssetBundles
