#pragma once
// Internal to the engine: the one world of scene objects that GameObject,
// Behaviour, SceneManager and Player work on. It owns every live scene
// object, keeps the behaviours in creation order for the frame walks, the
// loaded scenes with their roots, pending destroys and waiting routines, and
// implements the lifecycle rules. Game code uses the public classes instead.
#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Routine.h"

namespace engine {

struct RoutineState {
    Behaviour* owner = nullptr;  // cleared when the owner lets go of it
    std::size_t ownerIndex = 0;  // place in the owner's list, for removal in constant time
    Routine::Handle root;        // owned; destroyed when the routine ends
    std::coroutine_handle<> leaf;  // innermost frame, the one to resume
    routine_detail::WaitKind kind = routine_detail::WaitKind::None;
    int frame = 0;       // frame of the wait (NextFrame: the frame to resume in)
    double until = 0;    // clock value that ends a seconds wait
    void* target = nullptr;  // polled object, or the awaited RoutineState
    bool (*poll)(void*) = nullptr;
    std::vector<std::shared_ptr<RoutineState>> awaiters;  // routines waiting for this one
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

// The behaviours one frame phase calls: only those that are live (enabled, on an
// active object), started, and override the phase's callback, in creation order.
// Entries left during a walk of the list are cleared rather than erased and
// dropped when the walk ends, so the walk's place stays valid.
struct PhaseList {
    struct Entry {
        std::uint64_t order;   // the behaviour's creation order; the list is sorted by it
        Behaviour* behaviour;  // null once it left during a walk
    };
    std::vector<Entry> entries;
    std::size_t cursor = 0;  // the entry being called while walking
    bool walking = false;
    bool holes = false;  // cleared entries wait for the end of the walk
};

struct SceneRecord {
    int handle = 0;
    std::string name;
    std::string path;  // where the scene data came from
    std::vector<GameObject*> roots;
};

class World {
public:
    static World& Get();

    // Back to an empty world with one untitled scene. Objects are released
    // without callbacks and routines end without resuming.
    void Reset();
    // Destroys every object with OnDisable and OnDestroy (the end of a run).
    void DestroyAll();

    // --- objects and hierarchy -------------------------------------------
    // A new object. With wake false it stays asleep (not active in the
    // hierarchy) until RefreshActivation; scene -1 leaves a root outside every
    // scene until it is placed (used while building trees).
    std::shared_ptr<GameObject> NewGameObject(std::string name, Transform* parent, bool wake, int sceneHandle = 0);
    bool AttachComponent(GameObject& object, const std::shared_ptr<Component>& component);
    // With wake false, objects that become active are left for a later RefreshActivation.
    void SetParent(Transform& child, Transform* parent, bool worldPositionStays, bool wake = true);
    // Places a root that is outside every scene into a scene.
    void PlaceRoot(GameObject& root, int sceneHandle);
    void SetSiblingIndex(Transform& t, int index);
    [[nodiscard]] int GetSiblingIndex(const Transform& t) const;
    [[nodiscard]] int SceneOf(const GameObject& object) const;

    // --- lifecycle ---------------------------------------------------------
    // Re-evaluates active-in-hierarchy below (and including) an object and
    // sends Awake / OnEnable / OnDisable where it changed.
    void RefreshActivation(GameObject& top);
    // The same for several trees at once: every flag is set before the first callback,
    // so a woken object finds the others of the batch active.
    void RefreshActivation(const std::vector<GameObject*>& tops);
    void RefreshBehaviour(Behaviour& behaviour);
    // A default (not overridden) phase callback ran: the behaviour leaves that phase for good.
    void DropCallback(Behaviour& behaviour, unsigned char callbackBit);
    void SetEnabled(Behaviour& behaviour, bool enabled);
    void RequestDestroy(Object& object, float delaySeconds);
    void DestroyNow(Object& object);
    void ProcessDestroys();
    void DontDestroyOnLoad(Object& object);

    // --- routines ------------------------------------------------------------
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(const std::shared_ptr<RoutineState>& state);
    void StopAllRoutines(Behaviour& owner);
    // Runs the routine to its next wait and files it under that wait.
    void Resume(std::shared_ptr<RoutineState> state);
    void ResumeFrameWaiters();
    void ResumeFixedWaiters();
    void ResumeEndOfFrameWaiters();

    // --- frame walks -----------------------------------------------------------
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void BroadcastPause(bool paused);
    void BroadcastFocus(bool focused);
    void BroadcastQuit();
    // Drops destroyed objects and behaviours that left a walk; never during a walk.
    void Compact();

    // --- scenes ------------------------------------------------------------------
    SceneRecord& NewScene(std::string name, std::string path);
    [[nodiscard]] SceneRecord* FindScene(int handle);
    [[nodiscard]] const SceneRecord* FindScene(int handle) const;
    // Destroys the objects of a scene and forgets it.
    void UnloadScene(int handle);

    std::vector<std::shared_ptr<GameObject>> objects;  // every live scene object, creation order
    std::vector<std::shared_ptr<Behaviour>> behaviours;  // creation order; keeps the raw lists below valid
    PhaseList updateList, lateUpdateList, fixedUpdateList;
    std::vector<Behaviour*> startQueue;

    std::vector<std::unique_ptr<SceneRecord>> scenes;  // loaded scenes in load order
    SceneRecord dontDestroyOnLoad;
    int activeScene = 0;
    int nextSceneHandle = 1;
    bool firstSceneLoaded = false;

    // Bumped by every change a search of the scene trees could notice: objects made,
    // destroyed, (de)activated, renamed or moved, components added or removed, scenes
    // added or dropped. Searches that run every frame keep their answer while it holds.
    std::uint64_t hierarchyVersion = 1;
    void TouchHierarchy() { ++hierarchyVersion; }

    bool listsDirty = false;  // a destroy left objects and behaviours to prune
    double scaledClock = 0;  // sums of deltaTime / unscaledDeltaTime, for waits and delayed destroys
    double realClock = 0;
    bool inFrame = false;

private:
    World();
    ~World();
    struct PendingDestroy {
        std::shared_ptr<Object> object;
        double due;
    };
    void Invoke(Behaviour& b, void (Behaviour::*callback)());
    // Enters or leaves the phase lists as the behaviour becomes or stops being runnable.
    void UpdateListing(Behaviour& b);
    void ListIn(PhaseList& list, Behaviour& b);
    void UnlistFrom(PhaseList& list, Behaviour& b);
    void Walk(PhaseList& list, void (Behaviour::*callback)());
    void DestroyGameObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void RemoveFromParentOrScene(GameObject& object);
    void ResumeAll(std::vector<std::shared_ptr<RoutineState>>& list,
                   std::vector<std::shared_ptr<RoutineState>>& scratch);
    void Finish(const std::shared_ptr<RoutineState>& state);
    bool IsReady(RoutineState& state);
    void ReleaseEverything();

    std::uint64_t nextCreationOrder_ = 1;
    std::vector<PendingDestroy> pendingDestroys_;
    std::vector<std::shared_ptr<RoutineState>> frameWaiters_, fixedWaiters_, endOfFrameWaiters_;
    std::vector<std::shared_ptr<RoutineState>> frameScratch_, fixedScratch_, endScratch_;
};

// Pre-order list of an object and its descendants, held so callbacks cannot free them mid-walk.
void CollectSubtree(GameObject& top, std::vector<std::shared_ptr<GameObject>>& out);
[[nodiscard]] std::shared_ptr<GameObject> SharedOf(GameObject& object);

}  // namespace engine
