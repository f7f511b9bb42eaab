/*
 * Drives scene loading from JSON text to live objects. The fixture registers component types,
 * writes small scenes into a temporary folder and points SceneManager at it; the tests then load
 * them by name and watch the result through GameObject::Find, the log and the shared tally.
 * Registration has to come before a load, because a scene's "$type" strings are matched against
 * the registry. A load requested outside a frame is finished when the call returns, while
 * asynchronous loads, unloads and loads requested from Update need RunFrames to take effect.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/RuntimeInitialize.h"
#include "runtime/engine/SceneManager.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Counts its callbacks in process-wide tallies, so objects made by a scene load can be observed.
struct Tally {
    int awake = 0, start = 0, destroy = 0;
};
// The Scenes constructor zeroes this before each test, so the expected counts below are absolute
// and not differences from what earlier tests left.
Tally tally;

class Marker : public Behaviour {
public:
    // The zero default lets a test tell a value read from the scene, such as the count of 3 in
    // "Mixed", from a field that was never set.
    int count = 0;
    float speed = 0;

private:
    void Awake() override { ++tally.awake; }
    void Start() override { ++tally.start; }
    void OnDestroy() override { ++tally.destroy; }
};

// Asks for a scene load from inside a frame, which takes a different path from a load called by
// the test body.
class SceneSwitcher : public Behaviour {
public:
    std::string next;

private:
    void Update() override {
        // std::exchange empties next while handing the name over, so one assignment gives one
        // request even if this component sees another Update.
        if (!next.empty()) SceneManager::LoadScene(std::exchange(next, {}));
    }
};

// Holds two references of the same type so that copying can be checked both ways: one to an object
// inside the copied subtree, one to an object outside it.
class Linker : public Behaviour {
public:
    std::shared_ptr<GameObject> inside;
    std::shared_ptr<GameObject> outside;
};

class Scenes : public testing_support::EngineTest {
protected:
    Scenes() {
        tally = {};
        // The registered string is what "$type" must say, and the field strings are the JSON keys.
        // Renaming a C++ member leaves scene files valid as long as these strings stay.
        ComponentRegistry::Register<Linker>("Test.Scene.Linker")
            .Field("inside", &Linker::inside)
            .Field("outside", &Linker::outside);
        ComponentRegistry::Register<Marker>("Test.Scene.Marker").Field("count", &Marker::count).Field("speed",
                                                                                                    &Marker::speed);
        ComponentRegistry::Register<SceneSwitcher>("Test.Scene.Switcher").Field("next", &SceneSwitcher::next);
        // A subfolder and not tempDir() itself, so that a test can put a file just outside the
        // scene folder and try to reach it with "../".
        folder = tempDir() / "scenes";
        std::filesystem::create_directories(folder);
        SceneManager::SetBuiltInScenesFolder(folder.string());
        // "First" holds only A and "Second" only B, so a lookup by object name tells which scene
        // is loaded. Each has one Marker, which makes every load of them worth exactly one Awake.
        Write("First", R"({"objects": [{"name": "A", "components": [{"$type": "Test.Scene.Marker"}]}]})");
        Write("Second", R"({"objects": [{"name": "B", "components": [{"$type": "Test.Scene.Marker"}]}]})");
    }

    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // when Write returns and can be loaded at once. An existing file of that name is overwritten.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / (name + ".json")) << text;
    }
    // Must build the same path as Write: tests compare it with Scene::path() and with the start of
    // logged errors.
    std::string FileOf(const std::string& name) const { return (folder / (name + ".json")).string(); }

    std::filesystem::path folder;
};

}  // namespace

// Loads two scenes in a row, with one object marked to survive and one left unmarked. No frame
// runs in this test, so both the replacement and the destruction have to happen inside LoadScene.
TEST_F(Scenes, SingleLoadReplacesTheScenesButKeepsDontDestroyOnLoadObjects) {
    auto keeper = GameObject::Create("Keeper");
    Object::DontDestroyOnLoad(keeper);
    auto stray = GameObject::Create("Stray");  // in the untitled scene a fresh world starts with

    ASSERT_TRUE(SceneManager::LoadScene("First"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    EXPECT_EQ(SceneManager::GetActiveScene().path(), FileOf("First"));
    EXPECT_FALSE(Alive(stray));
    auto a = GameObject::Find("A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->scene(), SceneManager::GetActiveScene());

    ASSERT_TRUE(SceneManager::LoadScene("Second"));
    EXPECT_FALSE(Alive(a));
    // Only A carried a Marker among the objects destroyed so far; Stray had none and does not
    // count.
    EXPECT_EQ(tally.destroy, 1);
    EXPECT_TRUE(GameObject::Find("B"));
    EXPECT_TRUE(Alive(keeper));
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    // The surviving keeper does not add to the count: the place where such objects live is not
    // counted as a loaded scene.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(Scenes, AdditiveLoadKeepsTheActiveScene) {
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    ASSERT_TRUE(SceneManager::LoadScene("Second", LoadSceneMode::Additive));
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    EXPECT_EQ(GameObject::Find("B")->scene().name(), "Second");
    EXPECT_TRUE(GameObject::Find("A"));
    EXPECT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("Second")));
    // A new object goes into the active scene, so this shows that SetActiveScene changed more than
    // the value GetActiveScene returns.
    EXPECT_EQ(GameObject::Create("New")->scene().name(), "Second");
}

TEST_F(Scenes, SceneLoadedComesAfterAwakeAndBeforeStart) {
    // -1 can't come from the tally, so it would show that the handler never ran.
    int awakeSeen = -1, startSeen = -1;
    SceneManager::sceneLoaded() += [&](Scene scene, LoadSceneMode mode) {
        EXPECT_EQ(scene.name(), "First");
        EXPECT_EQ(mode, LoadSceneMode::Single);
        awakeSeen = tally.awake;
        startSeen = tally.start;
    };
    // Awake and the sceneLoaded handler both run within this call, whereas Start waits for the
    // first frame. The handler therefore sees one Awake and no Start.
    SceneManager::LoadScene("First");
    EXPECT_EQ(awakeSeen, 1);
    EXPECT_EQ(startSeen, 0);
    RunFrames(1);
    EXPECT_EQ(tally.start, 1);
}

TEST_F(Scenes, AsyncLoadCompletesAcrossFramesAndWaitsForActivation) {
    SceneManager::LoadScene("First");
    auto op = SceneManager::LoadSceneAsync("Second");
    int completions = 0;
    op->completed += [&](AsyncOperation&) { ++completions; };
    // Has to be set before a frame runs, since the load could otherwise activate and replace
    // "First" before the checks.
    op->SetAllowSceneActivation(false);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    RunFrames(1);
    // 0.9 is where a load rests when its data is ready but activation is held back; the remaining
    // step to 1.0 is the activation. Five more frames must not move it past this point, and A
    // stays findable meanwhile.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    RunFrames(5);
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(GameObject::Find("A"));
    op->SetAllowSceneActivation(true);
    RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
    EXPECT_EQ(GameObject::Find("A"), nullptr);
}

// Loader is never registered, which is fine because it is added by type and not named in scene
// text.
TEST_F(Scenes, ARoutineCanAwaitAnAsyncLoad) {
    class Loader : public Behaviour {
    public:
        bool done = false;
        Routine Load() {
            // Additive matters here: a Single load would destroy the unprotected Loader object
            // along with its scene, before the routine could set done.
            co_await SceneManager::LoadSceneAsync("Second", LoadSceneMode::Additive);
            done = true;
        }
    };
    auto loader = GameObject::Create("Loader")->AddComponent<Loader>();
    loader->StartCoroutine(loader->Load());
    // The limit of 10 turns a routine that never resumes into a failed expectation instead of an
    // endless loop.
    EXPECT_TRUE(RunUntil([&] { return loader->done; }, 10));
    EXPECT_TRUE(GameObject::Find("B"));
}

// The switch is requested in Update, yet A must still be there after LateUpdate of the same frame
// and gone once that frame is over. Objects thus never lose their scene halfway through a frame.
TEST_F(Scenes, LoadSceneInsideAFrameHappensAtItsEnd) {
    SceneManager::LoadScene("First");
    auto switcher = GameObject::Find("A")->AddComponent<SceneSwitcher>();
    switcher->next = "Second";
    bool aliveInLateUpdate = false;
    // This hook is the observation point between the request and the end of the frame; after
    // RunFrames returns it would be too late to see A alive.
    player().AddHook(PlayerHook::AfterLateUpdate, [&] { aliveInLateUpdate = GameObject::Find("A") != nullptr; });
    RunFrames(1);
    EXPECT_TRUE(aliveInLateUpdate);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    EXPECT_TRUE(GameObject::Find("B"));
}

// A failed load must return false, log exactly one error and leave the current scene in place,
// which means the text is judged before anything is destroyed.
TEST_F(Scenes, ScenesThatCannotBeReadAreLoggedAndChangeNothing) {
    SceneManager::LoadScene("First");
    Write("Broken", "{\n  \"objects\": [\n    {\"name\": \"A\"\n  ]\n}");
    Write("NotAScene", R"(["A"])");
    // This file exists and is a valid scene, so the refusal of "../Outside" comes from the name
    // and not from a missing file.
    std::ofstream(tempDir() / "Outside.json") << R"({"objects": []})";
    struct Case {
        const char* scene;
        std::string error;
    };
    const Case cases[] = {
        {"Nope", "Scene \"Nope\" cannot be loaded: no scene source has it"},
        {"../Outside", "Scene \"../Outside\" cannot be loaded: no scene source has it"},
        {"Broken", FileOf("Broken") +
                       ": broken JSON at line 4, column 3: syntax error while parsing object - unexpected ']'; "
                       "expected '}'"},
        {"NotAScene", FileOf("NotAScene") + ": a scene is a JSON object with an \"objects\" list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Without this, Errors() would still hold the previous case's message and the exact
        // comparison below would fail.
        log.Clear();
        EXPECT_FALSE(SceneManager::LoadScene(c.scene));
        EXPECT_EQ(log.Errors(), (std::vector<std::string>{c.error}));
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
        EXPECT_TRUE(GameObject::Find("A"));
    }
    log.Clear();
    // The asynchronous form has no return value to signal failure, so the operation itself ends as
    // done and failed and carries the same text that the direct call logs.
    auto op = SceneManager::LoadSceneAsync("Nope");
    RunFrames(2);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(op->error(), "Scene \"Nope\" cannot be loaded: no scene source has it");
    EXPECT_TRUE(GameObject::Find("A"));
}

// Each mistake costs only the part it sits in: an unknown component is skipped, a bad value leaves
// its field alone, and the object, its other fields and its children still load.
TEST_F(Scenes, UnknownTypesFieldsAndBadValuesAreLoggedAndTheRestLoads) {
    Write("Mixed", R"({"objects": [{
        "name": "Main", "chidren": [],
        "components": [
            {"$type": "Test.Scene.Nope"},
            {"$type": "Test.Scene.Marker", "speed": "fast", "nope": 1, "count": 3}
        ],
        "children": [{"name": "Child", "layer": "No Such Layer"}]
    }]})");
    ASSERT_TRUE(SceneManager::LoadScene("Mixed"));
    const std::string file = FileOf("Mixed");
    // The order is checked too. "nope" is reported before "speed" although it comes later in the
    // text, and the child's problem follows those of its parent.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                file + ": chidren: unknown key (object \"Main\")",
                                file + ": unknown component type \"Test.Scene.Nope\" (object \"Main\")",
                                file + ": Test.Scene.Marker.nope: unknown field (object \"Main\")",
                                file + ": Test.Scene.Marker.speed: expected a number, got \"fast\" (object \"Main\")",
                                file + ": layer: no layer is named \"No Such Layer\" (object \"Main/Child\")",
                            }));
    auto main = GameObject::Find("Main");
    ASSERT_TRUE(main);
    auto marker = main->GetComponent<Marker>();
    ASSERT_TRUE(marker);
    // count stands after both faulty entries in the same component, so reading it proves that they
    // did not end the component's loading.
    EXPECT_EQ(marker->count, 3);
    EXPECT_TRUE(GameObject::Find("Main/Child"));
}

TEST_F(Scenes, BeforeSceneLoadFunctionsSeeTheActiveSceneNameBeforeAnyObjectWakes) {
    Write("Launch", R"({"objects": [{"name": "Boot", "components": [{"$type": "Test.Scene.Marker"}]}]})");
    struct Seen {
        int runs = 0;
        std::string scene;
        int awakeBefore = -1;
    };
    // Static, so the lambda can use it without a capture. It outlives the test body, hence the
    // explicit reset on the next line in case the test runs again in the same process.
    static Seen seen;
    seen = {};
    int before = RuntimeInitialize::Register(RuntimeInitializeLoadType::BeforeSceneLoad, [] {
        ++seen.runs;
        seen.scene = SceneManager::GetActiveScene().name();
        seen.awakeBefore = tally.awake;
        // Main is created only if the name is already that of the scene being loaded. With the
        // name of the untitled scene here, the search for Main further down would fail.
        if (seen.scene != "Launch") return;
        auto main = GameObject::Create("Main");
        main->SetHideFlags(HideFlags::HideAndDontSave);
        main->AddComponent<Marker>();
        Object::DontDestroyOnLoad(main);
    });
    int afterRuns = 0;
    // afterRuns receives the number of Awake calls so far, not a number of runs.
    int after = RuntimeInitialize::Register(RuntimeInitializeLoadType::AfterSceneLoad, [&] { afterRuns = tally.awake; });

    // Awake calls add up to 2 in this load (Main, Boot), 3 after "First" (A) and 4 after the
    // reload (Boot again). Seeing runs at 1 and afterRuns at 2 shows that both functions ran for
    // the first load only.
    SceneManager::LoadScene("Launch");
    SceneManager::LoadScene("First");
    SceneManager::LoadScene("Launch");
    // Unregistering comes before the checks because a failing ASSERT leaves the test early, and
    // the second function refers to a local variable that would then be gone.
    RuntimeInitialize::Unregister(before);
    RuntimeInitialize::Unregister(after);

    EXPECT_EQ(seen.runs, 1);
    EXPECT_EQ(seen.scene, "Launch");
    EXPECT_EQ(seen.awakeBefore, 0);
    EXPECT_EQ(afterRuns, 2);  // Main's marker and Boot's
    auto main = GameObject::Find("Main");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->scene().name(), "DontDestroyOnLoad");
    // The markers of A and of the first Boot went away with their scenes; Main outlived both
    // switches.
    EXPECT_EQ(Object::FindObjectsOfType<Marker>().size(), 2u);  // Main's and the reloaded Boot's
}

TEST_F(Scenes, ProvidersAreAskedBeforeTheBuiltInFolder) {
    int id = SceneManager::AddSceneProvider([](std::string_view name) -> std::optional<SceneSource> {
        // nullopt means "not mine" and passes the question on to the next source. Any other answer
        // ends the search, so the file "First.json" is not used here.
        if (name != "First") return std::nullopt;
        return SceneSource{R"({"objects": [{"name": "FromBundle"}]})", "bundle:scenes/First"};
    });
    SceneManager::LoadScene("First");
    EXPECT_TRUE(GameObject::Find("FromBundle"));
    // The second member of SceneSource becomes the scene's path, so it need not name a real file.
    EXPECT_EQ(SceneManager::GetActiveScene().path(), "bundle:scenes/First");
    SceneManager::RemoveSceneProvider(id);
    SceneManager::LoadScene("First");
    EXPECT_TRUE(GameObject::Find("A"));
}

TEST_F(Scenes, UnloadingAnAdditiveScene) {
    SceneManager::LoadScene("First");
    SceneManager::LoadScene("Second", LoadSceneMode::Additive);
    std::string unloaded;
    SceneManager::sceneUnloaded() += [&](Scene s) { unloaded = s.name(); };
    auto op = SceneManager::UnloadSceneAsync("Second");
    RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(unloaded, "Second");
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    // With "Second" gone, "First" is the last scene left. The refusal arrives through the
    // operation and the log, after a frame, and not as an immediate error.
    auto last = SceneManager::UnloadSceneAsync("First");
    RunFrames(1);
    EXPECT_TRUE(last->failed());
    EXPECT_TRUE(log.Has(LogType::Error, "Scene \"First\" cannot be unloaded: it is the only loaded scene"));
}

TEST_F(Scenes, CopyingASceneObjectRebuildsItFromTheSceneData) {
    Write("Refs", R"({"objects": [
        {"name": "Board", "position": [1, 0, 0],
         "components": [{"$type": "Test.Scene.Linker", "inside": "Board/Row", "outside": "Other"}],
         "children": [{"name": "Row"}]},
        {"name": "Other"}
    ]})");
    ASSERT_TRUE(SceneManager::LoadScene("Refs"));
    auto board = GameObject::Find("Board");
    // The given position replaces the original's (1, 0, 0) and is not added to it.
    auto copy = Object::Instantiate(board, Vector3(0, 3, 0), Quaternion::identity());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Board(Clone)");
    EXPECT_EQ(copy->scene(), SceneManager::GetActiveScene());
    EXPECT_EQ(copy->transform()->position(), Vector3(0, 3, 0));
    auto linker = copy->GetComponent<Linker>();
    ASSERT_TRUE(linker);
    // Looked up under the copy on purpose: a search for "Board/Row" could not show that the
    // reference moved from the original's Row to the copy's own.
    EXPECT_EQ(linker->inside->transform(), copy->transform()->Find("Row"));
    // Other lies outside the copied subtree, so original and copy share it.
    EXPECT_EQ(linker->outside, GameObject::Find("Other"));
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}
