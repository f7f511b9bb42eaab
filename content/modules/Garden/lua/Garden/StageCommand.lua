-- Reports a loading stage of the garden's scripts for the loading bar: the
-- body {stage, progress} becomes "LoadingStageProgress" with the module's
-- id, name and download size.
local ModuleProxy = require("Garden.ModuleProxy")

local StageCommand = {
    NOTIFICATION = "Garden.ReportLoadingStage",
}

function StageCommand:Execute(name, body)
    local module = ModuleProxy.module
    Kestrune.Utility.SendNotification("LoadingStageProgress", {
        id = module.id,
        name = module.name,
        stage = body.stage,
        progress = body.progress,
        updateBytes = module.updateBytes,
    })
end

return StageCommand
