// MD5 texts, the DES text cipher and the signed form POST.
#include <chrono>
#include <stdexcept>

#include <fmt/format.h>

#include "framework/Cryptography.h"
#include "platform/util/MCipherSettings.h"
#include "platform/util/MUtils.h"
#include "runtime/engine/Debug.h"
#include "runtime/web/UrlEncoding.h"
#include "runtime/web/WebRequest.h"

namespace GameCenterSDK {
namespace {

using Pellorin::Cryptography;

Cryptography::Bytes Utf8Bytes(std::string_view text) { return Cryptography::Bytes(text.begin(), text.end()); }

// The key text filled on the right with "z" to eight characters and cut to
// its first eight, as UTF-8 bytes (more than eight when a character takes
// several bytes; DES then refuses the key).
Cryptography::Bytes DesKeyBytes(std::string_view keyText) {
    std::size_t characters = 0, end = 0;
    while (end < keyText.size() && characters < 8) {
        ++end;
        while (end < keyText.size() && (static_cast<unsigned char>(keyText[end]) & 0xC0) == 0x80) ++end;
        ++characters;
    }
    std::string key(keyText.substr(0, end));
    key.append(8 - characters, 'z');
    return Utf8Bytes(key);
}

// The POST of GetPostResult may take as long as a slow server needs, within reason.
constexpr int kPostTimeoutSeconds = 100;

}  // namespace

std::string MUtils::CreateMD5Hash(std::string_view input) {
    std::string hex = Cryptography::ToHex(Cryptography::MD5(Utf8Bytes(input)));
    for (char& c : hex)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return hex;
}

std::string MUtils::MD5Encrypt(std::string_view strText) {
    return Cryptography::ToHex(Cryptography::MD5(Utf8Bytes(strText)));
}

std::optional<std::string> MUtils::EncryptDES(std::string_view encryptString, std::string_view encryptKey) {
    const auto key = DesKeyBytes(encryptKey);
    const auto iv = MCipherSettings::KeysIV();
    std::string error;
    if (key.size() != 8) {
        engine::Debug::LogError("[PellorinSDK]EncryptDES: the key text does not give 8 bytes");
        return std::nullopt;
    }
    auto cipher = Cryptography::DESEncryptBytes(Utf8Bytes(encryptString), key, iv, &error);
    if (!cipher) {
        engine::Debug::LogError("[PellorinSDK]EncryptDES: " + error);
        return std::nullopt;
    }
    return Cryptography::Base64Encode(*cipher);
}

std::string MUtils::DecryptDES(std::string_view decryptString, std::string_view decryptKey) {
    const auto key = DesKeyBytes(decryptKey);
    if (key.size() != 8) return std::string(decryptString);
    std::string error;
    auto cipher = Cryptography::Base64Decode(decryptString, &error);
    if (!cipher) return std::string(decryptString);
    const auto iv = MCipherSettings::KeysIV();
    auto plain = Cryptography::DESDecryptBytes(*cipher, key, iv, &error);
    if (!plain) return std::string(decryptString);
    return std::string(plain->begin(), plain->end());
}

std::optional<std::string> MUtils::FileEncrypt(std::string_view KeyString) {
    return EncryptDES(KeyString, MCipherSettings::KeyText());
}

std::string MUtils::FileDecrypt(std::string_view KeyString) { return DecryptDES(KeyString, MCipherSettings::KeyText()); }

std::string MUtils::GetPostResult(const std::string& url, const std::vector<std::pair<std::string, std::string>>& postdata,
                                  std::string_view postkey) {
    std::string signing;
    for (const auto& [key, value] : postdata) signing += value;
    std::string form = web::EncodeForm(postdata);
    if (!form.empty()) form += '&';
    form += "sign=" + CreateMD5Hash(signing + std::string(postkey));

    auto request = web::WebRequest::Post(url, std::vector<std::uint8_t>(form.begin(), form.end()),
                                         "application/x-www-form-urlencoded");
    request->SetTimeout(kPostTimeoutSeconds);
    request->SendWebRequest();
    request->Wait(std::chrono::seconds(kPostTimeoutSeconds + 5));
    if (!request->isDone()) {
        request->Abort();
        throw std::runtime_error(fmt::format("GetPostResult {}: no answer", url));
    }
    if (request->result() != web::Result::Success)
        throw std::runtime_error(fmt::format("GetPostResult {}: {}", url, request->error()));
    return request->text();
}

}  // namespace GameCenterSDK
