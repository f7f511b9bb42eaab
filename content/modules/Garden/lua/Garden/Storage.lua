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

local function Load(self)
    if self.values then
        return self.values
    end
    local ok, text = pcall(Utility().ReadFile, self.FILE)
    if not ok then
        Utility().LogError("[Garden] storage " .. self.FILE .. " cannot be read: " .. tostring(text))
        text = nil
    end
    local values = {}
    if text and text ~= "" then
        local decoded = cjson.decode(text)
        if type(decoded) == "table" then
            values = decoded
        else
            -- Kept beside, so a damaged file is not lost when the next change is written.
            Utility().LogError("[Garden] storage " .. self.FILE .. " is damaged; it is kept as " .. self.FILE ..
                                   ".damaged and the numbers start empty")
            pcall(Utility().WriteFile, self.FILE .. ".damaged", text)
        end
    end
    self.values = values
    return values
end

local function Save(self)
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
end

return Storage
