-- The scripts' own numbers (assets, pre-boost choices, level results), kept
-- in one JSON file of the persistent data folder and written through on every
-- change. The match-3 reads and writes them as Garden.Storage:GetNumber /
-- SetNumber.
local cjson = require("cjson.safe")

Garden = Garden or {}
local Storage = {
    FILE = "garden_storage.json",
    values = nil, -- loaded on first use
}
Garden.Storage = Storage

local function Utility()
    return Kestrune.Utility
end

-- Moves the file that cannot be used beside itself with its bytes as they
-- were, so the next change written does not destroy it. When it cannot be
-- moved, nothing is written over it for the rest of the run.
local function KeepAside(self, why)
    local moved, copy = pcall(Utility().SetDamagedFileAside, self.FILE)
    if moved then
        Utility().LogError("[Garden] storage " .. self.FILE .. " " .. why .. "; it is kept as " .. copy ..
                               " and the numbers start empty")
    else
        Utility().LogError("[Garden] storage " .. self.FILE .. " " .. why .. " and cannot be set aside (" ..
                               tostring(copy) .. "); the numbers start empty and are not saved")
        self.keepFile = true
    end
end

local function Load(self)
    if self.values then
        return self.values
    end
    local values = {}
    local ok, text = pcall(Utility().ReadFile, self.FILE)
    if not ok then
        KeepAside(self, "cannot be read (" .. tostring(text) .. ")")
    elseif text and text ~= "" then
        local decoded = cjson.decode(text)
        if type(decoded) == "table" then
            values = decoded
        else
            KeepAside(self, "is damaged")
        end
    end
    self.values = values
    return values
end

local function Save(self)
    if self.keepFile then
        Utility().LogError("[Garden] storage " .. self.FILE .. " is not written: the damaged file is still in its place")
        return false
    end
    local text = cjson.encode(self.values)
    local ok, result = pcall(Utility().WriteFile, self.FILE, text)
    if not ok or result == false then
        Utility().LogError("[Garden] storage " .. self.FILE .. " cannot be written: " .. tostring(result))
        return false
    end
    return true
end

-- The number under key, or defaultValue when there is none.
function Storage:GetNumber(key, defaultValue)
    local value = Load(self)[tostring(key)]
    if type(value) == "number" then
        return value
    end
    return defaultValue
end

-- Stores a number (written at once); a value that is not a number is refused.
function Storage:SetNumber(key, value)
    if type(value) ~= "number" then
        Utility().LogError("[Garden] storage: " .. tostring(key) .. " needs a number, got " .. type(value))
        return false
    end
    Load(self)[tostring(key)] = value
    return Save(self)
end

-- Forgets what was read, so the next access reads the file again.
function Storage:Reload()
    self.values = nil
    self.keepFile = nil
end

return Storage
