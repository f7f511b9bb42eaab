#pragma once
// How a log line reads on a terminal: the rich-text markup of log messages
// ("<color=green>", "<b>", "<i>", "<size=..>" and their closing tags) becomes
// terminal colours and styles, or is stripped when the output is not a
// terminal; a line gets one level prefix ("warning: ", "error: "), none when
// the message carries its own ("[WARNING] ", "[ERROR] ").
#include <string>
#include <string_view>

#include "runtime/engine/Debug.h"

namespace engine {

// The message with its markup turned into ANSI escapes (`colours`) or removed.
// Text that only looks like a tag ("a < b", "<unknown>") is kept as it is.
[[nodiscard]] std::string TerminalText(std::string_view message, bool colours);

// The whole line as the stderr sink writes it, without the line break.
[[nodiscard]] std::string FormatLogLine(LogType type, std::string_view message, bool colours);

// Whether stderr takes colours: a terminal, no NO_COLOR, TERM not "dumb".
[[nodiscard]] bool StderrTakesColours();

}  // namespace engine
