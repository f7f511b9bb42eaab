/*
 * Follows pooled game objects through their life: a factory makes wrappers, the pool copies a
 * template for each, and Spawn and Despawn move wrappers between the active list and a first-in
 * first-out queue. A journal of hook calls shows which steps a wrapper went through. Destroyed
 * objects are checked after a frame has run. The static registry of pools by key is covered too,
 * with its disposal of removed pools, as are templates that are missing or cannot be copied.
 */
#include "framework/ObjectPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/PoolObject.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/Transform.h"
#include "support/EngineTest.h"

namespace {

using Pellorin::IPoolObject;
using Pellorin::ObjectPool;
using Pellorin::PoolObject;

// Records the hooks it receives, in order.
class Arrow : public PoolObject {
public:
    // The journal belongs to the fixture and is only pointed to, so a wrapper must not receive
    // hooks after the fixture is gone.
    explicit Arrow(std::vector<std::string>* journal) : journal_(journal) {}
    void OnAwake() override {
        PoolObject::OnAwake();
        journal_->push_back("awake");
    }
    void OnSpwan() override {
        PoolObject::OnSpwan();
        journal_->push_back("spawn");
    }
    void OnDespawn() override {
        PoolObject::OnDespawn();
        journal_->push_back("despawn");
    }
    void OnDestroy() override { journal_->push_back("destroy"); }

private:
    std::vector<std::string>* journal_;
};

// Never made by a pool here; it serves as the wrong type to ask for in the cast test.
class OtherWrapper : public PoolObject {};

class ObjectPoolTest : public testing_support::EngineTest {
protected:
    ObjectPoolTest() {
        // The template stands at (1, 2, 0) and the parent at (10, 0, 0), so a position taken
        // relative to the parent would differ from a world position in the checks.
        prefab = engine::Prefab::FromJson(R"({"name": "Arrow", "position": [1, 2, 0]})", "Arrow.prefab");
        root = engine::GameObject::Create("PoolRoot");
        root->transform()->SetPosition({10, 0, 0});
    }
    // The registry outlives a test, so pools left in it would reach the next one. The destructor
    // body runs before the members are destroyed, so hooks fired here can still write to the
    // journal.
    ~ObjectPoolTest() override { ObjectPool::RemoveAllPool(); }

    std::shared_ptr<ObjectPool> MakePool(int preallocate = 0, bool withParent = true) {
        // The wrappers of every pool made here share one journal, which is why tests clear it
        // before the step they want to watch.
        return std::make_shared<ObjectPool>([this] { return std::make_shared<Arrow>(&journal); }, prefab,
                                            withParent ? root->transform() : nullptr, preallocate);
    }
    // The reference is good only as long as the copy exists; tests that destroy a copy keep the
    // pointer from poolObject() instead.
    static engine::GameObject& ObjectOf(const ObjectPool::Wrapper& wrapper) { return *wrapper->poolObject(); }

    std::shared_ptr<engine::Prefab> prefab;
    std::shared_ptr<engine::GameObject> root;
    std::vector<std::string> journal;
};

TEST_F(ObjectPoolTest, PreallocatedCopiesWaitInactiveUnderTheParent) {
    auto pool = MakePool(3);
    EXPECT_EQ(pool->inactiveCount(), 3);
    EXPECT_EQ(pool->activeCount(), 0);
    EXPECT_EQ(pool->allCount(), 3);
    ASSERT_EQ(root->transform()->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* child = root->transform()->GetChild(i)->gameObject().get();
        EXPECT_FALSE(child->activeSelf());
        EXPECT_EQ(child->name(), "Arrow(Clone)");
        // The copy keeps its own world position under the parent.
        EXPECT_EQ(child->transform()->position(), engine::Vector3(1, 2, 0));
    }
    // A new copy is put away right after it wakes, so the despawn hook also runs for copies that
    // were never spawned.
    EXPECT_EQ(journal, (std::vector<std::string>{"awake", "despawn", "awake", "despawn", "awake", "despawn"}));
}

TEST_F(ObjectPoolTest, SpawnOnAnEmptyQueueMakesANewActiveCopy) {
    auto pool = MakePool();
    auto wrapper = pool->Spawn();
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(pool->allCount(), 1);
    EXPECT_EQ(pool->activeCount(), 1);
    EXPECT_TRUE(ObjectOf(wrapper).activeSelf());
    EXPECT_EQ(ObjectOf(wrapper).transform()->parent(), root->transform());
    EXPECT_TRUE(pool->ContainsActive(wrapper));
    EXPECT_FALSE(pool->ContainsInactive(wrapper));
    // Even a copy made on demand passes through the queue state first: awake, despawn, then spawn.
    EXPECT_EQ(journal, (std::vector<std::string>{"awake", "despawn", "spawn"}));
    auto* arrow = dynamic_cast<Arrow*>(wrapper.get());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->gameObject(), wrapper->poolObject());
    EXPECT_EQ(arrow->transform(), ObjectOf(wrapper).transform());
}

TEST_F(ObjectPoolTest, DespawnedWrappersComeBackFirstInFirstOut) {
    auto pool = MakePool();
    auto a = pool->Spawn();
    auto b = pool->Spawn();
    EXPECT_TRUE(pool->Despawn(a));
    EXPECT_TRUE(pool->Despawn(b));
    EXPECT_FALSE(ObjectOf(a).activeSelf());
    // The wrapper that was returned first is handed out first, and it is the same wrapper, not a
    // new one around the old copy.
    EXPECT_EQ(pool->Spawn(), a);
    EXPECT_EQ(pool->Spawn(), b);
    EXPECT_EQ(pool->allCount(), 2);
    EXPECT_EQ(pool->activeObjectList(), (std::vector<ObjectPool::Wrapper>{a, b}));
}

TEST_F(ObjectPoolTest, DespawnOfAWrapperThatIsNotSpawnedChangesNothing) {
    auto pool = MakePool();
    auto a = pool->Spawn();
    EXPECT_TRUE(pool->Despawn(a));
    journal.clear();
    // A wrapper already in the queue is refused. Accepting it would queue it twice and later hand
    // one object to two callers.
    EXPECT_FALSE(pool->Despawn(a));
    EXPECT_FALSE(pool->Despawn(nullptr));
    // This wrapper was never made by the pool, so it is refused without receiving a hook.
    EXPECT_FALSE(pool->Despawn(std::make_shared<Arrow>(&journal)));
    EXPECT_EQ(pool->inactiveCount(), 1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ObjectPoolTest, DespawnWithDestroyRemovesTheCopy) {
    auto pool = MakePool();
    auto a = pool->Spawn();
    pool->Spawn();
    journal.clear();
    EXPECT_TRUE(pool->Despawn(a, true));
    // Destroying replaces putting away: the wrapper gets the destroy hook and no despawn hook
    // before it.
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy"}));
    EXPECT_EQ(pool->allCount(), 1);
    EXPECT_FALSE(pool->Contains(a));
    // The wrapper still refers to its object after leaving the pool. The object's end is checked
    // once a frame has run.
    auto copy = a->poolObject();
    RunFrames(1);
    EXPECT_FALSE(engine::Alive(copy));
}

TEST_F(ObjectPoolTest, DespawnAllActiveObjects) {
    auto pool = MakePool();
    // With nothing active the call still reports success.
    EXPECT_TRUE(pool->DespawnAllActiveObjects());
    auto a = pool->Spawn();
    auto b = pool->Spawn();
    EXPECT_TRUE(pool->DespawnAllActiveObjects());
    EXPECT_EQ(pool->activeCount(), 0);
    // Wrappers enter the queue in the order they were spawned.
    EXPECT_EQ(pool->despawnedElements(), (std::deque<ObjectPool::Wrapper>{a, b}));

    pool->Spawn();
    pool->Spawn();
    // The two spawns above took a and b out of the queue again, so this call destroys those same
    // copies and a can be checked below.
    EXPECT_TRUE(pool->DespawnAllActiveObjects(true));
    EXPECT_EQ(pool->allCount(), 0);
    RunFrames(1);
    EXPECT_FALSE(engine::Alive(a->poolObject()));
}

TEST_F(ObjectPoolTest, SpawnPlacesTheCopyInTheWorld) {
    auto pool = MakePool();
    auto placed = pool->Spawn(engine::Vector3(3, 4, 5), engine::Quaternion::Euler(0, 0, 90));
    EXPECT_EQ(ObjectOf(placed).transform()->position(), engine::Vector3(3, 4, 5));
    EXPECT_NEAR(ObjectOf(placed).transform()->eulerAngles().z, 90.0f, 1e-3f);
    EXPECT_TRUE(ObjectOf(placed).activeSelf());

    // Empty options mean the world origin and no rotation, not the template's (1, 2, 0) and not
    // the parent's place.
    auto atOrigin = pool->Spawn(std::nullopt, std::nullopt);
    EXPECT_EQ(ObjectOf(atOrigin).transform()->position(), engine::Vector3::zero());
    EXPECT_EQ(ObjectOf(atOrigin).transform()->rotation(), engine::Quaternion::identity());
    EXPECT_EQ(pool->activeCount(), 2);
}

TEST_F(ObjectPoolTest, SpawnAsAnotherWrapperTypeIsAnInvalidCast) {
    auto pool = MakePool();
    EXPECT_TRUE(pool->Spawn<Arrow>());
    EXPECT_THROW((void)pool->Spawn<OtherWrapper>(), std::bad_cast);
    // The wrapper that failed the cast is not left spawned without an owner.
    EXPECT_EQ(pool->activeCount(), 1);
    // The second spawn found the queue empty and made a new wrapper. After the failed cast that
    // wrapper went into the queue, which gives one active and one inactive.
    EXPECT_EQ(pool->inactiveCount(), 1);
}

TEST_F(ObjectPoolTest, DisposeDestroysEveryCopyAndTheParent) {
    auto pool = MakePool(2);
    auto active = pool->Spawn();
    journal.clear();
    pool->Dispose();
    EXPECT_EQ(pool->allCount(), 0);
    EXPECT_EQ(pool->parent(), nullptr);
    // Of the two copies one was spawned, and that one accounts for the single entry.
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy"}));  // queued copies go without a hook
    RunFrames(1);
    // Disposing takes the parent object along, so a parent should not be shared with objects that
    // must outlive the pool.
    EXPECT_FALSE(engine::Alive(root));
    EXPECT_FALSE(engine::Alive(active->poolObject()));
}

TEST_F(ObjectPoolTest, AllocateAndDeAllocate) {
    auto pool = MakePool(0, false);
    pool->Allocate(2);
    EXPECT_EQ(pool->inactiveCount(), 2);
    auto first = pool->despawnedElements().front()->poolObject();
    EXPECT_EQ(first->transform()->parent(), nullptr);
    // Asks for more than the two queued copies; the call stops when the queue is empty.
    pool->DeAllocate(5);
    EXPECT_EQ(pool->inactiveCount(), 0);
    RunFrames(1);
    EXPECT_FALSE(engine::Alive(first));
}

TEST_F(ObjectPoolTest, CopiesDestroyedElsewhereAreDroppedNeverHandedOut) {
    auto pool = MakePool(2);
    // The wrappers are held here so that their identity can be compared after the pool has dropped
    // them.
    auto queued = pool->despawnedElements().front();
    auto spawned = pool->Spawn();  // takes the first queued wrapper
    EXPECT_EQ(spawned, queued);
    auto stillQueued = pool->despawnedElements().front();

    // One object is destroyed while queued and the other while spawned, both behind the pool's
    // back, so both collections have to notice.
    engine::Object::Destroy(stillQueued->poolObject());
    engine::Object::Destroy(spawned->poolObject());
    RunFrames(1);

    EXPECT_EQ(pool->inactiveCount(), 0);
    EXPECT_EQ(pool->activeCount(), 0);
    EXPECT_FALSE(pool->Despawn(spawned));
    auto fresh = pool->Spawn();
    ASSERT_TRUE(fresh);
    // The pool passes over the dead queued wrapper and makes a new one, which is then the one
    // member left.
    EXPECT_NE(fresh, stillQueued);
    EXPECT_TRUE(engine::Alive(fresh->poolObject()));
    EXPECT_EQ(pool->allCount(), 1);
}

TEST_F(ObjectPoolTest, APoolNeedsATemplate) {
    try {
        // The null template is refused in the constructor, so no pool exists afterwards and the
        // next line is reached only when the check is absent.
        ObjectPool pool([] { return std::make_shared<PoolObject>(); }, nullptr, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "The parameter 'prefab' can not be null in the ObjectPool.");
    }
}

TEST_F(ObjectPoolTest, ATemplateThatCannotBeCopiedIsLoggedAndSpawnsNothing) {
    // An object built in code takes the place of the prefab. The pool accepts it, and the refusal
    // comes when a copy is needed.
    auto madeInCode = engine::GameObject::Create("Plain");
    ObjectPool pool([] { return std::make_shared<PoolObject>(); }, madeInCode, nullptr);
    // Drops earlier messages so that the final check sees what Spawn itself logged.
    log.Clear();
    EXPECT_EQ(pool.Spawn(), nullptr);
    EXPECT_EQ(pool.allCount(), 0);
    EXPECT_TRUE(log.HasContaining("could not be copied"));
}

TEST_F(ObjectPoolTest, RegistryKeepsTheFirstPoolOfAKey) {
    auto first = MakePool();
    auto second = MakePool();
    EXPECT_FALSE(ObjectPool::HasPool("arrows"));
    ObjectPool::RegisterPool("arrows", first);
    // A taken key is logged as an error and does not throw; the pool registered first stays.
    ObjectPool::RegisterPool("arrows", second);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[ERROR] Pool key arrows has been registered!"));
    EXPECT_EQ(ObjectPool::RetrievePool("arrows"), first);
    // Retrieving an unknown key throws, so callers that are unsure ask HasPool first.
    EXPECT_THROW((void)ObjectPool::RetrievePool("ghosts"), std::out_of_range);
}

TEST_F(ObjectPoolTest, RemovingPoolsDisposesThem) {
    auto arrows = MakePool(1);
    auto other = std::make_shared<ObjectPool>([] { return std::make_shared<PoolObject>(); }, prefab, nullptr, 2);
    ObjectPool::RegisterPool("arrows", arrows);
    ObjectPool::RegisterPool("other", other);
    EXPECT_FALSE(ObjectPool::RemovePool("ghosts"));
    EXPECT_TRUE(ObjectPool::RemovePool("arrows"));
    EXPECT_FALSE(ObjectPool::HasPool("arrows"));
    // The test's own pointer keeps the pool object alive after its removal, which allows the check
    // that it was emptied and not merely forgotten.
    EXPECT_EQ(arrows->allCount(), 0);
    ObjectPool::RemoveAllPool();
    EXPECT_FALSE(ObjectPool::HasPool("other"));
    EXPECT_EQ(other->allCount(), 0);
}

TEST_F(ObjectPoolTest, ListenerIsOptionalAndOnlyReferred) {
    struct Listener : Pellorin::IPoolObjectListener {};
    PoolObject wrapper;
    EXPECT_EQ(wrapper.listener(), nullptr);
    // Asking for a listener before one is set returns null and leaves a warning in the log.
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "[WARN] IPoolObjectListener is null!"));
    auto listener = std::make_shared<Listener>();
    wrapper.SetListener(listener);
    EXPECT_EQ(wrapper.listener(), listener);
    // The wrapper does not keep its listener alive: once the last owner lets go, the getter
    // returns null again.
    listener.reset();
    EXPECT_EQ(wrapper.listener(), nullptr);
}

}  // namespace
