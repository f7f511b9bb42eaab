#include "framework/OpenSslError.h"

#include <openssl/err.h>

#include <array>

#include <fmt/format.h>

namespace Pellorin {

std::string OpenSslReason(std::string_view fallback) {
    unsigned long code = 0;
    unsigned long last = 0;
    while ((code = ERR_get_error()) != 0) last = code;
    if (last == 0) return std::string(fallback);
    std::array<char, 256> text{};
    ERR_error_string_n(last, text.data(), text.size());
    return fmt::format("{} ({})", fallback, text.data());
}

}  // namespace Pellorin
