/*
 * Checks the process-wide singletons and the coroutine host that platform code leans on. A test
 * starts a condition, next-frame, delay or animation routine, pushes time forward with RunFrames
 * and looks at what the callback left in captured locals. One hidden host object runs the routines
 * and must outlive scene loads, while component singletons are looked up, created on demand and
 * refused once the application quits. Start values such as -1 mark a callback that has not run, so
 * a result of 0 can be told from no result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/PlatformTest.h"
#include "platform/requests/MCoroutineUtils.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/engine/Time.h"

using GameCenterSDK::CoroutineHolder;
using GameCenterSDK::MBaseSingleton;
using GameCenterSDK::MCoroutineUtils;
using GameCenterSDK::MSingletonBehaviour;

namespace {

struct PlainA {
    int id = 1;
};
struct PlainB {
    int id = 2;
};

TEST(MBaseSingleton, OneInstancePerTypeEvenWhenAskedFromManyThreads) {
    MBaseSingleton<PlainA>::ResetForTests();
    std::vector<PlainA*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes i while the threads run. Each thread
    // writes only its own slot of a vector sized beforehand, so no lock is needed, and the slots
    // are read only after the joins.
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &MBaseSingleton<PlainA>::getInstance(); });
    for (auto& t : threads) t.join();
    for (PlainA* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(MBaseSingleton<PlainB>::getInstance().id, 2);
    EXPECT_EQ(MBaseSingleton<PlainA>::getInstance().id, 1);
    MBaseSingleton<PlainA>::ResetForTests();
    MBaseSingleton<PlainB>::ResetForTests();
}

class RoutineHost : public testing_support::PlatformTest {};

TEST_F(RoutineHost, OneHostSurvivesSceneLoads) {
    // The provider answers every scene name with a one-object scene, so "Next" can load without a
    // file on disk. The returned id is needed to take it away again below.
    const int provider = engine::SceneManager::AddSceneProvider([](std::string_view name) {
        return std::optional<engine::SceneSource>(
            engine::SceneSource{R"({"objects": [{"name": "Camera"}]})", std::string(name) + ".json"});
    });
    auto host1 = MCoroutineUtils::coroutineHolder();
    EXPECT_EQ(host1->gameObject()->name(), "_CoroutineSingletons");
    EXPECT_EQ(MCoroutineUtils::coroutineHolder(), host1);
    int frames = 0;
    // The predicate is false for counts 1, 2 and 3 and true at 4. An exact 4 at the end therefore
    // needs the routine to keep being stepped after the load and to stop asking once it was
    // answered with true.
    MCoroutineUtils::StartCoroutine(MCoroutineUtils::WaitUntilTrue([&] { return ++frames > 3; }));
    auto stay = engine::GameObject::Create("stays only in the first scene");
    ASSERT_TRUE(engine::SceneManager::LoadScene("Next"));
    RunFrames(4);
    engine::SceneManager::RemoveSceneProvider(provider);
    EXPECT_FALSE(engine::Alive(stay));
    EXPECT_EQ(MCoroutineUtils::coroutineHolder(), host1);
    EXPECT_EQ(frames, 4);  // the routine went on across the load
}

TEST_F(RoutineHost, AnExistingHolderIsUsed) {
    auto own = engine::GameObject::Create("mine")->AddComponent<CoroutineHolder>();
    EXPECT_EQ(MCoroutineUtils::coroutineHolder(), own);
    // Finding no object of the default name shows that the holder made above was taken over and
    // that no second host was created beside it.
    EXPECT_EQ(engine::GameObject::Find("_CoroutineSingletons"), nullptr);
}

TEST_F(RoutineHost, ConditionRoutinesTestInTheirFirstStep) {
    int ran = 0;
    MCoroutineUtils::WhenTrueRoutine([] { return true; }, [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    bool ready = false;
    MCoroutineUtils::WhenTrueRoutine([&] { return ready; }, [&] { ++ran; });
    RunFrames(2);
    EXPECT_EQ(ran, 1);
    ready = true;
    RunFrames(1);
    EXPECT_EQ(ran, 2);
}

TEST_F(RoutineHost, NextFrameIsNeverTheFrameOfTheStart) {
    RunFrames(1);
    int ranIn = -1;
    // The start happens while the frame count is 1, so the callback has to see 2. Reading -1 right
    // after the call rules out a run inside the start itself.
    MCoroutineUtils::OnNextFrameRoutine([&] { ranIn = engine::Time::frameCount(); });
    EXPECT_EQ(ranIn, -1);
    RunFrames(1);
    EXPECT_EQ(ranIn, 2);
}

TEST_F(RoutineHost, RealSecondsRunWhileGameTimeStands) {
    engine::Time::SetTimeScale(0);
    bool real = false, game = false;
    MCoroutineUtils::AfterRealSecondsRoutine(2, [&] { real = true; });
    MCoroutineUtils::AfterSecondsRoutine(2, [&] { game = true; });
    // Three frames of one second pass the two-second real delay. With a time scale of 0 the game
    // clock gains nothing in them, so the second routine keeps waiting.
    RunFrames(3, 1.0f);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
    bool immediate = false;
    MCoroutineUtils::AfterRealSecondsRoutine(0, [&] { immediate = true; });
    EXPECT_TRUE(immediate);
}

// A stand-in animation component: plays while its flag is set.
class Spin : public engine::Behaviour {
public:
    bool playing = true;
    [[nodiscard]] bool isPlaying() const { return playing; }
};

TEST_F(RoutineHost, AfterAnimationWaitsWhileItPlaysOrUntilItIsGone) {
    auto spin = engine::GameObject::Create("spinner")->AddComponent<Spin>();
    int done = 0;
    // The routine gets a weak pointer, so waiting on an animation does not keep the component
    // alive.
    MCoroutineUtils::AfterAnimationRoutine(std::weak_ptr<Spin>(spin), [&] { ++done; });
    RunFrames(2);
    EXPECT_EQ(done, 0);
    spin->playing = false;
    RunFrames(1);
    EXPECT_EQ(done, 1);

    auto other = engine::GameObject::Create("other")->AddComponent<Spin>();
    MCoroutineUtils::AfterAnimationRoutine(std::weak_ptr<Spin>(other), [&] { ++done; });
    // The local still holds a strong reference, so the weak pointer does not expire here. The
    // routine has to notice that the object was destroyed, not merely that the pointer became
    // empty, and it still calls back.
    engine::Object::Destroy(other->gameObject());
    RunFrames(2);
    EXPECT_EQ(done, 2);
}

class Controller : public MSingletonBehaviour<Controller> {
public:
    // This text names the object made on demand: "Tests.Controller" becomes
    // "Tests.Controller(singleton)".
    static constexpr const char* SingletonTypeName = "Tests.Controller";
};

TEST_F(RoutineHost, ComponentSingletonIsFoundOrCreatedAndForgottenWhenDestroyed) {
    auto first = Controller::mInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "Tests.Controller(singleton)");
    EXPECT_EQ(Controller::mInstance(), first);

    Controller::DestroyInstance();
    EXPECT_EQ(Controller::mInstance(), first);  // its object still exists: found again

    engine::Object::Destroy(first->gameObject());
    RunFrames(1);
    auto second = Controller::mInstance();
    ASSERT_NE(second, nullptr);
    // Since first still owns the old component, its address cannot be reused, and different
    // pointers really mean a new instance.
    EXPECT_NE(second, first);
}

TEST_F(RoutineHost, NoSingletonOnceTheApplicationQuits) {
    auto instance = Controller::mInstance();
    ASSERT_NE(instance, nullptr);
    engine::Application::Quit();
    RunFrames(1);
    EXPECT_EQ(Controller::GetInstance(), nullptr);
    EXPECT_TRUE(Controller::ApplicationIsQuitting());
}

TEST_F(RoutineHost, AdCallsWhileQuittingAnswerFailure) {
    (void)GameCenterSDK::MInterfaceDefault::mInstance();
    engine::Application::Quit();
    (void)GameCenterSDK::TalmorSDKController::mInstance();  // a live controller that then hears the quit
    RunFrames(1);
    GameCenterSDK::MText error;
    int result = -1;
    Pellorin::MUtilities::GetInstance().Call_SDKPlayAds(
        [&](const GameCenterSDK::MText& e, int r) {
            error = e;
            result = r;
        },
        0, "rewardPlay");
    EXPECT_EQ(error, "error!");
    EXPECT_EQ(result, 0);
    // The host was never asked and no frame ran after the call, so "error!" and 0 were given
    // inside the call itself.
    EXPECT_EQ(host->CountOf("CallShowAds"), 0);
}

}  // namespace
