#pragma once
// The scripts' view of a module's resource manager: the members of
// AssetBundles.AssetBundleManager (bundle release and lookup, object, scene
// and audio loads), Kestrune.ABManager (the object cache) and
// Kestrune.ResourceManager (asset, package and scene loads, batches, the
// update run and the remote-resource cache) that module scripts call.
//
//   local rm = Kestrune.LuaHelper.GetResourceManager("Garden")
//   rm:LoadAsset("UI", "Panel", function(self, panel) ... end, self)
//   rm:LoadScene("Scenes", "Garden", false, function(done, progress) ... end)
//
// Lua callbacks of asset and scene loads are called once, on success only,
// and let go after that call (or when the load failed). A "type" argument is
// a type name: "Object" (or nil: any asset), "Prefab" (or "GameObject"),
// "TextAsset", "Texture2D", "AudioClip", "ScriptableObject"; any other name
// raises a Lua error. Loaded assets reach Lua as engine.Prefab,
// engine.TextAsset (name, text, bytes), engine.Texture2D (name, width,
// height), audio.AudioClip (name), AssetBundles.TextAssetBuffer (text, bytes)
// or engine.Object (name) for other engine objects.
#include "runtime/lua/LuaState.h"

namespace AssetBundles {

// Adds the members to the manager types; declares the types (and their base
// chain) itself when the host has not registered them yet.
void RegisterResourceManagerLua(lua::LuaState& state);

}  // namespace AssetBundles
