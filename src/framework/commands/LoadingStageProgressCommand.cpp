/*
 * Converts progress within one loading stage into progress of the whole bar. Execute reads the
 * record from either body form, StageProgress places it between the marks that GetStageProgress
 * derives from the download size, and OverallProgress then fits the result into the half or whole
 * bar the module owns. The result goes out under one notification name in two forms, native record
 * first.
 */
#include "framework/commands/LoadingStageProgressCommand.h"

#include <algorithm>

#include "framework/Notifications.h"
#include "framework/commands/CommandSupport.h"
#include "runtime/engine/Debug.h"

namespace Pellorin {
namespace {

constexpr std::int64_t kDownloadCap = 52428800;  // 50 MiB
constexpr float kBytesToShare = 1.1444092e-8f;   // 0.6 / 50 MiB

// The marks after the download, as steps from the one before (added in this
// order, in single precision): scene loading R + 0.05, Lua booting + 0.03,
// scene resources scene loading + 0.05.
constexpr float kSceneLoadingStep = 0.05f;
constexpr float kLuaBootingStep = 0.03f;
constexpr float kSceneResLoadingStep = 0.05f;
// How far stages 2 and 3 move the progress: from R to the Lua-booting mark,
// and from there to the scene-resource mark.
constexpr float kSceneLoadingSpan = 0.08f;
// The spans must agree with the steps above, or the bar would jump between stages: 0.05 + 0.03 =
// 0.08 for stage 2, and 0.05 - 0.03 = 0.02 for stage 3.
constexpr float kLuaBootingSpan = 0.02f;

}  // namespace

void LoadingStageProgressCommand::GetStageProgress(const ModuleResLoadingStageInfo& info, float& resUpdateProgress,
                                                   float& sceneLoadingProgress, float& luaBootingProgress,
                                                   float& sceneResLoadingProgress) {
    // A negative size counts as 0 and a larger one as the cap. For 25 MiB the marks are R 0.30,
    // scene 0.35, Lua 0.38 and scene resources 0.40; at 50 MiB or more R is 0.60 and the last mark
    // 0.70.
    const std::int64_t bytes = std::clamp<std::int64_t>(info.updateBytes, 0, kDownloadCap);
    resUpdateProgress = static_cast<float>(bytes) * kBytesToShare;
    sceneLoadingProgress = resUpdateProgress + kSceneLoadingStep;
    luaBootingProgress = sceneLoadingProgress + kLuaBootingStep;
    sceneResLoadingProgress = sceneLoadingProgress + kSceneResLoadingStep;
}

float LoadingStageProgressCommand::StageProgress(const ModuleResLoadingStageInfo& info) {
    float r = 0.0f, scene = 0.0f, lua = 0.0f, sceneRes = 0.0f;
    GetStageProgress(info, r, scene, lua, sceneRes);
    // Each stage starts where the one before ends, given a progress of 0 to 1, which is not
    // clamped here. With 25 MiB, half of Downloading gives 0.15, half of SceneLoading 0.34, half
    // of LuaBooting 0.39 and half of SceneResLoading 0.70.
    switch (info.stage) {
        case LoadingStage::Downloading:
            return r * info.progress;
        case LoadingStage::SceneLoading:
            return r + kSceneLoadingSpan * info.progress;
        case LoadingStage::LuaBooting:
            return lua + kLuaBootingSpan * info.progress;
        case LoadingStage::SceneResLoading:
            return sceneRes + (1.0f - sceneRes) * info.progress;
        case LoadingStage::Ready:
            return 1.0f;
        default:
            return 0.0f;
    }
}

float LoadingStageProgressCommand::OverallProgress(const ModuleInfo& module, float stageProgress) {
    auto facade = AppFacade();
    // A missing facade counts as ready, which gives the module the whole bar.
    const bool appReady = !facade || !facade->HasCommand(Notifications::InitAppComplete);
    const auto line = StoredLineSettings();
    const int launchModuleID = line ? line->launchModuleID : 0;
    if (appReady || launchModuleID == 1) return stageProgress;
    // A stage progress of 0.4 shows as 0.2 for module 1 and as 0.7 for another module. Without
    // stored line settings the launch id is 0, so the halves apply then as well.
    return module.id == 1 ? 0.5f * stageProgress : 0.5f * (stageProgress + 1.0f);
}

void LoadingStageProgressCommand::Execute(mvc::INotification& notification) {
    std::optional<ModuleResLoadingStageInfo> record;
    if (const auto* info = notification.BodyAs<ModuleResLoadingStageInfo>()) {
        record = *info;
    } else if (auto table = BodyAsFlatTable(notification.Body(), {"id", "name", "stage", "progress", "updateBytes"})) {
        auto read = ReadLoadingStageProgressTable(*table);
        if (read)
            record = std::move(read.value);
        else
            engine::Debug::LogError("[ERROR] LoadingStageProgressCommand: " + read.error);
    }
    if (!record) {
        LogBodyTypeError("LoadingStageProgressCommand");
        return;
    }

    const float overall = OverallProgress(record->moduleInfo, StageProgress(*record));
    auto facade = AppFacade();
    if (!facade) return;
    const ModuleResLoadingInfo info(record->moduleInfo, overall);
    facade->SendNotification(Notifications::LoadingProgress, info);
    if (lua::LuaTable table = MakeScriptTable(MakeLoadingProgressTable(info)); table.IsValid())
        facade->SendNotification(Notifications::LoadingProgress, table);
}

}  // namespace Pellorin
