#pragma once
// The Lua registration of the host's own types, run by the Lua host's
// start-up worker before the registrations of LuaBindings:
//   engine.GameObject   the scene object, as far as the host's tables need it
//                       (skipped when a fuller engine binding registered it)
//   Kestrune.Constants, Kestrune.LuaHelper, Kestrune.LuaManager,
//   Kestrune.LuaSceneBehaviour, Pellorin.UI.UIManager
//   the managers LuaHelper answers, as types with their base chain:
//   AssetBundles.AssetBundleValidationOperation <- AssetBundles.AssetBundleManager
//   <- Kestrune.ABManager <- Kestrune.ResourceManager, and Kestrune.AudioManager
//   (their owners' registrations add the members to these names).
// Engine objects destroyed while Lua holds them read as nil there.
#include "runtime/engine/GameObject.h"
#include "runtime/lua/Liveness.h"
#include "runtime/lua/LuaState.h"

namespace Kestrune {
class AudioManager;
class LuaManager;
class LuaSceneBehaviour;
}  // namespace Kestrune
namespace AssetBundles {
class AssetBundleValidationOperation;
class AssetBundleManager;
class ABManager;
class ResourceManager;
}  // namespace AssetBundles

namespace lua {
// Components of the host and the managers: gone once destroyed.
template <typename T>
struct EngineObjectLiveness {
    static bool IsAlive(const T& object) { return !object.destroyed(); }
};
template <>
struct Liveness<Kestrune::LuaManager> : EngineObjectLiveness<Kestrune::LuaManager> {};
template <>
struct Liveness<Kestrune::LuaSceneBehaviour> : EngineObjectLiveness<Kestrune::LuaSceneBehaviour> {};
template <>
struct Liveness<Kestrune::AudioManager> : EngineObjectLiveness<Kestrune::AudioManager> {};
template <>
struct Liveness<AssetBundles::AssetBundleValidationOperation>
    : EngineObjectLiveness<AssetBundles::AssetBundleValidationOperation> {};
template <>
struct Liveness<AssetBundles::AssetBundleManager> : EngineObjectLiveness<AssetBundles::AssetBundleManager> {};
template <>
struct Liveness<AssetBundles::ABManager> : EngineObjectLiveness<AssetBundles::ABManager> {};
template <>
struct Liveness<AssetBundles::ResourceManager> : EngineObjectLiveness<AssetBundles::ResourceManager> {};
template <>
struct Liveness<engine::GameObject> : EngineObjectLiveness<engine::GameObject> {};
}  // namespace lua

namespace Kestrune {

void RegisterHostLuaTypes(lua::LuaState& state);

}  // namespace Kestrune
