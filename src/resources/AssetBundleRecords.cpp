/*
 * Turns the version stamps and bundle lists into ordered JSON and back, compares them, and finds
 * the files they are stored in. Reading goes through the from_json functions, which fetch fields
 * with the ReadField overloads. A missing or null field leaves the target as it was, and a wrong
 * kind throws std::runtime_error. Writing runs the to_json functions, whose assignment order
 * becomes the key order. The static Read and Write methods get their path from Utility and leave
 * the file work to its helpers, so both sides agree on the location when given the same arguments.
 * The lookup methods scan the list from the front, so the first entry wins when a name repeats.
 */
#include "resources/AssetBundleRecords.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "resources/AssetBundleUtility.h"
#include "resources/BundleFileCheck.h"
#include "runtime/engine/Debug.h"

namespace AssetBundles {
namespace {

using Json = nlohmann::ordered_json;

// A field is optional (a missing or null value keeps the default), but a
// present value of the wrong kind makes the whole file unreadable.
const Json* FindField(const Json& json, const char* key) {
    // Without this check a root that is an array or a string would look like a record with no
    // fields and load as defaults.
    if (!json.is_object()) throw std::runtime_error(fmt::format("expected a JSON object, got {}", json.type_name()));
    auto it = json.find(key);
    if (it == json.end() || it->is_null()) return nullptr;
    // The pointer refers into json, so it must not outlive that object.
    return &*it;
}

// Being noreturn, it lets each ReadField go straight on to the typed get after its kind check.
[[noreturn]] void WrongKind(const char* key, const Json& value, const char* expected) {
    throw std::runtime_error(fmt::format("field \"{}\" is {}, expected {}", key, value.type_name(), expected));
}

void ReadField(const Json& json, const char* key, std::string& out) {
    if (const Json* value = FindField(json, key)) {
        if (!value->is_string()) WrongKind(key, *value, "a string");
        out = value->get<std::string>();
    }
}

void ReadField(const Json& json, const char* key, bool& out) {
    if (const Json* value = FindField(json, key)) {
        if (!value->is_boolean()) WrongKind(key, *value, "true or false");
        out = value->get<bool>();
    }
}

void ReadField(const Json& json, const char* key, std::int64_t& out) {
    if (const Json* value = FindField(json, key)) {
        // This test comes first because is_number_integer also accepts unsigned values, and get
        // would then wrap: 9223372036854775808 would turn into a negative number.
        if (value->is_number_unsigned() &&
            value->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw std::runtime_error(fmt::format("field \"{}\" is out of range: {}", key, value->dump()));
        // A floating value is rejected even when it is whole, so 3.0 fails where 3 passes.
        if (!value->is_number_integer()) WrongKind(key, *value, "an integer");
        out = value->get<std::int64_t>();
    }
}

void ReadField(const Json& json, const char* key, std::int32_t& out) {
    // Starting from the current value lets a missing field pass through the wide read and the
    // range check unchanged.
    std::int64_t wide = out;
    ReadField(json, key, wide);
    // The narrowing below would otherwise alter large values silently; 2147483648 is one past the
    // maximum and throws here.
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error(fmt::format("field \"{}\" is out of range: {}", key, wide));
    out = static_cast<std::int32_t>(wide);
}

void ReadField(const Json& json, const char* key, Version& out) {
    if (const Json* value = FindField(json, key)) {
        if (!value->is_object()) WrongKind(key, *value, "an object");
        // Fills the existing Version in place, so a nested object that lacks a key keeps what out
        // already held for it.
        from_json(*value, out);
    }
}

}  // namespace

// --- Version -------------------------------------------------------------------

Version::Version() : lastUpdateTime(Now()) {}

// A code of -5 goes to 0 and then 1, while 7 goes to 8, so a negative code always leaves here as
// 1.
void Version::UpgradeVersionCode() {
    if (versionCode < 0) versionCode = 0;
    ++versionCode;
    lastUpdateTime = Now();
}

bool Version::MatchingCheck(const Version& other) const {
    // This tests equality, not order: a server code of 4 against a device code of 5 is a mismatch
    // just like 6 would be. The times are compared as text, so one differing digit is enough.
    return versionCode == other.versionCode && lastUpdateTime == other.lastUpdateTime;
}

std::string Version::ToString() const {
    return fmt::format("VersionCode: {0}, LastUpdateTime: {1}", versionCode, lastUpdateTime);
}

std::string Version::Now() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    // One tick is 100 nanoseconds. Seconds and fraction both come from this single reading, so
    // they cannot belong to different moments.
    auto ticks = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ticks / 10'000'000);
    // Keeps four digits of the fraction by truncation: 1,234,567 ticks past the second divided by
    // 1000 gives 1234.
    int tenThousandths = static_cast<int>((ticks % 10'000'000) / 1000);
    std::tm local{};
    // localtime_r fills the caller's own struct, whereas localtime returns a shared one that
    // another thread could overwrite.
    localtime_r(&seconds, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 print as 2024 and 03. Zero padding
    // fixes the width at 4 + 5 * 2 + 4 = 18 characters; without it, different times could give the
    // same text.
    return fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}{:04}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min, local.tm_sec, tenThousandths);
}

void to_json(Json& json, const Version& value) {
    // ordered_json keeps insertion order, so reordering the assignments below changes the layout
    // of the written files.
    json = Json::object();
    json["versionCode"] = value.versionCode;
    json["lastUpdateTime"] = value.lastUpdateTime;
}

void from_json(const Json& json, Version& value) {
    ReadField(json, "versionCode", value.versionCode);
    // The Version constructor sets this field to the current time, so a freshly built stamp read
    // from JSON without the key holds its construction time, not an empty string.
    ReadField(json, "lastUpdateTime", value.lastUpdateTime);
}

// --- AssetBundleVersion --------------------------------------------------------------

bool AssetBundleVersion::UpdateCheck(const AssetBundleVersion& server, bool& codeUpdate, bool& assetUpdate) const {
    // Both flags are assigned on either path, so callers need not initialise them. With equal code
    // stamps and asset codes 5 and 6, codeUpdate is false, assetUpdate is true and the result is
    // true.
    if (platform == server.platform) {
        codeUpdate = !codeVersion.MatchingCheck(server.codeVersion);
        assetUpdate = !assetVersion.MatchingCheck(server.assetVersion);
        return codeUpdate || assetUpdate;
    }
    // On a platform mismatch the stamps are not looked at, so even identical ones count as
    // outdated.
    codeUpdate = true;
    assetUpdate = true;
    return true;
}

std::string AssetBundleVersion::ToString() const {
    return fmt::format("Platform: {0}, Code: {1}, Asset: {2}", platform, codeVersion.ToString(),
                       assetVersion.ToString());
}

std::shared_ptr<AssetBundleVersion> AssetBundleVersion::Read(const std::string& basePath, const std::string& gameName,
                                                             bool isServer) {
    return Utility::ReadBsonDataFromFile<AssetBundleVersion>(
        Utility::GetVersionCodeFileFullPath(basePath, gameName, isServer));
}

void AssetBundleVersion::Write(const AssetBundleVersion& version, const std::string& basePath,
                               const std::string& gameName, bool isServer) {
    std::string path = Utility::GetVersionCodeFileFullPath(basePath, gameName, isServer);
    Utility::WriteBsonDataToFile(path, version);
    // The twin's name is the full path with ".json" appended, so any extension the path already
    // has stays in place.
    Utility::WriteJsonDataToFile(path + ".json", version);
    engine::Debug::Log(fmt::format(
        "[INFO] Export Version, Platform: {0},  GameCodeVersion: {1}, GameAssetVersion: {2}, Export path: {3}",
        version.platform, version.codeVersion.versionCode, version.assetVersion.versionCode, path));
}

void to_json(Json& json, const AssetBundleVersion& value) {
    json = Json::object();
    json["platform"] = value.platform;
    json["codeVersion"] = value.codeVersion;
    json["assetVersion"] = value.assetVersion;
}

void from_json(const Json& json, AssetBundleVersion& value) {
    ReadField(json, "platform", value.platform);
    ReadField(json, "codeVersion", value.codeVersion);
    ReadField(json, "assetVersion", value.assetVersion);
}

// --- AssetBundleInfo ----------------------------------------------------------------------

AssetBundleInfo::AssetBundleInfo(std::string assetName_, std::string assetBundleName_, bool isMainAsset_,
                                 std::int32_t versionCode_, std::string checkCode_, std::string path_,
                                 std::int64_t byteSize_)
    : assetName(std::move(assetName_)),
      assetBundleName(std::move(assetBundleName_)),
      isMainAsset(isMainAsset_),
      versionCode(versionCode_),
      checkCode(std::move(checkCode_)),
      path(std::move(path_)),
      byteSize(byteSize_) {}

bool AssetBundleInfo::CheckVersion(const AssetBundleInfo& other) const {
    // Name, path, size and the main-asset flag play no part here, unlike operator==, which
    // compares every field. An entry whose path alone changed still passes.
    return versionCode == other.versionCode && SameCheckCode(checkCode, other.checkCode);
}

std::string AssetBundleInfo::ToString() const {
    return fmt::format(
        "[AssetBundleInfo] Name: {0}, AssetBundleName: {1}, VersionCode: {2}, CheckCode: {3}, Path: {4}, Size: {5}",
        assetName, assetBundleName, versionCode, checkCode, path, byteSize);
}

void to_json(Json& json, const AssetBundleInfo& value) {
    json = Json::object();
    json["assetName"] = value.assetName;
    json["assetBundleName"] = value.assetBundleName;
    json["isMainAsset"] = value.isMainAsset;
    json["versionCode"] = value.versionCode;
    json["checkCode"] = value.checkCode;
    json["path"] = value.path;
    json["byteSize"] = value.byteSize;
}

void from_json(const Json& json, AssetBundleInfo& value) {
    ReadField(json, "assetName", value.assetName);
    ReadField(json, "assetBundleName", value.assetBundleName);
    ReadField(json, "isMainAsset", value.isMainAsset);
    ReadField(json, "versionCode", value.versionCode);
    ReadField(json, "checkCode", value.checkCode);
    ReadField(json, "path", value.path);
    ReadField(json, "byteSize", value.byteSize);
}

// --- AssetBundleContext --------------------------------------------------------------------

std::string ToString(AssetBundleCategory category) {
    switch (category) {
        case AssetBundleCategory::GameCode: return "GameCode";
        case AssetBundleCategory::GameAsset: return "GameAsset";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; 7 gives
    // "7".
    return std::to_string(static_cast<std::int32_t>(category));
}

const AssetBundleInfo* AssetBundleContext::Find(const std::string& assetBundleName) const {
    // The loop must bind by reference, because the returned address has to point into the list and
    // not at a loop copy.
    for (const auto& info : assetBundleInfoList)
        if (info.assetBundleName == assetBundleName) return &info;
    return nullptr;
}

std::map<std::string, AssetBundleInfo> AssetBundleContext::GetDictBundleNameToBundleInfo() const {
    // Holds copies, so unlike the pointer from Find the result stays valid after the list changes.
    // Iteration follows the sorted bundle names, not the list order.
    std::map<std::string, AssetBundleInfo> map;
    for (const auto& info : assetBundleInfoList) {
        // emplace leaves an existing key untouched and reports false, which is what keeps the
        // first entry.
        if (!map.emplace(info.assetBundleName, info).second)
            engine::Debug::Log(fmt::format("[ERROR] bundle name {} is listed twice in the context; the first entry is kept",
                                           info.assetBundleName));
    }
    return map;
}

std::map<std::string, std::string> AssetBundleContext::GetDictBundleNameToAssetName() const {
    std::map<std::string, std::string> map;
    for (const auto& info : assetBundleInfoList) {
        // Covers main and other assets alike; only the next method filters on isMainAsset.
        if (!map.emplace(info.assetBundleName, info.assetName).second)
            engine::Debug::Log(fmt::format("[ERROR] bundle name {} is listed twice in the context; the first entry is kept",
                                           info.assetBundleName));
    }
    return map;
}

std::map<std::string, std::string> AssetBundleContext::GetMainAssetDictAsssetNameToBundleName() const {
    std::map<std::string, std::string> map;
    for (const auto& info : assetBundleInfoList) {
        // Skipping before the insert keeps a non-main asset from taking a name or causing the
        // warning below.
        if (!info.isMainAsset) continue;
        auto [it, added] = map.emplace(info.assetName, info.assetBundleName);
        // When the insert fails, it points at the earlier entry. If "hero" is listed in bundle a
        // and then in b, the map keeps a, and the message names a as the keeper and b as ignored.
        if (!added)
            engine::Debug::LogWarning(fmt::format(
                "[WARNING] Main assets exist same name: {0}, Messsage: {1}", info.assetName,
                fmt::format("main asset {} is listed twice in the context; bundle {} keeps it, bundle {} is ignored",
                            info.assetName, it->second, info.assetBundleName)));
    }
    return map;
}

const AssetBundleInfo* AssetBundleContext::GetAssetBundleManifestInfo() const {
    // Goes purely by position and checks neither name nor category, so whoever builds or reorders
    // an asset list must keep the manifest bundle first.
    return assetBundleInfoList.empty() ? nullptr : &assetBundleInfoList.front();
}

std::string AssetBundleContext::GetContextFileFullPath(AssetBundleCategory category, const std::string& basePath,
                                                       const std::string& gameName, bool isServer) {
    switch (category) {
        case AssetBundleCategory::GameCode: return Utility::GetCodeContextFileFullPath(basePath, gameName, isServer);
        case AssetBundleCategory::GameAsset: return Utility::GetAssetContextFileFullPath(basePath, gameName, isServer);
    }
    // The empty path marks an unknown category, and both Read and Write test for it before using
    // the path.
    return {};
}

std::shared_ptr<AssetBundleContext> AssetBundleContext::Read(AssetBundleCategory category, const std::string& basePath,
                                                             const std::string& gameName, bool isServer) {
    std::string path = GetContextFileFullPath(category, basePath, gameName, isServer);
    if (path.empty()) return nullptr;
    return Utility::ReadBsonDataFromFile<AssetBundleContext>(path);
}

void AssetBundleContext::Write(AssetBundleCategory category, const AssetBundleContext& context,
                               const std::string& basePath, const std::string& gameName, bool isServer) {
    std::string path = GetContextFileFullPath(category, basePath, gameName, isServer);
    if (path.empty()) {
        engine::Debug::LogError("[ERROR] File name is null !");
        return;
    }
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!std::filesystem::exists(folder)) {
        // create_directories also makes missing parent folders. It has to run before the writes,
        // since opening a file for writing does not create its folder.
        std::filesystem::create_directories(folder);
        engine::Debug::Log(fmt::format("[INFO] Create Directory: {0}", folder.string()));
    }
    Utility::WriteBsonDataToFile(path, context);
    Utility::WriteJsonDataToFile(path + ".json", context);
    engine::Debug::Log(fmt::format("[INFO] {0} Exprot Context: {1}", ToString(category), path));
}

void to_json(Json& json, const AssetBundleContext& value) {
    json = Json::object();
    // The vector converts element by element through the AssetBundleInfo overload, keeping the
    // list order that the first-entry rules depend on.
    json["assetBundleInfoList"] = value.assetBundleInfoList;
}

void from_json(const Json& json, AssetBundleContext& value) {
    if (const Json* list = FindField(json, "assetBundleInfoList")) {
        if (!list->is_array()) WrongKind("assetBundleInfoList", *list, "an array");
        // Clearing happens only when the key is present: a present array replaces the old entries,
        // an empty one empties the list, and a missing key leaves it alone. If a later entry
        // throws, the entries read before it remain in value.
        value.assetBundleInfoList.clear();
        for (const auto& item : *list) {
            if (!item.is_object())
                throw std::runtime_error(
                    fmt::format("an entry of \"assetBundleInfoList\" is {}, expected an object", item.type_name()));
            // A new object for each entry means a missing field falls back to its default and not
            // to the previous entry's value.
            AssetBundleInfo info;
            from_json(item, info);
            value.assetBundleInfoList.push_back(std::move(info));
        }
    }
}

}  // namespace AssetBundles
