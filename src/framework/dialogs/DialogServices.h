#pragma once
// What the system dialogs ask of other parts of the program: the platform
// bridge (app version name, in-app update, URL handler, identity-number
// check, verification steps), pictures from the streaming-assets folder and
// the settings. Each is a replaceable function, so tests install scripted
// ones; the defaults call the platform layer.
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Texture2D;
}

namespace Pellorin {

struct DialogServices {
    using TextureCallback = std::function<void(std::shared_ptr<engine::Texture2D>)>;

    // The platform's app version name (Application::version() without a host).
    std::function<std::string()> appVersionName;
    // The first four characters of the local settings' line, or "". Default:
    // read from the Blackboard's "LocalSettings".
    std::function<std::string()> settingsLine;
    // The app icon picture ("Textures/Logo_Icon.png" of streaming assets); null on failure.
    std::function<void(TextureCallback)> appIconTexture;
    // A picture of the streaming-assets folder by relative path; null on failure.
    std::function<void(const std::string& path, TextureCallback)> textureFromStreamingAssets;
    // The platform's in-app update of the package at the address; true when
    // the platform took it (MUtilities::Call_UpdateApp; an empty checksum is none).
    std::function<bool(const std::string& downloadURL, const std::string& apkMd5sum, int dialogStyle)> updateApp;
    // Opens a web page with the system's URL handler (HostBridge::OpenURL).
    std::function<void(const std::string& url)> openURL;
    // Quits the application. Default: Application::Quit().
    std::function<void()> quit;
    // Whether the text is the identity number of an adult (MUtils::CheckIDCardNumberFormat).
    std::function<bool(const std::string& idNumber)> checkIDCardNumberFormat;
    // Moves the platform's verification to a step (2: done; MUtilities::GotoStep).
    std::function<void(int state)> gotoStep;

    // The services in use.
    static DialogServices& Get();
    // Back to the defaults.
    static void Reset();
    [[nodiscard]] static DialogServices Defaults();
};

// Whether information logs are written: in the editor, or when the line settings' log is 1.
[[nodiscard]] bool InformationLogsEnabled();

// Only http and https addresses are handed to a URL handler or the updater.
[[nodiscard]] bool IsWebAddress(const std::string& url);

}  // namespace Pellorin
