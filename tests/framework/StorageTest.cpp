/*
 * Checks that Storage keeps each value in its own file, as Base64 text of AES-encrypted data under
 * a name hashed from the key. Helpers built on plain OpenSSL calls write and read the same format,
 * so an error shared by Storage's own write and read paths would still show. The fixture gives
 * each test a fresh folder and the default secret key; both are process-wide settings, so it puts
 * them back afterwards. Damaged files, refused keys, failed writes and a moved data folder are
 * covered, along with what may appear in the log.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "framework/Storage.h"
#include "framework/StorageConfig.h"
#include "framework/GameRegistration.h"
#include "runtime/assets/Resources.h"
#include "runtime/engine/Application.h"
#include "support/CapturedLog.h"
#include "support/FileSizeLimit.h"

using Pellorin::Storage;
using Pellorin::StorageConfig;
namespace fs = std::filesystem;

namespace {

// --- the file format, written with plain OpenSSL calls, independent of the code under test ---

std::string IndependentMd5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte comes first, so 0x3f becomes "3f"; the 16 bytes of an MD5
        // digest give 32 digits.
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

std::string IndependentEncrypt(const std::string& value, const std::string& key) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Padding adds 1 to 16 bytes, so 16 spare bytes are enough for any length: 5 bytes become 16,
    // and a full 16 become 32.
    std::string cipher(value.size() + 16, '\0');
    int n = 0;
    int tail = 0;
    // AES-256 reads 32 bytes from the key pointer whatever the string's length, so callers must
    // pass a 32-byte key. ECB uses no initialization vector, hence the last null.
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &n,
                      reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(cipher.data()) + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    cipher.resize(static_cast<std::size_t>(n + tail));
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock also
    // writes a terminating NUL: 16 bytes need 4 * 6 + 1 = 25. The returned count leaves the NUL
    // out, so the resize below drops it.
    std::string base64(4 * ((cipher.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                        reinterpret_cast<const unsigned char*>(cipher.data()),
                                        static_cast<int>(cipher.size()));
    base64.resize(static_cast<std::size_t>(written));
    return base64;
}

std::optional<std::string> IndependentDecrypt(const std::string& base64, const std::string& key) {
    std::string cipher(base64.size(), '\0');
    int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(cipher.data()),
                                 reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
    if (length < 0) return std::nullopt;
    // EVP_DecodeBlock counts fill characters as decoded zero bytes. 24 characters ending in "=="
    // report 18, and the two corrections bring that to the real 16.
    if (base64.size() >= 1 && base64.back() == '=') --length;
    if (base64.size() >= 2 && base64[base64.size() - 2] == '=') --length;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // OpenSSL may write up to one block more than it was given while decrypting, so the buffer has
    // 16 bytes to spare.
    std::string plain(static_cast<std::size_t>(length) + 16, '\0');
    int n = 0;
    int tail = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr);
    // The final call verifies the padding, which is where most wrong keys and damaged blocks are
    // noticed. The && also makes sure that n is set before it is used as the offset.
    const bool ok = EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &n,
                                      reinterpret_cast<const unsigned char*>(cipher.data()), length) == 1 &&
                    EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + n, &tail) == 1;
    // Freed before the result is tested, so the failure path does not leak the context.
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    plain.resize(static_cast<std::size_t>(n + tail));
    return plain;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& content) {
    // The temporary stream closes at the end of this statement, so the content is on file before
    // the caller goes on. The folder must exist already, since a stream does not create it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

const std::string kDefaultKey(StorageConfig::DefaultSecretKey());

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pellorin-storage-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so root_ can be set only after
        // this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        engine::Application::SetPersistentDataPath(root_.string());
        ASSERT_TRUE(Storage::TryUseStorageSettings(kDefaultKey));
    }
    void TearDown() override {
        // The key outlives the test, so one that switched it must not pass its own key on to the
        // next.
        ASSERT_TRUE(Storage::TryUseStorageSettings(kDefaultKey));
        engine::Application::SetPersistentDataPath({});
        fs::remove_all(root_);
    }
    [[nodiscard]] fs::path Folder() const { return root_ / "storage"; }
    // The expected name comes from the helper and not from Storage::GetKey, which keeps the check
    // independent.
    [[nodiscard]] fs::path FileOf(const std::string& key) const { return Folder() / IndependentMd5Hex(key); }

    fs::path root_;
};

}  // namespace

TEST_F(StorageTest, TextsRoundTrip) {
    // The values probe the edges of the format: a text of exactly 16 bytes needs a whole extra
    // block of padding, and the last one holds a NUL, so its length of 19 is given explicitly to
    // keep the text from ending at "three".
    const std::pair<std::string, std::string> cases[] = {
        {"Garden.MapCache", R"({"buildings":[1,2,3],"name":"garden"})"},
        {"plain", "hello"},
        {"block", "exactly16bytes!!"},
        {"ключ 🌱 世界", "Grüße, 世界 🌱 — ünïcödé"},
        {"", "a value under the empty key"},
        {"long", std::string(100000, 'z')},
        {"line breaks", std::string("one\ntwo\r\nthree\0four", 19)},
    };
    for (const auto& [key, value] : cases) {
        ASSERT_TRUE(Storage::SetString(key, value)) << key;
        EXPECT_TRUE(Storage::HasKey(key)) << key;
        EXPECT_EQ(Storage::GetString(key, "default"), value) << key;
    }
    // Each key keeps its own file.
    EXPECT_EQ(Storage::GetString("plain"), "hello");
    ASSERT_TRUE(Storage::SetString("plain", "replaced"));
    EXPECT_EQ(Storage::GetString("plain"), "replaced");
    // Seven keys were written and "plain" twice, so a correct replacement leaves seven files and
    // not eight.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 7)
        << "no temporary file stays behind";
}

TEST_F(StorageTest, AbsentKeyGivesTheDefaultAndEmptyValueIsNull) {
    EXPECT_EQ(Storage::GetString("Garden.MapCache", "{}"), "{}");
    EXPECT_EQ(Storage::GetString("Garden.MapCache"), "");
    EXPECT_FALSE(Storage::HasKey("Garden.MapCache"));

    ASSERT_TRUE(Storage::SetString("Garden.MapCache", ""));
    EXPECT_TRUE(Storage::HasKey("Garden.MapCache"));
    EXPECT_EQ(fs::file_size(FileOf("Garden.MapCache")), 0u) << "an empty value is an empty file";
    // A stored empty value differs from an absent key: the text reads as nullopt and the numbers
    // as 0, and the given defaults are not used.
    EXPECT_EQ(Storage::GetString("Garden.MapCache", "{}"), std::nullopt);
    EXPECT_EQ(Storage::GetInt("Garden.MapCache", 7), 0);
    EXPECT_EQ(Storage::GetFloat("Garden.MapCache", 2.5f), 0.0f);
}

TEST_F(StorageTest, NumbersRoundTripInTheInvariantFormat) {
    for (int value : {0, -5, 42, INT_MAX, INT_MIN}) {
        ASSERT_TRUE(Storage::SetInt("n", value));
        EXPECT_EQ(Storage::GetInt("n", 7), value);
        EXPECT_EQ(Storage::GetString("n"), std::to_string(value));
    }
    // Each text is the shortest one that reads back to the same float, so 0.1f is stored as "0.1"
    // and not with the digits of its nearest binary value.
    const std::pair<float, const char*> floats[] = {
        {1.5f, "1.5"},       {-3.25f, "-3.25"},   {0.1f, "0.1"},  {1e-38f, "1e-38"},
        {FLT_MAX, "3.4028235e+38"}, {-0.0f, "-0"}, {std::numeric_limits<float>::infinity(), "Infinity"},
    };
    for (const auto& [value, text] : floats) {
        ASSERT_TRUE(Storage::SetFloat("f", value));
        EXPECT_EQ(Storage::GetString("f"), text);
        const float back = Storage::GetFloat("f", 9.0f);
        EXPECT_EQ(back, value) << text;
        // -0.0f compares equal to 0.0f, so only the sign bit shows whether the minus survived.
        EXPECT_EQ(std::signbit(back), std::signbit(value)) << text;
    }
    // NaN is unequal even to itself and would fail the equality check of the table, so it is
    // tested apart.
    ASSERT_TRUE(Storage::SetFloat("f", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(Storage::GetString("f"), "NaN");
    EXPECT_TRUE(std::isnan(Storage::GetFloat("f", 9.0f)));
    EXPECT_EQ(Storage::GetInt("absent"), 0);
    EXPECT_EQ(Storage::GetInt("absent", 7), 7);
    EXPECT_EQ(Storage::GetFloat("absent", 2.5f), 2.5f);
}

TEST_F(StorageTest, TextsThatAreNotNumbersGiveTheDefault) {
    struct Case {
        const char* text;
        std::optional<int> asInt;  // empty: the default
        std::optional<float> asFloat;
    };
    // An empty column means that the caller's default comes back, 7 or 2.5 below. 2147483648 is
    // one above INT_MAX and so fails as an int but reads as a float. 1e39 exceeds the float range
    // and gives the default, while 1e-50 is too small and becomes 0. Spaces around a number are
    // accepted, a comma or trailing letters are not.
    const Case cases[] = {
        {"x", {}, {}},
        {"12abc", {}, {}},
        {" 42 ", 42, 42.0f},
        {"+3", 3, 3.0f},
        {"-0", 0, -0.0f},
        {"2147483648", {}, 2147483648.0f},
        {"-2147483649", {}, -2147483649.0f},
        {"1.5", {}, 1.5f},
        {"1,5", {}, {}},
        {"1e39", {}, {}},
        {"-1e39", {}, {}},
        {"1e-50", {}, 0.0f},
        {"2.5e3", {}, 2500.0f},
        {".5", {}, 0.5f},
        {"--1", {}, {}},
        {"+-1", {}, {}},
        {"0x10", {}, {}},
        {"-Infinity", {}, -std::numeric_limits<float>::infinity()},
        {" ", {}, {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Storage::SetString("n", c.text));
        EXPECT_EQ(Storage::GetInt("n", 7), c.asInt.value_or(7)) << c.text;
        EXPECT_EQ(Storage::GetFloat("n", 2.5f), c.asFloat.value_or(2.5f)) << c.text;
    }
}

TEST_F(StorageTest, FileFormatIsTheDocumentedOne) {
    // A file made by plain OpenSSL calls reads through Storage...
    ASSERT_TRUE(Storage::SetString("warm-up", "x"));  // creates the folder
    const std::string value = "Grüße 🌱 {\"a\":1}";
    WriteAll(FileOf("made outside"), IndependentEncrypt(value, kDefaultKey));
    EXPECT_EQ(Storage::GetString("made outside", "absent"), value);

    // ...and a file written by Storage decrypts through them.
    ASSERT_TRUE(Storage::SetString("made inside", value));
    const std::string content = ReadAll(FileOf("made inside"));
    // The helper's EVP_DecodeBlock needs one unbroken run of Base64, and so does the exact
    // comparison with Encrypt below.
    EXPECT_EQ(content.find_first_of("\r\n"), std::string::npos) << "no line breaks";
    EXPECT_NE(content.substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark";
    EXPECT_EQ(IndependentDecrypt(content, kDefaultKey), value);

    EXPECT_EQ(Storage::GetFileName("made inside"), (Folder() / IndependentMd5Hex("made inside")).string());
    EXPECT_TRUE(fs::path(Storage::GetFileName("made inside")).is_absolute());
    // ECB without an initialization vector always gives the same text for the same key and value,
    // so a fresh encryption can be compared with the file.
    EXPECT_EQ(Storage::Encrypt(value), content);
    EXPECT_EQ(Storage::Decrypt(content), value);
}

TEST_F(StorageTest, KeyFileNamesAreAlways32HexDigits) {
    // The last key contains a slash and "..", which would lead out of the folder if any of the key
    // reached the file name. The 1000-character key would be too long for a name on common file
    // systems.
    for (const std::string& key : {std::string(), std::string("a"), std::string(1000, 'k'), std::string("世界/../x")}) {
        const std::string name = Storage::GetKey(key);
        EXPECT_EQ(name, IndependentMd5Hex(key));
        EXPECT_EQ(name.size(), 32u);
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
}

TEST_F(StorageTest, DamagedFileReadsAsDefault) {
    // These 16 characters grow to 32 encrypted bytes and then 44 Base64 characters ending in one
    // "=". Cutting 4 leaves 30 bytes, which are not whole blocks; cutting 1 leaves 43 characters,
    // which are not whole Base64 groups.
    const std::string good = IndependentEncrypt("the stored value", kDefaultKey);
    const std::pair<const char*, std::string> cases[] = {
        {"not Base64", "@@@ not base64 @@@"},
        {"truncated", good.substr(0, good.size() - 4)},
        {"cut inside the Base64", good.substr(0, good.size() - 1)},
        {"not whole blocks", "AAAAAAAAAAAAAAAAAAAAAAAA"},
        {"another key", IndependentEncrypt("the stored value", "fedcba9876543210fedcba9876543210")},
        {"binary garbage", std::string("\x00\xff\x10\x80garbage", 11)},
        {"white space only", "  \n"},
        {"text after the fill", good + "QUJD"},
    };
    ASSERT_TRUE(Storage::SetString("warm-up", "x"));
    const std::string name = IndependentMd5Hex("k");
    for (const auto& [what, content] : cases) {
        WriteAll(FileOf("k"), content);
        // A new capture for each case, so the count below covers just the three reads of this one.
        testing_support::CapturedLog log;
        EXPECT_EQ(Storage::GetString("k", "fallback"), "fallback") << what;
        EXPECT_EQ(Storage::GetInt("k", 7), 7) << what;
        EXPECT_EQ(Storage::GetFloat("k", 2.5f), 2.5f) << what;
        const auto errors = log.Errors();
        // One error for each read. The test stops here on a mismatch because errors[0] is used
        // next.
        ASSERT_EQ(errors.size(), 3u) << what;
        EXPECT_NE(errors[0].find(name), std::string::npos) << errors[0];
        // The message may name the hashed file, but neither the secret key nor the stored text may
        // reach the log.
        EXPECT_FALSE(log.HasContaining(kDefaultKey)) << what;
        EXPECT_FALSE(log.HasContaining("the stored value")) << what;
        EXPECT_TRUE(Storage::HasKey("k")) << "a damaged file is left for inspection";
    }
    // A byte-order mark left by an editor does not make a good file unreadable.
    WriteAll(FileOf("k"), "\xEF\xBB\xBF" + good + "\n");
    EXPECT_EQ(Storage::GetString("k"), "the stored value");
}

TEST_F(StorageTest, ChangingTheKeyMakesOldFilesReadAsAbsent) {
    ASSERT_TRUE(Storage::SetString("state", "old"));
    const std::string other = "0123456789ABCDEF0123456789abcdef";
    ASSERT_TRUE(Storage::TryUseStorageSettings(other));
    {
        // This scope ends the capture before the write below, which replaces a file that cannot be
        // read and is not part of the count.
        testing_support::CapturedLog log;
        EXPECT_EQ(Storage::GetString("state", "{}"), "{}");
        EXPECT_EQ(log.Errors().size(), 1u);
        EXPECT_FALSE(log.HasContaining(other));
    }
    ASSERT_TRUE(Storage::SetString("state", "new"));
    EXPECT_EQ(IndependentDecrypt(ReadAll(FileOf("state")), other), "new");
    EXPECT_EQ(Storage::GetString("state"), "new");
    // The value written under the old key is kept aside, still readable with that key.
    const fs::path aside = FileOf("state").string() + ".damaged.1";
    EXPECT_EQ(IndependentDecrypt(ReadAll(aside), kDefaultKey), "old");

    // A 16-byte key is a valid AES key too.
    ASSERT_TRUE(Storage::TryUseStorageSettings("sixteen-byte-key"));
    ASSERT_TRUE(Storage::SetString("short key", "works"));
    EXPECT_EQ(Storage::GetString("short key"), "works");
}

TEST_F(StorageTest, KeyThatCannotKeyAesIsRefused) {
    ASSERT_TRUE(Storage::SetString("state", "kept"));
    // Keys of 16 and 32 bytes are accepted elsewhere in these tests. What counts is the length in
    // bytes, so 31 and 64 are refused, and so is a text whose 32 characters take more bytes in
    // UTF-8.
    const std::string refused[] = {
        "",
        "only-31-characters-long-key-xyz",
        "ünïcödé-32-characters-but-more-b",  // 32 characters, more than 32 bytes in UTF-8
        std::string(64, 'k'),
    };
    for (const auto& key : refused) {
        testing_support::CapturedLog log;
        EXPECT_FALSE(Storage::TryUseStorageSettings(key)) << key;
        EXPECT_EQ(log.Errors().size(), 1u) << key;
        // An empty text is contained in every message, so searching the log for it would tell
        // nothing.
        if (!key.empty()) {
            EXPECT_FALSE(log.HasContaining(key));
        }
        // A refused key must leave the one in use untouched, or the value written at the start
        // would stop being readable.
        EXPECT_EQ(Storage::GetString("state"), "kept") << "the current key stays";
    }
}

TEST_F(StorageTest, DeleteKeyAndDeleteAll) {
    ASSERT_TRUE(Storage::SetString("a", "1"));
    ASSERT_TRUE(Storage::SetString("b", "2"));
    Storage::DeleteKey("a");
    EXPECT_FALSE(Storage::HasKey("a"));
    EXPECT_TRUE(Storage::HasKey("b"));
    {
        testing_support::CapturedLog log;
        Storage::DeleteKey("a");  // already gone: nothing to report
        EXPECT_FALSE(log.HasErrorsOrExceptions());
    }
    Storage::DeleteAll();
    // The folder itself goes, not only its files, so the next SetString has to create it again.
    EXPECT_FALSE(fs::exists(Folder()));
    EXPECT_FALSE(Storage::HasKey("b"));
    ASSERT_TRUE(Storage::SetString("c", "3"));
    EXPECT_TRUE(fs::exists(FileOf("c")));
    EXPECT_EQ(Storage::GetString("c"), "3");
    Storage::Save();
    EXPECT_EQ(Storage::GetString("c"), "3");
}

TEST_F(StorageTest, FolderRemovedBehindOurBackIsMadeAgain) {
    ASSERT_TRUE(Storage::SetString("a", "1"));
    fs::remove_all(Folder());
    ASSERT_TRUE(Storage::SetString("a", "2"));
    EXPECT_EQ(Storage::GetString("a"), "2");
}

TEST_F(StorageTest, FailedWriteIsReportedAndKeepsTheOldValue) {
    ASSERT_TRUE(Storage::SetString("blocked", "old"));
    testing_support::CapturedLog log;
    {
        // The 8192 characters pad to 8208 bytes and encode to 10944 characters of Base64, far
        // beyond the limit of 1024, so the write breaks off midway. The inner scope ends the limit
        // before the checks.
        testing_support::FileSizeLimit diskFull(1024);
        EXPECT_FALSE(Storage::SetString("blocked", std::string(8192, 'n')));
    }
    EXPECT_EQ(log.Errors().size(), 1u);
    // The old value survives only if the new one never touches the existing file until it is
    // completely written.
    EXPECT_EQ(Storage::GetString("blocked"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1)
        << "no temporary file stays behind";
}

TEST_F(StorageTest, DamagedFileIsSetAsideBeforeItsKeyIsWrittenAgain) {
    fs::create_directories(Folder());
    const std::string name = IndependentMd5Hex("Garden.MapCache");
    // The second text has NUL bytes inside and at its end, hence the explicit length of 6; the
    // comparison of the copies below would miss a cut if it were left out.
    const std::string damages[] = {"@@@ damaged once @@@", std::string("\xFF\xFE{\0\"\0", 6)};
    for (const std::string& damage : damages) {
        // In the second round this overwrites the good file of the first, so a new damage meets an
        // existing ".damaged.1" and must take the next number.
        WriteAll(FileOf("Garden.MapCache"), damage);
        testing_support::CapturedLog log;
        EXPECT_EQ(Storage::GetString("Garden.MapCache", "{}"), "{}");
        ASSERT_TRUE(Storage::SetString("Garden.MapCache", R"({"fresh":true})"));
        EXPECT_EQ(Storage::GetString("Garden.MapCache"), R"({"fresh":true})");
        // The first error comes from the failed read, the second from the write that sets the file
        // aside. The read of the fresh value adds none.
        ASSERT_EQ(log.Errors().size(), 2u);
        EXPECT_NE(log.Errors()[1].find(name), std::string::npos) << log.Errors()[1];
        EXPECT_FALSE(log.HasContaining("Garden.MapCache")) << "files are named by hash only";
    }
    // Two damages keep two copies, byte for byte, and a good file is never set aside.
    ASSERT_TRUE(Storage::SetString("Garden.MapCache", "again"));
    EXPECT_EQ(ReadAll(Folder() / (name + ".damaged.1")), damages[0]);
    EXPECT_EQ(ReadAll(Folder() / (name + ".damaged.2")), damages[1]);
    EXPECT_FALSE(fs::exists(Folder() / (name + ".damaged.3")));
    EXPECT_EQ(Storage::GetString("Garden.MapCache"), "again");
}

TEST_F(StorageTest, NoPersistentDataFolderIsAnError) {
    engine::Application::SetPersistentDataPath({});
    testing_support::CapturedLog log;
    EXPECT_FALSE(Storage::SetString("a", "1"));
    EXPECT_EQ(Storage::GetString("a", "d"), "d");
    EXPECT_FALSE(Storage::HasKey("a"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[ERROR] Storage: the persistent data folder is not set"));
    // Joining an empty folder with "/storage" would end up at the root of the file system, and
    // this shows that nothing was created there.
    EXPECT_FALSE(fs::exists("/storage"));
}

TEST_F(StorageTest, FollowsAChangedPersistentDataFolder) {
    ASSERT_TRUE(Storage::SetString("a", "first"));
    // Lies inside root_, so TearDown removes it as well. The test does not create it, yet
    // SetString must succeed there.
    const fs::path second = root_ / "second";
    engine::Application::SetPersistentDataPath(second.string());
    EXPECT_FALSE(Storage::HasKey("a"));
    ASSERT_TRUE(Storage::SetString("a", "second"));
    EXPECT_TRUE(fs::exists(second / "storage" / IndependentMd5Hex("a")));
    engine::Application::SetPersistentDataPath(root_.string());
    // The first file was neither moved nor changed by the write to the second folder, so going
    // back finds the old value.
    EXPECT_EQ(Storage::GetString("a"), "first");
}

// The "StorageSettings" asset of the resources folder replaces the built-in key.
TEST(StorageSettingsAsset, ResourcesAssetKeysTheStorage) {
    namespace fs = std::filesystem;
    Pellorin::RegisterGame();
    std::string pattern = (fs::temp_directory_path() / "pellorin-storage-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "resources");
    fs::create_directories(root / "persistent");
    engine::Application::SetResourcesPath((root / "resources").string());
    engine::Application::SetPersistentDataPath((root / "persistent").string());

    EXPECT_FALSE(Pellorin::Storage::TryUseStorageSettings()) << "no asset: the default key stays";
    // A false result above is not a broken state: values can still be written, now with the
    // default key.
    ASSERT_TRUE(Pellorin::Storage::SetString("greeting", "hello"));

    std::ofstream(root / "resources" / "StorageSettings.asset.json")
        << R"({"$type": "Pellorin.StorageSettings", "secretKey": "0123456789abcdef0123456789abcdef"})";
    engine::Resources::UnloadUnusedAssets();
    EXPECT_TRUE(Pellorin::Storage::TryUseStorageSettings());
    EXPECT_EQ(Pellorin::Storage::GetString("greeting", "absent"), "absent") << "written under the old key";
    ASSERT_TRUE(Pellorin::Storage::SetString("greeting", "hello again"));
    EXPECT_EQ(Pellorin::Storage::GetString("greeting", "absent"), "hello again");

    // This test has no fixture to clean up after it, so it restores the key and both paths itself.
    EXPECT_TRUE(Pellorin::Storage::TryUseStorageSettings(Pellorin::StorageConfig::DefaultSecretKey()));
    engine::Application::SetResourcesPath({});
    engine::Application::SetPersistentDataPath({});
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed cleanup does not fail the test.
    fs::remove_all(root, ignored);
}
