#pragma once
// The reason behind a failed OpenSSL call, for the error messages of the
// cryptography toolbox and the key store.
#include <string>
#include <string_view>

namespace Pellorin {

// `fallback` with the text of the most recent OpenSSL error of this thread;
// empties the error queue so that an old failure never shows up in a later message.
[[nodiscard]] std::string OpenSslReason(std::string_view fallback);

}  // namespace Pellorin
