#pragma once
// The platform's key store as this system keeps it: RSA key pairs by container
// name, each one private-key file readable only by its owner, named by the MD5
// of the container's name, in a folder of its own (by default the persistent
// data folder + "/keystore"). Cryptography's RSA services take their keys here.
#include <openssl/types.h>

#include <memory>
#include <string>
#include <string_view>

namespace Pellorin {

struct PKeyDeleter {
    void operator()(EVP_PKEY* key) const;
};
using PKey = std::unique_ptr<EVP_PKEY, PKeyDeleter>;

class KeyStore {
public:
    static void SetFolder(std::string folder);
    [[nodiscard]] static std::string Folder();

    // The container's key pair; with `create`, a missing container gets a new
    // one of Cryptography::RSAKeyBits, written durably. Null with the reason
    // on failure; a container file that holds no RSA key is never replaced.
    [[nodiscard]] static PKey Load(std::string_view containerName, bool create, std::string& reason);
};

}  // namespace Pellorin
