-- Watches the application for the garden: modules started after it, the end
-- of a match-3 level (answered with "ExitModule") and pause and quit.
local ModuleProxy = require("Garden.ModuleProxy")

local ModuleMediator = {
    Name = "Garden.ModuleMediator",
    paused = false,
}

function ModuleMediator:ListNotificationInterests()
    return { "StartLuaModule", "ExitLuaModule", "AppPause", "AppQuit" }
end

function ModuleMediator:HandleNotification(name, body)
    local utility = Kestrune.Utility
    if name == "StartLuaModule" then
        ModuleProxy:AddStartedModule(body.id, body.name)
        utility.Log("[Garden] module " .. tostring(body.name) .. " started")
    elseif name == "ExitLuaModule" then
        utility.SendNotification("ExitModule", { name = body and body.name or "" })
    elseif name == "AppPause" then
        self.paused = body == true
    elseif name == "AppQuit" then
        utility.Log("[Garden] quitting")
    end
end

return ModuleMediator
