#pragma once
// Where a launcher finds its content and keeps its data, by where it runs:
//   - installed (PREFIX/bin/pellorin beside PREFIX/share/pellorin/content):
//     content, streaming assets and the packed server tree under
//     PREFIX/share/pellorin; the data folder is the user's,
//     $XDG_DATA_HOME/pellorin (else ~/.local/share/pellorin);
//   - in a build folder: the source tree's content folder the build was made
//     from, the build's streaming-assets and server trees, and player-data beside the binary.
#include <filesystem>
#include <string>

namespace launcher {

struct DefaultFolders {
    std::filesystem::path content, data, streamingAssets, server;
    bool installed = false;
};

// `builtContent` is the source tree's content folder; `xdgDataHome` and `home`
// are the environment's values (null or empty when unset).
[[nodiscard]] DefaultFolders FindDefaultFolders(const std::filesystem::path& exeFolder, const std::string& builtContent,
                                                const char* xdgDataHome, const char* home);

}  // namespace launcher
