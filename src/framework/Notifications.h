#pragma once
// Names of the notifications sent through the application facade "AppFacade".
// Each text equals its constant's name, except the two garden ones, which
// carry the garden's prefix. The Lua scripts send and observe the same texts.
namespace Pellorin {

class Notifications {
public:
    static constexpr const char* StartUp = "StartUp";
    static constexpr const char* Shutdown = "Shutdown";
    static constexpr const char* StartModule = "StartModule";
    static constexpr const char* ExitModule = "ExitModule";
    static constexpr const char* StartLuaModule = "StartLuaModule";
    static constexpr const char* ExitLuaModule = "ExitLuaModule";
    static constexpr const char* InitModuleComplete = "InitModuleComplete";
    static constexpr const char* CheckResUpdate = "CheckResUpdate";
    static constexpr const char* LoadingStageProgress = "LoadingStageProgress";
    static constexpr const char* LoadingProgress = "LoadingProgress";
    // Sent and observed by nothing at present; kept for the scripts.
    static constexpr const char* LoadingComplete = "LoadingComplete";
    static constexpr const char* LoadScene = "LoadScene";
    static constexpr const char* InitAppComplete = "InitAppComplete";
    static constexpr const char* AppPause = "AppPause";
    static constexpr const char* AppQuit = "AppQuit";
    static constexpr const char* AppFocus = "AppFocus";
    static constexpr const char* SwitchScreen = "SwitchScreen";
    static constexpr const char* ModifyFrameRate = "ModifyFrameRate";
    static constexpr const char* ModifyQualityLevel = "ModifyQualityLevel";
    static constexpr const char* SupportCanvasUI = "SupportCanvasUI";
    static constexpr const char* C2L = "C2L";
    static constexpr const char* L2C = "L2C";
    static constexpr const char* PiggySave = "Garden.PiggySave";
    static constexpr const char* LoginStatusChange = "Garden.LoginStatusChange";
};

}  // namespace Pellorin
