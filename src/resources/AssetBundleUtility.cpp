#include "resources/AssetBundleUtility.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "resources/AssetBundleConstant.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/DurableFile.h"

namespace AssetBundles {
namespace {

std::string Hex(const unsigned char* bytes, unsigned int length) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0f]);
    }
    return out;
}

struct DigestContext {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~DigestContext() { EVP_MD_CTX_free(context); }
};

std::string Digest(const EVP_MD* type, std::span<const std::uint8_t> bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), out, &length, type, nullptr) != 1)
        throw std::runtime_error("digest computation failed");
    return Hex(out, length);
}

std::string StripOneTrailingSlash(std::string_view base) {
    if (!base.empty() && base.back() == '/') base.remove_suffix(1);
    return std::string(base);
}

bool IsBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string FormatShortest(double value) { return fmt::format("{}", value); }

// Banker's rounding to a number of decimals, as the size texts expect.
double RoundHalfEven(double value, int decimals) {
    double scale = std::pow(10.0, decimals);
    double scaled = value * scale;
    double floor = std::floor(scaled);
    double difference = scaled - floor;
    double rounded;
    if (difference > 0.5) rounded = floor + 1;
    else if (difference < 0.5) rounded = floor;
    else rounded = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1;
    return rounded / scale;
}

}  // namespace

// --- platform --------------------------------------------------------------------

std::string Utility::GetPlatformName() { return ToLower(GetPlatformForAssetBundles()); }

std::string Utility::GetPlatformForAssetBundles() { return "Android"; }

std::string Utility::GetPlatformForAssetBundles(engine::RuntimePlatform platform) {
    switch (platform) {
        case engine::RuntimePlatform::OSXPlayer: return "OSX";
        case engine::RuntimePlatform::WindowsPlayer: return "Windows";
        case engine::RuntimePlatform::IPhonePlayer: return "iOS";
        case engine::RuntimePlatform::Android: return "Android";
        default: return {};
    }
}

// --- digests ------------------------------------------------------------------------

std::string Utility::GetFileMD5(const std::string& fileFullName) {
    try {
        std::ifstream in(fileFullName, std::ios::binary);
        if (!in) throw std::system_error(errno, std::generic_category(), "cannot open " + fileFullName);
        DigestContext digest;
        if (!digest.context || EVP_DigestInit_ex(digest.context, EVP_md5(), nullptr) != 1)
            throw std::runtime_error("MD5 is not available");
        std::vector<char> buffer(64 * 1024);
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            std::streamsize got = in.gcount();
            if (got > 0 && EVP_DigestUpdate(digest.context, buffer.data(), static_cast<std::size_t>(got)) != 1)
                throw std::runtime_error("MD5 update failed");
        }
        if (in.bad()) throw std::runtime_error("read error in " + fileFullName);
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(digest.context, out, &length) != 1) throw std::runtime_error("MD5 final failed");
        return Hex(out, length);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("md5file() fail, error:") + error.what());
    }
}

std::string Utility::MD5Encrypt(std::string_view strText) {
    return Digest(EVP_md5(), {reinterpret_cast<const std::uint8_t*>(strText.data()), strText.size()});
}

std::string Utility::ComputeCheckCode(std::span<const std::uint8_t> bytes) { return Digest(EVP_sha256(), bytes); }

// --- URLs --------------------------------------------------------------------------------

std::string Utility::MakeUrl(const std::string& path) {
    if (path.find("://") == std::string::npos) return "file://" + path;
    std::string stamp = GetUrlTimeStamp();
    // A URL that already carries a query gets the stamp as one more parameter.
    if (path.find('?') != std::string::npos) stamp.front() = '&';
    return path + stamp;
}

std::string Utility::GetUrlTimeStamp() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    constexpr std::int64_t ticksAtUnixEpoch = 621'355'968'000'000'000;  // 1970-01-01 counted from 0001-01-01
    auto now = std::chrono::system_clock::now();
    std::int64_t ticks = std::chrono::duration_cast<Ticks>(now.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ticks / 10'000'000);
    std::tm local{};
    localtime_r(&seconds, &local);
    std::int64_t localTicks = ticks + static_cast<std::int64_t>(local.tm_gmtoff) * 10'000'000 + ticksAtUnixEpoch;
    return "?timestamp=" + std::to_string(localTicks);
}

// --- paths -------------------------------------------------------------------------------

std::string Utility::GetAssetLocation(std::string_view basePath, std::string_view gameName, bool isServer) {
    std::string root = StripOneTrailingSlash(basePath) + "/" + ToLower(gameName);
    if (isServer) root += "/" + ToLower(AssetBundleConstant::GameEngineCode) + "/" + GetPlatformName();
    return root;
}

std::string Utility::GetAssetLocation(std::string_view basePath, std::string_view gameName, std::string_view location,
                                      bool isServer) {
    return GetAssetLocation(basePath, gameName, isServer) + "/" + ToLower(location);
}

std::string Utility::GetGameAssetPathLocation(std::string_view basePath, std::string_view gameName, bool isServer) {
    return GetAssetLocation(basePath, gameName, AssetBundleConstant::AssetLocation, isServer);
}

std::string Utility::GetGameCodePathLocation(std::string_view basePath, std::string_view gameName, bool isServer) {
    return GetAssetLocation(basePath, gameName, AssetBundleConstant::CodeLocation, isServer);
}

std::string Utility::GetConfigPathLocation(std::string_view basePath, std::string_view gameName, bool isServer) {
    return GetAssetLocation(basePath, gameName, AssetBundleConstant::ConfigLocation, isServer);
}

std::string Utility::GetVersionCodeFileFullPath(std::string_view basePath, std::string_view gameName,
                                                bool isServer) {
    return GetConfigPathLocation(basePath, gameName, isServer) + "/" + ToLower(AssetBundleConstant::VersionCodeFile);
}

std::string Utility::GetAssetContextFileFullPath(std::string_view basePath, std::string_view gameName,
                                                 bool isServer) {
    return GetConfigPathLocation(basePath, gameName, isServer) + "/" +
           ToLower(AssetBundleConstant::AssetContextFile);
}

std::string Utility::GetCodeContextFileFullPath(std::string_view basePath, std::string_view gameName,
                                                bool isServer) {
    return GetConfigPathLocation(basePath, gameName, isServer) + "/" + ToLower(AssetBundleConstant::CodeContextFile);
}

// --- envelope ---------------------------------------------------------------------------------

void Utility::WriteBsonDataToFile(const std::string& fileName, std::span<const std::uint8_t> serializedData) {
    WriteTextFile(fileName, Base64Encode(serializedData));
}

std::string Utility::EncodeEnvelope(std::string_view jsonText) {
    return Base64Encode({reinterpret_cast<const std::uint8_t*>(jsonText.data()), jsonText.size()});
}

std::string Utility::DecodeEnvelope(std::string_view text, std::string_view what) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
    auto bytes = Base64Decode(text, what);
    return {bytes.begin(), bytes.end()};
}

nlohmann::ordered_json Utility::ParseObject(const std::string& jsonText, std::string_view what) {
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(jsonText);
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(fmt::format("{}: not valid JSON: {}", what, error.what()));
    }
    if (!json.is_object())
        throw std::runtime_error(fmt::format("{}: expected a JSON object, got {}", what, json.type_name()));
    return json;
}

bool Utility::ReadConfigText(const std::string& fileName, std::string& text) {
    std::error_code error;
    if (!std::filesystem::exists(fileName, error)) {
        engine::Debug::LogWarning(fmt::format("[WARNING] {0} not Exists", fileName));
        return false;
    }
    auto bytes = ReadAllBytes(fileName);
    text.assign(bytes.begin(), bytes.end());
    return true;
}

void Utility::LogCorrupted(std::string_view errorText) {
    engine::Debug::LogError(fmt::format("[ERROR] File Corrupted ! return null ! {0}", errorText));
}

// --- files -----------------------------------------------------------------------------------------

std::int64_t Utility::GetFileSize(const std::string& fileFullName) {
    return static_cast<std::int64_t>(std::filesystem::file_size(fileFullName));
}

void Utility::WriteTextFile(const std::string& fileName, std::string_view text) {
    WriteFileAtomically(fileName, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void Utility::WriteFileAtomically(const std::string& fileName, std::span<const std::uint8_t> bytes) {
    const engine::FileResult written = engine::WriteFileDurably(fileName, bytes);
    if (!written) throw std::system_error(written.code, std::generic_category(), "cannot write " + fileName);
}

std::vector<std::uint8_t> Utility::ReadAllBytes(const std::string& fileName) {
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot read " + fileName);
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            int cause = errno;
            ::close(fd);
            throw std::system_error(cause, std::generic_category(), "cannot read " + fileName);
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

// --- texts -------------------------------------------------------------------------------------------

std::string Utility::GetFileSizeToString(float byteSize) {
    if (byteSize < 1024) return fmt::format("{}", byteSize) + "B";
    float value = byteSize / 1024;
    const char* unit = "KB";
    if (value >= 1024) {
        value /= 1024;
        unit = "MB";
    }
    return FormatShortest(RoundHalfEven(value, 2)) + unit;
}

std::string Utility::GetDownloadSpeed(float downloadSize, float downloadSpendSeconds) {
    float speed = downloadSize / 1024 / downloadSpendSeconds;
    if (speed >= 1000) return fmt::format("{:>10.2f} MB/S", speed / 1024);
    return fmt::format("{:>10.2f} KB/S", speed);
}

std::string Utility::ToLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string Utility::Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    constexpr std::size_t chunk = 3 * 64 * 1024;  // a multiple of 3, so chunks join without padding
    std::vector<unsigned char> buffer(chunk / 3 * 4 + 1);
    for (std::size_t offset = 0; offset < bytes.size(); offset += chunk) {
        std::size_t length = std::min(chunk, bytes.size() - offset);
        int n = EVP_EncodeBlock(buffer.data(), bytes.data() + offset, static_cast<int>(length));
        out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(n));
    }
    return out;
}

std::vector<std::uint8_t> Utility::Base64Decode(std::string_view text, std::string_view what) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (!IsWhiteSpace(c)) clean.push_back(c);
    if (clean.size() % 4 != 0)
        throw std::runtime_error(
            fmt::format("{}: not Base64 text: length {} is not a multiple of 4", what, clean.size()));
    std::size_t padding = 0;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        char c = clean[i];
        if (c == '=') {
            // Padding only at the very end, at most two, and nothing after it.
            if (i + 2 < clean.size() || (i + 2 == clean.size() && clean[i + 1] != '='))
                throw std::runtime_error(fmt::format("{}: not Base64 text: \"=\" at offset {}", what, i));
            ++padding;
        } else if (!IsBase64Character(c)) {
            throw std::runtime_error(fmt::format("{}: not Base64 text: character 0x{:02x} at offset {}", what,
                                                 static_cast<unsigned char>(c), i));
        }
    }
    std::vector<std::uint8_t> out(clean.size() / 4 * 3);
    if (clean.empty()) return out;
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                            static_cast<int>(clean.size()));
    if (n < 0) throw std::runtime_error(fmt::format("{}: not Base64 text", what));
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

}  // namespace AssetBundles
