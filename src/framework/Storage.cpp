/*
 * Stores each key's value as one encrypted text file and reads it back from disk on each call,
 * with no value cached in memory. A write builds the path with FileName, encrypts, lets
 * SetAsideUnreadable move a file it cannot decrypt out of the way, and then replaces the file. A
 * read goes through ReadValue, which sorts the result into four kinds that each getter maps to its
 * own answer. Numbers travel as text over the same path. The key and the cached folder live in one
 * unlocked StorageState, and changing the key re-encrypts nothing.
 */
#include "framework/Storage.h"
#include "framework/Settings.h"
#include "runtime/assets/Resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "framework/StorageConfig.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/DamagedFiles.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/DurableFile.h"

namespace Pellorin {
namespace {

namespace fs = std::filesystem;

struct StorageState {
    std::string secretKey{StorageConfig::DefaultSecretKey()};
    std::string _path;     // cached absolute storage folder, empty until first needed
    std::string pathBase;  // the persistent data folder `_path` was built from
};

StorageState& State() {
    static StorageState state;
    return state;
}

Cryptography::ByteView AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool CreateFolder(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        engine::Debug::LogError(fmt::format("[ERROR] Storage: cannot create the folder {}: {}", folder, ec.message()));
        return false;
    }
    return true;
}

// The storage folder, built and created the first time it is needed (and again
// when the persistent data folder changes or DeleteAll forgot it).
const std::string& Folder() {
    StorageState& state = State();
    const std::string& base = engine::Application::persistentDataPath();
    if (base.empty()) {
        engine::Debug::LogError("[ERROR] Storage: the persistent data folder is not set");
        state._path.clear();
        return state._path;
    }
    // The base is compared on each call, so a changed data folder takes effect at the next access:
    // with /a cached and the base now /b, the path becomes /b/storage.
    if (state._path.empty() || state.pathBase != base) {
        std::error_code ec;
        fs::path folder = fs::absolute(fs::path(base + "/storage"), ec);
        std::string text = ec ? base + "/storage" : folder.string();
        std::replace(text.begin(), text.end(), '\\', '/');
        state._path = std::move(text);
        state.pathBase = base;
        // A failure is logged but the path stays cached, so later calls do not try again here;
        // SetString asks for missing folders to be created when it writes.
        CreateFolder(state._path);
    }
    return state._path;
}

std::string FileName(std::string_view key) {
    const std::string& folder = Folder();
    if (folder.empty()) return {};
    std::string path;
    // The 33 extra characters are the slash and the 32 hex digits of the name.
    path.reserve(folder.size() + 33);
    path.append(folder).push_back('/');
    path.append(Storage::GetKey(key));
    return path;
}

std::string ErrnoText(int code) { return std::error_code(code, std::generic_category()).message(); }

enum class ReadResult { Ok, Missing, Failed };

// Appends to content, which may hold part of the file when the result is Failed, so use it only
// after Ok.
ReadResult ReadFile(const std::string& path, std::string& content) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // An absent file is the ordinary state of a key that was never written, so it is not
        // logged.
        if (errno == ENOENT) return ReadResult::Missing;
        engine::Debug::LogError(fmt::format("[ERROR] Storage: cannot open {}: {}", path, ErrnoText(errno)));
        return ReadResult::Failed;
    }
    struct stat info {};
    // The size only saves reallocations; the loop reads to the end of the file, whatever fstat
    // said.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) content.reserve(static_cast<std::size_t>(info.st_size));
    std::array<char, 8192> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            engine::Debug::LogError(fmt::format("[ERROR] Storage: cannot read {}: {}", path, ErrnoText(errno)));
            ::close(fd);
            return ReadResult::Failed;
        }
        content.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

// The value bytes of a key file's content (not empty), or empty with the reason.
std::optional<Cryptography::Bytes> DecryptContent(std::string_view content, std::string& reason) {
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);  // a byte-order mark left by an editor
    auto cipherText = Cryptography::Base64Decode(content, &reason);
    if (!cipherText) return std::nullopt;
    return Cryptography::AESDecryptBytes(*cipherText, AsBytes(State().secretKey), &reason);
}

// A key file that does not decrypt with the current key (damaged, or written
// under another key) is moved aside before it is replaced, so the value in it
// is never lost. False (logged) when it is there and cannot be moved.
bool SetAsideUnreadable(std::string_view key, const std::string& path) {
    std::string content;
    // Logged when the read itself fails; otherwise DecryptContent is given the string to fill.
    std::string reason = "it cannot be read";
    switch (ReadFile(path, content)) {
        case ReadResult::Missing: return true;
        case ReadResult::Failed: break;  // cannot tell what it holds: keep it
        case ReadResult::Ok:
            // An empty file is the null value and a decryptable one belongs to the current key, so
            // both may be overwritten.
            if (content.empty() || DecryptContent(content, reason)) return true;
            break;
    }
    const std::string name = Storage::GetKey(key);
    fs::path copy;
    // The move must succeed before the caller writes, since the write would replace the only copy.
    if (const engine::FileResult aside = engine::DamagedFiles::SetAside(path, &copy); !aside) {
        engine::Debug::LogError(fmt::format(
            "[ERROR] Storage: the file {} does not decrypt with the current storage key and cannot be set aside ({}); "
            "it is not overwritten",
            name, std::strerror(aside.code)));
        return false;
    }
    engine::Debug::LogError(fmt::format(
        "[ERROR] Storage: the file {} does not decrypt with the current storage key ({}); set aside as {} before "
        "writing its key",
        name, reason, copy.filename().string()));
    return true;
}

// The outcome of reading one key: absent, the null value (empty file), a text,
// or a file that could not be read or decrypted (already logged).
struct StoredValue {
    // The getters answer Absent and Unreadable alike with the default, while Null has an answer of
    // its own.
    enum Kind { Absent, Null, Text, Unreadable } kind = Absent;
    std::string text;
};

StoredValue ReadValue(std::string_view key) {
    const std::string path = FileName(key);
    if (path.empty()) return {StoredValue::Unreadable, {}};
    std::string content;
    switch (ReadFile(path, content)) {
        case ReadResult::Missing: return {StoredValue::Absent, {}};
        case ReadResult::Failed: return {StoredValue::Unreadable, {}};
        case ReadResult::Ok: break;
    }
    // Tested before decryption, because SetString stores an empty value as a file with no bytes at
    // all, which is not cipher text.
    if (content.empty()) return {StoredValue::Null, {}};

    std::string reason;
    const std::optional<Cryptography::Bytes> plain = DecryptContent(content, reason);
    if (!plain) {
        // Neither the key nor the value goes into the log: the file name is enough to find it.
        engine::Debug::LogError(fmt::format(
            "[ERROR] Storage: the file {} does not decrypt with the current storage key ({}); read as absent, and set "
            "aside before its key is written again",
            Storage::GetKey(key), reason));
        return {StoredValue::Unreadable, {}};
    }
    return {StoredValue::Text, Cryptography::GetString(*plain, TextEncoding::UTF8)};
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Integer text as written by SetInt: optional white space and sign, decimal digits.
std::optional<int> ParseInt(std::string_view text) {
    text = Trimmed(text);
    // from_chars takes a minus but no plus, so a leading plus is dropped by hand. In "+-5" it
    // stays, which makes from_chars refuse the text instead of reading -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12" gives 12, while "12abc" stops after two characters and
    // "99999999999" does not fit an int, so both give nothing.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Float text in the invariant format; "Infinity", "-Infinity" and "NaN" as SetFloat writes them.
std::optional<float> ParseFloat(std::string_view text) {
    text = Trimmed(text);
    bool negative = false;
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.front() == '+' || digits.front() == '-') return std::nullopt;
    if (EqualsNoCase(digits, "Infinity") || EqualsNoCase(digits, "inf"))
        return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    if (EqualsNoCase(digits, "NaN")) return std::numeric_limits<float>::quiet_NaN();
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    // from_chars would itself accept forms such as "nan(1)"; requiring a digit or a point leaves
    // the names handled above as the only ones.
    if (!std::isdigit(static_cast<unsigned char>(*first)) && *first != '.') return std::nullopt;
    float value = 0;
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars reports too small and too large alike and leaves value unchanged, so a double
    // tells them apart: "1e-50" fits a double and narrows to 0, while "1e39" is above the float
    // maximum of about 3.4e38 and is refused.
    if (ec == std::errc::result_out_of_range) {
        // Too small for a float reads as its nearest float; too large does not fit.
        double wide = 0;
        auto [wideEnd, wideEc] = std::from_chars(first, last, wide, std::chars_format::general);
        if (wideEc != std::errc() || wideEnd != last || std::fabs(wide) > std::numeric_limits<float>::max())
            return std::nullopt;
        value = static_cast<float>(wide);
        end = wideEnd;
        ec = std::errc();
    }
    if (ec != std::errc() || end != last) return std::nullopt;
    // The sign is applied last, so "-0" reads as negative zero.
    return negative ? -value : value;
}

std::string FloatText(float value) {
    // to_chars would write "nan" and "inf", so the names are chosen here.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

}  // namespace

bool Storage::TryUseStorageSettings() {
    auto settings = engine::Resources::Load<StorageSettings>("StorageSettings");
    if (!settings) return false;
    return TryUseStorageSettings(settings->secretKey);
}

bool Storage::TryUseStorageSettings(std::string_view secretKey) {
    if (secretKey.empty()) {
        engine::Debug::LogError("[ERROR] StorageSettings: secretKey is empty; the storage keeps its current key");
        return false;
    }
    const Cryptography::Bytes bytes = Cryptography::GetBytes(secretKey, TextEncoding::UTF8);
    // The length counts UTF-8 bytes, not characters: 16 two-byte characters make 32 bytes and
    // select AES-256.
    const std::size_t length = bytes.size();
    if (length != 16 && length != 24 && length != 32) {
        engine::Debug::LogError(fmt::format(
            "[ERROR] StorageSettings: secretKey is {} bytes in UTF-8, expected 32 (or 16, 24); the storage keeps its "
            "current key",
            length));
        return false;
    }
    // Only the key in memory changes, and only after both checks, so a refused key leaves the
    // storage as it was.
    State().secretKey.assign(bytes.begin(), bytes.end());
    return true;
}

bool Storage::SetString(std::string_view key, std::string_view value) {
    const std::string path = FileName(key);
    if (path.empty()) return false;
    std::string content;
    // An empty value skips encryption and leaves content empty; that empty file is what the
    // getters read as null, so a stored "" does not come back as "".
    if (!value.empty()) {
        std::string reason;
        auto cipherText = Cryptography::AESEncryptBytes(Cryptography::GetBytes(value, encoding),
                                                        AsBytes(State().secretKey), &reason);
        if (!cipherText) {
            engine::Debug::LogError(
                fmt::format("[ERROR] Storage: cannot encrypt the value for {}: {}", GetKey(key), reason));
            return false;
        }
        content = Cryptography::Base64Encode(*cipherText);
    }
    // Done after encryption, so that a value that cannot be encrypted leaves the existing file in
    // its place.
    if (!SetAsideUnreadable(key, path)) return false;
    if (const engine::FileResult written = engine::WriteFileDurably(path, content, {.mode = 0666, .createFolders = true});
        !written) {
        engine::Debug::LogError(fmt::format("[ERROR] Storage: {}", written.error));
        return false;
    }
    return true;
}

bool Storage::SetInt(std::string_view key, int value) { return SetString(key, std::to_string(value)); }

bool Storage::SetFloat(std::string_view key, float value) { return SetString(key, FloatText(value)); }

std::optional<std::string> Storage::GetString(std::string_view key, std::string_view defaultValue) {
    StoredValue stored = ReadValue(key);
    switch (stored.kind) {
        // The default is not used here: a key stored empty gives an empty optional even when the
        // caller supplies one.
        case StoredValue::Null: return std::nullopt;
        case StoredValue::Text: return std::move(stored.text);
        case StoredValue::Absent:
        case StoredValue::Unreadable: break;
    }
    return std::string(defaultValue);
}

// A key without a file gives an empty string here, whereas one stored empty gives an empty
// optional.
std::optional<std::string> Storage::GetString(std::string_view key) { return GetString(key, std::string_view()); }

int Storage::GetInt(std::string_view key, int defaultValue) {
    const StoredValue stored = ReadValue(key);
    // With 5 as the default, a key stored as "" gives 0, while an absent key or the text "3.5"
    // gives 5.
    if (stored.kind == StoredValue::Null) return 0;
    if (stored.kind != StoredValue::Text) return defaultValue;
    return ParseInt(stored.text).value_or(defaultValue);
}

float Storage::GetFloat(std::string_view key, float defaultValue) {
    const StoredValue stored = ReadValue(key);
    if (stored.kind == StoredValue::Null) return 0.0f;
    if (stored.kind != StoredValue::Text) return defaultValue;
    return ParseFloat(stored.text).value_or(defaultValue);
}

// Only the file's presence counts, so this is true for a null value and for a file that does not
// decrypt, where GetString returns no stored text.
bool Storage::HasKey(std::string_view key) {
    const std::string path = FileName(key);
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

// A file that does not decrypt is removed like any other; only writes set one aside.
void Storage::DeleteKey(std::string_view key) {
    const std::string path = FileName(key);
    if (path.empty()) return;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        engine::Debug::LogError(fmt::format("[ERROR] Storage: cannot delete {}: {}", path, ErrnoText(errno)));
}

void Storage::DeleteAll() {
    StorageState& state = State();
    const std::string& base = engine::Application::persistentDataPath();
    std::string folder = state._path;
    // Worked out here instead of through Folder, which would create the folder just to have it
    // deleted.
    if ((folder.empty() || state.pathBase != base) && !base.empty()) {
        std::error_code ec;
        folder = fs::absolute(fs::path(base + "/storage"), ec).string();
        if (ec) folder = base + "/storage";
    }
    // Forgotten before the deletion and whatever its outcome, so the next access goes through
    // CreateFolder again.
    state._path.clear();
    state.pathBase.clear();
    if (folder.empty()) return;
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (ec)
        engine::Debug::LogError(fmt::format("[ERROR] Storage: cannot delete the folder {}: {}", folder, ec.message()));
}

void Storage::Save() {}

std::string Storage::GetKey(std::string_view key) { return Cryptography::MD5Encrypt(key, true); }

std::string Storage::GetFileName(std::string_view key) { return FileName(key); }

std::optional<std::string> Storage::Encrypt(std::string_view text) {
    return Cryptography::AESEncrypt(text, State().secretKey);
}

std::optional<std::string> Storage::Decrypt(std::string_view text) {
    return Cryptography::AESDecrypt(text, State().secretKey);
}

void Storage::ResetForTests() { State() = StorageState{}; }

}  // namespace Pellorin
