#pragma once
// Command line of the launcher.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace launcher {

struct LauncherOptions {
    std::string contentDir;          // the sample game's content/ folder
    std::string dataDir;             // persistent data folder (device storage)
    std::string streamingAssetsDir;  // the application's streaming-assets folder
    std::string serverUrl;           // resource and line server instead of the bundled tree
    std::string audioOut;            // WAV file that receives everything mixed during the run
    std::string inputScript;         // timed pointer events played as a finger would (runtime/input/InputScript.h)
    std::string recordInput;         // file that receives every pointer event of the run, as an input script
    std::vector<std::string> luaDevDirs;  // developer mode: Lua read from these folders, not the code bundles
    int frames = 0;                  // 0: run until the game quits
    std::string snapshotDir;         // folder that receives rendered frames as PNG files
    int snapshotEvery = 0;           // with snapshotDir: a frame every N frames; 0: the last frame only
    bool fast = false;               // no waiting between frames
    std::optional<std::uint32_t> seed;
    int playLevel = 0;               // once the garden is ready, play this match-3 level (0: none)
    bool autoplay = false;           // match-3 levels play themselves and their result menu is closed
    bool window = false;             // show the frames in a window and take the mouse, keys and sound device
    bool autoplayInput = false;      // with autoplay: the moves and taps go through the pointer
    bool help = false;
};

struct ParseResult {
    LauncherOptions options;
    std::string error;  // empty when the command line was understood
};

[[nodiscard]] ParseResult ParseLauncherOptions(const std::vector<std::string>& arguments);
[[nodiscard]] const char* LauncherUsage();

}  // namespace launcher
