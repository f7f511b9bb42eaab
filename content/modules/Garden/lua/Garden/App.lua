-- The garden module's start: registers its proxy, mediator and command on the
-- facade, reports the loading stages that belong to the scripts (3 to 5) and
-- tells the application that the first module is ready.
local ModuleProxy = require("Garden.ModuleProxy")
local ModuleMediator = require("Garden.ModuleMediator")
local StageCommand = require("Garden.StageCommand")
local PlayLevelCommand = require("Garden.PlayLevelCommand")
local Storage = require("Garden.Storage")
-- The tables the match-3 calls by name.
require("Garden.UserProxy")
require("Garden.Texts")
require("Garden.Utility")

Garden = Garden or {}
local App = {}
Garden.App = App

local function Utility()
    local utility = Kestrune and Kestrune.Utility
    if not (utility and utility.SendNotification) then
        error("the scripts need Kestrune.Utility (facade, notifications, log), which is not bound")
    end
    return utility
end

function App.Start(id, name, updateBytes)
    local utility = Utility()
    ModuleProxy.module = { id = id, name = name, updateBytes = updateBytes }
    utility.RegisterProxy(ModuleProxy, true)
    utility.RegisterMediator(ModuleMediator, true)
    utility.RegisterCommand(StageCommand.NOTIFICATION, StageCommand, true)
    utility.RegisterCommand(PlayLevelCommand.NOTIFICATION, PlayLevelCommand, true)

    -- Stage 3: the scripts run; 4: the module's own resources; 5: ready.
    local stages = { { 3, 1 }, { 4, 0.5 }, { 4, 1 }, { 5, 1 } }
    for _, stage in ipairs(stages) do
        utility.SendNotification(StageCommand.NOTIFICATION, { stage = stage[1], progress = stage[2] })
    end
    App.PlayMusic(name)
    utility.Log("[Garden] module " .. name .. " (" .. id .. ") is ready")
    utility.SendNotification("InitAppComplete", nil)
end

-- The garden's music, from the module's own bundles, through its audio manager.
function App.PlayMusic(name)
    local helper = Kestrune.LuaHelper
    local audio = helper.GetAudioManager(name) or helper.AddAudioManager(name)
    if audio then
        App.musicId = audio:PlayMusic("garden_theme")
    else
        Utility().LogError("[Garden] no audio manager for " .. name)
    end
end

-- Leaves the garden for a match-3 level; the application switches scenes a
-- second later. The level has its own music, so the garden's stops; it
-- starts again when the garden does.
function App.PlayMatch3()
    App.StopMusic()
    Utility().SendNotification("StartModule", "Match3")
end

function App.StopMusic()
    local audio = App.musicId and Kestrune.LuaHelper.GetAudioManager(ModuleProxy.module and ModuleProxy.module.name or "Garden")
    if audio then
        audio:Stop(App.musicId)
    end
end

-- Plays a match-3 level: the level scene reads "OpenLevel" when it starts.
function App.PlayLevel(level)
    local prefs = engine and engine.PlayerPrefs
    if not prefs then
        Utility().LogError("[Garden] the device preferences (engine.PlayerPrefs) are not bound; level " ..
                               tostring(level) .. " cannot be opened")
        return false
    end
    prefs.SetInt("OpenLevel", level)
    prefs.Save()
    Storage:SetNumber(App.PLAYING_LEVEL_KEY, level)
    Utility().Log("[Garden] playing match-3 level " .. level)
    App.PlayMatch3()
    return true
end

-- The end of a match-3 level ("ExitLuaModule" {id, name, state, nextLevel}):
-- the outcome goes into the scripts' storage. A win also moves the garden's
-- next level on; the stars the level earned arrived as asset 13 already.
App.PLAYING_LEVEL_KEY = "Match3.PlayingLevel"
function App.StoreLevelResult(result)
    local won = tonumber(result.state) == 1
    local level = Storage:GetNumber(App.PLAYING_LEVEL_KEY, 0)
    Storage:SetNumber("Match3.WinFlag", won and 1 or 0)
    Storage:SetNumber("Match3.NextLevel", tonumber(result.nextLevel) or 0)
    if won and level > 0 and Storage:GetNumber("Match3.Level", 1) <= level then
        Storage:SetNumber("Match3.Level", level + 1)
    end
    Utility().Log("[Garden] match-3 level " .. level .. (won and " won" or " not won"))
end

return App
