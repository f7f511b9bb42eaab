#pragma once
// The static access point to the one Managers, for native code and for the
// scripts (Lua table Kestrune.LuaHelper). The start-up command stores the
// Managers right after creating it. Asked before that, each operation logs
// an error and answers null (false for the removals).
#include <memory>
#include <string>

#include "resources/Managers.h"

namespace Kestrune {

class LuaManager;

class LuaHelper {
public:
    // The start-up command's setter (not visible to Lua); null forgets it (tests).
    static void SetManagers(std::shared_ptr<Managers> managers);
    [[nodiscard]] static const std::shared_ptr<Managers>& managers();

    [[nodiscard]] static std::shared_ptr<LuaManager> GetLuaManager();
    [[nodiscard]] static std::shared_ptr<AssetBundles::ResourceManager> GetResourceManager(const std::string& gameName);
    static std::shared_ptr<AssetBundles::ResourceManager> AddResourceManager(const std::string& gameName);
    static bool RemoveResourceManager(const std::string& gameName);
    [[nodiscard]] static std::shared_ptr<AudioManager> GetAudioManager(const std::string& gameName);
    static std::shared_ptr<AudioManager> AddAudioManager(const std::string& gameName);
    static bool RemoveAudioManager(const std::string& gameName);
};

}  // namespace Kestrune
