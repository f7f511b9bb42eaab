/*
 * Chooses a launcher's default folders by probing the disk around the binary: a share tree with
 * content/scenes means an installed layout, anything else the build layout. Nothing is created
 * here, and the paths go back as plain values.
 */
#include "InstallLayout.h"

namespace fs = std::filesystem;

namespace launcher {

DefaultFolders FindDefaultFolders(const fs::path& exeFolder, const std::string& builtContent, const char* xdgDataHome,
                                  const char* home) {
    DefaultFolders folders;
    const fs::path share = (exeFolder / ".." / "share" / "pellorin").lexically_normal();
    std::error_code error;
    // The error_code overload does not throw, so a missing or unreadable share tree simply counts
    // as not installed.
    if (fs::is_directory(share / "content" / "scenes", error)) {
        folders.installed = true;
        folders.content = share / "content";
        folders.streamingAssets = share / "streaming-assets";
        folders.server = share / "server";
        // The XDG rule: a relative $XDG_DATA_HOME is ignored.
        if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute())
            folders.data = fs::path(xdgDataHome) / "pellorin";
        else if (home && *home)
            folders.data = fs::path(home) / ".local" / "share" / "pellorin";
        // With neither the data folder stays empty and the launcher says so.
        return folders;
    }
    folders.content = builtContent;
    folders.data = exeFolder / "player-data";
    folders.streamingAssets = exeFolder / "streaming-assets";
    folders.server = exeFolder / "server";
    return folders;
}

}  // namespace launcher
