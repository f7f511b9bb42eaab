#pragma once
// Test fixture for code that runs on the engine: a fresh Player (an empty
// world, the clock at 0), the Application facts reset with a temporary
// persistent-data folder (removed afterwards, with everything in it; the
// temporary-cache path points inside it and is created by whoever uses it),
// a capturing log, and a fixed-step frame driver.
//
//   class MyTest : public testing_support::EngineTest {};
//   TEST_F(MyTest, Something) { ...; RunFrames(3); EXPECT_TRUE(log.Errors().empty()); }
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "runtime/engine/Application.h"
#include "runtime/engine/LayerMask.h"
#include "runtime/engine/Player.h"
#include "support/CapturedLog.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pellorin-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        tempDir_ = pattern;
        engine::Application::ResetForTests();
        engine::Application::SetPersistentDataPath(tempDir_.string());
        engine::Application::SetTemporaryCachePath((tempDir_ / "cache").string());
        engine::LayerMask::ResetLayerNames();
        player_ = std::make_unique<engine::Player>();
    }

    ~EngineTest() override {
        player_.reset();
        engine::Application::ResetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(tempDir_, ignored);
    }

    engine::Player& player() { return *player_; }
    // The test's own folder, which is also the persistent-data folder.
    [[nodiscard]] const std::filesystem::path& tempDir() const { return tempDir_; }

    // Runs `frames` frames of `dt` seconds each.
    void RunFrames(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) player_->Step(dt);
    }

    // Runs frames until `condition` holds (checked before each frame); false
    // when it still does not hold after `maxFrames` frames.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 600, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            player_->Step(dt);
        }
        return condition();
    }

    CapturedLog log;

private:
    std::filesystem::path tempDir_;
    std::unique_ptr<engine::Player> player_;
};

}  // namespace testing_support
