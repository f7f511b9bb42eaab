-- Timer: calls a function after a time in seconds (scaled or real) or a
-- number of ticks of a frame phase, once or for a number of loops.
--
--   local t = Timer.New{ fn = f, self = obj, seconds = 0.5, loops = 3 }
--   local t = Timer.New{ fn = f, frames = 2, loops = -1, phase = "LateUpdate" }
--   t:Start()  t:Stop()  t:IsRunning()  t.loopsLeft
--   Timer.After(seconds, fn, self)  Timer.AfterFrames(frames, fn, self)
--   Timer.Every(seconds, fn, self)
--
-- loops is how many calls the timer makes (1 by default; 0 or less: no end).
-- Seconds are counted in the timer's phase ("Update" by default) with that
-- phase's delta time, real seconds with the unscaled one; a tick that covers
-- several intervals makes one call per interval. A timer started during a
-- tick starts counting on the next one. fn(self) is called when a self is
-- given, else fn(); a failing call is logged and the timer goes on.
local Frame = require("support.frame")

local Timer = {}
Timer.__index = Timer

local active = { [0] = {}, [1] = {}, [2] = {} }

function Timer.New(options)
    if type(options) ~= "table" then
        error("Timer.New: options table expected, got " .. type(options), 2)
    end
    if type(options.fn) ~= "function" then
        error("Timer.New: options.fn must be a function", 2)
    end
    local seconds, frames = options.seconds, options.frames
    if (seconds == nil) == (frames == nil) then
        error("Timer.New: give exactly one of options.seconds and options.frames", 2)
    end
    if (seconds ~= nil and type(seconds) ~= "number") or (frames ~= nil and type(frames) ~= "number") then
        error("Timer.New: seconds and frames must be numbers", 2)
    end
    local timer = setmetatable({
        fn = options.fn,
        target = options.self,
        seconds = seconds,
        frames = frames,
        loops = options.loops or 1,
        unscaled = options.unscaled == true,
        phase = Frame.Phase(options.phase or "Update"),
        running = false,
        listed = false,
        elapsed = 0,
        loopsLeft = 0,
    }, Timer)
    return timer
end

function Timer:Start()
    self.running = true
    self.elapsed = 0
    self.loopsLeft = self.loops
    self.armedAt = Frame.TickNumber(self.phase)
    if not self.listed then
        local list = active[self.phase]
        list[#list + 1] = self
        self.listed = true
    end
    return self
end

function Timer:Stop()
    self.running = false
end

function Timer:IsRunning()
    return self.running
end

local function fire(timer)
    if timer.loopsLeft > 0 then
        timer.loopsLeft = timer.loopsLeft - 1
        if timer.loopsLeft == 0 then timer.running = false end
    end
    Frame.SafeCall(timer.fn, timer.target)
end

local function advance(timer, deltaTime, unscaledDeltaTime)
    if timer.frames then
        timer.elapsed = timer.elapsed + 1
        if timer.elapsed >= timer.frames then
            timer.elapsed = 0
            fire(timer)
        end
        return
    end
    timer.elapsed = timer.elapsed + (timer.unscaled and unscaledDeltaTime or deltaTime)
    if timer.seconds <= 0 then
        timer.elapsed = 0
        fire(timer)
        return
    end
    while timer.running and timer.elapsed >= timer.seconds do
        timer.elapsed = timer.elapsed - timer.seconds
        fire(timer)
    end
end

local function tick(phase, deltaTime, unscaledDeltaTime)
    local list = active[phase]
    local now = Frame.TickNumber(phase)
    local n = #list
    for i = 1, n do
        local timer = list[i]
        if timer.running and timer.armedAt ~= now then advance(timer, deltaTime, unscaledDeltaTime) end
    end
    local kept = {}
    for i = 1, #list do
        local timer = list[i]
        if timer.running then
            kept[#kept + 1] = timer
        else
            timer.listed = false
        end
    end
    active[phase] = kept
end

for phase = 0, 2 do
    Frame.Add(phase, function(deltaTime, unscaledDeltaTime) tick(phase, deltaTime, unscaledDeltaTime) end)
end

function Timer.After(seconds, fn, self)
    return Timer.New({ seconds = seconds, fn = fn, self = self }):Start()
end

function Timer.AfterFrames(frames, fn, self)
    return Timer.New({ frames = frames, fn = fn, self = self }):Start()
end

function Timer.Every(seconds, fn, self)
    return Timer.New({ seconds = seconds, fn = fn, self = self, loops = -1 }):Start()
end

return Timer
