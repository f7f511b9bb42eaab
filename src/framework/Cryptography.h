#pragma once
// The static cryptography toolbox: digests, AES, DES, RSA, Base64 and a text
// codec of binary digits. Storage uses MD5 for its file names and AES for the
// contents; the rest are ready services for game code and scripts.
//
// Strings hold UTF-8. A failure (bad key size, input that is not Base64, wrong
// padding, a cipher error) is logged and answered with an empty optional; no
// operation throws. The byte services take an optional `error` out-parameter:
// when given, the reason is written there instead of being logged, so a caller
// can report the failure in its own words. No message ever contains a key or
// the text being encrypted or decrypted.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Pellorin {

// Encodings for the operations that turn text into bytes and back. Characters
// that an encoding cannot hold become "?"; bytes that do not decode become U+FFFD.
enum class TextEncoding {
    UTF8,
    ASCII,             // 7-bit
    Unicode,           // UTF-16, little-endian
    BigEndianUnicode,  // UTF-16, big-endian
    UTF32,             // UTF-32, little-endian
    Latin1,            // ISO-8859-1
};

class Cryptography {
public:
    using Bytes = std::vector<std::uint8_t>;
    using ByteView = std::span<const std::uint8_t>;

    // The platform's default text encoding (UTF-8 on this system).
    static constexpr TextEncoding DefaultEncoding = TextEncoding::UTF8;

    // --- text services ---------------------------------------------------

    // bit true: 32 lower-case hex digits of the MD5 of the UTF-8 bytes;
    // bit false: Base64 of the MD5 of the default-encoding bytes.
    [[nodiscard]] static std::string MD5Encrypt(std::string_view text, bool bit = true);
    // Base64 of the digest of the default-encoding bytes.
    [[nodiscard]] static std::string SHA1Encrypt(std::string_view text);
    [[nodiscard]] static std::string SHA256Encrypt(std::string_view text);
    [[nodiscard]] static std::string SHA384Encrypt(std::string_view text);
    [[nodiscard]] static std::string SHA512Encrypt(std::string_view text);

    // AES in ECB mode with PKCS7 fill; the key's UTF-8 bytes (16, 24 or 32)
    // select AES-128, -192 or -256. Empty text gives an empty optional, as does
    // any failure (logged). The cipher text travels as Base64.
    [[nodiscard]] static std::optional<std::string> AESEncrypt(std::string_view text, std::string_view key);
    [[nodiscard]] static std::optional<std::string> AESDecrypt(std::string_view text, std::string_view key);

    // DES in CBC mode with PKCS7 fill; key and iv are the ASCII bytes of the
    // texts, 8 each. The cipher text travels as Base64.
    [[nodiscard]] static std::optional<std::string> DESEncrypt(std::string_view text, std::string_view key,
                                                               std::string_view iv);
    [[nodiscard]] static std::optional<std::string> DESDecrypt(std::string_view text, std::string_view key,
                                                               std::string_view iv);

    // RSA (PKCS#1 v1.5 encryption) with the key pair of the named key container
    // of the key store; an empty name means the application's default container.
    // Encrypting with a container that does not exist yet creates its key pair.
    // The text enters in the default encoding; the cipher text travels as Base64.
    [[nodiscard]] static std::optional<std::string> RSAEncrypt(std::string_view text,
                                                               std::string_view keyContainerName = {});
    [[nodiscard]] static std::optional<std::string> RSADecrypt(std::string_view text,
                                                               std::string_view keyContainerName = {});

    // Base64 of the text's bytes in `encoding`, and back.
    [[nodiscard]] static std::string Base64Encrypt(std::string_view text, TextEncoding encoding = TextEncoding::UTF8);
    [[nodiscard]] static std::optional<std::string> Base64Decrypt(std::string_view text,
                                                                  TextEncoding encoding = TextEncoding::UTF8);

    // Every UTF-8 byte as eight binary digits, most significant first ("A" -> "01000001").
    [[nodiscard]] static std::string Encode(std::string_view text);
    // The first run of eight-digit groups of 0 and 1 in the text, read back as
    // UTF-8 bytes; empty when the text holds no such run.
    [[nodiscard]] static std::string Decode(std::string_view text);

    // --- byte services ---------------------------------------------------

    [[nodiscard]] static Bytes MD5(ByteView data);
    [[nodiscard]] static Bytes SHA1(ByteView data);
    [[nodiscard]] static Bytes SHA256(ByteView data);
    [[nodiscard]] static Bytes SHA384(ByteView data);
    [[nodiscard]] static Bytes SHA512(ByteView data);

    // AES-ECB with PKCS7 fill; the key length (16, 24, 32) selects the variant.
    [[nodiscard]] static std::optional<Bytes> AESEncryptBytes(ByteView data, ByteView key,
                                                              std::string* error = nullptr);
    [[nodiscard]] static std::optional<Bytes> AESDecryptBytes(ByteView data, ByteView key,
                                                              std::string* error = nullptr);
    // DES-CBC with PKCS7 fill; key and iv are 8 bytes each.
    [[nodiscard]] static std::optional<Bytes> DESEncryptBytes(ByteView data, ByteView key, ByteView iv,
                                                              std::string* error = nullptr);
    [[nodiscard]] static std::optional<Bytes> DESDecryptBytes(ByteView data, ByteView key, ByteView iv,
                                                              std::string* error = nullptr);

    // Standard alphabet, "=" fill, no line breaks. Decoding skips white space
    // and rejects anything else that is not Base64.
    [[nodiscard]] static std::string Base64Encode(ByteView data);
    [[nodiscard]] static std::optional<Bytes> Base64Decode(std::string_view text, std::string* error = nullptr);

    [[nodiscard]] static std::string ToHex(ByteView data);  // lower-case
    [[nodiscard]] static Bytes GetBytes(std::string_view text, TextEncoding encoding);
    [[nodiscard]] static std::string GetString(ByteView bytes, TextEncoding encoding);

    // --- key store ---------------------------------------------------------

    // Folder of the RSA key containers; by default the persistent data folder
    // + "/keystore". Each container is one private-key file readable only by
    // its owner, named by the MD5 of the container's name.
    static void SetKeyStoreFolder(std::string folder);
    [[nodiscard]] static std::string KeyStoreFolder();

    // Modulus size of newly created key pairs.
    static constexpr int RSAKeyBits = 2048;
};

}  // namespace Pellorin
