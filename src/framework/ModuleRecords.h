#pragma once
// The module records that travel as notification bodies between the module
// commands, the loading dialog and the scripts, and their Lua-table forms.
// Native senders put the records themselves in the body; the scripts send and
// receive flat tables whose keys are the field names, with "id" and "name"
// standing for moduleInfo. The Read* functions turn a received table into a
// record (see FlatTable.h for the number and text rules); the Make* functions
// build the table that is sent, leaving a null text out.
#include <cstdint>
#include <optional>
#include <string>

#include "framework/FlatTable.h"

namespace Pellorin {

struct ModuleInfo {
    std::int32_t id = 0;  // the garden is 1, the match-3 is 4
    // The module's name, e.g. "Garden"; null when a table carried no text
    // "name". Lower-cased wherever it forms a path.
    std::optional<std::string> name;

    ModuleInfo() = default;
    ModuleInfo(std::int32_t id, std::optional<std::string> name) : id(id), name(std::move(name)) {}

    // The name, or the empty text for a null name.
    [[nodiscard]] std::string NameOrEmpty() const { return name.value_or(std::string()); }
    friend bool operator==(const ModuleInfo&, const ModuleInfo&) = default;
};

struct ModuleResSrvInfo {
    // Base address of the resource server or the local streaming-assets folder; may be null.
    std::optional<std::string> baseUrl;
    ModuleInfo moduleInfo;

    ModuleResSrvInfo() = default;
    ModuleResSrvInfo(std::optional<std::string> baseUrl, ModuleInfo moduleInfo)
        : baseUrl(std::move(baseUrl)), moduleInfo(std::move(moduleInfo)) {}
    friend bool operator==(const ModuleResSrvInfo&, const ModuleResSrvInfo&) = default;
};

// The loading stages of a module, as reported in ModuleResLoadingStageInfo.
struct LoadingStage {
    static constexpr std::uint8_t UpdateCheck = 0;      // the update check started
    static constexpr std::uint8_t Downloading = 1;      // downloading, also a finished update
    static constexpr std::uint8_t SceneLoading = 2;     // the module's scene loads
    static constexpr std::uint8_t LuaBooting = 3;       // reported by the scripts from here on
    static constexpr std::uint8_t SceneResLoading = 4;  // the scene's resources load
    static constexpr std::uint8_t Ready = 5;
};

struct ModuleResLoadingStageInfo {
    ModuleInfo moduleInfo;
    std::uint8_t stage = LoadingStage::UpdateCheck;  // a LoadingStage
    float progress = 0.0F;  // 0 to 1 within the stage
    std::int64_t updateBytes = 0;  // size of the module's download in bytes

    ModuleResLoadingStageInfo() = default;
    ModuleResLoadingStageInfo(ModuleInfo moduleInfo, std::uint8_t stage, float progress, std::int64_t updateBytes)
        : moduleInfo(std::move(moduleInfo)), stage(stage), progress(progress), updateBytes(updateBytes) {}
    friend bool operator==(const ModuleResLoadingStageInfo&, const ModuleResLoadingStageInfo&) = default;
};

struct ModuleResLoadingInfo {
    ModuleInfo moduleInfo;
    float progress = 0.0F;  // overall, 0 to 1

    ModuleResLoadingInfo() = default;
    ModuleResLoadingInfo(ModuleInfo moduleInfo, float progress) : moduleInfo(std::move(moduleInfo)), progress(progress) {}
    friend bool operator==(const ModuleResLoadingInfo&, const ModuleResLoadingInfo&) = default;
};

// What an "ExitModule" table says: the module name (the empty text when the
// table has no text "name") and, when the table has "portrait", its Lua truth.
struct ExitModuleArgs {
    std::string name;
    std::optional<bool> portrait;
    friend bool operator==(const ExitModuleArgs&, const ExitModuleArgs&) = default;
};

// "CheckResUpdate" {baseUrl, id, name}.
[[nodiscard]] FlatTableRead<ModuleResSrvInfo> ReadCheckResUpdateTable(const FlatTable& table);
[[nodiscard]] FlatTable MakeCheckResUpdateTable(const ModuleResSrvInfo& info);

// "LoadingStageProgress" {id, name, stage, progress, updateBytes}.
[[nodiscard]] FlatTableRead<ModuleResLoadingStageInfo> ReadLoadingStageProgressTable(const FlatTable& table);
[[nodiscard]] FlatTable MakeLoadingStageProgressTable(const ModuleResLoadingStageInfo& info);

// "ExitModule" {name, portrait}; every table gives an answer.
[[nodiscard]] ExitModuleArgs ReadExitModuleTable(const FlatTable& table);
[[nodiscard]] FlatTable MakeExitModuleTable(const ExitModuleArgs& args);

// "LoadingProgress" {id, name, progress}.
[[nodiscard]] FlatTableRead<ModuleResLoadingInfo> ReadLoadingProgressTable(const FlatTable& table);
[[nodiscard]] FlatTable MakeLoadingProgressTable(const ModuleResLoadingInfo& info);

// "StartLuaModule" {id, name, updateBytes}, made from the record of the
// scene load; reading one back gives stage 0 and progress 0.
[[nodiscard]] FlatTableRead<ModuleResLoadingStageInfo> ReadStartLuaModuleTable(const FlatTable& table);
[[nodiscard]] FlatTable MakeStartLuaModuleTable(const ModuleResLoadingStageInfo& info);

}  // namespace Pellorin
