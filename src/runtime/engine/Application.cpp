/*
 * Keeps one process-wide record of application and device facts behind static accessors. Each
 * setter overwrites one part of that record, and the matching getter reads it back unchanged, with
 * no validation and no notification to other code. The path, language, version and identifier
 * getters return references into the record, so a caller holding one sees later setter calls and
 * resets. A quit request is a flag that stays raised until ClearQuitRequest or ResetForTests
 * lowers it.
 */
#include "runtime/engine/Application.h"

#include <utility>

namespace engine {
namespace {

// The initialisers are the values a process sees before any setter runs, and ResetForTests brings
// them back. The four folder paths have none, so they read as empty strings until they are set.
struct AppState {
    std::string persistentDataPath;
    std::string streamingAssetsPath;
    std::string resourcesPath;
    std::string temporaryCachePath;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool isEditor = false;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string systemLanguage = "English";
    std::string version = "1.0.0";
    std::string identifier = "com.pellorin.garden";
    int targetFrameRate = -1;
    int qualityLevel = 2;
    int screenWidth = 720;
    int screenHeight = 1280;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    bool quitRequested = false;
};

// The record is built on the first call, so accessors also work during the static initialisation
// of other source files.
AppState& state() {
    static AppState s;
    return s;
}

}  // namespace

const std::string& Application::persistentDataPath() { return state().persistentDataPath; }
const std::string& Application::streamingAssetsPath() { return state().streamingAssetsPath; }
const std::string& Application::resourcesPath() { return state().resourcesPath; }
const std::string& Application::temporaryCachePath() { return state().temporaryCachePath; }
// The setters take strings by value and move them in, so a caller passing a temporary avoids a
// copy.
void Application::SetPersistentDataPath(std::string path) { state().persistentDataPath = std::move(path); }
void Application::SetStreamingAssetsPath(std::string path) { state().streamingAssetsPath = std::move(path); }
void Application::SetResourcesPath(std::string path) { state().resourcesPath = std::move(path); }
void Application::SetTemporaryCachePath(std::string path) { state().temporaryCachePath = std::move(path); }

RuntimePlatform Application::platform() { return state().platform; }
void Application::SetPlatform(RuntimePlatform platform) { state().platform = platform; }
bool Application::isEditor() { return state().isEditor; }
void Application::SetIsEditor(bool editor) { state().isEditor = editor; }
// Derived from the platform on each call, so it follows SetPlatform at once; the default
// LinuxPlayer gives false.
bool Application::isMobilePlatform() {
    return state().platform == RuntimePlatform::Android || state().platform == RuntimePlatform::IPhonePlayer;
}

NetworkReachability Application::internetReachability() { return state().reachability; }
void Application::SetInternetReachability(NetworkReachability r) { state().reachability = r; }
const std::string& Application::systemLanguage() { return state().systemLanguage; }
void Application::SetSystemLanguage(std::string language) { state().systemLanguage = std::move(language); }
const std::string& Application::version() { return state().version; }
void Application::SetVersion(std::string version) { state().version = std::move(version); }
const std::string& Application::identifier() { return state().identifier; }
void Application::SetIdentifier(std::string identifier) { state().identifier = std::move(identifier); }

int Application::targetFrameRate() { return state().targetFrameRate; }
void Application::SetTargetFrameRate(int rate) { state().targetFrameRate = rate; }
int Application::qualityLevel() { return state().qualityLevel; }
void Application::SetQualityLevel(int level) { state().qualityLevel = level; }

int Application::screenWidth() { return state().screenWidth; }
int Application::screenHeight() { return state().screenHeight; }
// Leaves the orientation alone: after SetScreenSize(1280, 720) on the defaults, orientation() is
// still Portrait until SetOrientation is called.
void Application::SetScreenSize(int width, int height) {
    state().screenWidth = width;
    state().screenHeight = height;
}
ScreenOrientation Application::orientation() { return state().orientation; }
void Application::SetOrientation(ScreenOrientation orientation) { state().orientation = orientation; }

// Constant, so it depends neither on isEditor nor on a quit request.
bool Application::isPlaying() { return true; }
// Only raises the flag and returns, so the caller's code runs on. Repeated calls change nothing
// more.
void Application::Quit() { state().quitRequested = true; }
bool Application::quitRequested() { return state().quitRequested; }
void Application::ClearQuitRequest() { state().quitRequested = false; }
// Assigns over the existing record instead of replacing it, so references handed out earlier stay
// valid but now show the defaults.
void Application::ResetForTests() { state() = AppState{}; }

}  // namespace engine
