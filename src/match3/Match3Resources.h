#pragma once
// Where the match-3 takes its templates and settings from: the resources
// folder (engine::Resources). Prefabs are "<path>.prefab.json", data assets
// "<path>.asset.json" with a "$type" naming a registered type; loaded assets
// are kept by path, so every square and piece of one kind is built from one
// template.
#include <memory>
#include <string_view>

#include "runtime/assets/Resources.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/ScriptableObject.h"

namespace Corvela {

class Match3Resources {
public:
    // Null without a log when there is no such prefab; a broken file is logged.
    [[nodiscard]] static std::shared_ptr<engine::Prefab> LoadPrefab(std::string_view path) {
        return engine::Resources::LoadPrefab(path);
    }
    // Empty without a log when there is no such asset; a broken one is logged.
    [[nodiscard]] static engine::DataAsset LoadData(std::string_view path) { return engine::Resources::LoadData(path); }
    template <typename T>
    [[nodiscard]] static std::shared_ptr<T> Load(std::string_view path) {
        return LoadData(path).template As<T>();
    }
    // Forgets the kept assets (tests that change files in the folder).
    static void Forget() { engine::Resources::UnloadUnusedAssets(); }
    // Lets scene, prefab and data files name assets of the resources folder by path.
    static void InstallAssetResolver() { engine::Resources::InstallAssetResolver(); }
};

}  // namespace Corvela
