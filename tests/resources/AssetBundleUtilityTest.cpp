#include "resources/AssetBundleUtility.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "support/CapturedLog.h"

namespace {

using AssetBundles::Utility;
namespace fs = std::filesystem;

fs::path MakeTempFolder(const std::string& name) {
    fs::path folder = fs::temp_directory_path() /
                      ("pellorin-" + name + "-" + std::to_string(::getpid()) + "-" +
                       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(folder);
    return folder;
}

TEST(AssetBundleUtility, PathBuilders) {
    using Builder = std::string (*)(std::string_view, std::string_view, bool);
    struct Case {
        const char* label;
        Builder build;
        const char* base;
        const char* game;
        bool isServer;
        const char* expected;
    };
    const Case cases[] = {
        {"device root", Utility::GetAssetLocation, "/data", "Garden", false, "/data/garden"},
        {"device root, base with slash", Utility::GetAssetLocation, "/data/", "Garden", false, "/data/garden"},
        {"only one slash removed", Utility::GetAssetLocation, "/data//", "Garden", false, "/data//garden"},
        {"base keeps its case", Utility::GetAssetLocation, "/Data/Files", "MATCH3", false, "/Data/Files/match3"},
        {"server root", Utility::GetAssetLocation, "http://127.0.0.1:8080/Res", "Garden", true,
         "http://127.0.0.1:8080/Res/garden/pe2026/android"},
        {"server root, base with slash", Utility::GetAssetLocation, "http://h/res/", "Garden", true,
         "http://h/res/garden/pe2026/android"},
        {"device ab", Utility::GetGameAssetPathLocation, "/data", "Garden", false, "/data/garden/ab"},
        {"device lua", Utility::GetGameCodePathLocation, "/data", "Garden", false, "/data/garden/lua"},
        {"device config", Utility::GetConfigPathLocation, "/data", "Garden", false, "/data/garden/config"},
        {"server ab", Utility::GetGameAssetPathLocation, "http://h", "Garden", true, "http://h/garden/pe2026/android/ab"},
        {"server lua", Utility::GetGameCodePathLocation, "http://h", "Garden", true,
         "http://h/garden/pe2026/android/lua"},
        {"device version file", Utility::GetVersionCodeFileFullPath, "/data", "Garden", false,
         "/data/garden/config/versioncode"},
        {"device code context", Utility::GetCodeContextFileFullPath, "/data", "Garden", false,
         "/data/garden/config/codecontext"},
        {"device asset context", Utility::GetAssetContextFileFullPath, "/data", "Garden", false,
         "/data/garden/config/assetcontext"},
        {"server version file", Utility::GetVersionCodeFileFullPath, "http://h/", "Garden", true,
         "http://h/garden/pe2026/android/config/versioncode"},
        {"server asset context", Utility::GetAssetContextFileFullPath, "file:///srv", "Garden", true,
         "file:///srv/garden/pe2026/android/config/assetcontext"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.build(c.base, c.game, c.isServer), c.expected) << c.label;

    EXPECT_EQ(Utility::GetAssetLocation("/data/", "Garden", "Textures", false), "/data/garden/textures");
}

std::int64_t NowTicks() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count() +
           static_cast<std::int64_t>(local.tm_gmtoff) * 10'000'000 + 621'355'968'000'000'000;
}

TEST(AssetBundleUtility, UrlTimeStampCountsLocalTicksSinceYearOne) {
    std::string stamp = Utility::GetUrlTimeStamp();
    ASSERT_TRUE(stamp.starts_with("?timestamp=")) << stamp;
    std::int64_t ticks = std::stoll(stamp.substr(11));
    EXPECT_LT(std::llabs(ticks - NowTicks()), 60LL * 10'000'000) << stamp;
}

TEST(AssetBundleUtility, MakeUrl) {
    EXPECT_EQ(Utility::MakeUrl("/data/garden/ab/ab"), "file:///data/garden/ab/ab");

    for (std::string url : {"http://127.0.0.1:1/garden/config/versioncode", "jar:file:///app.apk!/assets/x"}) {
        std::string made = Utility::MakeUrl(url);
        ASSERT_TRUE(made.starts_with(url + "?timestamp=")) << made;
        EXPECT_LT(std::llabs(std::stoll(made.substr(url.size() + 11)) - NowTicks()), 60LL * 10'000'000);
    }
}

TEST(AssetBundleUtility, MakeUrlOnUrlWithQueryAddsStampAsParameter) {
    std::string made = Utility::MakeUrl("http://h/res?line=3");
    EXPECT_TRUE(made.starts_with("http://h/res?line=3&timestamp=")) << made;
    EXPECT_EQ(made.find('?'), made.rfind('?'));
}

TEST(AssetBundleUtility, Digests) {
    EXPECT_EQ(Utility::MD5Encrypt(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Utility::MD5Encrypt("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Utility::MD5Encrypt("Scenes.Garden"), Utility::MD5Encrypt(std::string("Scenes.") + "Garden"));
    std::string utf8 = Utility::MD5Encrypt("\xE8\x8A\xB1");  // a non-ASCII name hashes its UTF-8 bytes
    EXPECT_EQ(utf8.size(), 32u);
    EXPECT_EQ(utf8.find_first_not_of("0123456789abcdef"), std::string::npos);

    const std::string abc = "abc";
    EXPECT_EQ(Utility::ComputeCheckCode({reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()}),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(AssetBundleUtility, FileDigestAndSize) {
    fs::path folder = MakeTempFolder("md5");
    fs::path file = folder / "bundle";
    std::ofstream(file, std::ios::binary) << "abc";
    EXPECT_EQ(Utility::GetFileMD5(file.string()), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Utility::GetFileSize(file.string()), 3);

    try {
        (void)Utility::GetFileMD5((folder / "missing").string());
        ADD_FAILURE() << "no error for a missing file";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("md5file() fail, error:")) << error.what();
    }
    EXPECT_THROW((void)Utility::GetFileSize((folder / "missing").string()), fs::filesystem_error);
    fs::remove_all(folder);
}

TEST(AssetBundleUtility, FileSizeText) {
    struct Case {
        float bytes;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0B"},
        {1023, "1023B"},
        {1024, "1KB"},
        {1536, "1.5KB"},
        {1152, "1.12KB"},  // 1.125 rounds half to even
        {1160, "1.13KB"},  // 1.1328125
        {10000, "9.77KB"},
        {1048575, "1024KB"},  // just under 1 MB stays in KB, then rounds up
        {1048576, "1MB"},
        {1310720, "1.25MB"},
        {5368709120.0f, "5120MB"},  // no unit above MB
    };
    for (const auto& c : cases) EXPECT_EQ(Utility::GetFileSizeToString(c.bytes), c.expected) << c.bytes;
}

TEST(AssetBundleUtility, DownloadSpeedText) {
    struct Case {
        float bytes;
        float seconds;
        const char* expected;
    };
    const Case cases[] = {
        {1048576, 1, "      1.00 MB/S"},
        {1024 * 999, 1, "    999.00 KB/S"},
        {1024 * 1000, 1, "      0.98 MB/S"},  // the switch is at 1000 KB/s, not 1024
        {512, 1, "      0.50 KB/S"},
        {1024 * 300, 2, "    150.00 KB/S"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utility::GetDownloadSpeed(c.bytes, c.seconds), c.expected) << c.bytes;
}

TEST(AssetBundleUtility, PlatformNames) {
    EXPECT_EQ(Utility::GetPlatformName(), "android");
    EXPECT_EQ(Utility::GetPlatformForAssetBundles(), "Android");
    using engine::RuntimePlatform;
    struct Case {
        RuntimePlatform platform;
        const char* expected;
    };
    const Case cases[] = {
        {RuntimePlatform::OSXPlayer, "OSX"},       {RuntimePlatform::WindowsPlayer, "Windows"},
        {RuntimePlatform::IPhonePlayer, "iOS"},    {RuntimePlatform::Android, "Android"},
        {RuntimePlatform::LinuxPlayer, ""},        {RuntimePlatform::WindowsEditor, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utility::GetPlatformForAssetBundles(c.platform), c.expected) << static_cast<int>(c.platform);
}

TEST(AssetBundleUtility, Base64) {
    auto text = [](const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
    auto bytes = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    for (std::string plain : {"", "a", "ab", "abc", "abcd", "{\"platform\":\"Android\"}"}) {
        std::string encoded = Utility::Base64Encode(bytes(plain));
        EXPECT_EQ(text(Utility::Base64Decode(encoded, "t")), plain);
    }
    EXPECT_EQ(Utility::Base64Encode(bytes("ab")), "YWI=");
    EXPECT_EQ(Utility::Base64Encode(std::vector<std::uint8_t>{0xfb, 0xff}), "+/8=");
    EXPECT_EQ(text(Utility::Base64Decode(" YW\r\nJj\n", "t")), "abc");  // white space is skipped

    for (const char* bad : {"YQ=", "Y=Q=", "YQ=a", "!!!!", "YWJj-A==", "=AAA"})
        EXPECT_THROW((void)Utility::Base64Decode(bad, "t"), std::runtime_error) << bad;
}

TEST(AssetBundleUtility, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
    fs::path folder = MakeTempFolder("write");
    std::string file = (folder / "versioncode").string();
    std::vector<std::uint8_t> first(1000, 'a'), second(10, 'b');
    Utility::WriteFileAtomically(file, first);
    Utility::WriteFileAtomically(file, second);
    EXPECT_EQ(Utility::ReadAllBytes(file), second);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    EXPECT_THROW(Utility::WriteFileAtomically((folder / "no" / "such" / "file").string(), second), std::system_error);
    fs::remove_all(folder);
}

}  // namespace
