#pragma once
// The text of a localisation file ("Localization/English"): one entry a line,
// "id: text", read into a table from id to text. LocalizationManager loads the
// files; this is the parser on its own so tools and tests can read a text.
#include <map>
#include <string>
#include <string_view>

namespace Corvela {

using LocalizationTable = std::map<int, std::string>;

// Lines are split at "\n" and blank lines dropped. The id is the integer
// before the first ":", the text the part up to the next ":" (the rest of the
// line is dropped), both trimmed of white space. A line without ":", with an
// id that is not an integer, or repeating an id (the first one stays) is
// skipped with a warning naming `source` and the line number; the rest is read.
[[nodiscard]] LocalizationTable ParseLocalization(std::string_view text, std::string_view source);

}  // namespace Corvela
