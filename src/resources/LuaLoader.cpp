/*
 * Finds the source text of a Lua script by its name, in developer folders, in a module's code
 * bundle or among the scripts built into the binary. The constructor hooks ReadFile into the
 * state, so each load the state asks for comes through it. AddBundle and RemoveBundle maintain
 * zipMap_, and ReadZipFile picks one bundle from that map by the name's first folder or falls back
 * to baseZipKey_. A source that is not found is logged and answered as an empty optional.
 */
#include "resources/LuaLoader.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "resources/AssetBundleConstant.h"
#include "resources/AssetBundleUtility.h"
#include "resources/Constants.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/lua/SupportScripts.h"

namespace Kestrune {
namespace {

using AssetBundles::AssetBundleConstant;
using AssetBundles::Utility;

// A name that stays one path segment: module names come from scripts and
// bundle names from downloaded code contexts.
bool IsPlainName(const std::string& name) {
    // Both kinds of slash are refused, so "a/b" and "..\\x" fail while "Garden" passes. "." and
    // ".." hold no slash and need their own test, and a zero byte would cut the path short when it
    // is handed on as a C string.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The binding layer's own scripts ("support/frame", ...), which the binary carries too.
std::optional<std::string> BuiltInSupportScript(const std::string& fileName) {
    // Built at the first call and then reused by every later one.
    static const lua::FileLoader builtIn = lua::SupportScriptLoader();
    return builtIn(fileName);
}

}  // namespace

// The installed function captures this, so the loader must stay at its address while it is hooked
// in.
LuaLoader::LuaLoader(lua::LuaState& state, CodeBundleLocator locator)
    : state_(state), locator_(std::move(locator)), beZip_(AssetBundleConstant::CodeZipMode) {
    state_.SetFileLoader([this](const std::string& fileName) { return ReadFile(fileName); });
}

// The hook goes first, so the state cannot call into a loader whose bundles are closing. This uses
// state_, which therefore must still exist here.
LuaLoader::~LuaLoader() {
    state_.SetFileLoader({});
    for (auto& [name, bundle] : zipMap_)
        if (bundle) bundle->Unload(true);
}

// "Main.lua" becomes "Main.lua.bytes" and "Garden/UI/Panel" becomes "Garden/UI/Panel.lua.bytes".
std::string LuaLoader::CodeEntryName(const std::string& fileName) {
    const std::string extension(AssetBundleConstant::CodeAssetBundleExtension);
    return fileName.ends_with(".lua") ? fileName + extension : fileName + ".lua" + extension;
}

// The module's folder can appear twice, since the entry name keeps its own first folder: key
// "Garden" with "Garden/UI/Panel.lua.bytes" gives
// "assets/pellorin/modules/garden/luaout/garden/ui/panel.lua.bytes".
std::string LuaLoader::GetCodeZipCodeAssetName(const std::string& key, const std::string& entryName) {
    return Utility::ToLower(fmt::format("{}/{}/{}/{}", AssetBundleConstant::CodeZipParentPath, key,
                                        AssetBundleConstant::CodeOutLocation, entryName));
}

// The module name is checked before the locator sees it, and the bundle name before it joins the
// path. Each failed check logs an error and returns with zipMap_ and baseZipKey_ unchanged.
void LuaLoader::AddBundle(const std::string& moduleName) {
    if (!IsPlainName(moduleName)) {
        engine::Debug::LogError(fmt::format("[ERROR] Lua bundle: module name \"{}\" is not a plain name", moduleName));
        return;
    }
    std::optional<std::string> bundleName = locator_ ? locator_(moduleName) : std::nullopt;
    if (!bundleName) {
        engine::Debug::LogError(
            fmt::format("[ERROR] Lua bundle: module {} has no resource manager, so its code bundle is unknown",
                        moduleName));
        return;
    }
    if (!IsPlainName(*bundleName)) {
        engine::Debug::LogError(fmt::format("[ERROR] Lua bundle: code bundle name \"{}\" of module {} is not a file name",
                                            *bundleName, moduleName));
        return;
    }
    const std::string path =
        Utility::GetGameCodePathLocation(engine::Application::persistentDataPath(), moduleName, false) + "/" +
        *bundleName;
    // With the error_code overload a file system error does not throw; it counts as a missing
    // file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        engine::Debug::LogError("[ERROR] Do not find bundle " + path);
        return;
    }
    // Set only while empty, so modules added later never move the base: with Garden first,
    // "Main.lua" keeps looking under Garden.
    if (baseZipKey_.empty()) baseZipKey_ = moduleName;
    std::shared_ptr<engine::AssetBundle> bundle = engine::AssetBundle::LoadFromFile(path);
    if (!bundle) return;
    // The new bundle is already loaded at this point, so a failed load leaves the module's earlier
    // bundle open and in use.
    auto& slot = zipMap_[moduleName];
    if (slot) slot->Unload(true);
    slot = std::move(bundle);
}

void LuaLoader::RemoveBundle(const std::string& moduleName) {
    auto it = zipMap_.find(moduleName);
    if (it == zipMap_.end()) return;
    if (it->second) it->second->Unload(true);
    zipMap_.erase(it);
}

std::optional<std::string> LuaLoader::ReadFile(const std::string& fileName) const {
    if (fileName.empty()) {
        engine::Debug::LogError("[ERROR] Lua file name error, Is null or empty !");
        return std::nullopt;
    }
    // Developer mode wins over the bundle mode; the two are never mixed within one read.
    if (Constants::DeveloperMode()) return ReadDeveloperFile(fileName);
    if (beZip_) return ReadZipFile(fileName);
    engine::Debug::LogError(fmt::format(
        "[ERROR] Lua file {}: code is read only from code bundles, or from the developer Lua folders in developer mode",
        fileName));
    return std::nullopt;
}

std::optional<std::string> LuaLoader::ReadZipFile(const std::string& fileName) const {
    std::string key = baseZipKey_;
    const std::size_t slash = fileName.find('/');
    // The second search starts at index 1, so a lone leading slash is no folder. "Garden/UI/Panel"
    // gives the prefix "Garden" and takes that key if the module is open; "support/frame" stays
    // with the base key unless a module named "support" is open.
    if (slash != std::string::npos && fileName.find('/', 1) != std::string::npos) {
        const std::string prefix = fileName.substr(0, slash);
        if (zipMap_.contains(prefix)) key = prefix;
    }
    const std::string assetName = GetCodeZipCodeAssetName(key, CodeEntryName(fileName));
    auto it = zipMap_.find(key);
    // Without an open bundle the built-in support scripts can still be read; the error is for
    // other names.
    if (it == zipMap_.end() || !it->second) {
        if (auto support = BuiltInSupportScript(fileName)) return support;
        engine::Debug::LogError(fmt::format("[ERROR] Do not find code zip {}.", key));
        return std::nullopt;
    }
    std::optional<engine::BundleAsset> asset = it->second->LoadAsset(assetName, engine::AssetType::Text);
    if (!asset) {
        // Bundles packed without the binding layer's scripts still run on the copies built into the binary.
        if (auto support = BuiltInSupportScript(fileName)) return support;
        engine::Debug::LogError(fmt::format("[ERROR] Do not find code file {}.", assetName));
        return std::nullopt;
    }
    return std::string(asset->text());
}

std::optional<std::string> LuaLoader::ReadDeveloperFile(const std::string& fileName) const {
    // The first folder in list order that has the file wins. The built-in copy comes last, so a
    // developer folder can replace a support script.
    for (const std::string& folder : Constants::DeveloperLuaPathList())
        if (auto bytes = lua::FolderLoader(folder)(fileName)) return bytes;
    if (auto support = BuiltInSupportScript(fileName)) return support;
    engine::Debug::LogError(fmt::format("[ERROR] Do not find developer Lua file {}.", lua::ScriptFileName(fileName)));
    return std::nullopt;
}

}  // namespace Kestrune
