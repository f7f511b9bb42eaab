/*
 * Exercises the digests, AES, DES, RSA, Base64, text encodings and bit-text codec behind
 * Cryptography, mostly by comparing them with fixed expected values. Most tests walk a local table
 * of cases and put the input or case name into the failure message. Byte-level calls take and
 * return Bytes, text-level calls work on strings that are often Base64, and several tests check
 * one form through the other. Failing calls answer nullopt, and a CapturedLog built just before
 * them shows what they reported. The RSA tests also share the process-wide key store folder, which
 * their fixture redirects to a fresh temporary folder and clears afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/Cryptography.h"
#include "framework/StorageConfig.h"
#include "support/CapturedLog.h"

using Pellorin::Cryptography;
using Pellorin::TextEncoding;
using Bytes = Cryptography::Bytes;

namespace {

// Takes two digits per step, so "fbff" gives the bytes 0xfb and 0xff. The i + 1 bound leaves out
// an unpaired last digit and also handles empty input without an unsigned underflow. A pair such
// as "zz" makes std::stoi throw, which fails the test.
Bytes FromHex(std::string_view hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// Copies the text byte for byte, so a multi-byte character becomes several elements: "ü" in UTF-8
// gives c3 bc.
Bytes AsBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

}  // namespace

// --- digests --------------------------------------------------------------------

TEST(Cryptography, MD5MatchesTheReferenceSuite) {
    struct Case {
        const char* text;
        const char* hex;
    };
    // The last two texts need a second 64-byte MD5 block: 62 bytes plus at least 9 bytes of
    // padding and length make 71, and the digits run to 80 bytes on their own.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cryptography::MD5Encrypt(c.text), c.hex) << c.text;
        // Passing false switches the answer from hex to Base64 of the same 16 raw bytes, 24
        // characters instead of 32.
        EXPECT_EQ(Cryptography::MD5Encrypt(c.text, false), Cryptography::Base64Encode(FromHex(c.hex))) << c.text;
    }
}

TEST(Cryptography, ShaDigestsMatchKnownVectors) {
    struct Case {
        // Pairs the byte-level and text-level form of one algorithm so that a row checks both. The
        // signatures must match these pointer types exactly; an extra parameter, even a defaulted
        // one, would stop the table from compiling.
        Bytes (*digest)(Cryptography::ByteView);
        std::string (*text)(std::string_view);
        const char* input;
        const char* hex;
    };
    // The longer SHA-256 input is 56 bytes, and with 9 bytes of padding and length it comes to 65,
    // one more than a 64-byte block, so it covers the two-block path.
    const Case cases[] = {
        {Cryptography::SHA1, Cryptography::SHA1Encrypt, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {Cryptography::SHA1, Cryptography::SHA1Encrypt, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {Cryptography::SHA256, Cryptography::SHA256Encrypt, "abc",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {Cryptography::SHA256, Cryptography::SHA256Encrypt, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {Cryptography::SHA384, Cryptography::SHA384Encrypt, "abc",
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {Cryptography::SHA512, Cryptography::SHA512Encrypt, "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
         "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cryptography::ToHex(c.digest(AsBytes(c.input))), c.hex) << c.input;
        // The hex is turned back into raw bytes first, because the Base64 covers the digest
        // itself: 20 bytes for SHA-1, not its 40 hex characters.
        EXPECT_EQ(c.text(c.input), Cryptography::Base64Encode(FromHex(c.hex))) << c.input;
    }
    // The text services answer Base64, as another tool prints it.
    EXPECT_EQ(Cryptography::SHA1Encrypt("message digest"), "wSJSztqL6JlNX6ApCkcjHB0WquM=");
    EXPECT_EQ(Cryptography::SHA384Encrypt(""), "OLBgp1GsljhM2TJ+sbHjaiH9txEUvgdDTAzHv2P24donTt6/529l+9Ua0vFImLlb");
}

TEST(Cryptography, MD5OfUnicodeTextUsesItsUtf8Bytes) {
    const std::string text = "Grüße 世界";
    // No fixed digest is needed here: the byte-level MD5 is checked elsewhere, so equality shows
    // that the text form hashes the UTF-8 bytes unchanged.
    EXPECT_EQ(Cryptography::MD5Encrypt(text), Cryptography::ToHex(Cryptography::MD5(AsBytes(text))));
    EXPECT_EQ(Cryptography::MD5Encrypt(text).size(), 32u);
}

// --- AES ------------------------------------------------------------------------

TEST(Cryptography, AesBlocksMatchTheStandardVectors) {
    struct Case {
        const char* key;
        const char* firstBlock;  // the plain block 00112233..ff encrypted
    };
    // The keys are 16, 24 and 32 bytes long, and the length alone selects AES-128, AES-192 or
    // AES-256.
    const Case cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
    };
    const Bytes plain = FromHex("00112233445566778899aabbccddeeff");
    for (const auto& c : cases) {
        const Bytes key = FromHex(c.key);
        auto cipher = Cryptography::AESEncryptBytes(plain, key);
        ASSERT_TRUE(cipher) << c.key;
        ASSERT_EQ(cipher->size(), 32u) << "a whole block of fill follows a whole block of data";
        // The expected values cover a single bare block, so only the first 16 bytes can be
        // compared. The other 16 are the encrypted fill, which decryption strips again to get back
        // to the 16 plain bytes.
        EXPECT_EQ(Cryptography::ToHex(Cryptography::ByteView(*cipher).first(16)), c.firstBlock);
        auto back = Cryptography::AESDecryptBytes(*cipher, key);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, plain);
    }
}

TEST(Cryptography, AesTextMatchesAnIndependentTool) {
    struct Case {
        const char* key;
        const char* text;
        const char* base64;
    };
    // Key characters serve directly as key bytes, hence lengths of 16, 24 and 32. "hello" fits one
    // block and gives 24 Base64 characters, while "exactly16bytes!!" fills a block and so grows to
    // 32 bytes, or 44 characters.
    const Case cases[] = {
        {"0123456789abcdef", "hello", "Z0x+8454yr2c7JwSWCOmOQ=="},
        {"0123456789abcdef", "Grüße, 世界 🌱", "pLe6el/zKJQFqXBpsOnI3pcIJJISbwCvwlLEJ0uljXY="},
        {"0123456789abcdef01234567", "hello", "96Mzp/yW0lz/FjdWJkjljA=="},
        {"0123456789abcdef01234567", "exactly16bytes!!", "nBMmlOfnI7mvaxEJGlk4vgxnU7WuDCUICrbQ4y4xjTI="},
        {"0123456789abcdef0123456789abcdef", "hello", "pZwJZBLuy3mDACEQT4YTBw=="},
        {"0123456789abcdef0123456789abcdef", "Grüße, 世界 🌱", "k9ZDK3HthBb0V8jYyp4gtviuWZpam7ptyMKFJeQuo60="},
        {"0123456789abcdef0123456789abcdef", "exactly16bytes!!", "BtFIsS4iqzMZ2TVt1fgY64qjYkH96N8FTcMlxsaVuJ4="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cryptography::AESEncrypt(c.text, c.key), c.base64) << c.text << " / " << c.key;
        EXPECT_EQ(Cryptography::AESDecrypt(c.base64, c.key), c.text) << c.base64;
    }
}

TEST(Cryptography, AesFailuresAnswerNullAndLogWithoutSecrets) {
    const std::string key = "0123456789abcdef0123456789abcdef";
    const std::string good = *Cryptography::AESEncrypt("the secret value", key);
    struct Case {
        const char* name;
        // A plain function pointer accepts only lambdas without captures, which is why the key and
        // the valid cipher text are passed in as arguments.
        std::optional<std::string> (*run)(const std::string& key, const std::string& good);
        // Empty input answers null silently, while the other failures must also leave an error or
        // exception in the log.
        bool logged;
    };
    const Case cases[] = {
        {"empty text to encrypt", [](const std::string& k, const std::string&) { return Cryptography::AESEncrypt("", k); },
         false},
        {"empty text to decrypt", [](const std::string& k, const std::string&) { return Cryptography::AESDecrypt("", k); },
         false},
        {"key of 5 bytes", [](const std::string&, const std::string&) { return Cryptography::AESEncrypt("x", "short"); },
         true},
        {"key of 33 bytes",
         [](const std::string& k, const std::string& g) { return Cryptography::AESDecrypt(g, k + "!"); }, true},
        {"not Base64", [](const std::string& k, const std::string&) { return Cryptography::AESDecrypt("%%%%", k); }, true},
        {"not whole blocks",
         [](const std::string& k, const std::string&) {
             // Valid Base64 of 17 bytes, one more than an AES block, so the text decodes but its
             // length is refused.
             return Cryptography::AESDecrypt(Cryptography::Base64Encode(Bytes(17, 1)), k);
         },
         true},
        {"another key",
         [](const std::string&, const std::string& g) {
             // This key has an allowed length, so the mismatch can only show in the decrypted
             // content. AESEncrypt gives the same output for the same input, as the fixed texts
             // above show, so the row behaves the same on each run.
             return Cryptography::AESDecrypt(g, "fedcba9876543210fedcba9876543210");
         },
         true},
    };
    for (const auto& c : cases) {
        // Built anew for each row; otherwise an error logged by one case would count for the next
        // and spoil the rows that expect silence.
        testing_support::CapturedLog log;
        EXPECT_EQ(c.run(key, good), std::nullopt) << c.name;
        EXPECT_EQ(log.HasErrorsOrExceptions(), c.logged) << c.name;
        EXPECT_FALSE(log.HasContaining(key)) << c.name;
        EXPECT_FALSE(log.HasContaining("the secret value")) << c.name;
    }
}

// --- DES ------------------------------------------------------------------------

TEST(Cryptography, DesMatchesTheStandardCbcExample) {
    // In CBC mode the iv is mixed into the first block and each cipher block into the next, so a
    // wrong iv or a wrong chaining order changes the expected bytes.
    const Bytes key = FromHex("0123456789abcdef");
    const Bytes iv = FromHex("1234567890abcdef");
    const Bytes plain = AsBytes("Now is the time for all ");
    auto cipher = Cryptography::DESEncryptBytes(plain, key, iv);
    ASSERT_TRUE(cipher);
    ASSERT_EQ(cipher->size(), 32u);
    // The text is 24 bytes, three whole 8-byte blocks, so a fourth block of pure fill follows and
    // brings the cipher to 32. Only the first three blocks belong to the known example.
    EXPECT_EQ(Cryptography::ToHex(Cryptography::ByteView(*cipher).first(24)),
              "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6");
    auto back = Cryptography::DESDecryptBytes(*cipher, key, iv);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, plain);
}

TEST(Cryptography, DesTextRoundTripsAndMatchesAnIndependentTool) {
    EXPECT_EQ(Cryptography::DESEncrypt("hello DES", "12345678", "abcdefgh"), "MabDKJl9Zg+jo4qUX1n4GA==");
    // Unlike AESEncrypt, DESEncrypt accepts empty text: the result is one 8-byte block of fill, 12
    // characters in Base64.
    EXPECT_EQ(Cryptography::DESEncrypt("", "12345678", "abcdefgh"), "WCm8Y3ZhCYk=");
    EXPECT_EQ(Cryptography::DESDecrypt("MabDKJl9Zg+jo4qUX1n4GA==", "12345678", "abcdefgh"), "hello DES");
    // The text is 26 bytes in UTF-8, so the block edge at byte 24 falls inside the last character.
    // The round trip holds because blocks are cut by bytes and rejoined before the text is read.
    const std::string text = "Schlüssel 🔑 und 世界";
    auto cipher = Cryptography::DESEncrypt(text, "k3y-8chr", "iv-8char");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(Cryptography::DESDecrypt(*cipher, "k3y-8chr", "iv-8char"), text);
}

TEST(Cryptography, DesFailuresAnswerNull) {
    struct Case {
        const char* name;
        std::optional<std::string> (*run)();
    };
    // Key and iv must both be exactly 8 bytes. Empty cipher text counts as a logged failure here,
    // whereas AESDecrypt answers null for it without logging.
    const Case cases[] = {
        {"key of 7", [] { return Cryptography::DESEncrypt("x", "1234567", "abcdefgh"); }},
        {"iv of 9", [] { return Cryptography::DESEncrypt("x", "12345678", "abcdefghi"); }},
        {"not Base64", [] { return Cryptography::DESDecrypt("not base64!", "12345678", "abcdefgh"); }},
        {"empty cipher text", [] { return Cryptography::DESDecrypt("", "12345678", "abcdefgh"); }},
        {"another key", [] { return Cryptography::DESDecrypt("MabDKJl9Zg+jo4qUX1n4GA==", "87654321", "abcdefgh"); }},
    };
    for (const auto& c : cases) {
        testing_support::CapturedLog log;
        EXPECT_EQ(c.run(), std::nullopt) << c.name;
        EXPECT_TRUE(log.HasErrorsOrExceptions()) << c.name;
    }
}

// --- RSA ------------------------------------------------------------------------

class CryptographyRsa : public ::testing::Test {
protected:
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable string and
    // is copied to folder_ only after the call.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "pellorin-keys-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // Nothing in the fixture creates the keystore subfolder; the store has to do so when it
        // saves its first key.
        Cryptography::SetKeyStoreFolder(folder_ + "/keystore");
    }
    // The store folder is static and outlives the test object, so it is cleared before the
    // directory goes; later tests would otherwise keep pointing at a deleted path.
    void TearDown() override {
        Cryptography::SetKeyStoreFolder({});
        std::filesystem::remove_all(folder_);
    }
    // Mirrors the file naming of the key store: the hex MD5 of the container name plus ".pem".
    // Hashing gives a fixed 32 characters that suit a file name whatever the container is called.
    // This must change together with the store's naming.
    [[nodiscard]] std::string ContainerFile(std::string_view name) const {
        return folder_ + "/keystore/" + Cryptography::MD5Encrypt(name) + ".pem";
    }
    // Root of the temporary tree, new for each test, so key pairs made by one test are never found
    // by another.
    std::string folder_;
};

TEST_F(CryptographyRsa, RoundTripWithAGeneratedKeyKeptInItsContainer) {
    const std::string text = "a short secret, ünïcödé 🌱";
    auto cipher = Cryptography::RSAEncrypt(text, "players");
    ASSERT_TRUE(cipher);
    // RSA output is as long as the key's modulus however short the text is, which makes the size
    // check independent of the text.
    EXPECT_EQ(Cryptography::Base64Decode(*cipher)->size(), static_cast<std::size_t>(Cryptography::RSAKeyBits / 8));
    EXPECT_EQ(Cryptography::RSADecrypt(*cipher, "players"), text);

    struct stat info {};
    ASSERT_EQ(::stat(ContainerFile("players").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries and leaves only the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the private key is readable only by its owner";

    // A second encryption reuses the stored pair (PKCS#1 v1.5 fill is random, so texts differ).
    auto again = Cryptography::RSAEncrypt(text, "players");
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *cipher);
    EXPECT_EQ(Cryptography::RSADecrypt(*again, "players"), text);
}

TEST_F(CryptographyRsa, NoNameMeansTheConfiguredContainer) {
    auto cipher = Cryptography::RSAEncrypt("hello");
    ASSERT_TRUE(cipher);
    EXPECT_TRUE(std::filesystem::exists(ContainerFile(Pellorin::StorageConfig::DefaultKeyContainerName())));
    // Decrypting with the name spelled out proves that the call without a name used this very
    // container, not merely that a file exists.
    EXPECT_EQ(Cryptography::RSADecrypt(*cipher, Pellorin::StorageConfig::DefaultKeyContainerName()), "hello");
}

TEST_F(CryptographyRsa, FailuresAnswerNull) {
    auto cipher = Cryptography::RSAEncrypt("hello", "one");
    ASSERT_TRUE(cipher);
    // Container "two" needs its own key pair beforehand; without it, the decryption below would
    // fail for a missing container instead of a wrong key.
    ASSERT_TRUE(Cryptography::RSAEncrypt("x", "two"));
    testing_support::CapturedLog log;
    EXPECT_EQ(Cryptography::RSADecrypt(*cipher, "two"), std::nullopt) << "another container's key";
    EXPECT_EQ(Cryptography::RSADecrypt(*cipher, "never-made"), std::nullopt);
    // Encryption creates a container that is missing, but decryption must not, since a new key
    // could never open an existing text.
    EXPECT_FALSE(std::filesystem::exists(ContainerFile("never-made")));
    EXPECT_EQ(Cryptography::RSADecrypt("AAAA", "one"), std::nullopt) << "wrong length";
    EXPECT_EQ(Cryptography::RSADecrypt("@@", "one"), std::nullopt);
    // PKCS#1 v1.5 fill takes at least 11 bytes of the block, so a 2048-bit key holds at most 256 -
    // 11 = 245 bytes, and 246 is the first length over that.
    EXPECT_EQ(Cryptography::RSAEncrypt(std::string(246, 'x'), "one"), std::nullopt) << "more than one block";
    // One error for each of the five failing calls. The log is built after the two successful
    // encryptions, so it covers only the failures.
    EXPECT_EQ(log.Errors().size(), 5u);
}

TEST_F(CryptographyRsa, DamagedContainerIsReportedAndNotReplaced) {
    // The first call creates a valid container for the next line to overwrite. The inner braces
    // hold a temporary stream that closes at once, so the damaged content is on disk before the
    // store reads it.
    ASSERT_TRUE(Cryptography::RSAEncrypt("x", "broken"));
    { std::ofstream(ContainerFile("broken"), std::ios::trunc) << "not a key"; }
    testing_support::CapturedLog log;
    EXPECT_EQ(Cryptography::RSAEncrypt("x", "broken"), std::nullopt);
    EXPECT_TRUE(log.HasErrorsOrExceptions());
    std::ifstream in(ContainerFile("broken"));
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Replacing the file with a new key would make everything encrypted under the old one
    // unreadable for good, so the store must leave even damaged content alone.
    EXPECT_EQ(content, "not a key");
}

// --- Base64 and text encodings ----------------------------------------------------

TEST(Cryptography, Base64MatchesTheStandardVectors) {
    // Lengths 0 to 6 pass through each remainder by three: one byte left over gives "==", two give
    // "=", none gives no padding.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [text, base64] : cases) {
        EXPECT_EQ(Cryptography::Base64Encrypt(text), base64);
        EXPECT_EQ(Cryptography::Base64Decrypt(base64), text);
    }
    // The bits regroup as 111110, 111111 and 1111 with two zeros added, that is 62, 63 and 60, so
    // both non-alphanumeric symbols appear.
    EXPECT_EQ(Cryptography::Base64Encode(FromHex("fbff")), "+/8=");
    EXPECT_EQ(Cryptography::Base64Decrypt("Zm9v\r\nYmFy "), "foobar") << "white space is skipped";
}

TEST(Cryptography, Base64RejectsMalformedText) {
    // In order: a lone character, too little padding, too much padding, a foreign character, data
    // after the padding, padding in front, a character of the URL-safe alphabet, and one character
    // left over after a whole group.
    for (const char* bad : {"Z", "Zg=", "Zg===", "Zm9v!", "Zg==Zg==", "=Zg=", "Zm9-", "Zm9vY"}) {
        testing_support::CapturedLog log;
        EXPECT_EQ(Cryptography::Base64Decrypt(bad), std::nullopt) << bad;
        EXPECT_EQ(log.Errors().size(), 1u) << bad;
        std::string error;
        EXPECT_EQ(Cryptography::Base64Decode(bad, &error), std::nullopt) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_EQ(log.Errors().size(), 1u) << "a caller that takes the reason gets no log line";
    }
}

TEST(Cryptography, Base64TakesTheTextEncoding) {
    struct Case {
        TextEncoding encoding;
        const char* base64;  // of "hé😀"
    };
    // Unicode means UTF-16 with the low byte first, and no byte order mark is written. The emoji
    // takes a surrogate pair there, 3d d8 00 de, but a single four-byte unit 00 f6 01 00 in
    // UTF-32.
    const Case cases[] = {
        {TextEncoding::UTF8, "aMOp8J+YgA=="},
        {TextEncoding::Unicode, "aADpAD3YAN4="},
        {TextEncoding::BigEndianUnicode, "AGgA6dg93gA="},
        {TextEncoding::UTF32, "aAAAAOkAAAAA9gEA"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cryptography::Base64Encrypt("hé😀", c.encoding), c.base64);
        EXPECT_EQ(Cryptography::Base64Decrypt(c.base64, c.encoding), "hé😀");
    }
    // Characters an encoding cannot hold become "?".
    EXPECT_EQ(Cryptography::Base64Decrypt(Cryptography::Base64Encrypt("hé😀", TextEncoding::ASCII)), "h??");
    // Latin-1 holds "é" as the single byte e9, so only the emoji is lost, to one "?" rather than
    // one per byte. Decoding needs the same encoding, as e9 alone is not valid UTF-8.
    EXPECT_EQ(Cryptography::Base64Decrypt(Cryptography::Base64Encrypt("hé😀", TextEncoding::Latin1),
                                          TextEncoding::Latin1),
              "hé?");
}

TEST(Cryptography, MalformedBytesDecodeToReplacementCharacters) {
    EXPECT_EQ(Cryptography::GetString(FromHex("41ff42"), TextEncoding::UTF8), "A\uFFFDB");
    EXPECT_EQ(Cryptography::GetString(FromHex("e282"), TextEncoding::UTF8), "\uFFFD") << "cut-off sequence";
    // Each of the three bytes gets its own replacement, whereas the cut-off e2 82 above is a valid
    // beginning and collapses into one.
    EXPECT_EQ(Cryptography::GetString(FromHex("eda080"), TextEncoding::UTF8), "\uFFFD\uFFFD\uFFFD")
        << "an encoded surrogate is not text";
    // Read with the low byte first this is d83d, a high surrogate with no partner after it.
    EXPECT_EQ(Cryptography::GetString(FromHex("3dd8"), TextEncoding::Unicode), "\uFFFD") << "lone surrogate";
    EXPECT_EQ(Cryptography::GetString(FromHex("410042"), TextEncoding::Unicode), "A\uFFFD") << "half a unit";
}

// --- bit-text codec --------------------------------------------------------------

TEST(Cryptography, EncodeWritesEightDigitsPerUtf8Byte) {
    // Digits run from the highest bit down and leading zeros stay, so "A", 0x41, gives 01000001.
    // "é" is the two bytes c3 a9 and therefore takes 16 digits.
    EXPECT_EQ(Cryptography::Encode("A"), "01000001");
    EXPECT_EQ(Cryptography::Encode("\n"), "00001010");
    EXPECT_EQ(Cryptography::Encode("é"), "1100001110101001");
    EXPECT_EQ(Cryptography::Encode(""), "");
    const std::string text = "Grüße 🌱 ok";
    EXPECT_EQ(Cryptography::Decode(Cryptography::Encode(text)), text);
}

TEST(Cryptography, DecodeReadsTheFirstRunOfWholeGroups) {
    // Decode looks for the first place where eight binary digits stand together, reads groups of
    // eight from there and stops at the first other character. In "2010000010" it skips the 2,
    // reads 01000001 as "A" and drops the last 0. Finding no group gives an empty string, not an
    // error.
    const std::pair<const char*, const char*> cases[] = {
        {"01000001", "A"},
        {"0100000101000010", "AB"},
        {"xx0100000101000010yy", "AB"},
        {"0100000101", "A"},                  // the two digits left over make no group
        {"01000001 01000010", "A"},           // only the first run counts
        {"0110000", ""},                      // seven digits
        {"no digits here", ""},
        {"", ""},
        {"2010000010", "A"},                  // starts where eight binary digits begin
        {"10000010", "\uFFFD"},               // a lone continuation byte is not UTF-8
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Cryptography::Decode(text), expected) << text;
}
