-- Watches the application for the garden: modules started after it, the end
-- of a match-3 level (its outcome stored and the garden music started again,
-- then answered with "ExitModule") and pause and quit.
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
        if type(body) == "table" and body.name == "Match3" then
            -- The way back to the garden must not depend on the storing.
            local ok, problem = pcall(Garden.App.StoreLevelResult, body)
            if not ok then
                utility.LogError("[Garden] the match-3 result was not stored: " .. tostring(problem))
            end
            ok, problem = pcall(Garden.App.PlayMusic, ModuleProxy.module and ModuleProxy.module.name or "Garden")
            if not ok then
                utility.LogError("[Garden] the garden music did not start again: " .. tostring(problem))
            end
        end
        utility.SendNotification("ExitModule", { name = type(body) == "table" and body.name or "" })
    elseif name == "AppPause" then
        self.paused = body == true
    elseif name == "AppQuit" then
        utility.Log("[Garden] quitting")
    end
end

return ModuleMediator
