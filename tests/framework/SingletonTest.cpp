/*
 * Checks two kinds of single instance. The plain one is built at first access, also when eight
 * threads ask at once and for types that do not derive from the template. The scene one is a
 * component on a game object, made on demand or taken over from the scene, and these tests run
 * frames because destruction shows its effect there. The plain instances and their counters
 * outlive a test, so those checks must hold on a repeated run too.
 */
#include "framework/Singleton.h"

#include <gtest/gtest.h>

#include "framework/SceneSingleton.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "support/EngineTest.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> constructed{0};

class Registry : public Pellorin::Singleton<Registry> {
public:
    Registry() { ++constructed; }
    int value = 0;
};

struct PlainCounter {
    int count = 0;
};

TEST(Singleton, InstanceIsMadeOnceAtFirstAccess) {
    // Nothing is made before the first access (a repeated run finds the one object of the first).
    EXPECT_LE(constructed.load(), 1);
    Registry& first = Registry::Instance();
    EXPECT_EQ(constructed.load(), 1);
    first.value = 42;
    EXPECT_EQ(&Registry::Instance(), &first);
    EXPECT_EQ(Registry::Instance().value, 42);
    EXPECT_EQ(constructed.load(), 1);
}

TEST(Singleton, WorksForATypeThatDoesNotDeriveFromIt) {
    // The instance may already hold a count from an earlier run in this process, so the check is
    // relative: from 0 it ends at 5, from 5 at 10.
    const int start = Pellorin::Singleton<PlainCounter>::Instance().count;
    Pellorin::Singleton<PlainCounter>::Instance().count += 2;
    Pellorin::Singleton<PlainCounter>::Instance().count += 3;
    EXPECT_EQ(Pellorin::Singleton<PlainCounter>::Instance().count, start + 5);
}

std::atomic<int> racyMade{0};
struct Racy {
    Racy() { ++racyMade; }
};

TEST(Singleton, ConcurrentFirstAccessGivesOneObject) {
    std::vector<std::thread> threads;
    // Each thread writes its own slot of a vector that is never resized, so the writes need no
    // lock.
    std::vector<Racy*> seen(8, nullptr);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = &Pellorin::Singleton<Racy>::Instance(); });
    // All threads must be joined before the slots are read.
    for (auto& t : threads) t.join();
    EXPECT_EQ(racyMade.load(), 1);
    for (auto* p : seen) EXPECT_EQ(p, seen[0]);
}

}  // namespace

namespace scene_singleton_test {

class Director : public Pellorin::SceneSingleton<Director> {
public:
    int inits = 0;

protected:
    void Init() override { ++inits; }
};

class SceneSingletonTest : public testing_support::EngineTest {};

TEST_F(SceneSingletonTest, InstanceMakesOneSceneObjectNamedAfterTheType) {
    auto director = Director::Instance();
    ASSERT_TRUE(director);
    EXPECT_EQ(director->gameObject()->name(), "S-scene_singleton_test.Director");
    EXPECT_EQ(director->inits, 1);
    EXPECT_EQ(Director::Instance(), director);
    EXPECT_EQ(engine::Object::FindObjectsOfType<Director>().size(), 1u);
}

TEST_F(SceneSingletonTest, TheObjectIsNamedByTheRegisteredTypeName) {
    engine::ComponentRegistry::Register<Director>("Pellorin.Tests.Director");
    auto director = Director::Instance();
    // Unregistered before the checks, so a failing one cannot leave the name behind for other
    // tests; the object took its name when it was made.
    engine::ComponentRegistry::Unregister("Pellorin.Tests.Director");
    EXPECT_EQ(director->gameObject()->name(), "S-Pellorin.Tests.Director");
}

TEST_F(SceneSingletonTest, AnInstanceAlreadyInTheSceneIsFound) {
    auto placed = engine::GameObject::Create("Placed")->AddComponent<Director>();
    EXPECT_EQ(Director::Instance(), placed);
    // AddComponent has already run Init, and the lookup must not run it a second time.
    EXPECT_EQ(placed->inits, 1);
    EXPECT_EQ(engine::GameObject::Find("S-scene_singleton_test.Director"), nullptr);
}

TEST_F(SceneSingletonTest, ASecondInstanceDestroysItsOwnObject) {
    auto first = Director::Instance();
    auto intruderObject = engine::GameObject::Create("Intruder");
    auto intruder = intruderObject->AddComponent<Director>();
    // The duplicate must not run Init, although its object still lives until the next frame.
    EXPECT_EQ(intruder->inits, 0);
    RunFrames(1);
    EXPECT_FALSE(engine::Alive(intruderObject));
    EXPECT_TRUE(engine::Alive(first));
    EXPECT_EQ(Director::Instance(), first);
}

TEST_F(SceneSingletonTest, ADestroyedInstanceIsReplacedOnTheNextAccess) {
    auto first = Director::Instance();
    engine::Object::Destroy(first->gameObject());
    RunFrames(1);
    auto second = Director::Instance();
    ASSERT_TRUE(engine::Alive(second));
    EXPECT_NE(second, first);
    EXPECT_EQ(second->inits, 1);
}

TEST_F(SceneSingletonTest, QuittingForgetsTheInstance) {
    auto first = Director::Instance();
    engine::Application::Quit();
    RunFrames(1);
    // With the instance forgotten, the next one to wake takes over instead of destroying itself.
    auto next = engine::GameObject::Create("AfterQuit")->AddComponent<Director>();
    EXPECT_EQ(next->inits, 1);
    EXPECT_EQ(Director::Instance(), next);
}

}  // namespace scene_singleton_test
