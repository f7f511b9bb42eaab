#include "resources/AssetBundleRecords.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "resources/AssetBundleUtility.h"
#include "support/CapturedLog.h"

namespace {

using namespace AssetBundles;
namespace fs = std::filesystem;
using engine::LogType;

class TempFolder {
public:
    TempFolder() {
        path_ = fs::temp_directory_path() /
                ("pellorin-records-" + std::to_string(::getpid()) + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    [[nodiscard]] const fs::path& path() const { return path_; }
    [[nodiscard]] std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& file, std::string_view text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string Base64(std::string_view text) {
    return Utility::Base64Encode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

AssetBundleVersion SampleVersion() {
    AssetBundleVersion version;
    version.platform = "Android";
    version.codeVersion.versionCode = 3;
    version.codeVersion.lastUpdateTime = "202401020304050607";
    version.assetVersion.versionCode = 7;
    version.assetVersion.lastUpdateTime = "202402020304050607";
    return version;
}

AssetBundleContext SampleContext() {
    AssetBundleContext context;
    context.assetBundleInfoList.emplace_back("AssetBundleManifest", "ab", false, 1, "c0", "ab", 120);
    context.assetBundleInfoList.emplace_back("Scenes", "scenes", true, 4, "c1", "scenes", 5'000'000'000LL);
    return context;
}

TEST(AssetBundleRecords, JsonTextIsCompactWithKeysInFieldOrder) {
    auto text = [](const auto& record) {
        auto bytes = Utility::SerializedDataToBson(record);
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(text(SampleVersion()),
              R"({"platform":"Android","codeVersion":{"versionCode":3,"lastUpdateTime":"202401020304050607"},)"
              R"("assetVersion":{"versionCode":7,"lastUpdateTime":"202402020304050607"}})");
    EXPECT_EQ(text(SampleContext()),
              R"({"assetBundleInfoList":[{"assetName":"AssetBundleManifest","assetBundleName":"ab",)"
              R"("isMainAsset":false,"versionCode":1,"checkCode":"c0","path":"ab","byteSize":120},)"
              R"({"assetName":"Scenes","assetBundleName":"scenes","isMainAsset":true,"versionCode":4,)"
              R"("checkCode":"c1","path":"scenes","byteSize":5000000000}]})");
    EXPECT_EQ(text(AssetBundleContext()), R"({"assetBundleInfoList":[]})");
}

TEST(AssetBundleRecords, EnvelopeIsOneBase64LineAndReadsBack) {
    TempFolder folder;
    std::string file = folder.File("assetcontext");
    Utility::WriteBsonDataToFile(file, SampleContext());
    auto json = Utility::SerializedDataToBson(SampleContext());
    EXPECT_EQ(ReadText(file), Utility::Base64Encode(json));  // no newline, no break

    testing_support::CapturedLog log;
    auto context = Utility::ReadBsonDataFromFile<AssetBundleContext>(file);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->assetBundleInfoList, SampleContext().assetBundleInfoList);
    auto fromText = Utility::ReadBsonDataFromBsonByteText<AssetBundleContext>(ReadText(file));
    ASSERT_TRUE(fromText);
    EXPECT_EQ(fromText->assetBundleInfoList, SampleContext().assetBundleInfoList);

    Utility::WriteBsonDataToFile(folder.File("version"), SampleVersion());
    auto version = Utility::ReadBsonDataFromFile<AssetBundleVersion>(folder.File("version"));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->ToString(), SampleVersion().ToString());
    EXPECT_TRUE(log.Lines().empty());

    Utility::WriteJsonDataToFile(folder.File("version.json"), SampleVersion());
    auto twin = Utility::ReadJsonDataFromFile<AssetBundleVersion>(folder.File("version.json"));
    ASSERT_TRUE(twin);
    EXPECT_TRUE(twin->codeVersion.MatchingCheck(SampleVersion().codeVersion));
}

TEST(AssetBundleRecords, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    auto version = Utility::ReadBsonDataFromBsonByteText<AssetBundleVersion>(
        Base64(R"({"platform":"Android","extra":[1,2],"assetVersion":{"versionCode":2}})"));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->platform, "Android");
    EXPECT_EQ(version->codeVersion.versionCode, 0);
    EXPECT_EQ(version->assetVersion.versionCode, 2);
    EXPECT_EQ(version->assetVersion.lastUpdateTime.size(), 18u);

    auto info = Utility::ReadBsonDataFromBsonByteText<AssetBundleContext>(
        Base64(R"({"assetBundleInfoList":[{"assetBundleName":"ui","platform":null,"path":null}]})"));
    ASSERT_TRUE(info);
    ASSERT_EQ(info->assetBundleInfoList.size(), 1u);
    EXPECT_EQ(info->assetBundleInfoList[0].assetBundleName, "ui");
    EXPECT_EQ(info->assetBundleInfoList[0].path, "");
}

TEST(AssetBundleRecords, CorruptedConfigFilesReadAsNullWithOneError) {
    struct Case {
        const char* label;
        std::string content;
    };
    const Case cases[] = {
        {"not Base64", "this is not base64!"},
        {"bad padding", "YQ=" },
        {"empty file", ""},
        {"Base64 of text that is not JSON", Base64("platform=Android")},
        {"truncated JSON", Base64(R"({"platform":"Android","codeVersion":{"versionCode":)")},
        {"bad UTF-8 inside a text", Base64("{\"platform\":\"\xC3\x28\"}")},
        {"a list, not an object", Base64("[1,2,3]")},
        {"number where a text belongs", Base64(R"({"platform":5})")},
        {"text where a number belongs", Base64(R"({"codeVersion":{"versionCode":"3"}})")},
        {"version code beyond 32 bits", Base64(R"({"codeVersion":{"versionCode":4294967296}})")},
        {"nested record of the wrong kind", Base64(R"({"codeVersion":[]})")},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        std::string file = folder.File("versioncode");
        WriteText(file, c.content);
        testing_support::CapturedLog log;
        EXPECT_FALSE(Utility::ReadBsonDataFromFile<AssetBundleVersion>(file)) << c.label;
        auto errors = log.Errors();
        ASSERT_EQ(errors.size(), 1u) << c.label;
        EXPECT_TRUE(errors[0].starts_with("[ERROR] File Corrupted ! return null ! ")) << errors[0];
        EXPECT_NE(errors[0].find(file), std::string::npos) << "the error names the file: " << errors[0];
    }

    testing_support::CapturedLog log;
    WriteText(folder.File("assetcontext"), Base64(R"({"assetBundleInfoList":[{"byteSize":1.5}]})"));
    EXPECT_FALSE(Utility::ReadBsonDataFromFile<AssetBundleContext>(folder.File("assetcontext")));
    WriteText(folder.File("assetcontext"), Base64(R"({"assetBundleInfoList":["ab"]})"));
    EXPECT_FALSE(Utility::ReadBsonDataFromFile<AssetBundleContext>(folder.File("assetcontext")));
    EXPECT_FALSE(Utility::ReadBsonDataFromBsonByteText<AssetBundleContext>("%%%"));
    EXPECT_EQ(log.Errors().size(), 3u);
}

TEST(AssetBundleRecords, MissingFileWarnsAndEmptyDownloadIsSilent) {
    TempFolder folder;
    testing_support::CapturedLog log;
    std::string missing = folder.File("codecontext");
    EXPECT_FALSE(Utility::ReadBsonDataFromFile<AssetBundleContext>(missing));
    EXPECT_FALSE(Utility::ReadJsonDataFromFile<AssetBundleContext>(missing + ".json"));
    EXPECT_FALSE(Utility::ReadBsonDataFromBsonByteText<AssetBundleContext>(""));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Has(LogType::Warning, "[WARNING] " + missing + " not Exists"));
    EXPECT_TRUE(log.Has(LogType::Warning, "[WARNING] " + missing + ".json not Exists"));
}

TEST(AssetBundleRecords, WritersNeitherCreateFoldersNorLeaveHalfFiles) {
    TempFolder folder;
    std::string file = folder.File("missing/versioncode");
    EXPECT_THROW(Utility::WriteBsonDataToFile(file, SampleVersion()), std::system_error);
    EXPECT_FALSE(fs::exists(folder.path() / "missing"));
}

TEST(AssetBundleRecords, VersionStamp) {
    Version fresh;
    EXPECT_EQ(fresh.versionCode, Version::BaseVersionCode);
    ASSERT_EQ(fresh.lastUpdateTime.size(), 18u);
    EXPECT_EQ(fresh.lastUpdateTime.find_first_not_of("0123456789"), std::string::npos);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(fresh.lastUpdateTime.substr(0, 4), std::to_string(local.tm_year + 1900));

    Version negative;
    negative.versionCode = -5;
    negative.lastUpdateTime = "old";
    negative.UpgradeVersionCode();
    EXPECT_EQ(negative.versionCode, 1);
    EXPECT_EQ(negative.lastUpdateTime.size(), 18u);
    negative.UpgradeVersionCode();
    EXPECT_EQ(negative.versionCode, 2);

    Version a, b;
    a.versionCode = b.versionCode = 4;
    a.lastUpdateTime = b.lastUpdateTime = "202401010000000000";
    EXPECT_TRUE(a.MatchingCheck(b));
    b.lastUpdateTime = "202401010000000001";
    EXPECT_FALSE(a.MatchingCheck(b)) << "same number, other time";
    b = a;
    b.versionCode = 5;
    EXPECT_FALSE(a.MatchingCheck(b));
    EXPECT_EQ(a.ToString(), "VersionCode: 4, LastUpdateTime: 202401010000000000");
    EXPECT_EQ(SampleVersion().ToString(),
              "Platform: Android, Code: VersionCode: 3, LastUpdateTime: 202401020304050607, Asset: VersionCode: 7, "
              "LastUpdateTime: 202402020304050607");
}

TEST(AssetBundleRecords, UpdateCheck) {
    struct Case {
        const char* label;
        void (*change)(AssetBundleVersion&);
        bool code, asset;
    };
    const Case cases[] = {
        {"same", [](AssetBundleVersion&) {}, false, false},
        {"code number", [](AssetBundleVersion& v) { v.codeVersion.versionCode++; }, true, false},
        {"asset time", [](AssetBundleVersion& v) { v.assetVersion.lastUpdateTime = "x"; }, false, true},
        {"both", [](AssetBundleVersion& v) { v.codeVersion.versionCode--; v.assetVersion.versionCode++; }, true, true},
        {"platform", [](AssetBundleVersion& v) { v.platform = "iOS"; }, true, true},
        {"platform case", [](AssetBundleVersion& v) { v.platform = "android"; }, true, true},
    };
    for (const auto& c : cases) {
        AssetBundleVersion device = SampleVersion(), server = SampleVersion();
        c.change(server);
        bool code = !c.code, asset = !c.asset;
        EXPECT_EQ(device.UpdateCheck(server, code, asset), c.code || c.asset) << c.label;
        EXPECT_EQ(code, c.code) << c.label;
        EXPECT_EQ(asset, c.asset) << c.label;
    }
}

TEST(AssetBundleRecords, BundleInfo) {
    AssetBundleInfo info("Scenes", "scenes", true, 2, "abc", "scenes", 1234);
    EXPECT_EQ(info.ToString(),
              "[AssetBundleInfo] Name: Scenes, AssetBundleName: scenes, VersionCode: 2, CheckCode: abc, Path: scenes, "
              "Size: 1234");
    AssetBundleInfo other = info;
    other.path = "elsewhere";
    other.byteSize = 1;
    EXPECT_TRUE(info.CheckVersion(other)) << "only the version code and the check code count";
    other.checkCode = "abd";
    EXPECT_FALSE(info.CheckVersion(other));
    other = info;
    other.versionCode = 3;
    EXPECT_FALSE(info.CheckVersion(other));
}

TEST(AssetBundleRecords, ContextMapsKeepFirstOfRepeatedKeys) {
    AssetBundleContext context;
    context.assetBundleInfoList = {
        {"AssetBundleManifest", "ab", false, 1, "m", "ab", 1},
        {"Scenes", "scenes", true, 1, "a", "scenes", 1},
        {"Scenes", "scenes2", true, 1, "b", "scenes2", 1},
        {"UI", "ui", true, 1, "c", "ui", 1},
        {"Other", "ui", true, 1, "d", "ui_again", 1},
        {"Scenes", "scenes3", true, 1, "e", "scenes3", 1},
    };
    testing_support::CapturedLog log;
    auto main = context.GetMainAssetDictAsssetNameToBundleName();
    EXPECT_EQ(main.at("Scenes"), "scenes");
    EXPECT_EQ(main.at("UI"), "ui");
    EXPECT_EQ(main.at("Other"), "ui");
    EXPECT_FALSE(main.contains("AssetBundleManifest")) << "not a main asset";
    auto warnings = log.Warnings();
    ASSERT_EQ(warnings.size(), 2u) << "one warning per repeat";
    EXPECT_TRUE(warnings[0].starts_with("[WARNING] Main assets exist same name: Scenes, Messsage: ")) << warnings[0];

    log.Clear();
    auto infos = context.GetDictBundleNameToBundleInfo();
    EXPECT_EQ(infos.at("ui").checkCode, "c");
    EXPECT_EQ(infos.size(), 5u);
    auto names = context.GetDictBundleNameToAssetName();
    EXPECT_EQ(names.at("ui"), "UI");
    auto lines = log.Messages(LogType::Log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("[ERROR] ")) << lines[0];
    EXPECT_NE(lines[0].find("ui"), std::string::npos);

    EXPECT_EQ(context.Find("ui")->checkCode, "c");
    EXPECT_EQ(context.Find("missing"), nullptr);
    EXPECT_EQ(context.GetAssetBundleManifestInfo()->assetBundleName, "ab");
    EXPECT_EQ(AssetBundleContext().GetAssetBundleManifestInfo(), nullptr);
}

TEST(AssetBundleRecords, ExportersWriteEnvelopeTwinAndLogLines) {
    TempFolder folder;
    std::string base = folder.path().string();
    testing_support::CapturedLog log;
    AssetBundleContext::Write(AssetBundleCategory::GameAsset, SampleContext(), base, "Garden", true);
    std::string path = base + "/garden/pe2026/android/config/assetcontext";
    EXPECT_TRUE(log.Has(LogType::Log, "[INFO] Create Directory: " + base + "/garden/pe2026/android/config"));
    EXPECT_TRUE(log.Has(LogType::Log, "[INFO] GameAsset Exprot Context: " + path));
    auto json = Utility::SerializedDataToBson(SampleContext());
    EXPECT_EQ(ReadText(path + ".json"), std::string(json.begin(), json.end()));

    AssetBundleContext::Write(AssetBundleCategory::GameCode, AssetBundleContext(), base, "Garden", true);
    AssetBundleVersion::Write(SampleVersion(), base, "Garden", true);
    EXPECT_TRUE(log.Has(LogType::Log,
                        "[INFO] Export Version, Platform: Android,  GameCodeVersion: 3, GameAssetVersion: 7, Export "
                        "path: " + base + "/garden/pe2026/android/config/versioncode"));

    auto context = AssetBundleContext::Read(AssetBundleCategory::GameAsset, base, "Garden", true);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->assetBundleInfoList, SampleContext().assetBundleInfoList);
    auto code = AssetBundleContext::Read(AssetBundleCategory::GameCode, base, "Garden", true);
    ASSERT_TRUE(code);
    EXPECT_TRUE(code->assetBundleInfoList.empty());
    auto version = AssetBundleVersion::Read(base, "Garden", true);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->ToString(), SampleVersion().ToString());
    EXPECT_FALSE(AssetBundleVersion::Read(base, "Garden", false)) << "the device layout is another folder";
}

TEST(AssetBundleRecords, UnknownCategoryHasNoFile) {
    TempFolder folder;
    auto unknown = static_cast<AssetBundleCategory>(7);
    EXPECT_EQ(AssetBundleContext::GetContextFileFullPath(unknown, "/data", "Garden", false), "");
    EXPECT_EQ(AssetBundleContext::GetContextFileFullPath(AssetBundleCategory::GameCode, "/data", "Garden", false),
              "/data/garden/config/codecontext");
    testing_support::CapturedLog log;
    AssetBundleContext::Write(unknown, SampleContext(), folder.path().string(), "Garden", false);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"[ERROR] File name is null !"});
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_EQ(ToString(AssetBundleCategory::GameCode), "GameCode");
}

}  // namespace
