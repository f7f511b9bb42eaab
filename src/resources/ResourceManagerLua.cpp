#include "resources/ResourceManagerLua.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "resources/LuaHostTypes.h"
#include "resources/ResourceManager.h"
#include "runtime/assets/TextAsset.h"
#include "runtime/assets/Texture2D.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/engine/Prefab.h"
#include "runtime/lua/LuaFunction.h"
#include "runtime/lua/Registration.h"

namespace AssetBundles {
namespace {

// A loaded asset on its way to Lua (nil when empty or of a kind Lua cannot hold).
struct ScriptAsset {
    engine::LoadedAsset asset;
};

}  // namespace
}  // namespace AssetBundles

namespace lua {

template <>
struct Stack<AssetBundles::ScriptAsset> {
    // Lua owns a reference of its own: an asset nobody else keeps (a clip
    // loaded at once, say) stays usable for as long as the script holds it.
    static int Push(lua_State* L, const AssetBundles::ScriptAsset& value) {
        const engine::LoadedAsset& asset = value.asset;
        if (const auto& object = asset.object()) {
            detail::PushSharedObject(L, object, detail::BoxKind::Owned);
        } else if (auto text = asset.As<engine::TextAsset>()) {
            detail::PushSharedObject(L, text, detail::BoxKind::Owned);
        } else if (auto picture = asset.As<engine::Texture2D>()) {
            detail::PushSharedObject(L, picture, detail::BoxKind::Owned);
        } else {
            lua_pushnil(L);
        }
        return 1;
    }
};

}  // namespace lua

namespace AssetBundles {
namespace {

using lua::LuaFunction;
using lua::LuaRef;
using lua::LuaTable;
using AssetList = AssetBundleManager::AssetList;

engine::AssetFilter FilterOf(const std::string& type) {
    if (type.empty() || type == "Object") return engine::AssetFilter::Any();
    if (type == "Prefab" || type == "GameObject") return engine::AssetFilter::Of<engine::Prefab>();
    if (type == "TextAsset") return engine::AssetFilter::Of<engine::TextAsset>();
    if (type == "Texture2D" || type == "Texture") return engine::AssetFilter::Of<engine::Texture2D>();
    if (type == "AudioClip") return engine::AssetFilter::OfKind(engine::AssetType::Audio);
    if (type == "ScriptableObject") return engine::AssetFilter::Of<engine::ScriptableObject>();
    throw std::invalid_argument("unknown asset type \"" + type +
                                "\" (Object, Prefab, TextAsset, Texture2D, AudioClip or ScriptableObject)");
}

// One answer, on success only; the function is let go either way.
AssetBundleManager::ObjectCallback ObjectToLua(LuaFunction function) {
    if (!function) return nullptr;
    return AssetBundleManager::ObjectCallback([function](engine::LoadedAsset asset) {
        if (!asset) {
            function.Release();
            function.Self().Release();
            return;
        }
        function.CallOnce(ScriptAsset{std::move(asset)});
    });
}

AssetBundleManager::ObjectsCallback ObjectsToLua(LuaFunction function) {
    if (!function) return nullptr;
    return AssetBundleManager::ObjectsCallback([function](const std::optional<AssetList>& assets) {
        if (!assets) {
            function.Release();
            function.Self().Release();
            return;
        }
        std::vector<ScriptAsset> list;
        list.reserve(assets->size());
        for (const auto& each : *assets) list.push_back({each});
        function.CallOnce(list);
    });
}

// Scenes: function(true, 1) once the scene is loaded; nothing on failure.
AssetBundleManager::LevelCallback SceneToLua(LuaFunction function) {
    return AssetBundleManager::LevelCallback([function](bool loaded) {
        if (!function) return;
        if (!loaded) {
            function.Release();
            function.Self().Release();
            return;
        }
        function.CallOnce(true, 1.0f);
    });
}

// A function argument read as a plain reference, with a self table given apart.
LuaFunction FunctionOf(const LuaRef& ref, const std::optional<LuaTable>& self) {
    LuaFunction function(ref);
    if (function && self && *self) function = function.WithSelf(*self);
    return function;
}

// Remote resources: finish(object or nil) once, progress(p) until then.
void LoadRemote(ResourceManager& manager, const std::string& relativeUrl, DownloadHandlerType kind,
                const LuaRef& finishRef, const std::optional<LuaRef>& progressRef, const std::optional<LuaTable>& self) {
    LuaFunction finish = FunctionOf(finishRef, self);
    LuaFunction progress = progressRef ? FunctionOf(*progressRef, self) : LuaFunction();
    RemoteResourceCache::ProgressCallback onProgress;
    if (progress) onProgress = RemoteResourceCache::ProgressCallback([progress](float value) { progress.Call(value); });
    auto done = [finish, progress](const engine::LoadedAsset& object) {
        if (finish) finish.CallOnce(ScriptAsset{object});
        progress.Release();
    };
    switch (kind) {
        case DownloadHandlerType::TextAsset:
            manager.LoadTextAssetResource(
                relativeUrl, [done](std::shared_ptr<TextAssetBuffer> text) {
                    done(text ? engine::LoadedAsset::Make(std::move(text), engine::AssetType::Text) : engine::LoadedAsset());
                },
                onProgress);
            break;
        case DownloadHandlerType::Texture:
            manager.LoadTextureResource(
                relativeUrl, [done](std::shared_ptr<engine::Texture2D> picture) {
                    done(picture ? engine::LoadedAsset::Make(std::move(picture), engine::AssetType::Picture)
                                 : engine::LoadedAsset());
                },
                onProgress);
            break;
        case DownloadHandlerType::AudioClip:
            manager.LoadAudioClipResource(relativeUrl, [done](engine::LoadedAsset clip) { done(clip); }, onProgress);
            break;
    }
}

// The batch table: main asset name -> array of embedded names (other elements name nothing).
AssetBundleManager::BatchNames BatchNamesOf(const lua::Value& table) {
    AssetBundleManager::BatchNames names;
    const lua::Value::Table* entries = table.AsTable();
    if (!entries) {
        if (!table.IsNil() && !table.AsArray())
            throw std::invalid_argument("a table of main asset names to arrays of embedded names expected");
        // An array has number keys only: no main asset names.
        if (table.AsArray()) throw std::invalid_argument("the batch table needs main asset names as keys");
        return names;
    }
    for (const auto& [main, list] : *entries) {
        std::vector<std::string> embedded;
        if (const lua::Value::Array* array = list.AsArray())
            for (const auto& each : *array) embedded.push_back(each.AsString() ? *each.AsString() : std::string());
        names.emplace_back(main, std::move(embedded));
    }
    return names;
}

void DeclareTypes(lua::LuaState& state) {
    lua_State* L = state.L();
    auto bundles = state.Module("AssetBundles");
    if (!lua::detail::InfoOf<AssetBundleValidationOperation>(L))
        bundles.Class<AssetBundleValidationOperation>("AssetBundleValidationOperation");
    if (!lua::detail::InfoOf<AssetBundleManager>(L))
        bundles.Class<AssetBundleManager>("AssetBundleManager").Base<AssetBundleValidationOperation>();
    auto kestrune = state.Module("Kestrune");
    if (!lua::detail::InfoOf<ABManager>(L)) kestrune.Class<ABManager>("ABManager").Base<AssetBundleManager>();
    if (!lua::detail::InfoOf<ResourceManager>(L))
        kestrune.Class<ResourceManager>("ResourceManager").Base<ABManager>();

    // What loads answer, unless a fuller engine binding registered them already.
    auto engineModule = state.Module("engine");
    if (!lua::detail::InfoOf<engine::Object>(L))
        engineModule.Class<engine::Object>("Object")
            .Property("name", [](const engine::Object& object) { return object.name(); })
            .Method("GetInstanceID", [](const engine::Object& object) { return object.GetInstanceID(); });
    if (!lua::detail::InfoOf<engine::Prefab>(L)) engineModule.Class<engine::Prefab>("Prefab").Base<engine::Object>();
    if (!lua::detail::InfoOf<engine::TextAsset>(L))
        engineModule.Class<engine::TextAsset>("TextAsset")
            .Property("name", [](const engine::TextAsset& text) { return text.name; })
            .Property("text", [](const engine::TextAsset& text) { return text.text(); })
            .Property("bytes", [](const engine::TextAsset& text) {
                return std::string(text.bytes().begin(), text.bytes().end());
            });
    if (!lua::detail::InfoOf<engine::Texture2D>(L))
        engineModule.Class<engine::Texture2D>("Texture2D")
            .Property("width", [](const engine::Texture2D& picture) { return picture.width(); })
            .Property("height", [](const engine::Texture2D& picture) { return picture.height(); });
    if (!lua::detail::InfoOf<audio::AudioClip>(L))
        state.Module("audio").Class<audio::AudioClip>("AudioClip").Base<engine::Object>();
    if (!lua::detail::InfoOf<TextAssetBuffer>(L))
        bundles.Class<TextAssetBuffer>("TextAssetBuffer")
            .Base<engine::Object>()
            .Property("text", [](const TextAssetBuffer& buffer) { return buffer.text; })
            .Property("bytes", [](const TextAssetBuffer& buffer) {
                return std::string(buffer.bytes.begin(), buffer.bytes.end());
            });
    if (!lua::detail::InfoOf<AssetBundleManager::LoadedAssetBundle>(L))
        bundles.Class<AssetBundleManager::LoadedAssetBundle>("LoadedAssetBundle")
            .Property("m_ReferencedCount",
                      [](const AssetBundleManager::LoadedAssetBundle& loaded) { return loaded.m_ReferencedCount; });
}

void RegisterAssetBundleManager(lua::LuaState& state) {
    using M = AssetBundleManager;
    using Loaded = M::LoadedAssetBundle;
    state.Module("AssetBundles")
        .Class<M>("AssetBundleManager")
        .Method("UnloadAssetMainAssetBundle", [](M& m, const std::string& assetName) { m.UnloadAssetMainAssetBundle(assetName); })
        // The open bundle (or nil) and the error that keeps it from opening (or nil).
        .Method("GetLoadedAssetBundle",
                [](const M& m, const std::string& assetBundleName)
                    -> std::tuple<std::optional<Loaded>, std::optional<std::string>> {
                    std::string error;
                    const Loaded* loaded = m.GetLoadedAssetBundle(assetBundleName, error);
                    return {loaded ? std::optional<Loaded>(*loaded) : std::nullopt,
                            error.empty() ? std::nullopt : std::optional<std::string>(error)};
                })
        .Method(
            "LoadObjectAsync",
            [](M& m, const std::string& asset, LuaFunction f) { m.LoadObjectAsync(asset, ObjectToLua(std::move(f))); },
            [](M& m, const std::string& asset, bool autoUnload, LuaFunction f) {
                m.LoadObjectAsync(asset, autoUnload, ObjectToLua(std::move(f)));
            },
            [](M& m, const std::string& asset, const std::string& embedded, LuaFunction f) {
                m.LoadObjectAsync(asset, embedded, ObjectToLua(std::move(f)));
            },
            [](M& m, const std::string& asset, const std::string& embedded, bool autoUnload, LuaFunction f) {
                m.LoadObjectAsync(asset, embedded, autoUnload, ObjectToLua(std::move(f)));
            })
        .Method(
            "LoadAllObjectsAsync",
            [](M& m, const std::string& asset, const std::string& type, LuaFunction f) {
                m.LoadAllObjectsAsync(asset, FilterOf(type), ObjectsToLua(std::move(f)));
            },
            [](M& m, const std::string& asset, bool autoUnload, const std::string& type, LuaFunction f) {
                m.LoadAllObjectsAsync(asset, autoUnload, FilterOf(type), ObjectsToLua(std::move(f)));
            })
        .Method(
            "LoadLevelAsync",
            [](M& m, const std::string& level, bool additive, LuaFunction f) {
                m.LoadLevelAsync(level, additive, SceneToLua(std::move(f)));
            },
            [](M& m, const std::string& level, bool additive, bool autoUnload, LuaFunction f) {
                m.LoadLevelAsync(level, additive, autoUnload, SceneToLua(std::move(f)));
            },
            [](M& m, const std::string& asset, const std::string& level, bool additive, LuaFunction f) {
                m.LoadLevelAsync(asset, level, additive, SceneToLua(std::move(f)));
            },
            [](M& m, const std::string& asset, const std::string& level, bool additive, bool autoUnload,
               LuaFunction f) { m.LoadLevelAsync(asset, level, additive, autoUnload, SceneToLua(std::move(f))); })
        .Method(
            "LoadAudioClip", [](M& m, const std::string& asset) { return ScriptAsset{m.LoadAudioClip(asset)}; },
            [](M& m, const std::string& asset, const std::string& embedded) {
                return ScriptAsset{m.LoadAudioClip(asset, embedded)};
            })
        .Method(
            "LoadAudioClipAsync",
            [](M& m, const std::string& asset, LuaFunction f) { m.LoadAudioClipAsync(asset, ObjectToLua(std::move(f))); },
            [](M& m, const std::string& asset, const std::string& embedded, LuaFunction f) {
                m.LoadAudioClipAsync(asset, embedded, ObjectToLua(std::move(f)));
            },
            [](M& m, const std::string& asset, const std::string& embedded, bool autoUnload, LuaFunction f) {
                m.LoadAudioClipAsync(asset, embedded, autoUnload, ObjectToLua(std::move(f)));
            });
}

void RegisterABManager(lua::LuaState& state) {
    state.Module("Kestrune")
        .Class<ABManager>("ABManager")
        .Method(
            "GetAssetObject",
            [](const ABManager& m, const std::string& asset, const std::string& embedded) {
                return ScriptAsset{m.GetAssetObject(asset, embedded)};
            },
            [](const ABManager& m, const std::string& embedded) { return ScriptAsset{m.GetAssetObject(embedded)}; });
}

void RegisterResourceManager(lua::LuaState& state) {
    using R = ResourceManager;
    state.Module("Kestrune")
        .Class<R>("ResourceManager")
        .Static("CheckFirstPackage", [](const std::string& gameName) { return R::CheckFirstPackage(gameName); })
        .Method(
            "Validation",
            [](R& m, const std::string& baseUrl, const std::string& gameName, std::int64_t filterWaitingUpdateSize,
               int progressCount) { m.Validation(baseUrl, gameName, filterWaitingUpdateSize, progressCount); },
            [](R& m, const std::string& baseUrl, const std::string& gameName, int moduleId,
               std::int64_t filterWaitingUpdateSize,
               int progressCount) { m.Validation(baseUrl, gameName, moduleId, filterWaitingUpdateSize, progressCount); })
        .Method("InitializeBatchLoadSetUp",
                [](R& m, const lua::Value& names, LuaRef progressRef, LuaRef stepRef, LuaRef endRef,
                   float assetBundleLoadingProgressRatio, float embeddedAssetLoadingProgressRatio,
                   std::optional<LuaTable> self) {
                    LuaFunction progress = FunctionOf(progressRef, self);
                    LuaFunction step = FunctionOf(stepRef, self);
                    LuaFunction end = FunctionOf(endRef, self);
                    engine::Delegate<void(float)> onProgress([progress](float value) {
                        if (progress) progress.Call(value);
                    });
                    AssetBundleManager::BatchStepCallback onStep(
                        [step](const std::string& main, const std::string& embedded, engine::LoadedAsset object) {
                            if (step) step.Call(main, embedded, ScriptAsset{std::move(object)});
                        });
                    // The batch is over: its functions are let go after the end function.
                    AssetBundleManager::BatchEndCallback onEnd([progress, step, end] {
                        if (end) end.Call();
                        progress.Release();
                        step.Release();
                        end.Release();
                    });
                    m.InitializeBatchLoadSetUp(BatchNamesOf(names), onProgress, onStep, onEnd,
                                               assetBundleLoadingProgressRatio, embeddedAssetLoadingProgressRatio);
                })
        .Method(
            "LoadAsset",
            [](R& m, const std::string& asset, LuaFunction f) { m.LoadAsset(asset, ObjectToLua(std::move(f))); },
            [](R& m, const std::string& asset, const std::string& embedded, LuaFunction f) {
                m.LoadAsset(asset, embedded, ObjectToLua(std::move(f)));
            },
            [](R& m, const std::string& asset, bool autoUnload, LuaFunction f) {
                m.LoadAsset(asset, autoUnload, ObjectToLua(std::move(f)));
            },
            [](R& m, const std::string& asset, const std::string& embedded, bool autoUnload, LuaFunction f) {
                m.LoadAsset(asset, embedded, autoUnload, ObjectToLua(std::move(f)));
            },
            [](R& m, const std::string& asset, const std::string& embedded, bool autoUnload, const std::string& type,
               LuaFunction f) { m.LoadAsset(asset, embedded, autoUnload, FilterOf(type), ObjectToLua(std::move(f))); })
        .Method(
            "LoadAllAssets",
            [](R& m, const std::string& asset, const std::string& type, LuaFunction f) {
                m.LoadAllAssets(asset, FilterOf(type), ObjectsToLua(std::move(f)));
            },
            [](R& m, const std::string& asset, bool autoUnload, const std::string& type, LuaFunction f) {
                m.LoadAllAssets(asset, autoUnload, FilterOf(type), ObjectsToLua(std::move(f)));
            })
        .Method(
            "LoadScene",
            [](R& m, const std::string& level, bool additive, LuaFunction f) {
                m.LoadLevelAsync(level, additive, SceneToLua(std::move(f)));
            },
            [](R& m, const std::string& asset, const std::string& level, bool additive, LuaFunction f) {
                m.LoadLevelAsync(asset, level, additive, SceneToLua(std::move(f)));
            },
            [](R& m, const std::string& level, bool additive, bool autoUnload, LuaFunction f) {
                m.LoadLevelAsync(level, additive, autoUnload, SceneToLua(std::move(f)));
            })
        .Method("UnloadAssetBundle", [](R& m, const std::string& asset) { m.UnloadAssetBundle(asset); })
        .Method("SetResourceRemoteBaseUrl", [](R& m, const std::string& url) { m.SetResourceRemoteBaseUrl(url); })
        .Method("CheckResourceLocalCache",
                [](const R& m, const std::string& url) { return m.CheckResourceLocalCache(url); })
        .Method("IsResourceLoading", [](const R& m, const std::string& url) { return m.IsResourceLoading(url); })
        .Method("GetLoadingResourceCount", [](const R& m) { return m.GetLoadingResourceCount(); })
        .Method("GetResourceObject",
                [](const R& m, const std::string& url) { return ScriptAsset{m.GetResourceObject(url)}; })
        .Method("UnloadResource", [](R& m, const std::string& url) { m.UnloadResource(url); })
        .Method("LoadTextAssetResource",
                [](R& m, const std::string& url, LuaRef finish, std::optional<LuaRef> progress,
                   std::optional<LuaTable> self) {
                    LoadRemote(m, url, DownloadHandlerType::TextAsset, finish, progress, self);
                })
        .Method("LoadTextureResource",
                [](R& m, const std::string& url, LuaRef finish, std::optional<LuaRef> progress,
                   std::optional<LuaTable> self) {
                    LoadRemote(m, url, DownloadHandlerType::Texture, finish, progress, self);
                })
        .Method("LoadAudioClipResource",
                [](R& m, const std::string& url, LuaRef finish, std::optional<LuaRef> progress,
                   std::optional<LuaTable> self) {
                    LoadRemote(m, url, DownloadHandlerType::AudioClip, finish, progress, self);
                });
}

}  // namespace

void RegisterResourceManagerLua(lua::LuaState& state) {
    DeclareTypes(state);
    RegisterAssetBundleManager(state);
    RegisterABManager(state);
    RegisterResourceManager(state);
}

}  // namespace AssetBundles
