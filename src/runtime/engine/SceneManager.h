#pragma once
// Loading scenes. A scene is data (ObjectTree.h) fetched by name from the
// scene sources: providers added by other layers (asset bundles) are asked
// in the order added, then the built-in scenes folder ("<dir>/<Name>.json",
// set by the launcher). A single load destroys the objects of the loaded
// scenes, except those kept with DontDestroyOnLoad, and makes the new scene
// active; an additive load adds it. The first load of a world runs the
// RuntimeInitialize functions.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/engine/AsyncOperation.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Scene.h"

namespace engine {

// The data of a scene and where it came from (named in error messages).
struct SceneSource {
    std::string text;
    std::string file;
};
// Answers the scene of a name, or nothing when this source has none.
using SceneProvider = std::function<std::optional<SceneSource>(std::string_view sceneName)>;

class SceneManager {
public:
    // Loads a scene. Outside a frame it loads at once; inside one (from a
    // callback) it loads at the end of the frame, so the frame finishes in the
    // old scene. Answers false (logged, nothing changes) when no source has the
    // scene or its data is broken.
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads across frames: the data is read at the end of the next frame
    // (progress 0.9), and the scene is activated at the end of a later frame
    // once allowSceneActivation is true (progress 1, done). A scene that
    // cannot be read completes the operation as failed.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys a loaded scene's objects at the end of the frame. The last loaded
    // scene cannot be unloaded (the operation fails, logged).
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    [[nodiscard]] static Scene GetActiveScene();
    static bool SetActiveScene(const Scene& scene);
    // The first loaded scene of that name (invalid when none).
    [[nodiscard]] static Scene GetSceneByName(std::string_view name);
    [[nodiscard]] static int sceneCount();
    [[nodiscard]] static Scene GetSceneAt(int index);

    // Raised after a scene's objects woke (Awake, OnEnable), before their Start.
    static Event<void(Scene, LoadSceneMode)>& sceneLoaded();
    static Event<void(Scene)>& sceneUnloaded();
    static Event<void(Scene, Scene)>& activeSceneChanged();

    // Scene sources: answers an id for RemoveSceneProvider.
    static int AddSceneProvider(SceneProvider provider);
    static void RemoveSceneProvider(int id);
    // The folder of the built-in scenes. Names with path separators or ".." are refused.
    static void SetBuiltInScenesFolder(std::string folder);
    [[nodiscard]] static const std::string& builtInScenesFolder();

    // Frame driver: runs the loads and unloads due at the end of this frame.
    static void ProcessRequests();
    // Forgets requests, sources and event handlers (a fresh world).
    static void Reset();
};

}  // namespace engine
