-- Coroutine: resumable Lua routines driven by the frame driver.
--
--   local co = Coroutine.Start(function(a, b)
--       Coroutine.WaitSeconds(1)          -- scaled seconds (true: real seconds)
--       Coroutine.WaitFrames(2)           -- Update ticks
--       Coroutine.WaitUntil(function() return ready end)
--       Coroutine.WaitWhile(function() return busy end)
--       Coroutine.WaitForLateUpdate()     -- the next LateUpdate tick
--       Coroutine.WaitForFixedUpdate()    -- the next FixedUpdate tick
--   end, 1, 2)
--   Coroutine.Stop(co)   Coroutine.IsRunning(co)
--
-- Start runs the body at once up to its first wait. Waits are checked in
-- the Update tick (the last two in their own phase), in the order they
-- began; a wait begun during a tick is first checked on the next tick. An
-- error inside a routine (or its condition) is logged with the routine's
-- traceback and ends that routine only.
local Frame = require("support.frame")
local native = require("pellorin.native")

local Coroutine = {}

local routines = setmetatable({}, { __mode = "k" })  -- thread -> record
local waiting = { [0] = {}, [1] = {}, [2] = {} }

local function resume(record, ...)
    local ok, err = coroutine.resume(record.co, ...)
    if not ok then
        record.done = true
        Frame.ReportError(native.Traceback(record.co, tostring(err)))
    elseif coroutine.status(record.co) == "dead" then
        record.done = true
    end
end

function Coroutine.Start(fn, ...)
    if type(fn) ~= "function" then
        error("Coroutine.Start: function expected, got " .. type(fn), 2)
    end
    local record = { co = coroutine.create(fn) }
    routines[record.co] = record
    resume(record, ...)
    return record.co
end

function Coroutine.Stop(co)
    local record = routines[co]
    if record then record.done = true end
end

function Coroutine.IsRunning(co)
    local record = routines[co]
    return record ~= nil and not record.done
end

local function current(name)
    local co = coroutine.running()
    local record = co and routines[co]
    if not record then
        error("Coroutine." .. name .. " must run inside Coroutine.Start", 3)
    end
    return record
end

local function wait(record, phase, check)
    record.check = check
    record.armedAt = Frame.TickNumber(phase)
    local list = waiting[phase]
    list[#list + 1] = record
    return coroutine.yield()
end

function Coroutine.WaitSeconds(seconds, unscaled)
    local record = current("WaitSeconds")
    local left = seconds
    return wait(record, Frame.Update, function(deltaTime, unscaledDeltaTime)
        left = left - (unscaled and unscaledDeltaTime or deltaTime)
        return left <= 0
    end)
end

function Coroutine.WaitFrames(frames)
    local record = current("WaitFrames")
    local left = frames or 1
    return wait(record, Frame.Update, function()
        left = left - 1
        return left <= 0
    end)
end

function Coroutine.WaitUntil(condition)
    local record = current("WaitUntil")
    return wait(record, Frame.Update, function() return condition() end)
end

function Coroutine.WaitWhile(condition)
    local record = current("WaitWhile")
    return wait(record, Frame.Update, function() return not condition() end)
end

function Coroutine.WaitForLateUpdate()
    return wait(current("WaitForLateUpdate"), Frame.LateUpdate, function() return true end)
end

function Coroutine.WaitForFixedUpdate()
    return wait(current("WaitForFixedUpdate"), Frame.FixedUpdate, function() return true end)
end

local function tick(phase, deltaTime, unscaledDeltaTime)
    local list = waiting[phase]
    if #list == 0 then return end
    waiting[phase] = {}
    local now = Frame.TickNumber(phase)
    local still = {}
    for i = 1, #list do
        local record = list[i]
        if not record.done then
            if record.armedAt == now then
                still[#still + 1] = record
            else
                local ok, ready = xpcall(record.check, Frame.Traceback, deltaTime, unscaledDeltaTime)
                if not ok then
                    record.done = true
                    Frame.ReportError(ready)
                elseif ready then
                    resume(record)
                else
                    still[#still + 1] = record
                end
            end
        end
    end
    -- Routines that began waiting while this tick ran come after those still waiting.
    local added = waiting[phase]
    for i = 1, #added do still[#still + 1] = added[i] end
    waiting[phase] = still
end

for phase = 0, 2 do
    Frame.Add(phase, function(deltaTime, unscaledDeltaTime) tick(phase, deltaTime, unscaledDeltaTime) end)
end

return Coroutine
