// The tests' reset point: what a test leaves in the program's statics is gone
// after it, and the instance ids start over once no object is left.
#include "framework/GameReset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "framework/Blackboard.h"
#include "framework/GameRegistration.h"
#include "match3/CrosssceneData.h"
#include "match3/LevelManager.h"
#include "match3/presentation/CanvasHelper.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/InstanceIds.h"
#include "runtime/engine/Object.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/Time.h"
#include "runtime/mvc/Facade.h"
#include "runtime/tween/TweenManager.h"
#include "support/SourceTree.h"

namespace {

TEST(GameReset, LeavesWhatANewProcessFinds) {
    int winHandlerCalls = 0;
    Pellorin::Blackboard::Set("left behind", std::string("by a test"));
    mvc::Facade::GetInstance("a test's core");
    engine::Application::SetResourcesPath("/nonexistent/pellorin-reset-test");
    engine::Time::SetTimeScale(0.5f);
    tween::TweenManager::SetTimeScale(3.0f);
    Corvela::CrosssceneData::win = true;
    Corvela::LevelManager::Score = 900;
    Corvela::LevelManager::OnWin.Add([&] { ++winHandlerCalls; });
    Corvela::CanvasHelper::SetSafeArea(engine::Rect(1, 2, 3, 4));

    Pellorin::ResetGameState();

    EXPECT_FALSE(Pellorin::Blackboard::Get("left behind").has_value());
    EXPECT_FALSE(mvc::Facade::HasCore("a test's core"));
    EXPECT_EQ(engine::Application::resourcesPath(), "");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(tween::TweenManager::timeScale(), 1.0f);
    EXPECT_FALSE(Corvela::CrosssceneData::win);
    EXPECT_EQ(Corvela::LevelManager::Score, 0);
    Corvela::LevelManager::OnWin.Invoke();
    EXPECT_EQ(winHandlerCalls, 0) << "a handler of a static event outlived the reset";
    EXPECT_EQ(Corvela::CanvasHelper::safeArea().width, static_cast<float>(engine::Application::screenWidth()));
}

// A run that seeds the generator from an object's id repeats only if the ids
// do; they start over once nothing can hold an old one.
TEST(GameReset, InstanceIdsStartOverOnceNoObjectIsLeft) {
    auto held = engine::GameObject::Create("held");
    const int next = engine::PeekNextInstanceID();
    EXPECT_GT(next, 1);
    Pellorin::ResetGameState();
    EXPECT_EQ(engine::PeekNextInstanceID(), next) << "ids started over while an object still has one";
    held.reset();
    EXPECT_EQ(engine::LiveObjectCount(), 0);
    Pellorin::ResetGameState();
    EXPECT_EQ(engine::PeekNextInstanceID(), 1);
}

// A test that drops the asset resolver (or the reset itself) must not leave
// the next registration of the game without one.
TEST(GameReset, RegisteringTheGameAgainInstallsTheAssetResolver) {
    Pellorin::RegisterGame();
    Pellorin::ResetGameState();
    engine::Application::SetResourcesPath(testing_support::ContentDir() + "/resources");
    Pellorin::RegisterGame();
    const auto trail = engine::ComponentRegistry::ResolveAsset("Match3/Effects/ColorBombTrail", typeid(engine::Prefab));
    EXPECT_TRUE(std::dynamic_pointer_cast<engine::Prefab>(trail));
}

}  // namespace
