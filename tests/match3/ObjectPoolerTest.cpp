/*
 * Checks how the pool makes, hands out, takes back and withholds copies of its templates. The pool
 * is described by a settings asset, so a test writes that asset, drops the loaded resources and
 * then creates the pooler, in that order. What decides a copy's availability is its own active
 * flag and, for a piece, canBePooled. The randomised test compares the pool with FirstFreeInOrder,
 * a plain scan over the same list, while copies are switched, moved and destroyed behind the
 * pool's back.
 */
#include <gtest/gtest.h>

#include <random>

#include "match3/Match3Fixture.h"

using namespace Corvela;
using namespace match3_test;

namespace {

// Adds to the match fixture a pool with one small entry, so that it runs out after two requests.
class ObjectPoolerTest : public Match3Test {
protected:
    // Writes settings for two copies of one effect and starts a pooler on them. The expand flag
    // decides what a third request gets.
    void WritePool(bool expand) {
        json settings = {{"$type", "Corvela.PoolerScriptable"},
                         {"itemsToPool", json::array({{{"objectToPool", "Match3/Effects/StripedEffects"},
                                                       {"poolName", "Effects"},
                                                       {"amountToPool", 2},
                                                       {"shouldExpand", expand}}})}};
        resources.WriteAsset("Scriptable/PoolSettings", settings);
        // Has to follow the write and precede the pooler, so that the new settings are the ones it
        // reads.
        Match3Resources::Forget();
        auto object = engine::GameObject::Create("ObjectPooler");
        pool = object->AddComponent<ObjectPooler>().get();
        RunFrames(1);  // Start makes the first copies
    }
};

TEST_F(ObjectPoolerTest, CopiesAreMadeAtStartGroupedAndSwitchedOff) {
    WritePool(false);
    ASSERT_EQ(pool->pooledObjects.size(), 2u);
    for (auto& marker : pool->pooledObjects) {
        // The template name is the last part of the path: Match3/Effects/StripedEffects is asked
        // for as StripedEffects.
        EXPECT_EQ(marker->templateName, "StripedEffects");
        EXPECT_FALSE(marker->gameObject()->activeSelf());
        // Copies hang under a group object named after the entry's poolName, and the group hangs
        // under the pool.
        EXPECT_EQ(marker->transform()->parent()->gameObject()->name(), "Effects");
        EXPECT_EQ(marker->transform()->parent()->parent(), pool->transform());
    }
    EXPECT_EQ(ObjectPooler::Instance, pool);
}

TEST_F(ObjectPoolerTest, FixedEntryRunsOutExpandingEntryGrows) {
    for (bool expand : {false, true}) {
        SCOPED_TRACE(expand);
        // The second round replaces the first round's pool, which has to be gone before another
        // one is created.
        if (pool) engine::Object::DestroyImmediate(pool->gameObject());
        WritePool(expand);
        auto a = pool->GetPooledObject("StripedEffects");
        auto b = pool->GetPooledObject("StripedEffects");
        ASSERT_TRUE(a && b);
        EXPECT_NE(a, b);
        EXPECT_TRUE(a->activeSelf());
        // Both copies are out by now. The fixed entry answers null and stays at two, while the
        // expanding one makes a third.
        auto c = pool->GetPooledObject("StripedEffects");
        EXPECT_EQ(c != nullptr, expand);
        EXPECT_EQ(pool->pooledObjects.size(), expand ? 3u : 2u);
        // A switched-on copy may be handed out when the caller allows it.
        EXPECT_TRUE(pool->GetPooledObject("StripedEffects", nullptr, true, true));
        pool->PutBack(a);
        EXPECT_FALSE(a->activeSelf());
        // The copy just given back is free again, so it is reused and the list does not grow.
        EXPECT_EQ(pool->GetPooledObject("StripedEffects"), a);
    }
}

// An entry that expands still makes nothing for a name that no entry lists. Without settings the
// pool logs an error, stays empty and answers null.
TEST_F(ObjectPoolerTest, UnknownNamesAndMissingSettingsGiveNothing) {
    WritePool(true);
    EXPECT_EQ(pool->GetPooledObject("NoSuchEffect"), nullptr);
    engine::Object::DestroyImmediate(pool->gameObject());
    resources.Remove("Scriptable/PoolSettings");
    Match3Resources::Forget();
    // Clears earlier messages, so that the error found below comes from the pooler created next.
    // No frame is run in between: the message is there as soon as the component is added.
    log.Clear();
    auto object = engine::GameObject::Create("ObjectPooler");
    auto empty = object->AddComponent<ObjectPooler>();
    EXPECT_TRUE(log.Has(engine::LogType::Error, "pool settings Scriptable/PoolSettings: missing or not a Corvela.PoolerScriptable"));
    EXPECT_EQ(empty->GetPooledObject("Item"), nullptr);
}

TEST_F(ObjectPoolerTest, PieceWaitingForItsPoseIsNotHandedOut) {
    MakeScene();
    auto first = pool->GetPooledObject("Item");
    ASSERT_TRUE(first);
    auto piece = first->GetComponent<Scripts::Items::Item>();
    pool->PutBack(first);
    // The copy is switched off and comes first in the list, so this flag is the one thing that
    // keeps it from being handed out again.
    piece->canBePooled = false;  // a delayed reset of the body is pending
    EXPECT_NE(pool->GetPooledObject("Item"), first);
}

// The copy a scan of every copy in order hands out (the rule the seeded
// games rely on), or null when none is free.
std::shared_ptr<engine::GameObject> FirstFreeInOrder(const ObjectPooler& pool, std::string_view tag, bool canBeActive) {
    for (const auto& p : pool.pooledObjects) {
        // Entries whose object is gone may still be in the list and are passed over.
        if (!p || p->destroyed() || p->templateName != tag) continue;
        auto object = p->gameObject();
        // The copy's own flag counts here, not whether its parents are active.
        if (object->activeSelf() && !canBeActive) continue;
        auto piece = object->GetComponent<Scripts::Items::Item>();
        if (piece && !piece->canBePooled) continue;
        return object;
    }
    return nullptr;
}

// Changes the pool at random for 600 steps and, at each request, compares the copy handed out with
// the one the plain scan picks.
TEST_F(ObjectPoolerTest, HandsOutTheCopyAScanInOrderWouldOnAMixedPool) {
    // Two entries share a template and small entries expand, so the copies of
    // one template are spread over the list.
    json settings = {{"$type", "Corvela.PoolerScriptable"},
                     {"itemsToPool", json::array({
                                         {{"objectToPool", "Match3/Items/Item"}, {"poolName", "Items"}, {"amountToPool", 3}, {"shouldExpand", true}},
                                         {{"objectToPool", "Match3/Effects/StripedEffects"}, {"poolName", "Effects"}, {"amountToPool", 2}, {"shouldExpand", true}},
                                         {{"objectToPool", "Match3/Items/PACKAGE"}, {"poolName", "Bonus"}, {"amountToPool", 2}, {"shouldExpand", false}},
                                         {{"objectToPool", "Match3/Items/Item"}, {"poolName", "Items"}, {"amountToPool", 5}, {"shouldExpand", false}},
                                     })}};
    resources.WriteAsset("Scriptable/PoolSettings", settings);
    Match3Resources::Forget();
    pool = engine::GameObject::Create("ObjectPooler")->AddComponent<ObjectPooler>().get();
    // Fills the pool directly, without waiting for a frame.
    pool->FillPool();
    level = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>().get();
    // 3 pieces, 2 effects and 2 packages, plus 2 more pieces for the second Item entry, which asks
    // for 5 and finds 3 already there.
    ASSERT_EQ(pool->pooledObjects.size(), 9u);  // the second Item entry tops its template up to five
    auto holder = engine::GameObject::Create("Switched off holder");
    holder->SetActive(false);

    std::mt19937 random(7);
    // A plain remainder keeps the sequence the same with every standard library, which the
    // standard distributions do not promise.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const char* tags[] = {"Item", "StripedEffects", "PACKAGE", "NoSuchTemplate"};
    int taken = 0, grown = 0;
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        auto& copies = pool->pooledObjects;
        auto some = copies.empty() ? nullptr : copies[pick(copies.size())]->gameObject();
        // Values 0 to 5 disturb the pool and 6 to 9 ask for a copy, so about 240 of the 600 steps
        // are requests.
        switch (pick(10)) {
            case 0:  // switched off by the copy itself, not given back
                if (some) some->SetActive(false);
                break;
            case 1:  // switched on by someone else
                if (some) some->SetActive(true);
                break;
            case 2:
                if (some) pool->PutBack(some);
                break;
            case 3:  // a piece whose body is being reset, or done with it
                if (auto piece = some ? some->GetComponent<Scripts::Items::Item>() : nullptr) piece->canBePooled = !piece->canBePooled;
                break;
            case 4:  // moved under a switched-off parent, then switched off there
                // Taken about once in 40 steps, so most copies stay under their groups. Below the
                // switched-off holder a copy is already inactive in the scene, and SetActive
                // changes just its own flag.
                if (some && pick(4) == 0) {
                    some->transform()->SetParent(holder->transform(), false);
                    some->SetActive(false);
                }
                break;
            case 5:
                // About one step in 80 destroys a copy, which keeps the pool from being emptied
                // during the run.
                if (some && pick(8) == 0) engine::Object::DestroyImmediate(some);
                break;
            default: {
                const char* tag = tags[pick(4)];
                const bool canBeActive = pick(10) == 0;
                const bool active = pick(5) != 0;
                // The scan has to run before the request, which may switch the found copy on or
                // add a new one to the list.
                auto expected = FirstFreeInOrder(*pool, tag, canBeActive);
                const std::size_t before = pool->pooledObjects.size();
                auto got = pool->GetPooledObject(tag, nullptr, active, canBeActive);
                if (expected) {
                    EXPECT_EQ(got, expected) << tag;
                    ++taken;
                } else if (got) {  // only an expanding entry makes a new copy, appended
                    EXPECT_EQ(pool->pooledObjects.size(), before + 1) << tag;
                    EXPECT_EQ(got, pool->pooledObjects.back()->gameObject());
                    // The package entry is fixed at two copies, so a new copy can't belong to it.
                    EXPECT_NE(std::string_view(tag), "PACKAGE");
                    ++grown;
                }
                if (got) {
                    // A copy may be asked for switched off. It then still counts as free and can
                    // be handed out again by the next request.
                    EXPECT_EQ(got->activeSelf(), active);
                }
            }
        }
    }
    // These lower bounds make sure that both paths, reuse and growth, were really taken; a run
    // that got no copies would otherwise pass.
    EXPECT_GT(taken, 100);
    EXPECT_GT(grown, 5);
}

TEST_F(ObjectPoolerTest, CopiesOutlivingThePoolAreSafeToSwitch) {
    WritePool(false);
    auto copy = pool->pooledObjects.front()->gameObject();
    // Taken out of the pool's hierarchy first, since destroying the pool's object destroys its
    // children too.
    copy->transform()->SetParent(nullptr);
    engine::Object::DestroyImmediate(pool->gameObject());
    pool = nullptr;
    copy->SetActive(true);
    copy->SetActive(false);
    // Destroying the pool has to detach the listener from the copy, or switching the copy would
    // still notify a pool that is gone.
    EXPECT_EQ(copy->activeSelfListener(), nullptr);
}

}  // namespace
