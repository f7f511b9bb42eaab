-- Frame: the Lua side of the per-frame driver. The native driver calls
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
    return native.Traceback(tostring(message), 2)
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
