#pragma once
// Built-in settings of the encrypted storage and the cryptography toolbox, kept
// in one place so that no key or container name is repeated through the code.
// A "StorageSettings" asset, when the game ships one, replaces the storage key.
#include <string_view>

namespace Pellorin {

class StorageConfig {
public:
    // The storage key used until StorageSettings replaces it: 32 characters
    // (32 bytes in UTF-8), so the storage cipher is AES-256. Changing it makes
    // every storage file written before unreadable.
    [[nodiscard]] static std::string_view DefaultSecretKey();

    // The RSA key container used when a caller of RSAEncrypt/RSADecrypt names none.
    [[nodiscard]] static std::string_view DefaultKeyContainerName();
};

}  // namespace Pellorin
