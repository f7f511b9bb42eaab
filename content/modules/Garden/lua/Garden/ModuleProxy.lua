-- Holds which module the garden scripts run as: {id, name, updateBytes}, set by App.Start.
local ModuleProxy = {
    Name = "Garden.ModuleProxy",
    module = { id = 0, name = "", updateBytes = 0 },
    started = {},
}

function ModuleProxy:OnRegister()
    self.started = {}
end

-- Remembers a module announced to the running scripts ("StartLuaModule").
function ModuleProxy:AddStartedModule(id, name)
    self.started[#self.started + 1] = { id = id, name = name }
end

return ModuleProxy
