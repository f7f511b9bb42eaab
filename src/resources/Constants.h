#pragma once
// Device and build facts that the module scripts read (Lua table
// Kestrune.Constants), and the developer-mode setting of the Lua host.
//
// Developer mode is a setting, off by default: the launcher turns it on with
// its developer Lua folders (`SetDeveloperMode(true, {folder, ...})`, from a
// launcher option) before the Lua host starts. While it is on, Lua source is
// read from those folders instead of the modules' verified code bundles, so
// a developer can edit scripts without packing them. It is never on in a
// shipped configuration and never read from downloaded data.
#include <optional>
#include <string>
#include <vector>

namespace Kestrune {

class Constants {
public:
    // The developer-mode setting (not visible to Lua).
    [[nodiscard]] static bool DeveloperMode();
    // The developer Lua folders, a fresh copy on each read; empty while developer mode is off.
    [[nodiscard]] static std::vector<std::string> DeveloperLuaPathList();
    // Main thread, before the Lua host reads scripts. Turning it off forgets the folders.
    static void SetDeveloperMode(bool on, std::vector<std::string> developerLuaPaths = {});

    [[nodiscard]] static bool GameDebug() { return false; }
    [[nodiscard]] static bool IsEditor() { return false; }
    // The engine's run-time platform kind as its number.
    [[nodiscard]] static int Platform();
    // The machine's product name (or its processor architecture when the system does not say).
    [[nodiscard]] static std::string DeviceModel();
    // The machine's host name.
    [[nodiscard]] static std::string DeviceName();
    // 32 lower-case hex digits that stay the same for this machine; derived
    // from the system's machine id without showing it.
    [[nodiscard]] static std::string DeviceUniqueIdentifier();
    // The raw line-settings JSON kept in the Blackboard under "LineSettingsText", or null.
    [[nodiscard]] static std::optional<std::string> LineSettings();
};

}  // namespace Kestrune
