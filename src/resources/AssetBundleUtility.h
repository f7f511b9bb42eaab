#pragma once
// Small stateless helpers of the resource layer: the server and device paths
// of a module, URL making, MD5 names, the config-file envelope (Base64 of the
// record's compact JSON) and the size and speed texts of the update dialog.
// Safe from any thread; only callers that pass the engine's folders in must
// read those on the main thread.
#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "resources/AssetBundleRecords.h"
#include "runtime/engine/Application.h"

namespace AssetBundles {

// The records that may be stored in a config file or its JSON twin.
template <typename T>
concept ConfigRecord = std::same_as<T, Version> || std::same_as<T, AssetBundleVersion> ||
                       std::same_as<T, AssetBundleInfo> || std::same_as<T, AssetBundleContext>;

class Utility {
public:
    Utility() = default;

    // "android": the platform segment of server paths.
    [[nodiscard]] static std::string GetPlatformName();
    [[nodiscard]] static std::string GetPlatformForAssetBundles();
    // The bundle platform name of an engine platform kind; empty for kinds that have none.
    [[nodiscard]] static std::string GetPlatformForAssetBundles(engine::RuntimePlatform platform);

    // MD5 of the file's bytes as 32 lower-case hex digits; throws std::runtime_error
    // "md5file() fail, error:<cause>" on any failure.
    [[nodiscard]] static std::string GetFileMD5(const std::string& fileFullName);
    // MD5 of the text's bytes as 32 lower-case hex digits.
    [[nodiscard]] static std::string MD5Encrypt(std::string_view strText);
    // The check code the content packer stores for a bundle: SHA-256 of its bytes, lower-case hex.
    [[nodiscard]] static std::string ComputeCheckCode(std::span<const std::uint8_t> bytes);

    // A URL (contains "://") gets a fresh time stamp so no cache answers it; a
    // device path becomes a file:// URL.
    [[nodiscard]] static std::string MakeUrl(const std::string& path);
    // "?timestamp=" and the local time in 100-ns ticks since 1 January of year 1.
    [[nodiscard]] static std::string GetUrlTimeStamp();

    // Module root. Device: basePath/gamename. Server: basePath/gamename/enginecode/android.
    // One trailing "/" of basePath is dropped first; only the fixed segments and the
    // module name are lower-cased.
    [[nodiscard]] static std::string GetAssetLocation(std::string_view basePath, std::string_view gameName,
                                                      bool isServer);
    [[nodiscard]] static std::string GetAssetLocation(std::string_view basePath, std::string_view gameName,
                                                      std::string_view location, bool isServer);
    [[nodiscard]] static std::string GetGameAssetPathLocation(std::string_view basePath, std::string_view gameName,
                                                              bool isServer);
    [[nodiscard]] static std::string GetGameCodePathLocation(std::string_view basePath, std::string_view gameName,
                                                             bool isServer);
    [[nodiscard]] static std::string GetConfigPathLocation(std::string_view basePath, std::string_view gameName,
                                                           bool isServer);
    [[nodiscard]] static std::string GetVersionCodeFileFullPath(std::string_view basePath, std::string_view gameName,
                                                                bool isServer);
    [[nodiscard]] static std::string GetAssetContextFileFullPath(std::string_view basePath,
                                                                 std::string_view gameName, bool isServer);
    [[nodiscard]] static std::string GetCodeContextFileFullPath(std::string_view basePath, std::string_view gameName,
                                                                bool isServer);

    // Writers replace the whole file (through a temporary file and a rename, so a
    // crash leaves the old or the new file) and do not create folders. File errors
    // reach the caller as std::system_error.
    template <ConfigRecord T>
    static void WriteJsonDataToFile(const std::string& fileName, const T& originalData) {
        WriteTextFile(fileName, ToJsonText(originalData));
    }
    // The UTF-8 bytes of the record's compact JSON.
    template <ConfigRecord T>
    [[nodiscard]] static std::vector<std::uint8_t> SerializedDataToBson(const T& originalData) {
        std::string text = ToJsonText(originalData);
        return {text.begin(), text.end()};
    }
    // Writes the Base64 text of the bytes (the config-file envelope of a serialised record).
    static void WriteBsonDataToFile(const std::string& fileName, std::span<const std::uint8_t> serializedData);
    template <ConfigRecord T>
    static void WriteBsonDataToFile(const std::string& fileName, const T& originalData) {
        WriteTextFile(fileName, EncodeEnvelope(ToJsonText(originalData)));
    }

    // Reads a config file. A missing file logs "[WARNING] <file> not Exists"; a
    // file that does not decode logs "[ERROR] File Corrupted ! return null ! ...".
    // Both answer null.
    template <ConfigRecord T>
    [[nodiscard]] static std::shared_ptr<T> ReadBsonDataFromFile(const std::string& fileName) {
        return ReadRecordFile<T>(fileName, true);
    }
    // Decodes envelope text as downloaded; empty text answers null without a log.
    template <ConfigRecord T>
    [[nodiscard]] static std::shared_ptr<T> ReadBsonDataFromBsonByteText(std::string_view byteText) {
        if (byteText.empty()) return nullptr;
        try {
            return ParseRecord<T>(DecodeEnvelope(byteText, "downloaded config text"), "downloaded config text");
        } catch (const std::exception& error) {
            LogCorrupted(error.what());
            return nullptr;
        }
    }
    // Reads a plain-JSON twin.
    template <ConfigRecord T>
    [[nodiscard]] static std::shared_ptr<T> ReadJsonDataFromFile(const std::string& fileName) {
        return ReadRecordFile<T>(fileName, false);
    }

    // The file's length in bytes; throws std::filesystem::filesystem_error.
    [[nodiscard]] static std::int64_t GetFileSize(const std::string& fileFullName);
    // "1023B", "1.5KB", "2.25MB": two decimals at most, trailing zeros dropped.
    [[nodiscard]] static std::string GetFileSizeToString(float byteSize);
    // Kilobytes per second, or megabytes from 1000 KB/s: two decimals right-aligned in ten characters.
    [[nodiscard]] static std::string GetDownloadSpeed(float downloadSize, float downloadSpendSeconds);

    // Helpers shared with the updater and the packer.
    [[nodiscard]] static std::string ToLower(std::string_view text);  // ASCII letters only
    [[nodiscard]] static std::string Base64Encode(std::span<const std::uint8_t> bytes);
    // Standard alphabet with "=" padding; white space is skipped. Throws std::runtime_error naming `what`.
    [[nodiscard]] static std::vector<std::uint8_t> Base64Decode(std::string_view text, std::string_view what);
    // Writes the whole file durably (see runtime/engine/DurableFile.h); throws std::system_error naming the file.
    static void WriteFileAtomically(const std::string& fileName, std::span<const std::uint8_t> bytes);
    // The whole file's bytes; throws std::system_error naming the file.
    [[nodiscard]] static std::vector<std::uint8_t> ReadAllBytes(const std::string& fileName);

private:
    template <ConfigRecord T>
    static std::string ToJsonText(const T& record) {
        return nlohmann::ordered_json(record).dump();
    }
    template <ConfigRecord T>
    static std::shared_ptr<T> ParseRecord(const std::string& jsonText, std::string_view what) {
        auto json = ParseObject(jsonText, what);
        auto record = std::make_shared<T>();
        try {
            from_json(json, *record);
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string(what) + ": " + error.what());
        }
        return record;
    }
    template <ConfigRecord T>
    static std::shared_ptr<T> ReadRecordFile(const std::string& fileName, bool envelope) {
        try {
            std::string text;
            if (!ReadConfigText(fileName, text)) return nullptr;
            std::string what = "config file " + fileName;
            return ParseRecord<T>(envelope ? DecodeEnvelope(text, what) : text, what);
        } catch (const std::exception& error) {
            LogCorrupted(error.what());
            return nullptr;
        }
    }

    static void WriteTextFile(const std::string& fileName, std::string_view text);
    static std::string EncodeEnvelope(std::string_view jsonText);
    // The JSON text inside envelope text; throws on bad Base64.
    static std::string DecodeEnvelope(std::string_view text, std::string_view what);
    // Parses one JSON object (UTF-8 is checked by the parser); throws naming `what`.
    static nlohmann::ordered_json ParseObject(const std::string& jsonText, std::string_view what);
    // False (after the warning) when the file does not exist; throws when it cannot be read.
    static bool ReadConfigText(const std::string& fileName, std::string& text);
    static void LogCorrupted(std::string_view errorText);
};

}  // namespace AssetBundles
