#pragma once
// The one owner of the Lua host and of the per-module resource and audio
// managers, for the whole run. Creating it makes the persistent scene object
// "Managers" and adds the Lua host to it, which starts the host's worker at
// once; the per-module managers are components on child objects of
// "Managers" ("ResourceManager(<module>)", "AudioManager(<module>)"), found
// by module name. Native code reaches it through LuaHelper. Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "resources/AudioManager.h"
#include "resources/ResourceManager.h"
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

    // The module's manager, or null when it has none (or its object was destroyed elsewhere).
    [[nodiscard]] std::shared_ptr<AssetBundles::ResourceManager> GetResourceManager(const std::string& gameName) const;
    // The existing manager, or a new one on the child "ResourceManager(<module>)".
    std::shared_ptr<AssetBundles::ResourceManager> AddResourceManager(const std::string& gameName);
    // Destroys the manager's object; answers whether an entry was removed.
    // The module's audio manager stays.
    bool RemoveResourceManager(const std::string& gameName);

    [[nodiscard]] std::shared_ptr<AudioManager> GetAudioManager(const std::string& gameName) const;
    // The existing manager, or a new one on the child "AudioManager(<module>)",
    // initialised with the module's resource manager (made now when missing).
    std::shared_ptr<AudioManager> AddAudioManager(const std::string& gameName);
    bool RemoveAudioManager(const std::string& gameName);

    // A child of "Managers" at local position zero and scale one.
    std::shared_ptr<engine::GameObject> AddChild(const std::string& name);
    // Forgets the per-module managers and destroys "Managers" (not done during a run).
    void Dispose();

    // The file name of the module's code bundle, from its resource manager;
    // empty when the module has none. The Lua host's loader asks this.
    [[nodiscard]] std::optional<std::string> GetCodeBundleName(const std::string& gameName) const;

private:
    std::shared_ptr<engine::GameObject> gameObject_;
    std::shared_ptr<LuaManager> luaManager_;
    std::map<std::string, std::shared_ptr<AssetBundles::ResourceManager>> resourceManagerDict;
    std::map<std::string, std::shared_ptr<AudioManager>> audioManagerDict;
    // What each audio manager loads its clips through (held weakly by the manager).
    std::map<std::string, std::shared_ptr<IAudioClipSource>> clipSources_;
};

}  // namespace Kestrune
