#pragma once
// The static access point to the one Managers, for native code and for the
// scripts (Lua table Kestrune.LuaHelper). The start-up command stores the
// Managers right after creating it. Asked before that, each operation logs
// an error and answers null.
#include <memory>

#include "resources/Managers.h"

namespace Kestrune {

class LuaManager;

class LuaHelper {
public:
    // The start-up command's setter (not visible to Lua); null forgets it (tests).
    static void SetManagers(std::shared_ptr<Managers> managers);
    [[nodiscard]] static const std::shared_ptr<Managers>& managers();

    [[nodiscard]] static std::shared_ptr<LuaManager> GetLuaManager();
};

}  // namespace Kestrune
