#pragma once
// The resources folder (Application::resourcesPath()): assets that ship with
// the application, loaded by a path without extension, "/" between folders.
// The file of a path depends on what is asked for:
//   prefab       "UI/UI Root"     -> "UI/UI Root.prefab.json"
//   data asset   "LocalSettings"  -> "LocalSettings.asset.json"   ("$type" names its registered type)
//   text         "Localization/English" -> ".txt", else ".bytes", else ".json" (first that exists)
//   picture      "Textures/Logo"  -> ".png", else ".jpg"
//   audio clip   "Match3/Audio/match3_swap" -> ".wav", else ".ogg"
// Loaded assets are cached by path until UnloadUnusedAssets (or the folder
// changes), so every load of a path answers the same object. A missing file
// answers null without a log (callers report it in their own words); a
// broken one is logged naming the file. Paths that could leave the folder
// (absolute, "..", "\", empty segments) are refused with a logged error.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/engine/Object.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/ScriptableObject.h"

namespace audio {
class AudioClip;
}

namespace engine {

class TextAsset;
class Texture2D;

class Resources {
public:
    [[nodiscard]] static std::shared_ptr<Prefab> LoadPrefab(std::string_view path);
    // A data asset of any registered type (empty when missing or broken).
    [[nodiscard]] static DataAsset LoadData(std::string_view path);
    [[nodiscard]] static std::shared_ptr<TextAsset> LoadText(std::string_view path);
    [[nodiscard]] static std::shared_ptr<Texture2D> LoadTexture(std::string_view path);
    // A WAV or Ogg Vorbis file decoded into a clip named after the file.
    [[nodiscard]] static std::shared_ptr<audio::AudioClip> LoadAudioClip(std::string_view path);

    // By type: Prefab, TextAsset, Texture2D, AudioClip, or a data asset type (a
    // ScriptableObject type or a registered record); null when the path holds
    // no asset of that type.
    template <typename T>
    [[nodiscard]] static std::shared_ptr<T> Load(std::string_view path) {
        if constexpr (std::is_same_v<T, Prefab>) {
            return LoadPrefab(path);
        } else if constexpr (std::is_same_v<T, TextAsset>) {
            return LoadText(path);
        } else if constexpr (std::is_same_v<T, Texture2D>) {
            return LoadTexture(path);
        } else if constexpr (std::is_same_v<T, audio::AudioClip>) {
            return LoadAudioClip(path);
        } else {
            return LoadData(path).template As<T>();
        }
    }
    // A prefab, audio clip or data asset (engine objects), for references in files.
    [[nodiscard]] static std::shared_ptr<Object> LoadObject(std::string_view path, const std::type_info& type);

    // The file a path would be read from for each kind (whether it exists or not);
    // empty for a refused path.
    [[nodiscard]] static std::string PrefabFile(std::string_view path);
    [[nodiscard]] static std::string DataFile(std::string_view path);
    // Whether the path is one the folder may serve.
    [[nodiscard]] static bool IsSafePath(std::string_view path);

    // Forgets the cached assets (objects still held elsewhere live on).
    static void UnloadUnusedAssets();
    // Lets scene, prefab and data files refer to resources assets by path.
    static void InstallAssetResolver();
};

}  // namespace engine
