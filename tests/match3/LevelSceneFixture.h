#pragma once
// Test fixture for the shipped level scene: the game's own resources and
// scenes, the match-3 types, a fixed random seed and a local platform host
// (the level scene reports to the platform, as the game does).
#include <filesystem>
#include "support/SourceTree.h"
#include <memory>

#include "match3/LevelData.h"
#include "match3/Match3Resources.h"
#include "match3/Match3Types.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/host/HostBridge.h"
#include "runtime/host/LocalHost.h"
#include "support/EngineTest.h"

namespace match3_test {

class LevelSceneTest : public testing_support::EngineTest {
protected:
    explicit LevelSceneTest(int seed = 5) {
        engine::Application::SetResourcesPath((std::filesystem::path(testing_support::ContentDir()) / "resources").string());
        engine::SceneManager::SetBuiltInScenesFolder((std::filesystem::path(testing_support::ContentDir()) / "scenes").string());
        Corvela::RegisterMatch3Types();
        Corvela::Match3Resources::Forget();
        Corvela::Match3Resources::InstallAssetResolver();
        engine::Random::InitState(seed);
        engine::HostBridge::SetCurrentActivity(std::make_shared<engine::LocalHost>());
        // The shown level record of an earlier test must not reach this one's labels.
        Corvela::LevelData::THIS.reset();
    }
    ~LevelSceneTest() override {
        Corvela::LevelData::THIS.reset();
        Corvela::Match3Resources::Forget();
        engine::HostBridge::SetCurrentActivity(nullptr);
    }
};

}  // namespace match3_test
