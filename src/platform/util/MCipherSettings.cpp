#include "platform/util/MCipherSettings.h"

#include <mutex>

namespace GameCenterSDK {
namespace {

constexpr const char* kShippedKeyText = "pellor";
constexpr MCipherSettings::IV kShippedIV{0x3A, 0x91, 0x5C, 0x07, 0xE4, 0x28, 0xB6, 0x6D};

struct Values {
    std::mutex lock;
    std::string keyText = kShippedKeyText;
    MCipherSettings::IV iv = kShippedIV;
};

Values& Current() {
    static Values values;
    return values;
}

}  // namespace

std::string MCipherSettings::KeyText() {
    std::lock_guard lock(Current().lock);
    return Current().keyText;
}

MCipherSettings::IV MCipherSettings::KeysIV() {
    std::lock_guard lock(Current().lock);
    return Current().iv;
}

void MCipherSettings::SetKeyText(std::string keyText) {
    std::lock_guard lock(Current().lock);
    Current().keyText = std::move(keyText);
}

void MCipherSettings::SetKeysIV(const IV& iv) {
    std::lock_guard lock(Current().lock);
    Current().iv = iv;
}

void MCipherSettings::Reset() {
    std::lock_guard lock(Current().lock);
    Current().keyText = kShippedKeyText;
    Current().iv = kShippedIV;
}

}  // namespace GameCenterSDK
