-- Small services of the garden scripts for the match-3 and the garden.
Garden = Garden or {}
local Utility = {
    lastTip = nil, -- the tip shown last, for the garden's tip panel
}
Garden.Utility = Utility

-- Shows a short tip. The garden has no tip panel yet, so the tip is logged
-- and kept as lastTip until one shows it.
function Utility.ShowMiniTip(text)
    Utility.lastTip = tostring(text)
    Kestrune.Utility.Log("[Garden] tip: " .. Utility.lastTip)
end

return Utility
