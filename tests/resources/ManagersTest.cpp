// Managers: the persistent "Managers" object that carries the Lua host, its
// child objects, and LuaHelper as the way to it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "resources/LuaHelper.h"
#include "resources/LuaManager.h"
#include "resources/Managers.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Scene.h"
#include "support/EngineTest.h"

namespace {

using Kestrune::LuaHelper;
using Kestrune::LuaManager;
using Kestrune::Managers;

class ManagersTest : public testing_support::EngineTest {
protected:
    // The host is closed while LuaHelper can still reach it: once the managers are cleared,
    // GetLuaManager answers null. Clearing them also keeps this test's object out of the next one,
    // which matters to the test that expects no managers. The null check covers that test, where
    // there is no host to close.
    ~ManagersTest() override {
        if (auto host = LuaHelper::GetLuaManager()) host->Close();
        LuaHelper::SetManagers(nullptr);
    }
};

TEST_F(ManagersTest, MakesThePersistentManagersObjectWithTheLuaHost) {
    LuaHelper::SetManagers(std::make_shared<Managers>());
    auto object = engine::GameObject::Find("Managers");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->scene().name(), "DontDestroyOnLoad");
    auto host = LuaHelper::GetLuaManager();
    ASSERT_TRUE(host);
    EXPECT_EQ(object->GetComponent<LuaManager>(), host);
    // Initialization completes some time after creation, so the test polls for it. The sleep lets
    // real time pass between two checks.
    EXPECT_TRUE(RunUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return host->isInitCompleted();
        },
        5000));

    auto child = LuaHelper::managers()->AddChild("ResourceManager(Garden)");
    EXPECT_EQ(child->transform()->parent(), object->transform());
    EXPECT_EQ(child->transform()->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(child->transform()->localScale(), engine::Vector3(1, 1, 1));
    EXPECT_EQ(engine::GameObject::Find("Managers/ResourceManager(Garden)"), child);

    LuaHelper::managers()->Dispose();
    // One frame runs before the object is looked up again. The test's own pointer keeps the host
    // alive past its object, so its Lua state can still be asked for.
    RunFrames(1);
    EXPECT_FALSE(engine::GameObject::Find("Managers"));
    EXPECT_EQ(host->GetLuaStatePtr(), nullptr) << "destroying the object closes the Lua state";
}

TEST_F(ManagersTest, LuaHelperWithoutManagersAnswersNullAndSaysWhy) {
    EXPECT_EQ(LuaHelper::GetLuaManager(), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[ERROR] LuaHelper.GetLuaManager: the Managers are not created yet"));
}

}  // namespace
