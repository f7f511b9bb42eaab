#pragma once
// The one owner of the Lua host and of the per-module resource and audio
// managers, for the whole run. Creating it makes the persistent scene object
// "Managers" and adds the Lua host to it, which starts the host's worker at
// once; the per-module managers are components on child objects of
// "Managers", found by module name. Native code reaches it through LuaHelper.
#include <memory>
#include <optional>
#include <string>

#include "runtime/engine/GameObject.h"

namespace Kestrune {

class LuaManager;

class Managers {
public:
    Managers();
    ~Managers();
    Managers(const Managers&) = delete;
    Managers& operator=(const Managers&) = delete;

    [[nodiscard]] std::shared_ptr<LuaManager> GetLuaManager() const { return luaManager_; }
    // The scene object "Managers".
    [[nodiscard]] const std::shared_ptr<engine::GameObject>& gameObject() const { return gameObject_; }

    // A child of "Managers" at local position zero and scale one.
    std::shared_ptr<engine::GameObject> AddChild(const std::string& name);
    // Forgets the per-module managers and destroys "Managers" (not done during a run).
    void Dispose();

    // The file name of the module's code bundle, from its resource manager;
    // empty when the module has none. The Lua host's loader asks this.
    [[nodiscard]] std::optional<std::string> GetCodeBundleName(const std::string& moduleName) const;

private:
    std::shared_ptr<engine::GameObject> gameObject_;
    std::shared_ptr<LuaManager> luaManager_;
};

}  // namespace Kestrune
