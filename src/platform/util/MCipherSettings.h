#pragma once
// Settings of the platform layer's DES text cipher: the key text (six
// lower-case letters, filled with "z" to eight bytes by the cipher) and the
// eight-byte initialisation vector. The values live here, in one place, and
// can be replaced at start-up; no stored data depends on them.
#include <array>
#include <cstdint>
#include <string>

namespace GameCenterSDK {

class MCipherSettings {
public:
    using IV = std::array<std::uint8_t, 8>;

    [[nodiscard]] static std::string KeyText();
    [[nodiscard]] static IV KeysIV();
    static void SetKeyText(std::string keyText);
    static void SetKeysIV(const IV& iv);
    // Back to the shipped values (tests).
    static void Reset();
};

}  // namespace GameCenterSDK
