-- The match-3 module as the scripts know it. Its level is played in the
-- application's own scene "Match3Game"; the scripts only start and leave it.
return {
    id = 4,
    name = "Match3",
}
