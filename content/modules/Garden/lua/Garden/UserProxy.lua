-- The player's assets by id (pre-boosts 1-4, in-level boosts 5-9, stars 13,
-- lives 14), kept in Garden.Storage as "Asset.<id>". The match-3 reads and
-- changes them through Garden.UserProxy.GetAsset / AddAsset.
local Storage = require("Garden.Storage")

Garden = Garden or {}
local UserProxy = {
    STARS = 13,
    LIVES = 14,
    UNLIMITED_LIFE_KEY = "UnlimitedLifeUntil", -- seconds since 1970 (UTC)
}
Garden.UserProxy = UserProxy

local function Key(id)
    return "Asset." .. tostring(id)
end

-- How many of the asset the player holds (0 for none and for id 0).
function UserProxy.GetAsset(id)
    if id == 0 then
        return 0
    end
    return math.floor(Storage:GetNumber(Key(id), 0))
end

-- Adds delta (negative to spend); never below 0. Id 0 names no asset and changes nothing.
function UserProxy.AddAsset(id, delta)
    if type(id) ~= "number" or type(delta) ~= "number" then
        Kestrune.Utility.LogError("[Garden] AddAsset needs an id and a number, got " .. tostring(id) .. ", " ..
                                      tostring(delta))
        return
    end
    if id == 0 then
        return
    end
    local count = UserProxy.GetAsset(id) + delta
    if count < 0 then
        count = 0
    end
    Storage:SetNumber(Key(id), count)
end

-- Lives do not run out until the stored moment.
function UserProxy.HasUnlimitedLife()
    local now = Kestrune.Utility.GetTime() / 1000
    return Storage:GetNumber(UserProxy.UNLIMITED_LIFE_KEY, 0) > now
end

-- Gives unlimited lives for the next seconds.
function UserProxy.GiveUnlimitedLife(seconds)
    local now = Kestrune.Utility.GetTime() / 1000
    local from = math.max(now, Storage:GetNumber(UserProxy.UNLIMITED_LIFE_KEY, 0))
    Storage:SetNumber(UserProxy.UNLIMITED_LIFE_KEY, from + seconds)
end

return UserProxy
