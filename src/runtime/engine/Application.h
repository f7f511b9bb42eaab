#pragma once
// Facts about the running application and the device: folders, platform,
// language, screen and quality settings, and the quit request. The launcher or
// a test fixture sets the folders; nothing is taken from the working directory.
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer, OSXPlayer, LinuxEditor, WindowsEditor, OSXEditor };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Application {
public:
    [[nodiscard]] static const std::string& persistentDataPath();
    [[nodiscard]] static const std::string& streamingAssetsPath();
    [[nodiscard]] static const std::string& resourcesPath();  // the resources folder ("Resources.Load" root)
    [[nodiscard]] static const std::string& temporaryCachePath();
    static void SetPersistentDataPath(std::string path);
    static void SetStreamingAssetsPath(std::string path);
    static void SetResourcesPath(std::string path);
    static void SetTemporaryCachePath(std::string path);

    [[nodiscard]] static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    [[nodiscard]] static bool isEditor();
    static void SetIsEditor(bool editor);
    [[nodiscard]] static bool isMobilePlatform();

    [[nodiscard]] static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);
    [[nodiscard]] static const std::string& systemLanguage();  // "English", "Chinese", ...
    static void SetSystemLanguage(std::string language);
    [[nodiscard]] static const std::string& version();
    static void SetVersion(std::string version);
    [[nodiscard]] static const std::string& identifier();
    static void SetIdentifier(std::string identifier);

    [[nodiscard]] static int targetFrameRate();
    static void SetTargetFrameRate(int rate);
    [[nodiscard]] static int qualityLevel();
    static void SetQualityLevel(int level);

    [[nodiscard]] static int screenWidth();
    [[nodiscard]] static int screenHeight();
    static void SetScreenSize(int width, int height);
    [[nodiscard]] static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);

    [[nodiscard]] static bool isPlaying();
    // Asks the frame driver to end the run after this frame (quit callbacks run then).
    static void Quit();
    [[nodiscard]] static bool quitRequested();
    // Forgets a quit request (a fresh frame driver starts without one).
    static void ClearQuitRequest();
    // Back to the state of a fresh process (tests).
    static void ResetForTests();
};

}  // namespace engine
