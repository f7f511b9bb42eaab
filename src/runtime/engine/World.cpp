/*
 * Holds the scene objects and behaviours and drives their activation, destruction, coroutines and
 * per-frame calls. Activation and enabling end in RefreshBehaviour, which runs Awake, OnEnable and
 * OnDisable and queues Start; RunStarts then files behaviours into the phase lists that the update
 * walks read. A coroutine runs inside Resume until it waits, and is then filed by the kind of its
 * wait for a later pass. Callbacks may re-enter this code, so state bits change before a callback
 * runs. Destroyed objects are only marked, and Compact prunes the global lists later.
 */
#include "runtime/engine/World.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "runtime/engine/Debug.h"
#include "runtime/engine/BlockPool.h"
#include "runtime/engine/Time.h"

namespace engine {
namespace {

// UpdateListing compares against both bits together: a behaviour that is live but not yet started,
// or started but disabled, stays out of the phase lists.
constexpr unsigned char kRunnable = 1 | 2;  // live and started
// Added to the clock in comparisons, so a wait due at 1.0 is met when the summed clock reads
// 0.9999995 instead of slipping by a whole frame.
constexpr double kClockSlack = 1e-6;        // float frame steps summed into the clocks

// To be called from inside a catch block, where std::current_exception refers to the exception
// being handled. A failure of the logging itself is swallowed, because letting it leave a noexcept
// function would end the process.
void LogCaught() noexcept {
    try {
        Debug::LogException(std::current_exception());
    } catch (...) {
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers

void CollectSubtree(GameObject& top, std::vector<std::shared_ptr<GameObject>>& out) {
    // Iterative pre-order over (object, next child index), so deep trees cannot overflow the stack.
    // The walk calls nothing back, so one stack kept between walks serves them all.
    static thread_local std::vector<std::pair<GameObject*, std::size_t>> stack;
    // The results are appended to out, which is not cleared here; only the walk's own stack starts
    // empty.
    stack.clear();
    stack.emplace_back(&top, 0);
    out.push_back(SharedOf(top));
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        const auto& children = node->transform()->children();
        if (next < children.size()) {
            // The child index is advanced before the push below: emplace_back may move the stack's
            // storage, after which the references node and next no longer hold.
            GameObject* child = children[next++]->owner();
            out.push_back(SharedOf(*child));
            stack.emplace_back(child, 0);
        } else {
            stack.pop_back();
        }
    }
}

// Joins the existing ownership of the object and does not create a new one. The object must
// already be held by a shared_ptr, otherwise shared_from_this throws.
std::shared_ptr<GameObject> SharedOf(GameObject& object) {
    return std::static_pointer_cast<GameObject>(object.shared_from_this());
}

// ---------------------------------------------------------------------------
// World

World& World::Get() {
    // Never destroyed: objects held by other statics may still reach the world at exit.
    static World* world = new World;
    return *world;
}

World::World() { Reset(); }

World::~World() { ReleaseEverything(); }

// Returns the world to one empty, active scene plus the persistent one, with both clocks at zero.
// The scene handle counter is not rewound, so a handle kept from before the reset does not match
// one of the new scenes.
void World::Reset() {
    ReleaseEverything();
    TouchHierarchy();
    dontDestroyOnLoad = SceneRecord{};
    dontDestroyOnLoad.handle = nextSceneHandle++;
    dontDestroyOnLoad.name = "DontDestroyOnLoad";
    SceneRecord& untitled = NewScene("", "");
    activeScene = untitled.handle;
    firstSceneLoaded = false;
    scaledClock = 0;
    realClock = 0;
    inFrame = false;
}

// Tears down without OnDisable or OnDestroy callbacks, unlike DestroyAll. Coroutine frames go
// first, while the objects that their locals may refer to are still held.
void World::ReleaseEverything() {
    // End every routine without resuming anything: mark all first, then free frames.
    std::vector<std::shared_ptr<RoutineState>> states;
    for (auto& b : behaviours) {
        for (auto& s : b->routines_) states.push_back(s);
        b->routines_.clear();
    }
    for (auto* list : {&frameWaiters_, &fixedWaiters_, &endOfFrameWaiters_})
        for (auto& s : *list) states.push_back(s);
    for (auto& s : states) {
        // With every state marked finished before the first frame is freed, a destructor in one
        // frame that stops or resumes another routine finds nothing to do.
        s->finished = true;
        s->stopRequested = true;
        s->owner = nullptr;
    }
    for (auto& s : states) {
        s->awaiters.clear();
        if (s->root) {
            // A routine can be in the list twice, once from its behaviour and once from a waiter
            // list. Emptying root before the destroy makes the second visit skip it and keeps a
            // re-entrant call from freeing the frame twice.
            auto root = std::exchange(s->root, {});
            root.destroy();
        }
    }
    frameWaiters_.clear();
    fixedWaiters_.clear();
    endOfFrameWaiters_.clear();
    pendingDestroys_.clear();

    // Moved into a local, so code that runs while objects are released sees an empty list and not
    // the one being walked.
    auto all = std::move(objects);
    objects.clear();
    for (auto& go : all) {
        for (auto& c : go->components_) {
            c->MarkDestroyed();
            if (auto* b = c->AsBehaviour()) b->state_ = 0;
        }
        go->MarkDestroyed();
        go->activeInHierarchy_ = false;
        // Parent and child links are plain pointers that own nothing, so they are cut before the
        // objects are freed.
        go->transform_->children_.clear();
        go->transform_->parent_ = nullptr;
        go->transform_->MarkWorldStale();
        go->components_.clear();
    }
    all.clear();
    behaviours.clear();
    for (PhaseList* list : {&updateList, &lateUpdateList, &fixedUpdateList}) {
        list->entries.clear();
        list->holes = false;
    }
    startQueue.clear();
    scenes.clear();
    dontDestroyOnLoad.roots.clear();
}

// Destroys every scene root with its callbacks. The roots are copied and held first because each
// destruction edits the scene lists; a root that an earlier callback already destroyed is skipped
// by DestroyNow.
void World::DestroyAll() {
    std::vector<GameObject*> roots;
    for (auto& scene : scenes)
        for (auto* r : scene->roots) roots.push_back(r);
    for (auto* r : dontDestroyOnLoad.roots) roots.push_back(r);
    std::vector<std::shared_ptr<GameObject>> held;
    for (auto* r : roots) held.push_back(SharedOf(*r));
    for (auto& r : held) DestroyNow(*r);
    Compact();
}

// ---------------------------------------------------------------------------
// Objects and hierarchy

std::shared_ptr<GameObject> World::NewGameObject(std::string name, Transform* parent, bool wake, int sceneHandle) {
    // Builds an object with just its Transform and files it in one place: under the parent if
    // there is one, else as a root of the given scene. Handle 0 means the active scene, and -1
    // leaves the object outside every scene, where it stays asleep until it is placed and
    // refreshed.
    auto go = std::allocate_shared<GameObject>(PoolAllocator<GameObject>{}, GameObject::ConstructionKey{}, std::move(name));
    auto transform = std::allocate_shared<Transform>(PoolAllocator<Transform>{});
    transform->owner_ = go.get();
    transform->ownerWeak_ = go;
    go->transform_ = transform;
    // Room for the transform and the few components most objects get, so
    // attaching them does not grow the list one step at a time.
    go->components_.reserve(4);
    go->components_.push_back(transform);
    objects.push_back(go);
    TouchHierarchy();
    if (parent) {
        parent->children_.push_back(transform.get());
        transform->parent_ = parent;
        // Only a root's handle says which scene a tree belongs to, so a child carries 0 and
        // SceneOf climbs to the root.
        go->sceneHandle_ = 0;
    } else if (sceneHandle == -1) {
        go->sceneHandle_ = -1;
    } else {
        SceneRecord* scene = FindScene(sceneHandle ? sceneHandle : activeScene);
        // An unknown handle falls back to the active scene, so activeScene has to name an existing
        // one.
        if (!scene) scene = FindScene(activeScene);
        scene->roots.push_back(go.get());
        go->sceneHandle_ = scene->handle;
    }
    // The flag can be set directly, without RefreshActivation, because the new object holds no
    // behaviour yet that would need a callback.
    if (wake) go->activeInHierarchy_ = go->activeSelf_ && (!parent || parent->owner_->activeInHierarchy_);
    return go;
}

// Returns false, with nothing changed, for a null component, a dying object or a component that
// already has an owner. On an active object Awake and OnEnable may run before this returns;
// otherwise they wait for the activation.
bool World::AttachComponent(GameObject& object, const std::shared_ptr<Component>& component) {
    if (!component) return false;
    if (object.destroyed() || object.destroying_) {
        Debug::LogError(fmt::format("AddComponent on \"{}\": the object is destroyed", object.name()));
        return false;
    }
    if (component->owner_) {
        Debug::LogError(fmt::format("AddComponent on \"{}\": the component already belongs to \"{}\"", object.name(),
                                    component->owner_->name()));
        return false;
    }
    auto shared = SharedOf(object);
    component->owner_ = &object;
    component->ownerWeak_ = shared;
    component->ownerStrong_ = shared;
    object.components_.push_back(component);
    TouchHierarchy();
    if (Behaviour* behaviour = component->AsBehaviour()) {
        // Builds a shared pointer that shares the component's ownership but points at its
        // Behaviour part.
        behaviours.emplace_back(component, behaviour);
        // The counter only rises, so the number is a unique sort key. The phase lists are ordered
        // by it, which makes behaviours update in the order they were attached.
        behaviour->creationOrder_ = nextCreationOrder_++;
        if (object.activeInHierarchy_) RefreshBehaviour(*behaviour);
    }
    return true;
}

// Climbs to the root, whose handle counts for the whole tree; -1 means the tree is in no scene.
int World::SceneOf(const GameObject& object) const {
    const GameObject* root = &object;
    while (root->transform_->parent_) root = root->transform_->parent_->owner_;
    return root->sceneHandle_;
}

// Leaves the object in neither a parent's list nor a scene's, marked by handle -1. Callers that
// keep the object must file it again, and must read its old scene beforehand because the handle is
// overwritten here.
void World::RemoveFromParentOrScene(GameObject& object) {
    TouchHierarchy();
    Transform& t = *object.transform_;
    if (t.parent_) {
        auto& siblings = t.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
        t.parent_ = nullptr;
        t.MarkWorldStale();
    } else if (SceneRecord* scene = FindScene(object.sceneHandle_)) {
        scene->roots.erase(std::remove(scene->roots.begin(), scene->roots.end(), &object), scene->roots.end());
    }
    object.sceneHandle_ = -1;
}

void World::SetParent(Transform& child, Transform* parent, bool worldPositionStays, bool wake) {
    GameObject& object = *child.owner_;
    if (object.destroyed()) return;
    // An unchanged parent is a no-op, with one exception: a root outside every scene has a null
    // parent too, and asking for a null parent then files it in a scene.
    if (parent == child.parent_ && object.sceneHandle_ != -1) return;
    if (parent && (parent == &child || parent->IsChildOf(child))) {
        Debug::LogError(fmt::format("SetParent: \"{}\" cannot become a child of itself or of its descendant \"{}\"",
                                    object.name(), parent->owner_->name()));
        return;
    }
    if (parent && parent->owner_->destroyed()) {
        Debug::LogError(fmt::format("SetParent: the new parent of \"{}\" is destroyed", object.name()));
        return;
    }
    // The world placement is read only when it is to be kept.
    Vector3 worldPosition, worldScale;
    Quaternion worldRotation;
    if (worldPositionStays) {
        worldPosition = child.position();
        worldRotation = child.rotation();
        worldScale = child.lossyScale();
    }
    // Read before the removal, which resets the handle. An object that becomes a root thereby
    // stays in the scene it was in; if it was in none, the active scene takes it.
    int scene = SceneOf(object);
    RemoveFromParentOrScene(object);
    TouchHierarchy();
    if (parent) {
        parent->children_.push_back(&child);
        child.parent_ = parent;
        child.MarkWorldStale();
        object.sceneHandle_ = 0;
    } else {
        SceneRecord* record = FindScene(scene);
        if (!record) record = FindScene(activeScene);
        record->roots.push_back(&object);
        object.sceneHandle_ = record->handle;
    }
    if (worldPositionStays) {
        child.SetPosition(worldPosition);
        child.SetRotation(worldRotation);
        Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
        // The local scale is the kept world scale divided by the parent's: 6 under a parent of 2
        // gives 3. For a parent scale of 0 no local value could restore it, so the world value is
        // taken as it is.
        auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
        child.SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                             divide(worldScale.z, parentScale.z)});
    }
    // Runs last, so callbacks triggered by the move see the final parent and placement.
    if (wake) RefreshActivation(object);
}

// Files a root without taking it out of any list, so the object must not be in a scene or under a
// parent already. Activation is left to the caller.
void World::PlaceRoot(GameObject& root, int sceneHandle) {
    SceneRecord* record = FindScene(sceneHandle ? sceneHandle : activeScene);
    if (!record) record = FindScene(activeScene);
    record->roots.push_back(&root);
    root.sceneHandle_ = record->handle;
    TouchHierarchy();
}

// A linear search among the siblings. An object that is not listed, such as a root outside every
// scene, reports 0.
int World::GetSiblingIndex(const Transform& t) const {
    const std::vector<Transform*>* siblings = t.parent_ ? &t.parent_->children_ : nullptr;
    if (siblings) {
        auto it = std::find(siblings->begin(), siblings->end(), &t);
        return it == siblings->end() ? 0 : static_cast<int>(it - siblings->begin());
    }
    if (const SceneRecord* scene = FindScene(t.owner_->sceneHandle_)) {
        auto it = std::find(scene->roots.begin(), scene->roots.end(), t.owner_);
        return it == scene->roots.end() ? 0 : static_cast<int>(it - scene->roots.begin());
    }
    return 0;
}

void World::SetSiblingIndex(Transform& t, int index) {
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // Clamped after the removal, so the upper bound is the end of the shortened list: moving A
        // to index 5 in [A, B, C] leaves [B, C], clamps to 2 and gives [B, C, A].
        int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + clamped, item);
    };
    TouchHierarchy();
    if (t.parent_)
        move(t.parent_->children_, &t);
    else if (SceneRecord* scene = FindScene(t.owner_->sceneHandle_))
        move(scene->roots, t.owner_);
}

// ---------------------------------------------------------------------------
// Lifecycle

void World::Invoke(Behaviour& b, void (Behaviour::*callback)()) {
    // Exceptions from a callback end here and are logged, so the surrounding walk goes on and the
    // state bits set before the call stay in force.
    try {
        (b.*callback)();
    } catch (...) {
        LogCaught();
    }
}

namespace {

// The lists of one activation walk, kept between walks: switching a pooled
// object on or off walks its tree every time. One set per nesting level, as
// a callback may start another walk while an outer one still uses its lists.
struct ActivationLists {
    // Filled by CollectSubtreeRaw for one top after another; parents precede their children.
    std::vector<GameObject*> nodes;  // the flag pass calls nothing back, so plain pointers do
    std::vector<std::shared_ptr<GameObject>> changed;
    std::vector<std::shared_ptr<Component>> held;
};

// Pre-order list of an object and its descendants, without holding them.
void CollectSubtreeRaw(GameObject& top, std::vector<GameObject*>& out) {
    static thread_local std::vector<std::pair<GameObject*, std::size_t>> stack;
    stack.clear();
    stack.emplace_back(&top, 0);
    out.push_back(&top);
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        const auto& children = node->transform()->children();
        if (next < children.size()) {
            GameObject* child = children[next++]->owner();
            out.push_back(child);
            stack.emplace_back(child, 0);
        } else {
            stack.pop_back();
        }
    }
}

// Lends one set of lists for the length of a scope. depth_ counts the leases now open on this
// thread and picks the set, so a nested walk gets its own. Leases must end in reverse order of
// their start, which scoping ensures; copying is disabled because a second destructor would lower
// the depth twice.
class ActivationListsLease {
public:
    ActivationListsLease() {
        // The pool grows only when a walk nests deeper than before. Sets sit behind unique_ptr, so
        // growth does not move a set that an outer walk is using.
        if (depth_ == pool_.size()) pool_.push_back(std::make_unique<ActivationLists>());
        lists_ = pool_[depth_++].get();
    }
    ~ActivationListsLease() {
        // Released here, as the walk's own lists were at its end.
        lists_->nodes.clear();
        // Clearing keeps the capacity but drops the references, which may free objects. depth_
        // falls only afterwards, so a walk started by such a release takes another set.
        lists_->changed.clear();
        lists_->held.clear();
        --depth_;
    }
    ActivationListsLease(const ActivationListsLease&) = delete;
    ActivationListsLease& operator=(const ActivationListsLease&) = delete;
    ActivationLists& operator*() const { return *lists_; }

private:
    static thread_local std::vector<std::unique_ptr<ActivationLists>> pool_;
    static thread_local std::size_t depth_;
    ActivationLists* lists_ = nullptr;
};

thread_local std::vector<std::unique_ptr<ActivationLists>> ActivationListsLease::pool_;
thread_local std::size_t ActivationListsLease::depth_ = 0;

}  // namespace

void World::RefreshActivation(GameObject& top) {
    // The list of tops is read only before the first callback, so a walk
    // started from a callback may reuse it.
    static thread_local std::vector<GameObject*> tops;
    // assign replaces the content but keeps the storage, so refreshing a single object does not
    // allocate once the list has been used.
    tops.assign(1, &top);
    RefreshActivation(tops);
}

void World::RefreshActivation(const std::vector<GameObject*>& tops) {
    // First every flag, then the callbacks: callbacks see the hierarchy as it
    // now is, and a callback that changes it again runs its own refresh, after
    // which the rest of this one only finds behaviours already in step.
    ActivationListsLease lease;
    auto& nodes = (*lease).nodes;
    auto& changed = (*lease).changed;
    nodes.reserve(8 * tops.size());
    changed.reserve(8 * tops.size());
    for (GameObject* top : tops) {
        // A subtree shares its root, so one scene lookup serves all of it.
        // Nodes outside every scene (trees still being built) stay asleep.
        if (SceneOf(*top) == -1) continue;
        // nodes collects the subtrees of all tops in turn; only the part added for this top is
        // processed.
        const std::size_t first = nodes.size();
        CollectSubtreeRaw(*top, nodes);
        for (std::size_t i = first; i < nodes.size(); ++i) {
            GameObject* node = nodes[i];
            if (node->destroyed() || node->destroying_) continue;
            Transform* parent = node->transform_->parent_;
            // Relies on the parent-first order: the parent's flag is already up to date when its
            // children read it, so switching off one object reaches its whole subtree in a single
            // pass.
            bool now = node->activeSelf_ && (!parent || parent->owner_->activeInHierarchy_);
            if (now == node->activeInHierarchy_) continue;
            node->activeInHierarchy_ = now;
            changed.push_back(SharedOf(*node));
            TouchHierarchy();
        }
    }
    // Only the behaviours are called; they are held so callbacks cannot free them mid-walk.
    auto& held = (*lease).held;
    // Walks the copied lists and not the live ones, as a callback may add or remove components. A
    // node whose flag did not change is absent and gets no callbacks.
    for (const auto& node : changed) {
        held.clear();
        for (auto& c : node->components_)
            if (c->isBehaviour_) held.push_back(c);
        for (auto& c : held) RefreshBehaviour(*static_cast<Behaviour*>(c.get()));
    }
}

// Brings a behaviour into step with its flags, and can be called at any time: if nothing changed,
// nothing runs. Awake runs once, on the first activation of the object, even when the behaviour
// itself is disabled; OnEnable and OnDisable follow each change of the live state.
void World::RefreshBehaviour(Behaviour& b) {
    if (b.destroyed() || b.destroying_ || !b.owner_) return;
    GameObject& object = *b.owner_;
    if (object.activeInHierarchy_ && !(b.state_ & Behaviour::kAwake)) {
        // Set before the call, so an Awake that triggers another refresh of this behaviour does
        // not run a second time.
        b.state_ |= Behaviour::kAwake;
        Invoke(b, &Behaviour::Awake);
    }
    // Worked out after Awake, which may have disabled or destroyed the behaviour or switched off
    // its object.
    bool want = object.activeInHierarchy_ && b.enabled_ && (b.state_ & Behaviour::kAwake) && !b.destroyed() &&
                !b.destroying_ && !object.destroyed();
    bool live = b.state_ & Behaviour::kLive;
    if (want == live) return;
    if (want) {
        b.state_ |= Behaviour::kLive;
        UpdateListing(b);
        // Start is due once in a lifetime. The queued bit keeps a behaviour that is switched off
        // and on again before the next RunStarts from entering the queue twice.
        if (!(b.state_ & Behaviour::kStarted) && !(b.state_ & Behaviour::kStartQueued)) {
            b.state_ |= Behaviour::kStartQueued;
            startQueue.push_back(&b);
        }
        Invoke(b, &Behaviour::OnEnable);
    } else {
        b.state_ &= ~Behaviour::kLive;
        UpdateListing(b);
        Invoke(b, &Behaviour::OnDisable);
        // Comes after OnDisable, so routines are still in place during that callback and end right
        // after it.
        StopAllRoutines(b);
    }
}

// On an inactive object only the flag is stored; OnEnable then waits until the object becomes
// active.
void World::SetEnabled(Behaviour& b, bool enabled) {
    if (b.enabled_ == enabled) return;
    b.enabled_ = enabled;
    RefreshBehaviour(b);
}

// Only queues the object; ProcessDestroys carries it out once the scaled clock reaches the due
// time. A delay of 2 asked for at clock 5 is due at 7, and a negative delay counts as 0. Repeated
// requests are harmless, since an entry whose object is already destroyed is dropped.
void World::RequestDestroy(Object& object, float delaySeconds) {
    if (object.destroyed() || object.destroying_) return;
    if (dynamic_cast<Transform*>(&object)) {
        Debug::LogError(fmt::format(
            "Destroy: the Transform of \"{}\" cannot be destroyed on its own; destroy the object instead",
            object.name()));
        return;
    }
    pendingDestroys_.push_back({object.shared_from_this(), scaledClock + std::max(0.0f, delaySeconds)});
}

// Destroys at once, callbacks included. A second call on an object that is dying or destroyed
// returns, so callbacks may destroy what is already on its way out. Objects that are neither a
// GameObject nor a component are just marked.
void World::DestroyNow(Object& object) {
    if (object.destroyed() || object.destroying_) return;
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        DestroyGameObjectNow(*go);
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        DestroyComponentNow(*component);
    } else {
        object.MarkDestroyed();
    }
}

void World::DestroyGameObjectNow(GameObject& top) {
    // Held for the whole call, since the steps below drop references to the object. The order is
    // fixed: OnDisable throughout the tree, then OnDestroy, then removal from the hierarchy, and
    // only then the marking as destroyed.
    auto keep = SharedOf(top);
    std::vector<std::shared_ptr<GameObject>> done;
    std::vector<std::shared_ptr<GameObject>> nodes;
    GameObject::ComponentList components;
    // Callbacks may add children to a dying object; they die with it.
    for (int round = 0; round < 16; ++round) {
        nodes.clear();
        CollectSubtree(top, nodes);
        // Objects handled in an earlier round are dropped, so each further round deals only with
        // children added by callbacks, and the loop ends when there are none.
        std::erase_if(nodes, [](const std::shared_ptr<GameObject>& n) { return n->destroying_; });
        if (nodes.empty()) break;
        // Set on all nodes before the first callback: from here on AttachComponent refuses them,
        // activation walks pass over them and a nested destroy returns at once.
        for (auto& n : nodes) n->destroying_ = true;
        TouchHierarchy();
        for (auto& n : nodes) {
            // Copied because a callback may change the object's component list while it is being
            // walked.
            components = n->components_;
            for (auto& c : components) {
                auto* b = c->AsBehaviour();
                if (!b || b->destroyed()) continue;
                if (b->state_ & Behaviour::kLive) {
                    b->state_ &= ~Behaviour::kLive;
                    UpdateListing(*b);
                    Invoke(*b, &Behaviour::OnDisable);
                }
                StopAllRoutines(*b);
            }
        }
        // Cleared between the two passes: OnDisable callbacks still find the tree's objects
        // active, while OnDestroy callbacks find them inactive and cannot start routines on them.
        for (auto& n : nodes) n->activeInHierarchy_ = false;
        for (auto& n : nodes) {
            components = n->components_;
            for (auto& c : components) {
                auto* b = c->AsBehaviour();
                // A behaviour that never woke gets no OnDestroy, so the two callbacks come in
                // pairs.
                if (b && !b->destroyed() && (b->state_ & Behaviour::kAwake)) {
                    b->destroying_ = true;
                    Invoke(*b, &Behaviour::OnDestroy);
                }
            }
        }
        done.insert(done.end(), nodes.begin(), nodes.end());
    }
    // The tree stays attached until the callbacks are done, so they can still reach its parent and
    // siblings.
    RemoveFromParentOrScene(top);
    for (auto& n : done) {
        for (auto& c : n->components_) {
            c->MarkDestroyed();
            if (auto* b = c->AsBehaviour()) {
                b->state_ &= ~Behaviour::kLive;  // a late OnEnable may have made it live again
                UpdateListing(*b);
                b->state_ = 0;
                b->routines_.clear();
            }
        }
        n->MarkDestroyed();
        n->transform_->MarkDestroyed();
        n->transform_->children_.clear();
        n->transform_->parent_ = nullptr;
        n->transform_->MarkWorldStale();
        n->components_.clear();
    }
    // The global lists keep the destroyed entries until Compact, so loops that walk them by index
    // are not disturbed by a destruction.
    listsDirty = true;
    TouchHierarchy();
}

void World::DestroyComponentNow(Component& component) {
    if (dynamic_cast<Transform*>(&component)) {
        Debug::LogError(fmt::format(
            "Destroy: the Transform of \"{}\" cannot be destroyed on its own; destroy the object instead",
            component.name()));
        return;
    }
    // Erasing the component from its owner's list could drop the last reference while this method
    // still uses it.
    auto keep = component.shared_from_this();
    component.destroying_ = true;
    TouchHierarchy();
    if (auto* b = component.AsBehaviour()) {
        if (b->state_ & Behaviour::kLive) {
            b->state_ &= ~Behaviour::kLive;
            UpdateListing(*b);
            Invoke(*b, &Behaviour::OnDisable);
        }
        StopAllRoutines(*b);
        if (b->state_ & Behaviour::kAwake) Invoke(*b, &Behaviour::OnDestroy);
        b->state_ &= ~Behaviour::kLive;  // a late OnEnable may have made it live again
        UpdateListing(*b);
        b->state_ = 0;
    }
    component.MarkDestroyed();
    if (GameObject* owner = component.owner_) {
        auto& list = owner->components_;
        // The list is searched again here and no position is remembered, because the callbacks
        // above may have changed it.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const std::shared_ptr<Component>& c) { return c.get() == &component; }),
                   list.end());
    }
    listsDirty = true;
    TouchHierarchy();
}

void World::ProcessDestroys() {
    // Walked by index because destroy callbacks may queue further requests and make the vector
    // grow. Requests appended with no delay are carried out in this same pass.
    for (std::size_t i = 0; i < pendingDestroys_.size(); ++i) {
        if (pendingDestroys_[i].due > scaledClock + kClockSlack) continue;
        // Moved out before the call, which leaves an empty pointer in the slot; the cleanup below
        // recognises handled entries by it.
        auto object = std::move(pendingDestroys_[i].object);
        if (object) DestroyNow(*object);
    }
    std::erase_if(pendingDestroys_, [](const PendingDestroy& p) { return !p.object || p.object->destroyed(); });
}

// Moves a root object into the persistent scene, which UnloadScene refuses to unload. A component
// stands for its owner. Children are refused with a warning, because their scene follows from
// their root.
void World::DontDestroyOnLoad(Object& object) {
    GameObject* go = dynamic_cast<GameObject*>(&object);
    if (!go) {
        if (auto* component = dynamic_cast<Component*>(&object)) go = component->owner_;
    }
    if (!go) return;  // assets are not part of a scene
    if (go->destroyed()) return;
    if (go->transform_->parent_) {
        Debug::LogWarning(fmt::format("DontDestroyOnLoad only works for root objects: \"{}\" has a parent", go->name()));
        return;
    }
    if (go->sceneHandle_ == dontDestroyOnLoad.handle) return;
    // An object outside every scene has been kept asleep, so it needs an activation pass once it
    // has a scene. One moved from another scene is already in step.
    bool floating = go->sceneHandle_ == -1;
    RemoveFromParentOrScene(*go);
    dontDestroyOnLoad.roots.push_back(go);
    go->sceneHandle_ = dontDestroyOnLoad.handle;
    TouchHierarchy();
    if (floating) RefreshActivation(*go);
}

// ---------------------------------------------------------------------------
// Routines

RoutineHandle World::StartRoutine(Behaviour& owner, Routine routine) {
    // The routine's first stretch runs inside this call, up to its first wait, so it may already
    // be finished when the handle is returned. An empty routine or an owner that cannot run yields
    // an empty handle.
    if (!routine.valid()) return {};
    GameObject* object = owner.owner_;
    if (owner.destroyed() || owner.destroying_ || !object || object->destroyed() || !object->activeInHierarchy_ ||
        !owner.enabled_) {
        Debug::LogError(fmt::format(
            "StartCoroutine on \"{}\": the object is inactive or the behaviour is disabled or destroyed, so the "
            "routine does not run",
            object ? object->name() : std::string("?")));
        return {};
    }
    auto state = std::allocate_shared<RoutineState>(PoolAllocator<RoutineState>{});
    state->owner = &owner;
    // The frame passes from the Routine to the state, and Finish destroys it.
    state->root = routine.Release();
    state->root.promise().state = state.get();
    state->leaf = state->root;
    // Remembers the slot in the owner's list, so Finish can remove the routine without a search.
    // It is filed before Resume because the routine may finish during its first stretch.
    state->ownerIndex = owner.routines_.size();
    owner.routines_.push_back(state);
    Resume(state);
    return RoutineHandle(state);
}

void World::Resume(std::shared_ptr<RoutineState> state) {
    using routine_detail::WaitKind;
    // The state is passed by value, so it outlives the call even if lists drop it meanwhile. A
    // running coroutine must not be resumed again, hence the second test.
    if (state->finished || state->running) return;
    state->kind = WaitKind::None;
    state->running = true;
    // The leaf is the coroutine that suspended last, which may be nested below the root; running
    // it continues the routine where it stopped.
    state->leaf.resume();
    state->running = false;
    // A stop asked for while the routine ran is carried out only now, as the frame could not be
    // destroyed during its own execution.
    if (state->stopRequested || state->root.done()) {
        Finish(state);
        return;
    }
    // The awaiter only noted what it waits for; filing it here reuses this reference.
    switch (state->kind) {
        case WaitKind::FixedUpdate: fixedWaiters_.push_back(std::move(state)); break;
        case WaitKind::EndOfFrame: endOfFrameWaiters_.push_back(std::move(state)); break;
        case WaitKind::NextFrame:
        case WaitKind::Seconds:
        case WaitKind::RealSeconds:
        case WaitKind::Poll: frameWaiters_.push_back(std::move(state)); break;
        case WaitKind::Routine: {
            // A routine that waits for another is in no waiter list; the end of the other one
            // resumes it through Finish.
            auto* other = static_cast<RoutineState*>(state->target);
            other->awaiters.push_back(std::move(state));
            break;
        }
        case WaitKind::None: break;  // suspended without a wait: only a stop can follow
    }
}

// Ends a routine, whether it completed or was stopped: it leaves its owner, its frame is destroyed
// and the routines waiting for it go on. The finished flag is set first, so calls made from
// destructors in the frame return at once.
void World::Finish(const std::shared_ptr<RoutineState>& state) {
    if (state->finished) return;
    state->finished = true;
    state->kind = routine_detail::WaitKind::None;
    if (Behaviour* owner = state->owner) {
        auto& list = owner->routines_;
        std::size_t i = state->ownerIndex;
        // The slot is checked because StopAllRoutines may have emptied the list already. Removal
        // swaps in the last entry: taking a from [a, b, c] gives [c, b], and c's index becomes 0.
        if (i < list.size() && list[i] == state) {
            if (i + 1 != list.size()) {
                list[i] = std::move(list.back());
                list[i]->ownerIndex = i;
            }
            list.pop_back();
        }
        state->owner = nullptr;
    }
    if (state->root) {
        // Emptied before the destroy, as destructors of the coroutine's locals may lead back to
        // this state.
        auto root = std::exchange(state->root, {});
        root.destroy();
    }
    // Taken out before resuming, since a resumed routine may run arbitrary code. Each one is
    // resumed only if it still waits for this very routine.
    auto awaiters = std::move(state->awaiters);
    state->awaiters.clear();
    for (auto& a : awaiters)
        if (!a->finished && a->kind == routine_detail::WaitKind::Routine && a->target == state.get())
            Resume(std::move(a));
}

// A running routine is only flagged, and Resume finishes it at its next suspension. This lets a
// routine stop itself. Null and finished states are ignored.
void World::StopRoutine(const std::shared_ptr<RoutineState>& state) {
    if (!state || state->finished) return;
    state->stopRequested = true;
    if (!state->running) Finish(state);
}

void World::StopAllRoutines(Behaviour& owner) {
    if (owner.routines_.empty()) return;
    // Taken out of the owner first, so routines ending here do not edit the list being walked.
    // With owner cleared, Finish skips the removal.
    auto list = std::move(owner.routines_);
    owner.routines_.clear();
    for (auto& s : list) {
        s->owner = nullptr;
        StopRoutine(s);
    }
}

// Tells whether a routine in the frame list may go on. Both timed waits also need a later frame
// than the one they began in, so a wait of 0 seconds still lasts until the next frame. A wait of
// 0.5 begun in frame 10 at clock 2.0 is ready from frame 11 on, once the clock reaches 2.5.
bool World::IsReady(RoutineState& s) {
    using routine_detail::WaitKind;
    int frame = Time::frameCount();
    switch (s.kind) {
        case WaitKind::NextFrame: return frame >= s.frame;
        case WaitKind::Seconds: return frame > s.frame && scaledClock + kClockSlack >= s.until;
        case WaitKind::RealSeconds: return frame > s.frame && realClock + kClockSlack >= s.until;
        // poll answers whether to keep waiting, hence the negation.
        case WaitKind::Poll: return !s.poll(s.target);
        default: return true;
    }
}

void World::ResumeFrameWaiters() {
    // After the swap frameWaiters_ is empty and collects those that still wait and those that wait
    // again. A routine is thus resumed at most once per pass, and the two vectors keep their
    // storage.
    frameScratch_.swap(frameWaiters_);
    for (auto& s : frameScratch_) {
        // Stopping a routine does not search the waiter lists; its finished entry is simply
        // dropped here.
        if (s->finished || s->running) continue;
        bool ready;
        try {
            ready = IsReady(*s);
        } catch (...) {
            LogCaught();
            // The condition threw, so it cannot be waited for any longer; that routine ends and
            // the others go on.
            StopRoutine(s);
            continue;
        }
        if (ready)
            Resume(std::move(s));
        else
            frameWaiters_.push_back(std::move(s));
    }
    frameScratch_.clear();
}

void World::ResumeAll(std::vector<std::shared_ptr<RoutineState>>& list,
                      std::vector<std::shared_ptr<RoutineState>>& scratch) {
    // No readiness test is needed, as these waits are over when their phase comes round. A routine
    // that waits for the same phase again lands in the emptied list and runs in the next pass.
    scratch.swap(list);
    for (auto& s : scratch)
        if (!s->finished && !s->running) Resume(std::move(s));
    scratch.clear();
}

void World::ResumeFixedWaiters() { ResumeAll(fixedWaiters_, fixedScratch_); }
void World::ResumeEndOfFrameWaiters() { ResumeAll(endOfFrameWaiters_, endScratch_); }

// ---------------------------------------------------------------------------
// Frame walks

void World::RunStarts() {
    // Walked by index, because a Start may create or enable behaviours that join the queue; they
    // are started in this same pass.
    for (std::size_t i = 0; i < startQueue.size(); ++i) {
        Behaviour* b = startQueue[i];
        b->state_ &= ~Behaviour::kStartQueued;
        // A behaviour disabled since it was queued is skipped. As it is still not marked started,
        // its next activation queues it again.
        if ((b->state_ & Behaviour::kLive) && !(b->state_ & Behaviour::kStarted) && !b->destroyed()) {
            b->state_ |= Behaviour::kStarted;
            // Listed before Start is called, so a Start that disables the behaviour finds it in
            // the lists and can take it out.
            UpdateListing(*b);
            Invoke(*b, &Behaviour::Start);
        }
    }
    startQueue.clear();
}

namespace {
// How far ahead the phase walks touch behaviours: they lie scattered over
// the heap, and each one's virtual table is read before its call can start.
constexpr std::size_t kPrefetchAhead = 8;

// Calls each listed behaviour in order. The list may change under a call:
// entries that leave are cleared, entries that join move the cursor when
// they land at or before it, so every behaviour still listed after the
// cursor is reached once.
template <class Call>
void WalkPhase(PhaseList& list, Call call) {
    if (list.walking) return;  // walks do not nest: a frame is never run from inside a frame
    list.walking = true;
    auto& entries = list.entries;
    // The cursor is kept in the list so that ListIn can shift it, and the size is read anew each
    // time because calls may add entries.
    for (list.cursor = 0; list.cursor < entries.size(); ++list.cursor) {
        if (list.cursor + kPrefetchAhead < entries.size())
            if (const Behaviour* ahead = entries[list.cursor + kPrefetchAhead].behaviour) __builtin_prefetch(ahead);
        Behaviour* b = entries[list.cursor].behaviour;
        if (!b) continue;
        try {
            call(*b);
        } catch (...) {
            LogCaught();
        }
    }
    list.walking = false;
    if (list.holes) {
        // Cleared entries are removed only after the walk, since erasing earlier would shift
        // entries under the cursor.
        std::erase_if(entries, [](const PhaseList::Entry& e) { return e.behaviour == nullptr; });
        list.holes = false;
    }
}

// Binary search by creation order. Cleared entries keep their order number, so the list stays
// sorted during a walk as well.
std::vector<PhaseList::Entry>::iterator FindPlace(PhaseList& list, std::uint64_t order) {
    return std::lower_bound(list.entries.begin(), list.entries.end(), order,
                            [](const PhaseList::Entry& e, std::uint64_t o) { return e.order < o; });
}
}  // namespace

void World::ListIn(PhaseList& list, Behaviour& b) {
    auto place = FindPlace(list, b.creationOrder_);
    // An entry with the same number is the behaviour's own cleared slot; filling it again avoids a
    // duplicate.
    if (place != list.entries.end() && place->order == b.creationOrder_) {
        place->behaviour = &b;  // left and came back during this walk
        return;
    }
    const auto index = static_cast<std::size_t>(place - list.entries.begin());
    list.entries.insert(place, PhaseList::Entry{b.creationOrder_, &b});
    // Keeps the cursor on the behaviour being called. With the cursor at 3, an insertion at 3
    // moves that behaviour to 4, and without the shift it would be called twice. A newcomer placed
    // at or before the cursor waits for the next walk.
    if (list.walking && index <= list.cursor) ++list.cursor;
}

void World::UnlistFrom(PhaseList& list, Behaviour& b) {
    auto place = FindPlace(list, b.creationOrder_);
    // The behaviour may be absent or already cleared, which is not an error.
    if (place == list.entries.end() || place->behaviour != &b) return;
    if (list.walking) {
        place->behaviour = nullptr;
        list.holes = true;
    } else {
        list.entries.erase(place);
    }
}

// Brings the phase lists into step with the state bits and must follow each change of the live or
// started bit. The listed bit records the last outcome, so a call without a change costs only the
// comparison.
void World::UpdateListing(Behaviour& b) {
    const bool runnable = (b.state_ & kRunnable) == kRunnable;
    const bool listed = (b.state_ & Behaviour::kListed) != 0;
    if (runnable == listed) return;
    if (runnable)
        b.state_ |= Behaviour::kListed;
    else
        b.state_ &= static_cast<unsigned char>(~Behaviour::kListed);
    const std::pair<PhaseList*, unsigned char> phases[] = {{&updateList, Behaviour::kHasUpdate},
                                                           {&lateUpdateList, Behaviour::kHasLateUpdate},
                                                           {&fixedUpdateList, Behaviour::kHasFixedUpdate}};
    for (auto [list, bit] : phases) {
        // A behaviour is filed only for the phases whose bit it has, which spares the walks calls
        // to callbacks it lacks.
        if (!(b.callbacks_ & bit)) continue;
        if (runnable)
            ListIn(*list, b);
        else
            UnlistFrom(*list, b);
    }
}

// Takes a behaviour out of one phase for good. If it is not listed now, clearing the bit is
// enough, because UpdateListing checks it before filing.
void World::DropCallback(Behaviour& b, unsigned char callbackBit) {
    if (!(b.callbacks_ & callbackBit)) return;
    b.callbacks_ &= static_cast<unsigned char>(~callbackBit);
    if (!(b.state_ & Behaviour::kListed)) return;
    PhaseList& list = callbackBit == Behaviour::kHasUpdate       ? updateList
                      : callbackBit == Behaviour::kHasLateUpdate ? lateUpdateList
                                                                 : fixedUpdateList;
    UnlistFrom(list, b);
}

void World::RunUpdate() {
    WalkPhase(updateList, [](Behaviour& b) { b.Update(); });
}

void World::RunLateUpdate() {
    WalkPhase(lateUpdateList, [](Behaviour& b) { b.LateUpdate(); });
}

void World::RunFixedUpdate() {
    WalkPhase(fixedUpdateList, [](Behaviour& b) { b.FixedUpdate(); });
}

namespace {
// The enabled flag is not consulted: a disabled behaviour on an active object still receives these
// events.
bool HearsApplicationEvents(const Behaviour& b) {
    return !b.destroyed() && b.owner() && b.owner()->activeInHierarchy();
}
}  // namespace

void World::BroadcastPause(bool paused) {
    // The count is fixed up front, so behaviours created by a handler do not get this event.
    const std::size_t count = behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy of the pointer, since a handler that adds behaviours may move the vector's
        // storage, and one that destroys this behaviour must not free it during its own call.
        auto b = behaviours[i];
        if (!HearsApplicationEvents(*b)) continue;
        try {
            b->OnApplicationPause(paused);
        } catch (...) {
            LogCaught();
        }
    }
}

void World::BroadcastFocus(bool focused) {
    const std::size_t count = behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto b = behaviours[i];
        if (!HearsApplicationEvents(*b)) continue;
        try {
            b->OnApplicationFocus(focused);
        } catch (...) {
            LogCaught();
        }
    }
}

void World::BroadcastQuit() {
    const std::size_t count = behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto b = behaviours[i];
        // Tested for each behaviour right before its call, so one that an earlier handler
        // destroyed or deactivated is passed over.
        if (!HearsApplicationEvents(*b)) continue;
        try {
            b->OnApplicationQuit();
        } catch (...) {
            LogCaught();
        }
    }
}

// Drops destroyed entries from the global lists, and does nothing unless a destruction set the
// flag. It shifts positions, so it belongs between walks and not inside one.
void World::Compact() {
    if (!listsDirty) return;
    listsDirty = false;
    // The phase lists drop behaviours as they stop running, so only these need pruning.
    std::erase_if(startQueue, [](Behaviour* b) { return b->destroyed(); });
    // Comes after the start queue, whose plain pointers are read above while this list still keeps
    // the behaviours alive.
    std::erase_if(behaviours, [](const std::shared_ptr<Behaviour>& b) { return b->destroyed(); });
    std::erase_if(objects, [](const std::shared_ptr<GameObject>& o) { return o->destroyed(); });
}

// ---------------------------------------------------------------------------
// Scenes

SceneRecord& World::NewScene(std::string name, std::string path) {
    // Allocated separately, so the returned reference stays valid when the scenes vector grows.
    auto record = std::make_unique<SceneRecord>();
    record->handle = nextSceneHandle++;
    record->name = std::move(name);
    record->path = std::move(path);
    scenes.push_back(std::move(record));
    TouchHierarchy();
    return *scenes.back();
}

SceneRecord* World::FindScene(int handle) {
    if (handle == dontDestroyOnLoad.handle) return &dontDestroyOnLoad;
    for (auto& s : scenes)
        if (s->handle == handle) return s.get();
    return nullptr;
}

// The cast only reuses the lookup above, which changes nothing.
const SceneRecord* World::FindScene(int handle) const { return const_cast<World*>(this)->FindScene(handle); }

void World::UnloadScene(int handle) {
    SceneRecord* scene = FindScene(handle);
    if (!scene || scene == &dontDestroyOnLoad) return;
    // Roots first to last; a root's callbacks may destroy others, so re-read the list.
    while (!scene->roots.empty()) {
        GameObject* root = scene->roots.front();
        auto keep = SharedOf(*root);
        DestroyNow(*root);
        // If the root was already being destroyed, DestroyNow returns without removing it; taking
        // it out here lets the loop move on.
        if (!scene->roots.empty() && scene->roots.front() == root) scene->roots.erase(scene->roots.begin());
        scene = FindScene(handle);
        if (!scene) return;
    }
    std::erase_if(scenes, [handle](const std::unique_ptr<SceneRecord>& s) { return s->handle == handle; });
    TouchHierarchy();
}

// ---------------------------------------------------------------------------
// The hooks routines call from their awaiters

namespace routine_detail {

// Records which coroutine Resume has to continue. A null state belongs to a coroutine not started
// through the world and is ignored.
void SetLeaf(RoutineState* state, std::coroutine_handle<> leaf) noexcept {
    if (state) state->leaf = leaf;
}

// A null state counts as stopped, and likewise as finished below, so callers need no test of their
// own.
bool StopRequested(const RoutineState* state) noexcept { return !state || state->stopRequested; }

bool Finished(const RoutineState* state) noexcept { return !state || state->finished; }

// Only notes the wait; Resume files the routine once control is back there. If a stop was
// requested, the kind stays None and Resume finishes the routine.
void Wait(RoutineState* state, std::coroutine_handle<> leaf, WaitKind kind, double amount) {
    if (!state) return;
    state->leaf = leaf;
    if (state->stopRequested) return;
    World& world = World::Get();
    state->kind = kind;
    state->frame = Time::frameCount();
    switch (kind) {
        // Begun in frame 10, the wait is over in frame 11. The timed kinds keep the current frame
        // and store the clock value at which they end.
        case WaitKind::NextFrame: state->frame += 1; break;
        case WaitKind::Seconds: state->until = world.scaledClock + amount; break;
        case WaitKind::RealSeconds: state->until = world.realClock + amount; break;
        default: break;
    }
}

void WaitPoll(RoutineState* state, std::coroutine_handle<> leaf, void* target, bool (*keepWaiting)(void*)) {
    if (!state) return;
    state->leaf = leaf;
    if (state->stopRequested) return;
    state->kind = WaitKind::Poll;
    // Kept as a plain pointer and handed to keepWaiting on each check, so the target must stay
    // valid for as long as the routine waits.
    state->target = target;
    state->poll = keepWaiting;
}

// Returns true to stay suspended and false to go on at once, as when the other routine is empty or
// already finished. A stopped routine stays suspended, so that Resume can end it.
bool WaitRoutine(RoutineState* state, std::coroutine_handle<> leaf, const std::shared_ptr<RoutineState>& other) {
    if (!state) return true;
    state->leaf = leaf;
    if (state->stopRequested) return true;
    if (!other || other->finished) return false;
    // Such a wait could not end, since only the routine's own finish would resume it.
    if (other.get() == state) {
        Debug::LogError("A routine cannot wait for itself to end; it goes on at once");
        return false;
    }
    state->kind = WaitKind::Routine;
    state->target = other.get();  // filed among its awaiters when the resume returns
    return true;
}

void LogEscapedException(std::exception_ptr error) noexcept {
    try {
        Debug::LogException(error);
    } catch (...) {
    }
}

}  // namespace routine_detail

}  // namespace engine
