#pragma once
// The encrypted key-value store on the device. Each key is one file under the
// persistent data folder + "/storage", named by the 32 hex digits of the MD5 of
// the key and holding the Base64 of the value's AES encryption (ECB, PKCS7) under
// the storage key; an empty value is an empty file. The garden keeps its saved
// state here. Main thread only; every call has its file closed before it returns.
#include <optional>
#include <string>
#include <string_view>

#include "framework/Cryptography.h"

namespace Pellorin {

class Storage {
public:
    static constexpr TextEncoding encoding = TextEncoding::UTF8;  // of every file, no byte-order mark
    static constexpr bool encryption = true;                      // values are always stored encrypted

    // Makes `secretKey` (a StorageSettings asset's key) the storage key for all
    // later reads and writes; files written under the old key then read as
    // absent, and are set aside when their key is written. A key that is empty
    // or whose UTF-8 bytes are not 16, 24 or 32 long cannot key AES: it is
    // refused with a logged error and the current key stays.
    // Answers whether the key was taken. The key is never logged.
    static bool TryUseStorageSettings(std::string_view secretKey);
    // The same with the key of the "StorageSettings" asset of the resources
    // folder; without that asset the built-in default key stays (false, no log).
    static bool TryUseStorageSettings();

    // Writes the key's file (created or replaced) durably (see DurableFile.h).
    // A file there that does not decrypt with the current key is first set
    // aside as "<file>.damaged.N" (see DamagedFiles.h) and logged by its file
    // name; when it cannot be set aside nothing is written. False, with a
    // logged error, when the file system refuses.
    static bool SetString(std::string_view key, std::string_view value);
    static bool SetInt(std::string_view key, int value);
    // The float's shortest text that reads back to the same value, invariant format.
    static bool SetFloat(std::string_view key, float value);

    // `defaultValue` when the key's file is absent, and also when it cannot be
    // read or decrypted (damaged, truncated, another key: logged); an empty
    // file is the null value (an empty optional).
    [[nodiscard]] static std::optional<std::string> GetString(std::string_view key, std::string_view defaultValue);
    [[nodiscard]] static std::optional<std::string> GetString(std::string_view key);
    // The default when the file is absent or unreadable, or when its text is not
    // an int / float (invariant format); an empty file gives 0.
    [[nodiscard]] static int GetInt(std::string_view key, int defaultValue = 0);
    [[nodiscard]] static float GetFloat(std::string_view key, float defaultValue = 0.0f);

    [[nodiscard]] static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Deletes the storage folder with everything in it; the next access creates it again.
    static void DeleteAll();
    // Every write reaches the disk at once; kept for callers that save explicitly.
    static void Save();

    // The key's file name: 32 lower-case hex digits, whatever the key.
    [[nodiscard]] static std::string GetKey(std::string_view key);
    // The full path of the key's file; empty (logged) when no persistent data folder is set.
    [[nodiscard]] static std::string GetFileName(std::string_view key);

    // AES with the storage key (see Cryptography::AESEncrypt / AESDecrypt).
    [[nodiscard]] static std::optional<std::string> Encrypt(std::string_view text);
    [[nodiscard]] static std::optional<std::string> Decrypt(std::string_view text);

    // The default key and no cached folder, as in a new process (tests).
    static void ResetForTests();
};

}  // namespace Pellorin
