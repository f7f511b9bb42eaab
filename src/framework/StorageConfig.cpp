/*
 * Supplies the built-in storage key and key container name as views of constants, with a
 * compile-time check that keeps the key at 32 bytes for AES-256.
 */
#include "framework/StorageConfig.h"

namespace Pellorin {
namespace {

constexpr std::string_view kDefaultSecretKey = "17yxnkEBuOl76wk7vGQunOVByIW7H2wD";
static_assert(kDefaultSecretKey.size() == 32, "the default storage key selects AES-256");

constexpr std::string_view kDefaultKeyContainerName = "Pellorin.KeyContainer";

}  // namespace

std::string_view StorageConfig::DefaultSecretKey() { return kDefaultSecretKey; }
std::string_view StorageConfig::DefaultKeyContainerName() { return kDefaultKeyContainerName; }

}  // namespace Pellorin
