// Kestrune.Constants: the device and build facts as the scripts read them.
#include <gtest/gtest.h>

#include <cctype>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "resources/Constants.h"
#include "resources/LuaHostTypes.h"
#include "runtime/engine/Application.h"
#include "runtime/lua/LuaState.h"
#include "support/CapturedLog.h"
#include "support/LuaStackGuard.h"

namespace {

using Kestrune::Constants;

// Gives each test an empty Blackboard and a Lua state that knows the host types.
class ConstantsTest : public ::testing::Test {
protected:
    ConstantsTest() {
        Pellorin::Blackboard::ResetForTests();
        Kestrune::RegisterHostLuaTypes(lua);
    }
    // The Blackboard and the Application settings are static, so without this reset the Android
    // platform set by one test would carry over into the next.
    ~ConstantsTest() override {
        Pellorin::Blackboard::ResetForTests();
        engine::Application::ResetForTests();
    }
    template <typename T>
    std::optional<T> Eval(const std::string& code) {
        testing_support::LuaStackGuard guard(lua.L(), code);
        return lua.Eval<T>(code);
    }
    // Declared before the Lua state, so it is already there while the state is created and still
    // there while the state closes.
    testing_support::CapturedLog log;
    lua::LuaState lua;
};

TEST_F(ConstantsTest, ScriptsReadTheDeviceAndBuildFacts) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    // Lua sees the enum as a plain number, hence the comparison with its integer value.
    EXPECT_EQ(Eval<int>("return Kestrune.Constants.Platform"), static_cast<int>(engine::RuntimePlatform::Android));
    EXPECT_EQ(Eval<bool>("return Kestrune.Constants.GameDebug"), false);
    EXPECT_EQ(Eval<bool>("return Kestrune.Constants.IsEditor"), false);
    EXPECT_EQ(Eval<std::string>("return Kestrune.Constants.DeviceName"), Constants::DeviceName());
    EXPECT_FALSE(Constants::DeviceName().empty());
    EXPECT_FALSE(Constants::DeviceModel().empty());
    EXPECT_EQ(Eval<std::string>("return Kestrune.Constants.DeviceModel"), Constants::DeviceModel());
    // The developer setting stays on the native side.
    EXPECT_EQ(Eval<std::string>("return type(Kestrune.Constants.DeveloperMode)"), "nil");
    EXPECT_EQ(Eval<std::string>("return type(Kestrune.Constants.DeveloperLuaPathList)"), "nil");
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(ConstantsTest, DeviceIdentifierIsAStableDigest) {
    const std::string id = Constants::DeviceUniqueIdentifier();
    ASSERT_EQ(id.size(), 32u);
    // The cast is needed because isdigit is undefined for negative char values. Upper-case hex
    // digits would fail.
    for (char c : id) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f')) << id;
    EXPECT_EQ(Constants::DeviceUniqueIdentifier(), id);
    EXPECT_EQ(Eval<std::string>("return Kestrune.Constants.DeviceUniqueIdentifier"), id);
}

TEST_F(ConstantsTest, LineSettingsAreTheStoredTextOrNil) {
    // Nothing is stored yet, as the fixture's constructor has just reset the Blackboard; tostring
    // turns the nil into text that can be compared.
    EXPECT_EQ(Eval<std::string>("return tostring(Kestrune.Constants.LineSettings)"), "nil");
    Pellorin::Blackboard::Set(Pellorin::BBKeys::LineSettingsText, std::string(R"({"log":1})"));
    EXPECT_EQ(Eval<std::string>("return Kestrune.Constants.LineSettings"), R"({"log":1})");
    EXPECT_EQ(Constants::LineSettings(), R"({"log":1})");
}

}  // namespace
