#include "framework/Utility.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "support/CapturedLog.h"
#include "support/EngineTest.h"

namespace {

using engine::Vector3;
using Pellorin::Utility;

TEST(UtilityCombination, MatchesTheBinomialCoefficient) {
    struct Case {
        int n, k;
        std::int64_t expected;
    } cases[] = {
        {5, 2, 10}, {5, 0, 1}, {5, -3, 1}, {0, 0, 1}, {5, 5, 1}, {5, 6, 0}, {7, 3, 35},
        {-1, 2, 1},  // falling product (-1)(-2) / 2!
        {-3, 3, -10},
    };
    for (const auto& c : cases) EXPECT_EQ(Utility::Combination(c.n, c.k), c.expected) << c.n << " " << c.k;
}

TEST(UtilityCombination, LargeCoefficientsDoNotOverflowWhenTheResultFits) {
    // The plain product 62·61·…·32 overflows 64 bits long before the division.
    EXPECT_EQ(Utility::Combination(62, 31), 465428353255261088LL);
    EXPECT_EQ(Utility::Combination(66, 33), 7219428434016265740LL);
    EXPECT_EQ(Utility::Combination(100, 98), 4950);
    EXPECT_EQ(Utility::Combination(1000000, 2), 499999500000LL);
}

TEST(UtilityCombination, AResultBeyond64BitsIsAnError) {
    EXPECT_THROW((void)Utility::Combination(68, 34), std::overflow_error);
}

void ExpectPoint(const Vector3& actual, float x, float y, float z = 0) {
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
}

TEST(UtilityBezierPath, SamplesAtEveryStepThenEndsWithTheLastPoint) {
    // Quadratic curve A(0,0) B(2,4) C(4,0): B(t) = (4t, 8t(1−t)).
    auto path = Utility::BezierPath(0.25f, {{0, 0, 0}, {2, 4, 0}, {4, 0, 0}});
    ASSERT_EQ(path.size(), 5u);
    ExpectPoint(path[0], 0, 0);
    ExpectPoint(path[1], 1, 1.5f);
    ExpectPoint(path[2], 2, 2);
    ExpectPoint(path[3], 3, 1.5f);
    ExpectPoint(path[4], 4, 0);
}

TEST(UtilityBezierPath, ALineIsSampledAtItsSteps) {
    auto path = Utility::BezierPath(0.6f, {{0, 0, 0}, {10, 20, 30}});
    ASSERT_EQ(path.size(), 3u);
    ExpectPoint(path[0], 0, 0, 0);
    ExpectPoint(path[1], 6, 12, 18);
    ExpectPoint(path[2], 10, 20, 30);
}

TEST(UtilityBezierPath, DetailAtOrBeyondTheEndsGivesFirstAndLast) {
    const std::vector<Vector3> points{{1, 1, 0}, {5, 5, 0}, {9, 1, 0}};
    for (float detail : {0.0f, 1.0f, -2.0f, 3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        auto path = Utility::BezierPath(detail, points);
        ASSERT_EQ(path.size(), 2u) << detail;
        ExpectPoint(path[0], 1, 1);
        ExpectPoint(path[1], 9, 1);
    }
}

TEST(UtilityBezierPath, FewerThanTwoPointsWarnsAndGivesNothing) {
    testing_support::CapturedLog log;
    EXPECT_TRUE(Utility::BezierPath(0.5f, {{1, 2, 3}}).empty());
    EXPECT_TRUE(Utility::BezierPath(0.5f, {}).empty());
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>(2, "[WARNING] Param bezierPoints list count must >= 2 !")));
}

TEST(UtilityBezierPath, ACurveWhoseLastSampleIsTheEndPointDoesNotRepeatIt) {
    // Every control point equal: each sample equals the last point exactly.
    auto path = Utility::BezierPath(0.5f, {{3, 3, 3}, {3, 3, 3}});
    ASSERT_EQ(path.size(), 2u);  // t = 0 and t = 0.5, no extra end point
}

struct Inventory {
    std::string owner;
    std::vector<std::vector<int>> shelves;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Inventory, owner, shelves)

struct NotSerializable {
    int value = 0;
};

TEST(UtilityClone, MakesAnIndependentDeepCopy) {
    auto original = std::make_shared<Inventory>(Inventory{"ana", {{1, 2}, {3}}});
    auto copy = Utility::Clone(original);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), original.get());
    EXPECT_EQ(copy->owner, "ana");
    EXPECT_EQ(copy->shelves, original->shelves);
    copy->shelves[0].push_back(9);
    EXPECT_EQ(original->shelves[0].size(), 2u);

    Inventory value{"bo", {{4}}};
    Inventory valueCopy = Utility::Clone(value);
    EXPECT_EQ(valueCopy.shelves, value.shelves);
}

TEST(UtilityClone, NullSourceGivesNull) {
    EXPECT_EQ(Utility::Clone(std::shared_ptr<Inventory>()), nullptr);
}

TEST(UtilityClone, ATypeWithoutJsonConversionIsAnArgumentError) {
    try {
        (void)Utility::Clone(std::make_shared<NotSerializable>());
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "The type must be serializable. (Parameter 'source')");
    }
}

// --- routines and streaming-asset pictures ---------------------------------

class AppComponent : public engine::Behaviour {};

class UtilityEngineTest : public testing_support::EngineTest {
protected:
    UtilityEngineTest() {
        Pellorin::Blackboard::ResetForTests();
        Utility::ResetForTests();
        streaming = tempDir() / "streaming";
        std::filesystem::create_directories(streaming / "Textures");
        engine::Application::SetStreamingAssetsPath(streaming.string());
    }
    ~UtilityEngineTest() override {
        Pellorin::Blackboard::ResetForTests();
        Utility::ResetForTests();
    }

    std::shared_ptr<AppComponent> InstallApp() {
        auto app = engine::GameObject::Create("Main")->AddComponent<AppComponent>();
        Pellorin::Blackboard::Set(Pellorin::BBKeys::AppMain, app);
        return app;
    }

    void WritePicture(const std::string& relative, int width) {
        engine::Texture2D picture(width, 1);
        auto png = picture.EncodeToPNG();
        std::ofstream(streaming / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    // Steps frames until the condition holds, giving the web layer's thread real time.
    bool Await(const std::function<bool()>& condition) {
        for (int i = 0; i < 5000; ++i) {
            if (condition()) return true;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }

    std::filesystem::path streaming;
};

engine::Routine CountFrames(int* counter) {
    for (;;) {
        ++*counter;
        co_await engine::NextFrame();
    }
}

TEST_F(UtilityEngineTest, RoutinesRunOnTheApplicationComponent) {
    auto app = InstallApp();
    int frames = 0;
    auto handle = Utility::StartCoroutine(CountFrames(&frames));
    EXPECT_EQ(frames, 1);  // ran at once up to its first wait
    EXPECT_TRUE(handle.running());
    EXPECT_EQ(app->runningRoutineCount(), 1);
    RunFrames(2);
    EXPECT_EQ(frames, 3);
    Utility::StopCoroutine(handle);
    RunFrames(2);
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(handle.running());
}

TEST_F(UtilityEngineTest, WithoutAnApplicationComponentTheRoutineDoesNotRun) {
    int frames = 0;
    auto handle = Utility::StartCoroutine(CountFrames(&frames));
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(handle.running());
    EXPECT_TRUE(log.HasContaining("no application component is stored under \"AppMain\""));
    RunFrames(1);
    EXPECT_EQ(frames, 0);
}

TEST_F(UtilityEngineTest, StreamingAssetPicturesAreCachedByNormalisedPath) {
    InstallApp();
    WritePicture("Textures/A.png", 3);
    std::shared_ptr<engine::Texture2D> first;
    Utility::GetTextureFromStreamingAssets("Textures/A.png", [&](std::shared_ptr<engine::Texture2D> t) { first = t; });
    ASSERT_TRUE(Await([&] { return first != nullptr; }));
    EXPECT_EQ(first->width(), 3);
    ASSERT_EQ(Utility::streamingAssetT2dDict().count("/Textures/A.png"), 1u);

    std::shared_ptr<engine::Texture2D> second;
    Utility::GetTextureFromStreamingAssets("/Textures/A.png",
                                           [&](std::shared_ptr<engine::Texture2D> t) { second = t; });
    EXPECT_EQ(second, first);  // answered at once, from the cache
    EXPECT_EQ(Utility::streamingAssetT2dDict().size(), 1u);
}

TEST_F(UtilityEngineTest, TwoRequestsInOneFrameBothLoadAndLeaveOneEntry) {
    InstallApp();
    WritePicture("Textures/Background.jpg", 2);  // the decoder reads the content, not the name
    std::vector<std::shared_ptr<engine::Texture2D>> answers;
    auto record = [&](std::shared_ptr<engine::Texture2D> t) { answers.push_back(t); };
    Utility::GetTextureFromStreamingAssets("Textures/Background.jpg", record);
    Utility::GetTextureFromStreamingAssets("Textures/Background.jpg", record);
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(Await([&] { return answers.size() == 2; }));
    EXPECT_TRUE(answers[0] && answers[1]);
    EXPECT_EQ(Utility::streamingAssetT2dDict().size(), 1u);
    EXPECT_EQ(Utility::streamingAssetT2dDict().at("/Textures/Background.jpg"), answers[1]);
}

TEST_F(UtilityEngineTest, AMissingPictureAnswersNullAndIsTriedAgain) {
    InstallApp();
    int answers = 0;
    std::shared_ptr<engine::Texture2D> last = std::make_shared<engine::Texture2D>();
    auto record = [&](std::shared_ptr<engine::Texture2D> t) {
        ++answers;
        last = t;
    };
    Utility::GetTextureFromStreamingAssets("Textures/Logo_Icon.png", record);
    ASSERT_TRUE(Await([&] { return answers == 1; }));
    EXPECT_EQ(last, nullptr);
    EXPECT_TRUE(Utility::streamingAssetT2dDict().empty());

    WritePicture("Textures/Logo_Icon.png", 4);
    Utility::GetAppIconTexture(record);
    ASSERT_TRUE(Await([&] { return answers == 2; }));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->width(), 4);
}

TEST_F(UtilityEngineTest, ALoadWithoutACallbackCachesNothing) {
    auto app = InstallApp();
    WritePicture("Textures/A.png", 1);
    Utility::GetTextureFromStreamingAssets("Textures/A.png", nullptr);
    ASSERT_TRUE(Await([&] { return app->runningRoutineCount() == 0; }));
    EXPECT_TRUE(Utility::streamingAssetT2dDict().empty());
}

// --- animator clip lengths ------------------------------------------------

struct FakeClip {
    std::string name;
    float length = 0;
};
struct FakeState {
    FakeClip clip;
};
struct FakeController {
    std::vector<FakeState> states;
};
struct FakeAnimator {
    std::shared_ptr<FakeController> runtimeAnimatorController;
};

TEST(UtilityAnimatorClipLength, FindsTheFirstClipOfThatName) {
    auto animator = std::make_shared<FakeAnimator>();
    EXPECT_EQ(Utility::GetAnimatorClipLength(animator, "Idle"), 0.0f);  // no controller
    animator->runtimeAnimatorController = std::make_shared<FakeController>(
        FakeController{{{{"Idle", 1.5f}}, {{"Jump", 0.25f}}, {{"Idle", 9.0f}}}});
    EXPECT_EQ(Utility::GetAnimatorClipLength(animator, "Idle"), 1.5f);
    EXPECT_EQ(Utility::GetAnimatorClipLength(animator, "Jump"), 0.25f);
    EXPECT_EQ(Utility::GetAnimatorClipLength(animator, "jump"), 0.0f);
    EXPECT_EQ(Utility::GetAnimatorClipLength(animator, ""), 0.0f);
    EXPECT_EQ(Utility::GetAnimatorClipLength(std::shared_ptr<FakeAnimator>(), "Idle"), 0.0f);
}

}  // namespace
