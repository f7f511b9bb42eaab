-- Entry of the module scripts. The host runs this file once, when the launch
-- module's scene has loaded, and then calls Main(id, name, updateBytes).
local App = require("Garden.App")

-- The host asks for its tables here ("LoadingProgress", "StartLuaModule").
function createTable()
    return {}
end

function Main(id, name, updateBytes)
    App.Start(id, name, updateBytes)
end
