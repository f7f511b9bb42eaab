#pragma once
// "LoadingStageProgress": turns a module's stage report (a
// ModuleResLoadingStageInfo, or a script table {id, name, stage, progress,
// updateBytes}) into one overall progress, sent as "LoadingProgress": first
// as a ModuleResLoadingInfo (the loading dialog listens), then, once the
// scripts run, as a script table {id, name, progress}.
//
// Downloads count for at most 60 % (R, capped at 50 MiB); the scene load
// moves the progress on by 0.08, the scripts' stage 3 by 0.02 and stage 4
// fills the rest. Until the first module is ready ("InitAppComplete" still
// registered), a launch module other than module 1 shares the bar: module 1
// fills the first half, every other module the second.
#include <optional>

#include "framework/ModuleRecords.h"
#include "runtime/mvc/SimpleCommand.h"

namespace Pellorin {

class LoadingStageProgressCommand : public mvc::SimpleCommand {
public:
    void Execute(mvc::INotification& notification) override;

    // The progress marks of the record's download size: download end (R),
    // scene loading (R + 0.05), Lua booting (R + 0.08), scene resources (R + 0.10).
    static void GetStageProgress(const ModuleResLoadingStageInfo& info, float& resUpdateProgress,
                                 float& sceneLoadingProgress, float& luaBootingProgress,
                                 float& sceneResLoadingProgress);
    // P of the record within its module, 0 to 1.
    [[nodiscard]] static float StageProgress(const ModuleResLoadingStageInfo& info);
    // The overall progress shown for P of the module.
    [[nodiscard]] static float OverallProgress(const ModuleInfo& module, float stageProgress);
};

}  // namespace Pellorin
