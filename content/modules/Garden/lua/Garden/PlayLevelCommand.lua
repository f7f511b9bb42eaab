-- "Garden.PlayLevel" with a level number (or {level = n}): plays that match-3
-- level. The launcher's --play-level sends it once the garden is ready.
local PlayLevelCommand = {
    NOTIFICATION = "Garden.PlayLevel",
}

function PlayLevelCommand:Execute(name, body)
    local level = body
    if type(body) == "table" then
        level = body.level
    end
    level = tonumber(level)
    if not level or level < 1 or level ~= math.floor(level) then
        Kestrune.Utility.LogError("[Garden] " .. self.NOTIFICATION .. " needs a level number of 1 or more, got " ..
                                      tostring(body))
        return
    end
    Garden.App.PlayLevel(level)
end

return PlayLevelCommand
