/*
 * Keeps one shared Managers pointer in a function-local static and hands out either it or its
 * LuaManager; SetManagers must have run before GetLuaManager can answer anything but null.
 */
#include "resources/LuaHelper.h"

#include "resources/LuaManager.h"
#include "runtime/engine/Debug.h"

namespace Kestrune {
namespace {

std::shared_ptr<Managers>& Stored() {
    static std::shared_ptr<Managers> managers;
    return managers;
}

// The stored Managers, or null after the error that names the operation.
Managers* Checked(const char* operation) {
    if (Managers* managers = Stored().get()) return managers;
    engine::Debug::LogError(std::string("[ERROR] LuaHelper.") + operation + ": the Managers are not created yet");
    return nullptr;
}

}  // namespace

void LuaHelper::SetManagers(std::shared_ptr<Managers> managers) { Stored() = std::move(managers); }

// Answers the stored pointer as it stands, so a null here comes without the error that
// GetLuaManager logs.
const std::shared_ptr<Managers>& LuaHelper::managers() { return Stored(); }

std::shared_ptr<LuaManager> LuaHelper::GetLuaManager() {
    Managers* managers = Checked("GetLuaManager");
    return managers ? managers->GetLuaManager() : nullptr;
}

}  // namespace Kestrune
