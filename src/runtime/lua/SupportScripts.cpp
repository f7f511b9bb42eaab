// Built-in copies of the support scripts in runtime/lua/support, written by
// embed_support_scripts.py; run it after editing a script (a test compares
// the copies with the files).
#include "runtime/lua/SupportScripts.h"

#include <fstream>
#include <sstream>

namespace lua {

namespace {
constexpr std::string_view k_frame = R"lua(-- Frame: the Lua side of the per-frame driver. The native driver calls
-- Frame.Tick once per frame phase (0 Update, 1 LateUpdate, 2 FixedUpdate);
-- each tick runs the handlers of that phase in the order they were added,
-- each as handler(self, deltaTime, unscaledDeltaTime) when added with a self,
-- else handler(deltaTime, unscaledDeltaTime). A failing handler is logged
-- with its traceback and the others still run. Handlers added during a tick
-- first run on the next one.
local native = require("pellorin.native")

local Frame = {
    Update = 0,
    LateUpdate = 1,
    FixedUpdate = 2,
    deltaTime = 0,          -- of the last Update tick
    unscaledDeltaTime = 0,
    fixedDeltaTime = 0,     -- of the last FixedUpdate tick
    time = 0,               -- scaled seconds summed over Update ticks
    unscaledTime = 0,
    frameCount = 0,         -- Update ticks so far
}

local handlers = { [0] = {}, [1] = {}, [2] = {} }
local dirty = { [0] = false, [1] = false, [2] = false }
local ticks = { [0] = 0, [1] = 0, [2] = 0 }

-- A phase given as its number or its name.
function Frame.Phase(phase)
    if type(phase) == "string" then phase = Frame[phase] end
    if handlers[phase] == nil then
        error("unknown frame phase " .. tostring(phase), 3)
    end
    return phase
end

-- How many ticks the phase has had; work armed during tick n starts at n + 1.
function Frame.TickNumber(phase)
    return ticks[phase]
end

local function traceback(message)
    return debug.traceback(tostring(message), 2)
end
Frame.Traceback = traceback

function Frame.ReportError(message)
    native.LogError("[ERROR] " .. tostring(message))
end

-- Calls fn(self, ...) (fn(...) without a self) protected; false after a logged error.
function Frame.SafeCall(fn, self, ...)
    local ok, err
    if self ~= nil then
        ok, err = xpcall(fn, traceback, self, ...)
    else
        ok, err = xpcall(fn, traceback, ...)
    end
    if not ok then Frame.ReportError(err) end
    return ok
end

function Frame.Add(phase, fn, self)
    if type(fn) ~= "function" then
        error("Frame.Add: function expected, got " .. type(fn), 2)
    end
    local list = handlers[Frame.Phase(phase)]
    list[#list + 1] = { fn = fn, self = self }
end

-- Removes the handler added last with the same function and self.
function Frame.Remove(phase, fn, self)
    phase = Frame.Phase(phase)
    local list = handlers[phase]
    for i = #list, 1, -1 do
        local h = list[i]
        if not h.removed and h.fn == fn and h.self == self then
            h.removed = true
            dirty[phase] = true
            return true
        end
    end
    return false
end

local function compact(phase)
    local list, kept = handlers[phase], {}
    for i = 1, #list do
        if not list[i].removed then kept[#kept + 1] = list[i] end
    end
    handlers[phase] = kept
    dirty[phase] = false
end

function Frame.Tick(phase, deltaTime, unscaledDeltaTime)
    local list = handlers[phase]
    if list == nil then return end
    ticks[phase] = ticks[phase] + 1
    if phase == Frame.Update then
        Frame.deltaTime, Frame.unscaledDeltaTime = deltaTime, unscaledDeltaTime
        Frame.time = Frame.time + deltaTime
        Frame.unscaledTime = Frame.unscaledTime + unscaledDeltaTime
        Frame.frameCount = Frame.frameCount + 1
    elseif phase == Frame.FixedUpdate then
        Frame.fixedDeltaTime = deltaTime
    end
    for i = 1, #list do
        local h = list[i]
        if not h.removed then Frame.SafeCall(h.fn, h.self, deltaTime, unscaledDeltaTime) end
    end
    if dirty[phase] then compact(phase) end
end

return Frame
)lua";

constexpr std::string_view k_timer = R"lua(-- Timer: calls a function after a time in seconds (scaled or real) or a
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
)lua";

constexpr std::string_view k_coroutine = R"lua(-- Coroutine: resumable Lua routines driven by the frame driver.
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

local Coroutine = {}

local routines = setmetatable({}, { __mode = "k" })  -- thread -> record
local waiting = { [0] = {}, [1] = {}, [2] = {} }

local function resume(record, ...)
    local ok, err = coroutine.resume(record.co, ...)
    if not ok then
        record.done = true
        Frame.ReportError(debug.traceback(record.co, tostring(err)))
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
)lua";

constexpr std::string_view k_init = R"lua(-- Loads the support scripts and makes them global: Frame, Timer, Coroutine.
Frame = require("support.frame")
Timer = require("support.timer")
Coroutine = require("support.coroutine")
return Frame
)lua";

}  // namespace

const std::vector<SupportScript>& SupportScripts() {
    static const std::vector<SupportScript> scripts = {
        {"support/frame", k_frame},
        {"support/timer", k_timer},
        {"support/coroutine", k_coroutine},
        {"support/init", k_init},
    };
    return scripts;
}

namespace {
const SupportScript* FindSupportScript(const std::string& fileName) {
    std::string name = fileName;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0) name.resize(name.size() - 4);
    for (const SupportScript& script : SupportScripts())
        if (script.name == name) return &script;
    return nullptr;
}
}  // namespace

FileLoader SupportScriptLoader() {
    return [](const std::string& fileName) -> std::optional<std::string> {
        if (const SupportScript* script = FindSupportScript(fileName)) return std::string(script->source);
        return std::nullopt;
    };
}

FileLoader SupportFolderLoader(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return [folder = std::move(folder)](const std::string& fileName) -> std::optional<std::string> {
        const SupportScript* script = FindSupportScript(fileName);
        if (!script) return std::nullopt;
        const std::string base(script->name.substr(script->name.find('/') + 1));
        std::ifstream in(folder + "/" + base + ".lua", std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return std::move(bytes).str();
    };
}

}  // namespace lua
