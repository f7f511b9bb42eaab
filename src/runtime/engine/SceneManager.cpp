/*
 * Loads, activates and unloads scenes by name, and holds the requests that wait for the end of a
 * frame. Scene data comes from a provider or the built-in folder, is checked into a TreeDocument
 * and is turned into objects by Activate. LoadScene reads at once and may defer only the
 * activation, while the asynchronous calls queue requests. ProcessRequests runs the deferred loads
 * first and then works through the queue from its front, so a waiting request holds back those
 * behind it. Loaded scenes live in World; sources, requests and event handlers share one static
 * State.
 */
#include "runtime/engine/SceneManager.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "runtime/engine/Debug.h"
#include "runtime/engine/ObjectTree.h"
#include "runtime/engine/RuntimeInitialize.h"
#include "runtime/engine/Time.h"
#include "runtime/engine/World.h"

namespace engine {
namespace {

struct Provider {
    int id;
    SceneProvider provide;
};

// A deferred load arrives here with its document already read and without an operation. A queued
// load starts with a null document, which ProcessRequests fills in; an unload leaves it null.
struct Request {
    enum class Kind { Load, Unload } kind = Kind::Load;
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::shared_ptr<AsyncOperation> operation;  // null for a deferred LoadScene
    std::shared_ptr<const TreeDocument> document;
    // The two frame numbers matter to queued requests only: each stage waits until the frame count
    // has passed the number stored by the stage before.
    int startFrame = 0;
    int readFrame = 0;
};

struct State {
    std::vector<Provider> providers;
    int nextProviderId = 1;
    std::string builtInFolder;
    std::vector<Request> deferred;  // LoadScene calls made inside a frame
    std::deque<Request> queue;      // asynchronous loads and unloads, in order
    Event<void(Scene, LoadSceneMode)> loaded;
    Event<void(Scene)> unloaded;
    Event<void(Scene, Scene)> activeChanged;
};

State& S() {
    static State state;
    return state;
}

// The name becomes a file name inside the built-in folder, so it must not lead elsewhere. Two dots
// in a row are refused anywhere: "Level.1" passes, "Level..1" does not.
bool SafeSceneName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return name.find("..") == std::string_view::npos;
}

// The first source that answers wins, so a provider can replace a built-in scene of the same name.
// A provider that throws is logged and counts as having no such scene.
std::optional<SceneSource> Fetch(std::string_view name) {
    // Loops over a copy, because a provider may add or remove providers while it is being asked.
    for (auto& p : std::vector<Provider>(S().providers)) {
        try {
            if (auto source = p.provide(name)) return source;
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
    // Providers get the name unchecked; the name rule applies just to the folder lookup, and an
    // empty folder setting turns that lookup off.
    const std::string& folder = S().builtInFolder;
    if (folder.empty() || !SafeSceneName(name)) return std::nullopt;
    std::filesystem::path path = std::filesystem::path(folder) / (std::string(name) + ".json");
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return SceneSource{text.str(), path.string()};
}

// Reads and checks a scene's data; logs and answers null when it cannot be used.
std::shared_ptr<const TreeDocument> ReadScene(std::string_view name, std::string* error) {
    auto source = Fetch(name);
    if (!source) {
        std::string message = fmt::format("Scene \"{}\" cannot be loaded: no scene source has it", name);
        Debug::LogError(message);
        if (error) *error = message;
        return nullptr;
    }
    auto parsed = ObjectTree::Parse(source->text, source->file);
    if (!parsed) {
        if (error) *error = fmt::format("{}: broken JSON", source->file);
        return nullptr;
    }
    // On a value that is not an object, find answers end(), so the lookup may stand before the
    // is_object test.
    auto objects = parsed->find("objects");
    if (!parsed->is_object() || objects == parsed->end() || !objects->is_array()) {
        std::string message = fmt::format("{}: a scene is a JSON object with an \"objects\" list", source->file);
        Debug::LogError(message);
        if (error) *error = message;
        return nullptr;
    }
    auto document = std::make_shared<TreeDocument>();
    document->root = std::move(*parsed);
    document->file = source->file;
    document->scene = true;
    return document;
}

// World is updated before the event is raised, so handlers already see the new active scene.
// Setting the scene that is active already raises nothing.
void SetActive(int handle) {
    World& world = World::Get();
    if (world.activeScene == handle) return;
    Scene previous(world.activeScene);
    world.activeScene = handle;
    S().activeChanged.Invoke(previous, Scene(handle));
}

void Unload(int handle) {
    World& world = World::Get();
    SceneRecord* record = world.FindScene(handle);
    if (!record) return;
    // The objects go first; the handle stays valid for the handlers of sceneUnloaded.
    std::vector<std::shared_ptr<GameObject>> roots;
    // Strong references are gathered first, so the destroying loop walks its own list and not
    // record->roots, which can change as objects go.
    for (GameObject* root : record->roots) roots.push_back(SharedOf(*root));
    for (auto& root : roots) world.DestroyNow(*root);
    S().unloaded.Invoke(Scene(handle));
    world.UnloadScene(handle);
}

// The order for a single load is: create the new record, unload the old scenes, switch the active
// scene, build the objects, raise sceneLoaded. On a world's first load the start-up functions run
// just before the build and after sceneLoaded.
void Activate(const std::string& name, LoadSceneMode mode, const std::shared_ptr<const TreeDocument>& document) {
    World& world = World::Get();
    // Taken before NewScene, so the new scene is not among those to unload. Handles are kept
    // instead of pointers because a handler may unload another scene on the way; Unload ignores a
    // handle that is gone.
    std::vector<int> previous;
    for (auto& s : world.scenes) previous.push_back(s->handle);
    SceneRecord& record = world.NewScene(name, document->file);
    // From here on only the handle is used: callbacks below can unload the scene, and the record
    // reference would then dangle.
    int handle = record.handle;
    if (mode == LoadSceneMode::Single) {
        for (int old : previous) Unload(old);
        SetActive(handle);
    }
    bool first = !world.firstSceneLoaded;
    // Set before the functions run, so a scene loaded from inside a start-up function does not
    // start them a second time.
    world.firstSceneLoaded = true;
    if (first) RuntimeInitialize::Run(RuntimeInitializeLoadType::BeforeSceneLoad);
    if (!world.FindScene(handle)) return;  // a start-up function unloaded it
    ObjectTree::BuildScene(document, handle);
    S().loaded.Invoke(Scene(handle), mode);
    if (first) RuntimeInitialize::Run(RuntimeInitializeLoadType::AfterSceneLoad);
}

}  // namespace

// ---------------------------------------------------------------------------
// Scene

bool Scene::IsValid() const { return handle_ != 0 && World::Get().FindScene(handle_) != nullptr; }

// The static empty string gives the reference something to point at when there is no record.
// Otherwise it refers into the scene's record, so copy the name if it must outlive the scene.
const std::string& Scene::name() const {
    static const std::string empty;
    const SceneRecord* record = World::Get().FindScene(handle_);
    return record ? record->name : empty;
}

const std::string& Scene::path() const {
    static const std::string empty;
    const SceneRecord* record = World::Get().FindScene(handle_);
    return record ? record->path : empty;
}

int Scene::rootCount() const {
    const SceneRecord* record = World::Get().FindScene(handle_);
    return record ? static_cast<int>(record->roots.size()) : 0;
}

std::vector<std::shared_ptr<GameObject>> Scene::GetRootGameObjects() const {
    std::vector<std::shared_ptr<GameObject>> roots;
    if (const SceneRecord* record = World::Get().FindScene(handle_))
        for (GameObject* root : record->roots) roots.push_back(SharedOf(*root));
    return roots;
}

// ---------------------------------------------------------------------------
// SceneManager

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    // Read now even when the load is deferred, so the return value can report a missing or broken
    // scene to the caller.
    auto document = ReadScene(name, nullptr);
    if (!document) return false;
    if (World::Get().inFrame) {
        Request request;
        request.name = std::string(name);
        request.mode = mode;
        request.document = std::move(document);
        S().deferred.push_back(std::move(request));
        return true;
    }
    Activate(std::string(name), mode, document);
    return true;
}

// Nothing is fetched here, so a missing scene shows up through the operation and not at the call.
// Asked for in frame 10, the scene is read in frame 11 at the earliest and activated in frame 12
// at the earliest.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    Request request;
    request.name = std::string(name);
    request.mode = mode;
    request.operation = std::make_shared<AsyncOperation>();
    request.startFrame = Time::frameCount();
    auto operation = request.operation;
    S().queue.push_back(std::move(request));
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    auto operation = std::make_shared<AsyncOperation>();
    // This check gives an early failure. ProcessRequests looks the name up again, because the
    // scene can be gone by then; with duplicate names it unloads whichever comes first at that
    // time.
    Scene scene = GetSceneByName(name);
    if (!scene.IsValid()) {
        std::string message = fmt::format("Scene \"{}\" cannot be unloaded: it is not loaded", name);
        Debug::LogError(message);
        operation->Fail(message);
        return operation;
    }
    Request request;
    request.kind = Request::Kind::Unload;
    request.name = std::string(name);
    request.operation = operation;
    request.startFrame = Time::frameCount();
    S().queue.push_back(std::move(request));
    return operation;
}

void SceneManager::ProcessRequests() {
    auto& state = S();
    // Taken out of the state before running, so a LoadScene deferred by a handler goes into a
    // fresh list for the next call and does not grow the one being looped over.
    auto deferred = std::move(state.deferred);
    // A moved-from vector has unspecified contents; clearing makes it surely empty.
    state.deferred.clear();
    for (auto& request : deferred) Activate(request.name, request.mode, request.document);

    const int frame = Time::frameCount();
    while (!state.queue.empty()) {
        Request& request = state.queue.front();
        if (frame <= request.startFrame) break;  // never in the frame that asked
        // A copy of the shared pointer, since pop_front destroys the request while the operation
        // still has to be completed or failed.
        auto operation = request.operation;
        if (request.kind == Request::Kind::Unload) {
            Scene scene = GetSceneByName(request.name);
            if (!scene.IsValid()) {
                std::string message = fmt::format("Scene \"{}\" cannot be unloaded: it is not loaded", request.name);
                Debug::LogError(message);
                state.queue.pop_front();
                operation->Fail(message);
                continue;
            }
            // Checked when the request is reached and not when it was made: earlier requests in
            // the queue may have changed the number of scenes.
            if (sceneCount() <= 1) {
                std::string message =
                    fmt::format("Scene \"{}\" cannot be unloaded: it is the only loaded scene", request.name);
                Debug::LogError(message);
                state.queue.pop_front();
                operation->Fail(message);
                continue;
            }
            int handle = scene.handle();
            // Noted before Unload, while the scene still exists. If scenes A and B are loaded and
            // A is active, unloading A makes B active.
            bool wasActive = World::Get().activeScene == handle;
            // The request leaves the queue before any handler runs, so code called back from
            // Unload does not find a half-done request at the front.
            state.queue.pop_front();
            Unload(handle);
            if (wasActive && !World::Get().scenes.empty()) SetActive(World::Get().scenes.front()->handle);
            operation->Complete();
            continue;
        }
        if (!request.document) {
            std::string error;
            // First visit of a queued load: read it, report 0.9 and stay at the front of the
            // queue. A failed read drops the request and goes on with the next one.
            request.document = ReadScene(request.name, &error);
            if (!request.document) {
                state.queue.pop_front();
                operation->Fail(error);
                continue;
            }
            request.readFrame = frame;
            operation->SetProgress(0.9f);
            break;  // activation comes at the end of a later frame
        }
        // With readFrame 11 this stops in frame 11 and passes from frame 12, if activation is
        // allowed. Until then the whole queue waits, including unloads queued behind this load.
        if (frame <= request.readFrame || !operation->allowSceneActivation()) break;
        // Moved out before pop_front, because Activate takes the name and document by reference
        // and the queue's element is about to be destroyed.
        Request taken = std::move(request);
        state.queue.pop_front();
        Activate(taken.name, taken.mode, taken.document);
        // Completed last, so whoever sees the operation done finds the scene built and its
        // sceneLoaded handlers called.
        operation->Complete();
    }
}

// nextProviderId keeps counting, so an id handed out before a Reset cannot remove a provider added
// after it. The scenes in World are left alone.
void SceneManager::Reset() {
    auto& state = S();
    state.providers.clear();
    state.builtInFolder.clear();
    state.deferred.clear();
    state.queue.clear();
    state.loaded.Clear();
    state.unloaded.Clear();
    state.activeChanged.Clear();
}

Scene SceneManager::GetActiveScene() { return Scene(World::Get().activeScene); }

bool SceneManager::SetActiveScene(const Scene& scene) {
    World& world = World::Get();
    const SceneRecord* record = world.FindScene(scene.handle());
    // The scene for kept objects has a record too, but it may not become the active one.
    if (!record || record == &world.dontDestroyOnLoad) {
        Debug::LogError(fmt::format("SetActiveScene: scene \"{}\" is not loaded", scene.name()));
        return false;
    }
    SetActive(scene.handle());
    return true;
}

// The same scene can be loaded additively more than once; the first in World's order is answered.
Scene SceneManager::GetSceneByName(std::string_view name) {
    for (auto& s : World::Get().scenes)
        if (s->name == name) return Scene(s->handle);
    return Scene();
}

int SceneManager::sceneCount() { return static_cast<int>(World::Get().scenes.size()); }

// An index out of range answers the default Scene, whose handle 0 is invalid.
Scene SceneManager::GetSceneAt(int index) {
    auto& scenes = World::Get().scenes;
    if (index < 0 || index >= static_cast<int>(scenes.size())) return Scene();
    return Scene(scenes[static_cast<std::size_t>(index)]->handle);
}

Event<void(Scene, LoadSceneMode)>& SceneManager::sceneLoaded() { return S().loaded; }
Event<void(Scene)>& SceneManager::sceneUnloaded() { return S().unloaded; }
Event<void(Scene, Scene)>& SceneManager::activeSceneChanged() { return S().activeChanged; }

int SceneManager::AddSceneProvider(SceneProvider provider) {
    int id = S().nextProviderId++;
    S().providers.push_back({id, std::move(provider)});
    return id;
}

void SceneManager::RemoveSceneProvider(int id) {
    std::erase_if(S().providers, [id](const Provider& p) { return p.id == id; });
}

void SceneManager::SetBuiltInScenesFolder(std::string folder) { S().builtInFolder = std::move(folder); }

const std::string& SceneManager::builtInScenesFolder() { return S().builtInFolder; }

}  // namespace engine
