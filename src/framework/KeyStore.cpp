/*
 * Keeps RSA private keys as PEM files, one for each container name. Load resolves the folder,
 * turns the name into a file path, then reads and parses that file; it goes on to generate and
 * write a key only when the file is absent and the caller asked for creation. The folder setting
 * is shared by the whole process and guarded by one mutex, which Load holds from start to finish.
 */
#include "framework/KeyStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>

#include <fmt/format.h>

#include "framework/Cryptography.h"
#include "framework/OpenSslError.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/DurableFile.h"

namespace Pellorin {
namespace {

struct KeyStoreState {
    std::mutex mutex;
    std::string folder;  // empty: under the persistent data folder
};

KeyStoreState& State() {
    static KeyStoreState store;
    return store;
}

struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Bio = std::unique_ptr<BIO, BioDeleter>;

// The caller must hold store.mutex. A folder that was set wins; otherwise a data path of /data/app
// gives /data/app/keystore, and an unset data path gives an empty text, which Load reports as a
// failure.
std::string FolderLocked(const KeyStoreState& store) {
    if (!store.folder.empty()) return store.folder;
    const std::string& data = engine::Application::persistentDataPath();
    return data.empty() ? std::string() : data + "/keystore";
}

Cryptography::ByteView AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// missing is true only when open reports ENOENT. Load relies on that difference: a file that
// exists but cannot be opened or read must not lead to a new key.
std::optional<std::string> ReadWholeFile(const std::string& path, bool& missing, std::string& reason) {
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        reason = fmt::format("cannot open {}: {}", path, std::strerror(errno));
        return std::nullopt;
    }
    std::string content;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = fmt::format("cannot read {}: {}", path, std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        content.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

}  // namespace

void PKeyDeleter::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }

void KeyStore::SetFolder(std::string folder) {
    auto& store = State();
    std::lock_guard lock(store.mutex);
    store.folder = std::move(folder);
}

std::string KeyStore::Folder() {
    auto& store = State();
    std::lock_guard lock(store.mutex);
    return FolderLocked(store);
}

PKey KeyStore::Load(std::string_view containerName, bool create, std::string& reason) {
    auto& store = State();
    // Held through the read, the generation and the write, so when two threads ask to create the
    // same container, the second finds the file of the first.
    std::lock_guard lock(store.mutex);
    const std::string folder = FolderLocked(store);
    if (folder.empty()) {
        reason = "no key store folder: the persistent data folder is not set";
        return nullptr;
    }
    // The 16-byte digest becomes 32 hex digits, so slashes or odd characters in the container name
    // do not reach the path.
    const std::string path =
        folder + "/" + Cryptography::ToHex(Cryptography::MD5(AsBytes(containerName))) + ".pem";

    bool missing = false;
    if (auto pem = ReadWholeFile(path, missing, reason)) {
        // The BIO reads the text in place without copying it, so pem must outlive the parse and is
        // wiped only afterwards.
        Bio bio(BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())));
        PKey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
        OPENSSL_cleanse(pem->data(), pem->size());
        if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
            reason = OpenSslReason(fmt::format("key container file {} does not hold an RSA private key", path));
            return nullptr;
        }
        return key;
    }
    if (!missing) return nullptr;
    if (!create) {
        reason = fmt::format("key container \"{}\" does not exist", containerName);
        return nullptr;
    }

    // The function is variadic and takes the RSA bit count as a size_t, so the cast is needed for
    // the argument to be read correctly.
    PKey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<std::size_t>(Cryptography::RSAKeyBits)));
    if (!key) {
        reason = OpenSslReason("RSA key generation failed");
        return nullptr;
    }
    Bio out(BIO_new(BIO_s_mem()));
    if (!out || PEM_write_bio_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        reason = OpenSslReason("cannot serialise the new RSA key");
        return nullptr;
    }
    char* data = nullptr;
    // data points into the BIO's own buffer, so out must live until the write and the wipe are
    // done.
    const long size = BIO_get_mem_data(out.get(), &data);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        reason = fmt::format("cannot create the key store folder {}: {}", folder, ec.message());
        return nullptr;
    }
    ::chmod(folder.c_str(), 0700);
    const engine::FileResult written =
        engine::WriteFileDurably(path, std::string_view(data, static_cast<std::size_t>(size)), {.mode = 0600});
    // Wiped before the result is checked, so this happens whether or not the write succeeded.
    OPENSSL_cleanse(data, static_cast<std::size_t>(size));
    if (!written) {
        reason = written.error;
        return nullptr;
    }
    // reason may still hold the text of the failed open here; the non-null key is what tells
    // success.
    return key;
}

}  // namespace Pellorin
