-- The garden's texts by key. Get answers the key itself for a text the table
-- does not have, so a missing text shows up as its key instead of nothing.
Garden = Garden or {}
local Texts = {
    texts = {
        ["Match3.Start"] = "Play",
        ["Match3.Won"] = "Level complete!",
        ["Match3.Lost"] = "Out of moves",
        ["Match3.NoLives"] = "No lives left",
        ["Garden.Welcome"] = "Welcome to the garden",
    },
}
Garden.Texts = Texts

function Texts.Get(key)
    local text = Texts.texts[key]
    if text == nil then
        return tostring(key)
    end
    return text
end

return Texts
