/*
 * Turns the argument list into a ParseResult in one pass from left to right. Flags set a bool,
 * while the other options pull the next argument through the value helper, and numbers go on
 * through ParseNumber and, where needed, a range check. The first problem fills the error text and
 * ends the loop, so the options parsed up to then remain in the result and callers must look at
 * the error first. Folder and file names are stored as typed, without touching the disk.
 */
#include "LauncherOptions.h"

#include <charconv>

namespace launcher {
namespace {

// Accepts text only when from_chars reads it to its last character: "12" passes, while "", " 12",
// "+12", "12x" and a value too large for Number fail. On "12x" the 12 has already been written to
// out, so out counts only when the answer is true.
template <typename Number>
bool ParseNumber(const std::string& text, Number& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

}  // namespace

const char* LauncherUsage() {
    return "usage: pellorin [options]\n"
           "  --content DIR            the game's content folder (default: the source tree's content/)\n"
           "  --data DIR               persistent data folder (default: player-data/ beside the binary)\n"
           "  --streaming-assets DIR   streaming-assets folder (default: the build's streaming-assets/)\n"
           "  --server URL             resource server holding the packed tree (default: the build's tree via file://)\n"
           "  --audio-out FILE         write everything the game plays to a WAV file\n"
           "  --input FILE             play a script of timed pointer events\n"
           "  --record-input FILE      write every pointer event of the run to FILE, as an input script\n"
           "  --lua-dev DIR            developer mode: read the Lua scripts from DIR (repeatable) instead of\n"
           "                           the installed code bundles\n"
           "  --frames N               stop after N frames (default: run until the game quits or Ctrl-C)\n"
           "  --snapshot DIR           write the rendered screen as DIR/frame-000123.png at the end of the run\n"
           "  --every N                with --snapshot: also write every N-th frame\n"
           "  --fast                   run frames as fast as possible instead of in real time,\n"
           "                           waiting for the game's background work as it is handed off\n"
           "  --seed N                 seed the random generator, for reproducible runs\n"
           "  --play-level N           once the garden is ready, play shipped match-3 level N and come back\n"
           "  --autoplay               match-3 levels play themselves; the result menu is closed, which leaves the level\n"
           "  --window                 show the game in a window (mouse: the finger, Escape: back); without a\n"
           "                           display it stops with exit code 2\n"
           "  --autoplay-input         as --autoplay, with every move and button press made through the pointer\n"
           "  --help                   this text\n";
}

ParseResult ParseLauncherOptions(const std::vector<std::string>& arguments) {
    ParseResult result;
    auto& o = result.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Capturing i by reference lets the helper step over the value it takes, so the loop's own
        // ++i lands on the next option. With --frames at index 2 it reads index 3 and the loop
        // goes on at 4. The next argument is taken whatever it looks like, even with leading
        // dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                result.error = arg + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--fast") {
            o.fast = true;
        } else if (arg == "--window") {
            o.window = true;
        } else if (arg == "--content") {
            // A false answer has already set the error; break leaves the for loop, as there is no
            // switch around it.
            if (!value(o.contentDir)) break;
        } else if (arg == "--data") {
            if (!value(o.dataDir)) break;
        } else if (arg == "--streaming-assets") {
            if (!value(o.streamingAssetsDir)) break;
        } else if (arg == "--server") {
            if (!value(o.serverUrl)) break;
        } else if (arg == "--audio-out") {
            if (!value(o.audioOut)) break;
        } else if (arg == "--input") {
            if (!value(o.inputScript)) break;
        } else if (arg == "--record-input") {
            if (!value(o.recordInput)) break;
        } else if (arg == "--lua-dev") {
            if (!value(text)) break;
            o.luaDevDirs.push_back(text);
        } else if (arg == "--frames") {
            if (!value(text)) break;
            // from_chars reads a minus sign into an int, so -5 parses and needs the range check.
            if (!ParseNumber(text, o.frames) || o.frames < 0) {
                result.error = "--frames needs a whole number of 0 or more, got \"" + text + "\"";
                break;
            }
        } else if (arg == "--snapshot") {
            if (!value(o.snapshotDir)) break;
        } else if (arg == "--every") {
            if (!value(text)) break;
            if (!ParseNumber(text, o.snapshotEvery) || o.snapshotEvery < 1) {
                result.error = "--every needs a whole number of 1 or more, got \"" + text + "\"";
                break;
            }
        } else if (arg == "--seed") {
            if (!value(text)) break;
            // Parsed into a local first, so the optional stays unset on failure. An unsigned
            // target makes from_chars refuse a minus sign.
            std::uint32_t seed = 0;
            if (!ParseNumber(text, seed)) {
                result.error = "--seed needs a whole number from 0 to 4294967295, got \"" + text + "\"";
                break;
            }
            o.seed = seed;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--autoplay-input") {
            o.autoplay = o.autoplayInput = true;
        } else if (arg == "--play-level") {
            if (!value(text)) break;
            if (!ParseNumber(text, o.playLevel) || o.playLevel < 1) {
                result.error = "--play-level needs a level number of 1 or more, got \"" + text + "\"";
                break;
            }
        } else {
            result.error = "unknown option \"" + arg + "\"";
            break;
        }
    }
    // Checked after the loop, so --every may come before --snapshot. An earlier error is kept, and
    // snapshotEvery is above 0 only when --every was given.
    if (result.error.empty() && o.snapshotEvery > 0 && o.snapshotDir.empty())
        result.error = "--every needs --snapshot DIR";
    return result;
}

}  // namespace launcher
