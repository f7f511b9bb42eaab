#pragma once
// The inline markup of label texts: colour codes "[rrggbb]" and
// "[rrggbbaa]", "[-]" (back to the previous colour), two-digit alpha "[aa]",
// the style pairs "[b]" "[i]" "[u]" "[s]" "[sub]" "[sup]" "[c]" with their
// closing forms, and links "[url=...]" ... "[/url]". Anything else in square
// brackets is plain text.
#include <string>
#include <string_view>

namespace ui {

// The text with every markup code removed.
[[nodiscard]] std::string StripMarkup(std::string_view text);

// The length of the markup code that starts at text[pos] ('['), or 0 when
// none starts there.
[[nodiscard]] std::size_t MarkupCodeLength(std::string_view text, std::size_t pos);

}  // namespace ui
