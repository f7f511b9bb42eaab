/*
 * Implements the digests, ciphers, RSA, Base64 and text conversions on top of OpenSSL's EVP
 * interface. The text services are thin layers over the byte services: text becomes bytes through
 * GetBytes, passes a digest or cipher, and leaves as Base64 or hex, while decryption runs the same
 * path backwards. AES and DES meet in RunCipher, which trusts its callers to have checked key and
 * iv sizes. Algorithms are fetched on first use and kept in static objects, and each thread reuses
 * one cipher context. Failures travel as a reason string until the outermost service logs it or
 * hands it to its caller.
 */
#include "framework/Cryptography.h"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>

#include "framework/KeyStore.h"
#include "framework/OpenSslError.h"
#include "framework/StorageConfig.h"
#include "runtime/engine/Debug.h"

namespace Pellorin {
namespace {

using Bytes = Cryptography::Bytes;
using ByteView = Cryptography::ByteView;

// A borrowed view: it stays valid only as long as the text behind it, so a temporary string must
// be given a name before it is viewed.
ByteView AsBytes(std::string_view text) { return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}; }

std::string AsString(ByteView bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// `operation` is the name of the service the caller used, so the log names the entry point rather
// than the helper that failed.
void LogFailure(std::string_view operation, std::string_view reason) {
    engine::Debug::LogError(fmt::format("[ERROR] Cryptography.{}: {}", operation, reason));
}

// Hands a failure to the caller's `error` when it asked for one, else to the log.
void Fail(std::string* error, std::string_view operation, std::string reason) {
    // Exactly one of the two happens. A caller that passes `error` gets nothing in the log and has
    // to report the reason itself.
    if (error)
        *error = std::move(reason);
    else
        LogFailure(operation, reason);
}

// --- algorithms fetched once ---------------------------------------------

struct FetchedDigest {
    // Owned reference, null when the fetch failed; Digest checks for that. Copying is deleted
    // because two owners would free the same reference twice.
    EVP_MD* md;
    explicit FetchedDigest(const char* name) : md(EVP_MD_fetch(nullptr, name, nullptr)) {}
    ~FetchedDigest() { EVP_MD_free(md); }
    FetchedDigest(const FetchedDigest&) = delete;
    FetchedDigest& operator=(const FetchedDigest&) = delete;
};

// Same ownership as FetchedDigest, with the library context as a parameter; a null context means
// OpenSSL's default one.
struct FetchedCipher {
    EVP_CIPHER* cipher;
    FetchedCipher(OSSL_LIB_CTX* context, const char* name) : cipher(EVP_CIPHER_fetch(context, name, nullptr)) {}
    ~FetchedCipher() { EVP_CIPHER_free(cipher); }
    FetchedCipher(const FetchedCipher&) = delete;
    FetchedCipher& operator=(const FetchedCipher&) = delete;
};

// The key length alone picks the variant. Any length other than 16, 24 or 32 gives null, which the
// AES services turn into their key size message.
const EVP_CIPHER* AesCipher(std::size_t keyBytes) {
    // All three variants are fetched on the first call, whatever the key size. Initialization of
    // function statics runs once even when several threads arrive together.
    static const FetchedCipher aes128(nullptr, "AES-128-ECB");
    static const FetchedCipher aes192(nullptr, "AES-192-ECB");
    static const FetchedCipher aes256(nullptr, "AES-256-ECB");
    switch (keyBytes) {
        case 16: return aes128.cipher;
        case 24: return aes192.cipher;
        case 32: return aes256.cipher;
        default: return nullptr;
    }
}

// Single DES lives in OpenSSL's legacy provider. It is loaded into a library
// context of its own so that the process-wide defaults stay untouched.
class DesProvider {
public:
    DesProvider() {
        // Each step may fail and leave its member null. The fetch decides the outcome: without a
        // cipher, `failure_` holds the reason and RunDes reports it on each call.
        context_ = OSSL_LIB_CTX_new();
        if (context_) {
            legacy_ = OSSL_PROVIDER_load(context_, "legacy");
            // Loading any provider by name switches off OpenSSL's automatic fallback to the
            // default provider in that context, so the default one is loaded by name as well.
            base_ = OSSL_PROVIDER_load(context_, "default");
            cipher_ = EVP_CIPHER_fetch(context_, "DES-CBC", nullptr);
        }
        if (!cipher_) failure_ = OpenSslReason("DES is not available: the OpenSSL legacy provider could not be loaded");
    }
    ~DesProvider() {
        // Teardown runs against the order of creation: the cipher belongs to a provider and the
        // providers belong to the context, so the context goes last. The two unload calls are
        // guarded because a load may have failed.
        EVP_CIPHER_free(cipher_);
        if (base_) OSSL_PROVIDER_unload(base_);
        if (legacy_) OSSL_PROVIDER_unload(legacy_);
        OSSL_LIB_CTX_free(context_);
    }
    DesProvider(const DesProvider&) = delete;
    DesProvider& operator=(const DesProvider&) = delete;

    // Null when DES could not be set up; `failure()` then tells why.
    [[nodiscard]] const EVP_CIPHER* cipher() const { return cipher_; }
    [[nodiscard]] const std::string& failure() const { return failure_; }

private:
    OSSL_LIB_CTX* context_ = nullptr;
    OSSL_PROVIDER* legacy_ = nullptr;
    OSSL_PROVIDER* base_ = nullptr;
    EVP_CIPHER* cipher_ = nullptr;
    std::string failure_;
};

// The provider is loaded on the first DES call, so a program that never uses DES never pays for
// it. A failed load is not tried again, since the object lives until the program ends.
const DesProvider& Des() {
    static const DesProvider provider;
    return provider;
}

// Shared by all digest services. A failure is logged under `operation` and gives an empty vector,
// which no real digest can be; empty input is valid and gives the digest of the empty message.
Bytes Digest(const EVP_MD* md, std::string_view operation, ByteView data) {
    // Starts at the largest size any digest can have and is cut to what was written, for instance
    // 16 bytes for MD5 or 32 for SHA-256.
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (!md || EVP_Digest(data.data(), data.size(), out.data(), &length, md, nullptr) != 1) {
        LogFailure(operation, OpenSslReason("digest not available"));
        return {};
    }
    out.resize(length);
    return out;
}

// One cipher context per thread, wiped after every use so no key schedule lingers.
struct CipherContext {
    // May be null when allocation failed; RunCipher checks before use.
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
    CipherContext() = default;
    CipherContext(const CipherContext&) = delete;
    CipherContext& operator=(const CipherContext&) = delete;
};

// Runs one whole encryption or decryption and gives the output, or nothing with `reason` filled
// in. The key and iv go to OpenSSL as bare pointers without lengths, so callers must have matched
// their sizes to the cipher. `iv` may be null only for a mode that takes none, such as ECB.
std::optional<Bytes> RunCipher(const EVP_CIPHER* cipher, ByteView key, const std::uint8_t* iv, ByteView data,
                               bool encrypt, std::string& reason) {
    // EVP_CipherUpdate counts in int. The margin of 64 keeps the length, plus the block that the
    // fill may add, within that range.
    if (data.size() > static_cast<std::size_t>(INT_MAX - 64)) {
        reason = fmt::format("input of {} bytes is too large", data.size());
        return std::nullopt;
    }
    thread_local CipherContext holder;
    EVP_CIPHER_CTX* ctx = holder.ctx;
    if (!ctx) {
        reason = "no cipher context";
        return std::nullopt;
    }
    // One block of headroom covers the fill. Encrypting 20 bytes with AES reserves 36: the update
    // writes 16, the final step writes the filled last block of 16, and the result is cut to 32.
    Bytes out(data.size() + static_cast<std::size_t>(EVP_CIPHER_get_block_size(cipher)));
    int written = 0;
    int tail = 0;
    bool ok = EVP_CipherInit_ex2(ctx, cipher, key.data(), iv, encrypt ? 1 : 0, nullptr) == 1 &&
              EVP_CipherUpdate(ctx, out.data(), &written, data.data(), static_cast<int>(data.size())) == 1;
    // The final step writes the last block when encrypting and checks the fill when decrypting,
    // which is where a wrong key usually shows. Its output must go behind the `written` bytes, not
    // at the start. The second branch covers a failed init or update, where the final step is
    // skipped.
    if (ok && EVP_CipherFinal_ex(ctx, out.data() + written, &tail) != 1) {
        ok = false;
        reason = OpenSslReason(encrypt ? "encryption failed" : "bad padding: damaged data or another key");
    } else if (!ok) {
        reason = OpenSslReason(encrypt ? "encryption failed" : "decryption failed");
    }
    // Runs on success and on failure alike, before either return, because the next call on this
    // thread gets the same context. The reason text has been built by then.
    EVP_CIPHER_CTX_reset(ctx);
    if (!ok) return std::nullopt;
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

// --- Base64 ------------------------------------------------------------------

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Both markers are negative so that they cannot be mistaken for a digit value, which lies in 0 to
// 63.
constexpr std::int8_t kInvalid = -1;
constexpr std::int8_t kSpace = -2;

// Builds the reverse alphabet at compile time, one entry per byte value, so that a lookup needs no
// range check. Everything starts as invalid, then digits and white space overwrite their own
// entries. "=" stays invalid here, so the decoder has to test for it separately.
constexpr std::array<std::int8_t, 256> MakeBase64Table() {
    std::array<std::int8_t, 256> table{};
    for (auto& v : table) v = kInvalid;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<std::int8_t>(i);
    for (unsigned char c : {' ', '\t', '\r', '\n'}) table[c] = kSpace;
    return table;
}

constexpr auto kBase64Table = MakeBase64Table();

// Collects six bits per digit and emits three bytes for each four digits: "TWFu" has the values
// 19, 22, 5 and 46, which join to 0x4D616E, the bytes of "Man". White space may stand anywhere,
// even inside a group or between the "=" signs.
std::optional<Bytes> DecodeBase64(std::string_view text, std::string& reason) {
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int digits = 0;  // Base64 digits in the current group of four
    int fill = 0;    // "=" seen at the end
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::int8_t value = kBase64Table[c];
        if (value == kSpace) continue;
        // Must come before the invalid test below, because the table marks "=" as invalid. A third
        // "=" ends the loop with `fill` at 3, which matches none of the accepted endings.
        if (c == '=') {
            if (++fill > 2) break;
            continue;
        }
        // Once a "=" has been seen, only more "=" or white space may follow; a digit there is
        // refused as well.
        if (value == kInvalid || fill > 0) {
            reason = value == kInvalid ? fmt::format("not Base64: character at offset {} is outside the alphabet", i)
                                       : fmt::format("not Base64: data after the \"=\" fill at offset {}", i);
            return std::nullopt;
        }
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (++digits == 4) {
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            digits = 0;
        }
    }
    // Complete groups without fill. Empty text, or text of white space only, also ends here and
    // gives zero bytes, not a failure.
    if (fill == 0 && digits == 0) return out;
    // Three digits carry 18 bits, of which the upper 16 are the two bytes: "TWE=" joins to 79236,
    // and shifting by 10 and by 2 gives 0x4D and 0x61, "Ma".
    if (fill == 1 && digits == 3) {
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
        return out;
    }
    // Two digits carry 12 bits, of which the upper 8 are the byte: "TQ==" joins to 1232, and
    // shifting by 4 gives 0x4D, "M".
    if (fill == 2 && digits == 2) {
        out.push_back(static_cast<std::uint8_t>(group >> 4));
        return out;
    }
    reason = "not Base64: the length is not a multiple of four or the \"=\" fill is wrong";
    return std::nullopt;
}

// --- text encodings ------------------------------------------------------------

constexpr char32_t kReplacement = 0xFFFD;

// Reads one code point at `i` and moves past it. An ill-formed sequence gives
// U+FFFD for its longest valid prefix (at least one byte), the usual rule.
char32_t NextCodePoint(std::string_view s, std::size_t& i, bool* wellFormed = nullptr) {
    // `i` must be inside the text, as the lead byte is read without a check. The function moves
    // `i` by at least one, so loops that run until the end of the text finish.
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int need = 0;
    char32_t cp = 0;
    // Range allowed for the next continuation byte. Some lead bytes narrow it for the first one
    // only, which keeps out overlong forms (after E0 and F0), surrogates (after ED) and values
    // past the Unicode limit (after F4).
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    // C0 and C1 are left out because they could only start overlong two-byte forms. They reach the
    // last branch together with stray continuation bytes and F5 to FF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        ++i;
        if (wellFormed) *wellFormed = false;
        return kReplacement;
    }
    std::size_t j = i + 1;
    for (int k = 0; k < need; ++k, ++j) {
        // The offending byte is not consumed, so it is read again as the start of the next
        // character: E2 82 41 gives one U+FFFD and then "A".
        if (j >= s.size() || byte(j) < low || byte(j) > high) {
            i = j;
            if (wellFormed) *wellFormed = false;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC starts with 2, grows to 0x82 and ends as
        // 0x20AC, the euro sign.
        cp = (cp << 6) | (byte(j) & 0x3Fu);
        // The narrowed range applies to the first continuation byte only; later ones take the full
        // 80 to BF.
        low = 0x80;
        high = 0xBF;
    }
    i = j;
    return cp;
}

// Stops at the first ill-formed sequence. ASCII bytes are skipped directly, which spares the
// common case the full decoder.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (static_cast<std::uint8_t>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        // The flag is needed because the returned value is ambiguous: U+FFFD may also be present
        // in the text as a properly encoded character.
        bool wellFormed = true;
        NextCodePoint(s, i, &wellFormed);
        if (!wellFormed) return false;
    }
    return true;
}

// Writes one to four bytes by size of the value; U+00E9 becomes C3 A9. It does not test its input,
// so callers must first replace surrogates and values above U+10FFFF.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Text made of well-formed UTF-8: valid input passes unchanged.
std::string SanitizedUtf8(std::string_view s) {
    if (IsValidUtf8(s)) return std::string(s);
    std::string out;
    // One bad byte turns into the three bytes of U+FFFD, so the result can be longer than the
    // input; the extra room only saves some reallocation.
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size();) AppendUtf8(out, NextCodePoint(s, i));
    return out;
}

void AppendUnit16(Bytes& out, std::uint16_t unit, bool bigEndian) {
    const auto hi = static_cast<std::uint8_t>(unit >> 8);
    const auto lo = static_cast<std::uint8_t>(unit);
    if (bigEndian) {
        out.push_back(hi);
        out.push_back(lo);
    } else {
        out.push_back(lo);
        out.push_back(hi);
    }
}

// Joins surrogate pairs and replaces whatever has no partner. A byte order mark gets no special
// treatment: it is decoded like any other unit and stays in the text.
std::string DecodeUtf16(ByteView bytes, bool bigEndian) {
    std::string out;
    const auto unit = [&](std::size_t k) {
        return bigEndian ? static_cast<std::uint16_t>((bytes[k] << 8) | bytes[k + 1])
                         : static_cast<std::uint16_t>((bytes[k + 1] << 8) | bytes[k]);
    };
    std::size_t i = 0;
    while (i + 1 < bytes.size()) {
        const std::uint16_t u = unit(i);
        i += 2;
        // A high surrogate counts only with a low one right after it. Otherwise the following unit
        // stays unread and is decoded on its own in the next round.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < bytes.size()) {
            const std::uint16_t next = unit(i);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                i += 2;
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
                AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (next - 0xDC00));
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u);
    }
    if (i < bytes.size()) AppendUtf8(out, kReplacement);  // half a code unit at the end
    return out;
}

// --- bit-text codec ------------------------------------------------------------

bool IsBinaryGroup(std::string_view text, std::size_t at) {
    // Fewer than eight characters left means no group. Decode relies on this to end its loop at
    // the end of the text.
    if (at + 8 > text.size()) return false;
    for (std::size_t k = at; k < at + 8; ++k)
        if (text[k] != '0' && text[k] != '1') return false;
    return true;
}

// --- RSA ---------------------------------------------------------------------

struct PKeyCtxDeleter {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using PKeyCtx = std::unique_ptr<EVP_PKEY_CTX, PKeyCtxDeleter>;

// Prepares a context for one direction, with the same PKCS#1 v1.5 fill for both. On failure it
// gives null and fills `reason`, which callers use instead of asking OpenSSL again.
PKeyCtx RsaContext(EVP_PKEY* key, bool encrypt, std::string& reason) {
    PKeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    // The order matters: the padding can be set only after the context has been initialized for an
    // operation. The chain stops at the first step that fails.
    const bool ok = ctx && (encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get())) == 1 &&
                    EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) == 1;
    if (!ok) {
        reason = OpenSslReason("cannot set up RSA");
        return nullptr;
    }
#ifdef OSSL_ASYM_CIPHER_PARAM_IMPLICIT_REJECTION
    if (!encrypt) {
        // A wrong key or damaged cipher text must fail, not decrypt to noise.
        unsigned int off = 0;
        OSSL_PARAM params[] = {OSSL_PARAM_construct_uint(OSSL_ASYM_CIPHER_PARAM_IMPLICIT_REJECTION, &off),
                               OSSL_PARAM_construct_end()};
        EVP_PKEY_CTX_set_params(ctx.get(), params);
    }
#endif
    return ctx;
}

// Both RSA directions resolve the name here, so text encrypted without a name is decrypted with
// the same container when the name is left out again.
std::string_view ContainerOrDefault(std::string_view name) {
    return name.empty() ? StorageConfig::DefaultKeyContainerName() : name;
}

}  // namespace

// --- digests -------------------------------------------------------------------

Cryptography::Bytes Cryptography::MD5(ByteView data) {
    // Fetched on the first call and kept, as in the other digest services, because a fetch by name
    // costs far more than using the result. The string passed on to Digest is only the label for
    // the log.
    static const FetchedDigest md("MD5");
    return Digest(md.md, "MD5", data);
}
Cryptography::Bytes Cryptography::SHA1(ByteView data) {
    static const FetchedDigest md("SHA1");
    return Digest(md.md, "SHA1", data);
}
Cryptography::Bytes Cryptography::SHA256(ByteView data) {
    static const FetchedDigest md("SHA2-256");
    return Digest(md.md, "SHA256", data);
}
Cryptography::Bytes Cryptography::SHA384(ByteView data) {
    static const FetchedDigest md("SHA2-384");
    return Digest(md.md, "SHA384", data);
}
Cryptography::Bytes Cryptography::SHA512(ByteView data) {
    static const FetchedDigest md("SHA2-512");
    return Digest(md.md, "SHA512", data);
}

// Both forms hash the same bytes as long as DefaultEncoding is UTF8; only the output differs, 32
// hex digits against 24 Base64 characters. When the digest fails the result is an empty string.
std::string Cryptography::MD5Encrypt(std::string_view text, bool bit) {
    if (bit) return ToHex(MD5(GetBytes(text, TextEncoding::UTF8)));
    return Base64Encode(MD5(GetBytes(text, DefaultEncoding)));
}
// This and the services below differ only in the digest. The Base64 lengths are 28 characters for
// SHA-1, 44 for SHA-256, 64 for SHA-384 and 88 for SHA-512; a failed digest gives an empty string.
std::string Cryptography::SHA1Encrypt(std::string_view text) {
    return Base64Encode(SHA1(GetBytes(text, DefaultEncoding)));
}
std::string Cryptography::SHA256Encrypt(std::string_view text) {
    return Base64Encode(SHA256(GetBytes(text, DefaultEncoding)));
}
std::string Cryptography::SHA384Encrypt(std::string_view text) {
    return Base64Encode(SHA384(GetBytes(text, DefaultEncoding)));
}
std::string Cryptography::SHA512Encrypt(std::string_view text) {
    return Base64Encode(SHA512(GetBytes(text, DefaultEncoding)));
}

// --- AES -----------------------------------------------------------------------

std::optional<Cryptography::Bytes> Cryptography::AESEncryptBytes(ByteView data, ByteView key, std::string* error) {
    // The size is checked here because RunCipher passes the key on without its length.
    const EVP_CIPHER* cipher = AesCipher(key.size());
    if (!cipher) {
        Fail(error, "AESEncrypt", fmt::format("the key is {} bytes; AES takes 16, 24 or 32", key.size()));
        return std::nullopt;
    }
    std::string reason;
    // ECB uses no iv, hence the null. Fill is always added, so the output is longer than the
    // input: 0 bytes become 16, 5 become 16 and 16 become 32.
    auto out = RunCipher(cipher, key, nullptr, data, true, reason);
    if (!out) Fail(error, "AESEncrypt", std::move(reason));
    return out;
}

std::optional<Cryptography::Bytes> Cryptography::AESDecryptBytes(ByteView data, ByteView key, std::string* error) {
    const EVP_CIPHER* cipher = AesCipher(key.size());
    if (!cipher) {
        Fail(error, "AESDecrypt", fmt::format("the key is {} bytes; AES takes 16, 24 or 32", key.size()));
        return std::nullopt;
    }
    // Since encryption always adds fill, genuine cipher text has at least one block. Testing it
    // first gives a clearer message than the failure of the final step.
    if (data.empty() || data.size() % 16 != 0) {
        Fail(error, "AESDecrypt",
             fmt::format("cipher text of {} bytes is not a whole number of 16-byte blocks", data.size()));
        return std::nullopt;
    }
    std::string reason;
    auto out = RunCipher(cipher, key, nullptr, data, false, reason);
    if (!out) Fail(error, "AESDecrypt", std::move(reason));
    return out;
}

// Empty text is turned down without a log entry, although AESEncryptBytes itself accepts empty
// data. Other failures are logged by the byte service, because no `error` is passed to it.
std::optional<std::string> Cryptography::AESEncrypt(std::string_view text, std::string_view key) {
    if (text.empty()) return std::nullopt;
    // The key is measured in UTF-8 bytes, not characters: a letter such as U+00E9 counts as two
    // towards the 16, 24 or 32.
    auto cipherText = AESEncryptBytes(GetBytes(text, TextEncoding::UTF8), GetBytes(key, TextEncoding::UTF8));
    if (!cipherText) return std::nullopt;
    return Base64Encode(*cipherText);
}

std::optional<std::string> Cryptography::AESDecrypt(std::string_view text, std::string_view key) {
    if (text.empty()) return std::nullopt;
    std::string reason;
    // Taking the reason here keeps Base64Decode from logging, so the failure appears once and
    // under this operation's name.
    auto cipherText = Base64Decode(text, &reason);
    if (!cipherText) {
        LogFailure("AESDecrypt", reason);
        return std::nullopt;
    }
    auto plain = AESDecryptBytes(*cipherText, GetBytes(key, TextEncoding::UTF8));
    if (!plain) return std::nullopt;
    // Decrypted bytes that are not UTF-8 come back with U+FFFD in their place. Binary contents
    // need AESDecryptBytes, which returns them unchanged.
    return GetString(*plain, TextEncoding::UTF8);
}

// --- DES -----------------------------------------------------------------------

namespace {

// The common path of both DES directions; the public services only add the operation name and the
// direction. All checks happen here, before RunCipher gets the bare pointers.
std::optional<Bytes> RunDes(std::string_view operation, ByteView data, ByteView key, ByteView iv, bool encrypt,
                            std::string* error) {
    const DesProvider& des = Des();
    if (!des.cipher()) {
        Fail(error, operation, des.failure());
        return std::nullopt;
    }
    if (key.size() != 8 || iv.size() != 8) {
        Fail(error, operation,
             fmt::format("key and iv must be 8 bytes each; the key is {} and the iv {}", key.size(), iv.size()));
        return std::nullopt;
    }
    // Only decryption has a length rule. When encrypting, any length is accepted and the fill
    // completes the last 8-byte block.
    if (!encrypt && (data.empty() || data.size() % 8 != 0)) {
        Fail(error, operation,
             fmt::format("cipher text of {} bytes is not a whole number of 8-byte blocks", data.size()));
        return std::nullopt;
    }
    std::string reason;
    auto out = RunCipher(des.cipher(), key, iv.data(), data, encrypt, reason);
    if (!out) Fail(error, operation, std::move(reason));
    return out;
}

}  // namespace

std::optional<Cryptography::Bytes> Cryptography::DESEncryptBytes(ByteView data, ByteView key, ByteView iv,
                                                                 std::string* error) {
    return RunDes("DESEncrypt", data, key, iv, true, error);
}

std::optional<Cryptography::Bytes> Cryptography::DESDecryptBytes(ByteView data, ByteView key, ByteView iv,
                                                                 std::string* error) {
    return RunDes("DESDecrypt", data, key, iv, false, error);
}

// Unlike AESEncrypt, empty text is accepted: it becomes one block of fill, 8 bytes or 12 Base64
// characters.
std::optional<std::string> Cryptography::DESEncrypt(std::string_view text, std::string_view key,
                                                     std::string_view iv) {
    // ASCII yields one byte per character, with "?" for what it cannot hold, so the 8-byte rule is
    // the same as eight characters here.
    auto cipherText = DESEncryptBytes(GetBytes(text, TextEncoding::UTF8), GetBytes(key, TextEncoding::ASCII),
                                      GetBytes(iv, TextEncoding::ASCII));
    if (!cipherText) return std::nullopt;
    return Base64Encode(*cipherText);
}

std::optional<std::string> Cryptography::DESDecrypt(std::string_view text, std::string_view key,
                                                     std::string_view iv) {
    std::string reason;
    auto cipherText = Base64Decode(text, &reason);
    if (!cipherText) {
        LogFailure("DESDecrypt", reason);
        return std::nullopt;
    }
    // Empty `text` gets this far, because it decodes to zero bytes; RunDes then refuses it and
    // logs the reason.
    auto plain =
        DESDecryptBytes(*cipherText, GetBytes(key, TextEncoding::ASCII), GetBytes(iv, TextEncoding::ASCII));
    if (!plain) return std::nullopt;
    return GetString(*plain, TextEncoding::UTF8);
}

// --- RSA -----------------------------------------------------------------------

std::optional<std::string> Cryptography::RSAEncrypt(std::string_view text, std::string_view keyContainerName) {
    std::string reason;
    // Passes true where RSADecrypt passes false: only encryption may create a missing key pair, as
    // a fresh pair could not open existing cipher text.
    PKey key = KeyStore::Load(ContainerOrDefault(keyContainerName), true, reason);
    if (!key) {
        LogFailure("RSAEncrypt", reason);
        return std::nullopt;
    }
    const Bytes plain = GetBytes(text, DefaultEncoding);
    // The fill takes at least 11 bytes of the block, so a 2048-bit key of 256 bytes holds up to
    // 245 bytes of text. Longer text is refused, not split.
    const std::size_t room = static_cast<std::size_t>(EVP_PKEY_get_size(key.get())) - 11;  // PKCS#1 v1.5 fill
    if (plain.size() > room) {
        LogFailure("RSAEncrypt", fmt::format("the text is {} bytes; this key takes at most {}", plain.size(), room));
        return std::nullopt;
    }
    PKeyCtx ctx = RsaContext(key.get(), true, reason);
    std::size_t length = 0;
    // With a null output this call only asks how much room is needed; the second call encrypts. If
    // there is no context, RsaContext has already put its reason in place.
    if (!ctx || EVP_PKEY_encrypt(ctx.get(), nullptr, &length, plain.data(), plain.size()) != 1) {
        LogFailure("RSAEncrypt", ctx ? OpenSslReason("encryption failed") : reason);
        return std::nullopt;
    }
    Bytes out(length);
    if (EVP_PKEY_encrypt(ctx.get(), out.data(), &length, plain.data(), plain.size()) != 1) {
        LogFailure("RSAEncrypt", OpenSslReason("encryption failed"));
        return std::nullopt;
    }
    // The second call sets `length` to what it wrote. A 2048-bit key gives 256 bytes, or 344
    // Base64 characters, and the random fill makes the result differ between calls with the same
    // text.
    out.resize(length);
    return Base64Encode(out);
}

std::optional<std::string> Cryptography::RSADecrypt(std::string_view text, std::string_view keyContainerName) {
    std::string reason;
    // Decoding comes first, so malformed text is turned down before the key store is touched.
    auto cipherText = Base64Decode(text, &reason);
    if (!cipherText) {
        LogFailure("RSADecrypt", reason);
        return std::nullopt;
    }
    PKey key = KeyStore::Load(ContainerOrDefault(keyContainerName), false, reason);
    if (!key) {
        LogFailure("RSADecrypt", reason);
        return std::nullopt;
    }
    // RSA output is always as long as the modulus, so any other length means cut data or a key of
    // another size.
    if (cipherText->size() != static_cast<std::size_t>(EVP_PKEY_get_size(key.get()))) {
        LogFailure("RSADecrypt", fmt::format("cipher text of {} bytes does not match the {}-byte key",
                                             cipherText->size(), EVP_PKEY_get_size(key.get())));
        return std::nullopt;
    }
    PKeyCtx ctx = RsaContext(key.get(), false, reason);
    std::size_t length = 0;
    // The size query gives an upper bound, since the length of the text is known only after the
    // fill has been removed. The resize after the second call cuts the buffer to the real length.
    if (!ctx || EVP_PKEY_decrypt(ctx.get(), nullptr, &length, cipherText->data(), cipherText->size()) != 1) {
        LogFailure("RSADecrypt", ctx ? OpenSslReason("decryption failed") : reason);
        return std::nullopt;
    }
    Bytes out(length);
    if (EVP_PKEY_decrypt(ctx.get(), out.data(), &length, cipherText->data(), cipherText->size()) != 1) {
        LogFailure("RSADecrypt", OpenSslReason("decryption failed: damaged data or another key"));
        return std::nullopt;
    }
    out.resize(length);
    return GetString(out, DefaultEncoding);
}

void Cryptography::SetKeyStoreFolder(std::string folder) { KeyStore::SetFolder(std::move(folder)); }

std::string Cryptography::KeyStoreFolder() { return KeyStore::Folder(); }

// --- Base64 --------------------------------------------------------------------

std::string Cryptography::Base64Encode(ByteView data) {
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8. The
    // code below writes by index and fills exactly this length.
    out.resize((data.size() + 2) / 3 * 4);
    std::size_t o = 0;
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const std::uint32_t group = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        out[o++] = kBase64Alphabet[(group >> 18) & 63];
        out[o++] = kBase64Alphabet[(group >> 12) & 63];
        out[o++] = kBase64Alphabet[(group >> 6) & 63];
        out[o++] = kBase64Alphabet[group & 63];
    }
    const std::size_t rest = data.size() - i;
    // One or two bytes are left over and are padded with zero bits. The single byte 0x4D gives the
    // digits 19 and 16 and two fill signs, "TQ=="; with two bytes the third digit is real and one
    // sign remains.
    if (rest > 0) {
        std::uint32_t group = std::uint32_t{data[i]} << 16;
        if (rest == 2) group |= std::uint32_t{data[i + 1]} << 8;
        out[o++] = kBase64Alphabet[(group >> 18) & 63];
        out[o++] = kBase64Alphabet[(group >> 12) & 63];
        out[o++] = rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=';
        out[o++] = '=';
    }
    return out;
}

std::optional<Cryptography::Bytes> Cryptography::Base64Decode(std::string_view text, std::string* error) {
    std::string reason;
    auto out = DecodeBase64(text, reason);
    if (!out) Fail(error, "Base64Decode", std::move(reason));
    return out;
}

std::string Cryptography::Base64Encrypt(std::string_view text, TextEncoding encoding) {
    return Base64Encode(GetBytes(text, encoding));
}

std::optional<std::string> Cryptography::Base64Decrypt(std::string_view text, TextEncoding encoding) {
    std::string reason;
    // Uses the decoder directly, not Base64Decode, so that the log carries this operation's name.
    auto bytes = DecodeBase64(text, reason);
    if (!bytes) {
        LogFailure("Base64Decrypt", reason);
        return std::nullopt;
    }
    return GetString(*bytes, encoding);
}

// --- bit-text codec ------------------------------------------------------------

std::string Cryptography::Encode(std::string_view text) {
    // Works on UTF-8 bytes, so a character outside ASCII gives more than eight digits: U+00E9
    // becomes sixteen. Ill-formed input is replaced by U+FFFD first.
    const Bytes bytes = GetBytes(text, TextEncoding::UTF8);
    std::string out;
    out.reserve(bytes.size() * 8);
    for (std::uint8_t b : bytes)
        for (int bit = 7; bit >= 0; --bit) out.push_back(((b >> bit) & 1) ? '1' : '0');
    return out;
}

std::string Cryptography::Decode(std::string_view text) {
    // The leftmost place where eight binary digits start, then as many whole
    // groups as follow it.
    std::size_t start = 0;
    while (start < text.size() && !IsBinaryGroup(text, start)) ++start;
    // The first match fixes the alignment: in "x0101000001" the groups start right after the x,
    // 01010000 gives "P", and the last two digits are dropped. Without any group the search ends
    // at the end of the text and the result is empty.
    Bytes bytes;
    for (std::size_t at = start; IsBinaryGroup(text, at); at += 8) {
        std::uint8_t b = 0;
        for (std::size_t k = at; k < at + 8; ++k) b = static_cast<std::uint8_t>((b << 1) | (text[k] == '1'));
        bytes.push_back(b);
    }
    return GetString(bytes, TextEncoding::UTF8);
}

// --- helpers -------------------------------------------------------------------

std::string Cryptography::ToHex(ByteView data) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (std::uint8_t b : data) {
        // High half first, so 0x4D becomes "4d" and the output is always twice as long as the
        // input.
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// Decodes the text one code point at a time and writes it in the target encoding, without a byte
// order mark. Ill-formed UTF-8 arrives as U+FFFD, which ASCII and Latin1 in turn write as "?".
Cryptography::Bytes Cryptography::GetBytes(std::string_view text, TextEncoding encoding) {
    if (encoding == TextEncoding::UTF8) {
        // The two AsBytes calls make separate views of the same memory, so their iterators form
        // one range. `clean` below is a named variable for the same reason: the views must not
        // outlive it.
        if (IsValidUtf8(text)) return Bytes(AsBytes(text).begin(), AsBytes(text).end());
        const std::string clean = SanitizedUtf8(text);
        return Bytes(AsBytes(clean).begin(), AsBytes(clean).end());
    }
    Bytes out;
    out.reserve(text.size() * (encoding == TextEncoding::UTF32 ? 4 : 2));
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodePoint(text, i);
        switch (encoding) {
            case TextEncoding::ASCII: out.push_back(cp < 0x80 ? static_cast<std::uint8_t>(cp) : '?'); break;
            case TextEncoding::Latin1: out.push_back(cp < 0x100 ? static_cast<std::uint8_t>(cp) : '?'); break;
            case TextEncoding::Unicode:
            case TextEncoding::BigEndianUnicode: {
                const bool big = encoding == TextEncoding::BigEndianUnicode;
                if (cp < 0x10000) {
                    AppendUnit16(out, static_cast<std::uint16_t>(cp), big);
                } else {
                    // Splits a value beyond 16 bits into a surrogate pair: U+1F600 leaves 0xF600,
                    // whose upper ten bits give D83D and lower ten bits DE00. DecodeUtf16 reverses
                    // this.
                    const char32_t v = cp - 0x10000;
                    AppendUnit16(out, static_cast<std::uint16_t>(0xD800 + (v >> 10)), big);
                    AppendUnit16(out, static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)), big);
                }
                break;
            }
            case TextEncoding::UTF32:
                // Lowest byte first, so U+20AC is written as AC 20 00 00.
                for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(cp >> shift));
                break;
            case TextEncoding::UTF8: break;  // handled above
        }
    }
    return out;
}

// The reverse of GetBytes; the result is well-formed UTF-8 for each encoding, whatever the bytes
// hold.
std::string Cryptography::GetString(ByteView bytes, TextEncoding encoding) {
    std::string out;
    switch (encoding) {
        case TextEncoding::UTF8: return SanitizedUtf8(AsString(bytes));
        case TextEncoding::ASCII:
            out.reserve(bytes.size());
            for (std::uint8_t b : bytes) out.push_back(b < 0x80 ? static_cast<char>(b) : '?');
            return out;
        case TextEncoding::Latin1:
            // Latin1 values equal the first 256 code points, so each byte is a code point already.
            // Those from 0x80 up take two bytes in UTF-8, hence the doubled reserve.
            out.reserve(bytes.size() * 2);
            for (std::uint8_t b : bytes) AppendUtf8(out, b);
            return out;
        case TextEncoding::Unicode: return DecodeUtf16(bytes, false);
        case TextEncoding::BigEndianUnicode: return DecodeUtf16(bytes, true);
        case TextEncoding::UTF32: {
            std::size_t i = 0;
            for (; i + 4 <= bytes.size(); i += 4) {
                // The bytes are widened before the shift; as plain int, a top byte of 0x80 or more
                // shifted by 24 would not fit.
                const char32_t cp = static_cast<char32_t>(bytes[i]) | (static_cast<char32_t>(bytes[i + 1]) << 8) |
                                    (static_cast<char32_t>(bytes[i + 2]) << 16) |
                                    (static_cast<char32_t>(bytes[i + 3]) << 24);
                // AppendUtf8 does not check its input, so surrogates and values beyond the Unicode
                // range are replaced here.
                AppendUtf8(out, (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ? kReplacement : cp);
            }
            // One to three bytes left at the end make a single U+FFFD together.
            if (i < bytes.size()) AppendUtf8(out, kReplacement);
            return out;
        }
    }
    return out;
}

}  // namespace Pellorin
