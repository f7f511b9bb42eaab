/*
 * Drives the player frame by frame and compares the callbacks that behaviours receive with the
 * exact order expected. Recorder components append to the fixture's list through a pointer, and
 * Take empties that list, so each check sees only the calls made since the last one. A hook in
 * Recorder::Update lets a scenario disable, destroy, add or throw in the middle of a frame. The
 * later tests cover parents and children, exceptions, application events, quitting and shutdown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Writes "<id>.<Callback>" for every lifecycle callback into a shared list.
class Recorder : public Behaviour {
public:
    // The list is borrowed, not owned, so it has to outlive the callbacks that write to it.
    Recorder(std::string id_, std::vector<std::string>* out_) : id(std::move(id_)), out(out_) {}
    std::string id;
    std::vector<std::string>* out;
    // Optional; when it is empty, Update only writes its note.
    std::function<void(Recorder&)> onUpdate;

private:
    void Note(const char* what) { out->push_back(id + "." + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        // Runs after the note, so whatever the hook sets off, such as OnDisable, is listed behind
        // this recorder's own Update.
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }
};

std::shared_ptr<Recorder> AddRecorder(const std::shared_ptr<GameObject>& go, std::string id,
                                      std::vector<std::string>& out) {
    return go->AddComponent<Recorder>(std::move(id), &out);
}

class Lifecycle : public testing_support::EngineTest {
public:
    std::vector<std::string> calls;
    // One fixed step per frame keeps the expected lists short.
    void Frame() { player().Step(0.02f); }
    // Hands over the recorded calls and leaves an empty vector in the same place, so the pointers
    // held by the recorders stay valid.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

// The table's setUp functions capture nothing, which is why the fixture and the list are passed to
// them as arguments.
struct Case {
    const char* name;
    // Sets the scenario up and answers the calls expected at once, then after frame 1 and frame 2.
    std::function<void(Lifecycle&, std::vector<std::string>&)> setUp;
    Calls atOnce, frame1, frame2;
};

}  // namespace

TEST_F(Lifecycle, OrderOfCallbacksInEachScenario) {
    const Case cases[] = {
        {"created active",
         [](Lifecycle&, std::vector<std::string>& out) { AddRecorder(GameObject::Create("A"), "R", out); },
         {"R.Awake", "R.OnEnable"},
         {"R.Start", "R.FixedUpdate", "R.Update", "R.LateUpdate"},
         {"R.FixedUpdate", "R.Update", "R.LateUpdate"}},
        {"created inactive, activated after a frame",
         [](Lifecycle& t, std::vector<std::string>& out) {
             auto go = GameObject::Create("A");
             // Switched off before the recorder is added; on an active object the component would
             // wake inside AddComponent.
             go->SetActive(false);
             AddRecorder(go, "R", out);
             // This frame is not one of the two that the table checks. It shows that a frame
             // passing over an inactive object uses up neither Awake nor Start.
             t.Frame();
             EXPECT_TRUE(out.empty()) << "an inactive object's component must not wake";
             go->SetActive(true);
         },
         {"R.Awake", "R.OnEnable"},
         {"R.Start", "R.FixedUpdate", "R.Update", "R.LateUpdate"},
         {"R.FixedUpdate", "R.Update", "R.LateUpdate"}},
        {"disabled during Update",
         [](Lifecycle&, std::vector<std::string>& out) {
             auto r = AddRecorder(GameObject::Create("A"), "R", out);
             // Disabling takes effect at once: OnDisable follows within the same Update,
             // LateUpdate of that frame is skipped and the next frame is silent.
             r->onUpdate = [](Recorder& self) { self.SetEnabled(false); };
         },
         {"R.Awake", "R.OnEnable"},
         {"R.Start", "R.FixedUpdate", "R.Update", "R.OnDisable"},
         {}},
        {"destroyed during Update",
         [](Lifecycle&, std::vector<std::string>& out) {
             auto r = AddRecorder(GameObject::Create("A"), "R", out);
             // Destroy waits for the end of the frame, so unlike the disabled case LateUpdate
             // still runs before OnDisable and OnDestroy.
             r->onUpdate = [](Recorder& self) { Object::Destroy(self.gameObject()); };
         },
         {"R.Awake", "R.OnEnable"},
         {"R.Start", "R.FixedUpdate", "R.Update", "R.LateUpdate", "R.OnDisable", "R.OnDestroy"},
         {}},
        {"added during another behaviour's Update",
         [](Lifecycle&, std::vector<std::string>& out) {
             auto host = AddRecorder(GameObject::Create("Host"), "H", out);
             host->onUpdate = [&out](Recorder& self) {
                 // The size check adds N in the first Update only; in frame 2 the object already
                 // has two recorders. N wakes inside AddComponent, between H.Update and
                 // H.LateUpdate, but its Start and its first updates wait for the next frame.
                 if (self.GetComponents<Recorder>().size() == 1) AddRecorder(self.gameObject(), "N", out);
             };
             // Drops H.Awake and H.OnEnable, so the list expected at once is empty.
             out.clear();
         },
         {},
         {"H.Start", "H.FixedUpdate", "H.Update", "N.Awake", "N.OnEnable", "H.LateUpdate"},
         {"N.Start", "H.FixedUpdate", "N.FixedUpdate", "H.Update", "N.Update", "H.LateUpdate", "N.LateUpdate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset comes before the clear, so calls that the last scenario's recorders may make
        // while they are removed do not leak into this one.
        player().Reset();
        calls.clear();
        c.setUp(*this, calls);
        EXPECT_EQ(Take(), c.atOnce);
        Frame();
        EXPECT_EQ(Take(), c.frame1);
        Frame();
        EXPECT_EQ(Take(), c.frame2);
    }
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(Lifecycle, BehavioursRunInCreationOrder) {
    auto b = GameObject::Create("B");
    auto a = GameObject::Create("A");
    // B gets recorders 1 and 3 with A's recorder 2 between them. Running object by object would
    // give 1, 3, 2, so the expected 1, 2, 3 shows that the order is that of the components.
    AddRecorder(b, "1", calls);
    AddRecorder(a, "2", calls);
    AddRecorder(b, "3", calls);
    calls.clear();
    Frame();
    Calls updates;
    // The dot matters: "1.FixedUpdate" and "1.LateUpdate" also end in "Update", but not in
    // ".Update".
    for (auto& c : calls)
        if (c.ends_with(".Update")) updates.push_back(c);
    EXPECT_EQ(updates, (Calls{"1.Update", "2.Update", "3.Update"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesChildrenAndReactivatingDoesNotWakeAgain) {
    auto parent = GameObject::Create("Parent");
    auto child = GameObject::Create("Child");
    child->transform()->SetParent(parent->transform());
    AddRecorder(child, "C", calls);
    Frame();
    Take();
    // Only the parent's own flag changes. The child keeps activeSelf and turns inactive through
    // the hierarchy, which is enough to disable its behaviours.
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(Take(), (Calls{"C.OnDisable"}));
    Frame();
    EXPECT_TRUE(Take().empty());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"C.OnEnable"}));  // Awake and Start happen once in a lifetime
    Frame();
    EXPECT_EQ(Take(), (Calls{"C.FixedUpdate", "C.Update", "C.LateUpdate"}));
}

TEST_F(Lifecycle, AWakingBehaviourMayDestroyTheObjectsThatWakeAfterIt) {
    // Parent (inactive) with children A, B, C; A's OnEnable destroys B and
    // C at once, both still waiting for their own callbacks in the same walk.
    auto parent = GameObject::Create("Parent");
    // Has to come before the children are filled. Each child is parented before it gets a
    // recorder, so nothing wakes until the parent is activated.
    parent->SetActive(false);
    std::shared_ptr<GameObject> children[3];
    const char* ids[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        children[i] = GameObject::Create(ids[i]);
        children[i]->transform()->SetParent(parent->transform());
        AddRecorder(children[i], ids[i], calls);
    }
    // Sits behind recorder A on the same object, which shows that the walk finishes an object's
    // components before it goes on to the children.
    auto killer = children[0]->AddComponent<Recorder>("K", &calls);
    std::weak_ptr<GameObject> b = children[1], c = children[2];
    // Gives up the test's own strong references, leaving only weak ones here to B and C.
    children[1].reset();
    children[2].reset();
    struct Destroyer : Behaviour {
        std::vector<std::weak_ptr<GameObject>> victims;
        void OnEnable() override {
            // A victim may be gone already, so each is locked first and skipped if that fails.
            for (auto& v : victims)
                if (auto go = v.lock()) Object::DestroyImmediate(go.get());
        }
    };
    auto destroyer = GameObject::Create("D");
    // As a child of A, this object is reached after A and K have woken but before the walk comes
    // to B and C.
    destroyer->transform()->SetParent(children[0]->transform());
    destroyer->AddComponent<Destroyer>()->victims = {b, c};
    Take();
    parent->SetActive(true);
    // B and C leave no entry at all: having never woken, they get no OnDisable or OnDestroy
    // either.
    EXPECT_EQ(Take(), (Calls{"A.Awake", "A.OnEnable", "K.Awake", "K.OnEnable"}));
    EXPECT_FALSE(Alive(b));
    EXPECT_FALSE(Alive(c));
    Frame();
    EXPECT_EQ(Take(), (Calls{"A.Start", "K.Start", "A.FixedUpdate", "K.FixedUpdate", "A.Update", "K.Update",
                             "A.LateUpdate", "K.LateUpdate"}));
    (void)killer;
}

TEST_F(Lifecycle, ExceptionInACallbackIsLoggedAndTheOthersRun) {
    auto a = AddRecorder(GameObject::Create("A"), "A", calls);
    auto b = AddRecorder(GameObject::Create("B"), "B", calls);
    // The recorder notes "A.Update" before the hook throws, so the call is listed although it
    // failed.
    a->onUpdate = [](Recorder&) { throw std::runtime_error("update failed"); };
    Frame();
    Frame();
    // The logged message is the exception's own text, once for each of the two frames: a behaviour
    // that throws is not switched off.
    EXPECT_EQ(log.Messages(LogType::Exception), (std::vector<std::string>{"update failed", "update failed"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "B.Update"), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "A.LateUpdate"), 2);  // the rest of A's frame goes on
}

namespace {
class ThrowsInAwake : public Behaviour {
    void Awake() override { throw std::runtime_error("awake failed"); }
};
}  // namespace

TEST_F(Lifecycle, ExceptionInAwakeStillLeavesTheComponentAttached) {
    auto go = GameObject::Create("A");
    // The exception does not reach the caller of AddComponent, which still answers the component.
    auto broken = go->AddComponent<ThrowsInAwake>();
    auto r = AddRecorder(go, "R", calls);
    EXPECT_TRUE(log.Has(LogType::Exception, "awake failed"));
    EXPECT_TRUE(broken->isActiveAndEnabled());
    Frame();
    // The recorder added after the broken component on the same object runs as usual.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "R.Update"), calls.end());
}

TEST_F(Lifecycle, ApplicationEventsReachEveryActiveBehaviourAndQuitEndsTheRun) {
    AddRecorder(GameObject::Create("A"), "A", calls);
    auto hidden = GameObject::Create("Hidden");
    AddRecorder(hidden, "H", calls);
    // H woke while the object was active and is disabled here, so its absence from the lists below
    // comes from being inactive, not from never having started.
    hidden->SetActive(false);
    Frame();
    Take();
    player().SetApplicationPaused(true);
    player().SetApplicationPaused(true);  // no change, no second call
    player().SetApplicationFocused(false);
    player().SetApplicationPaused(false);
    EXPECT_EQ(Take(), (Calls{"A.Pause(true)", "A.Focus(false)", "A.Pause(false)"}));

    int quitHooks = 0;
    player().AddHook(PlayerHook::Quit, [&] { ++quitHooks; });
    Application::Quit();
    EXPECT_EQ(player().Step(0.02f), StepResult::Quit);
    Calls frame = Take();
    // Other callbacks of the step may come first; only the last place is fixed. If nothing had
    // been recorded, back() would be undefined.
    EXPECT_EQ(frame.back(), "A.Quit");
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "H.Quit"), 0);
    EXPECT_EQ(quitHooks, 1);
    EXPECT_TRUE(player().quitting());
    // Once quitting, a step keeps answering Quit but runs no more callbacks, so A.Quit is not
    // repeated.
    EXPECT_EQ(player().Step(0.02f), StepResult::Quit);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Lifecycle, ShutdownDisablesAndDestroysEverything) {
    auto go = GameObject::Create("A");
    AddRecorder(go, "A", calls);
    // Makes the case stricter: an object kept across scene loads must still go at shutdown.
    Object::DontDestroyOnLoad(go);
    Frame();
    Take();
    player().Shutdown();
    EXPECT_EQ(Take(), (Calls{"A.OnDisable", "A.OnDestroy"}));
    // The test still holds a shared_ptr, so Alive reports the destroyed state and not the
    // reference count.
    EXPECT_FALSE(Alive(go));
}
