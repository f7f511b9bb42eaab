#include <gtest/gtest.h>

#include "match3/Match3Fixture.h"

using namespace Corvela;
using namespace match3_test;

namespace {

class ObjectPoolerTest : public Match3Test {
protected:
    void WritePool(bool expand) {
        json settings = {{"$type", "Corvela.PoolerScriptable"},
                         {"itemsToPool", json::array({{{"objectToPool", "Match3/Effects/StripedEffects"},
                                                       {"poolName", "Effects"},
                                                       {"amountToPool", 2},
                                                       {"shouldExpand", expand}}})}};
        resources.WriteAsset("Scriptable/PoolSettings", settings);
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
        EXPECT_EQ(marker->templateName, "StripedEffects");
        EXPECT_FALSE(marker->gameObject()->activeSelf());
        EXPECT_EQ(marker->transform()->parent()->gameObject()->name(), "Effects");
        EXPECT_EQ(marker->transform()->parent()->parent(), pool->transform());
    }
    EXPECT_EQ(ObjectPooler::Instance, pool);
}

TEST_F(ObjectPoolerTest, FixedEntryRunsOutExpandingEntryGrows) {
    for (bool expand : {false, true}) {
        SCOPED_TRACE(expand);
        if (pool) engine::Object::DestroyImmediate(pool->gameObject());
        WritePool(expand);
        auto a = pool->GetPooledObject("StripedEffects");
        auto b = pool->GetPooledObject("StripedEffects");
        ASSERT_TRUE(a && b);
        EXPECT_NE(a, b);
        EXPECT_TRUE(a->activeSelf());
        auto c = pool->GetPooledObject("StripedEffects");
        EXPECT_EQ(c != nullptr, expand);
        EXPECT_EQ(pool->pooledObjects.size(), expand ? 3u : 2u);
        // A switched-on copy may be handed out when the caller allows it.
        EXPECT_TRUE(pool->GetPooledObject("StripedEffects", nullptr, true, true));
        pool->PutBack(a);
        EXPECT_FALSE(a->activeSelf());
        EXPECT_EQ(pool->GetPooledObject("StripedEffects"), a);
    }
}

TEST_F(ObjectPoolerTest, UnknownNamesAndMissingSettingsGiveNothing) {
    WritePool(true);
    EXPECT_EQ(pool->GetPooledObject("NoSuchEffect"), nullptr);
    engine::Object::DestroyImmediate(pool->gameObject());
    resources.Remove("Scriptable/PoolSettings");
    Match3Resources::Forget();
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
    piece->canBePooled = false;  // a delayed reset of the body is pending
    EXPECT_NE(pool->GetPooledObject("Item"), first);
}

}  // namespace
