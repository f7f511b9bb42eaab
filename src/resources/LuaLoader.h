#pragma once
// Where every script run and every require of the game's Lua state reads its
// source: the modules' code bundles on the device (written there only after
// the update verified them), one per module, each holding the module's Lua
// files as text assets "assets/pellorin/modules/<module>/luaout/<path>.lua.bytes".
// A name whose first folder is an open module ("Garden/UI/Panel") reads from
// that module's bundle; every other name reads from the first bundle ever
// opened (baseZipKey), which carries "Main.lua" and the shared scripts.
//
// In developer mode (Constants::DeveloperMode) the developer Lua folders are
// read instead. Loose files in the device's code folders are never read.
// Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "runtime/assets/AssetBundleFile.h"
#include "runtime/lua/LuaState.h"

namespace Kestrune {

class LuaLoader {
public:
    // The file name of a module's code bundle in its device code folder (the
    // package of the code context's main asset "LuaOut"), or empty when the
    // module has no resource manager.
    using CodeBundleLocator = std::function<std::optional<std::string>(const std::string& moduleName)>;

    // Installs itself as the state's file loader; the bundle mode comes from
    // AssetBundleConstant::CodeZipMode. The state must outlive the loader.
    LuaLoader(lua::LuaState& state, CodeBundleLocator locator);
    // Gives the state its default loader back and closes the bundles.
    ~LuaLoader();
    LuaLoader(const LuaLoader&) = delete;
    LuaLoader& operator=(const LuaLoader&) = delete;

    // Opens the module's code bundle from its device code folder and enters
    // it under the module name (replacing an earlier one).
    void AddBundle(const std::string& moduleName);
    // Closes the module's bundle; baseZipKey keeps its value.
    void RemoveBundle(const std::string& moduleName);

    // The source of a script, or empty after a logged error.
    [[nodiscard]] std::optional<std::string> ReadFile(const std::string& fileName) const;
    [[nodiscard]] std::optional<std::string> ReadZipFile(const std::string& fileName) const;

    [[nodiscard]] bool beZip() const { return beZip_; }
    [[nodiscard]] const std::string& baseZipKey() const { return baseZipKey_; }
    [[nodiscard]] bool HasBundle(const std::string& moduleName) const { return zipMap_.contains(moduleName); }

    // "assets/pellorin/modules/<key>/luaout/<entryName>", all lower-cased.
    [[nodiscard]] static std::string GetCodeZipCodeAssetName(const std::string& key, const std::string& entryName);
    // The bundle entry of a script name: ".bytes" after a name ending in ".lua", else ".lua.bytes".
    [[nodiscard]] static std::string CodeEntryName(const std::string& fileName);

private:
    [[nodiscard]] std::optional<std::string> ReadDeveloperFile(const std::string& fileName) const;

    lua::LuaState& state_;
    CodeBundleLocator locator_;
    bool beZip_;
    std::string baseZipKey_;
    std::map<std::string, std::shared_ptr<engine::AssetBundle>> zipMap_;
};

}  // namespace Kestrune
