#pragma once
// Text encodings of web requests: form bodies ("application/x-www-form-urlencoded")
// and escaped URL parts. Used by form posts and by callers that build query texts.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace web {

// Form fields in the order they are sent; a name may repeat.
using Form = std::vector<std::pair<std::string, std::string>>;

// Escapes UTF-8 text for a form body or a query: letters, digits and "-._~"
// stay, a space becomes "+", every other byte becomes "%XX" (upper-case hex).
[[nodiscard]] std::string EscapeURL(std::string_view text);

// Reverses EscapeURL ("+" is a space). A "%" not followed by two hex digits is kept as it is.
[[nodiscard]] std::string UnescapeURL(std::string_view text);

// "name=value&name=value" with both sides escaped; empty for no fields.
[[nodiscard]] std::string EncodeForm(const Form& fields);

}  // namespace web
