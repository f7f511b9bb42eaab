/*
 * Sends display notifications through the facade and reads the outcome from engine::Application,
 * DisplaySettings, UIAsset and the log. Those are reached through static calls and outlast a test,
 * so the fixture resets the last two settings classes on both sides of a test, and the tests
 * preset engine values themselves before a send. Where a command is expected to change a number,
 * the preset is one that no case expects, so a command that did nothing would fail.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "CommandTestFixture.h"
#include "framework/FlatTable.h"
#include "framework/Notifications.h"
#include "framework/commands/DisplaySettings.h"
#include "framework/commands/ModifyFrameRateCommand.h"
#include "framework/commands/ModifyQualityLevelCommand.h"
#include "framework/commands/ShutdownCommand.h"
#include "framework/commands/SupportCanvasUICommand.h"
#include "framework/UIAsset.h"
#include "runtime/engine/GameObject.h"
#include "framework/commands/SwitchScreenCommand.h"
#include "runtime/engine/Application.h"

using namespace Pellorin;

namespace {

class DisplayCommandsTest : public command_test::CommandTest {
protected:
    // The base constructor has already put a fresh facade in place, so commands can be registered
    // here; a notification without a registration would reach no command.
    DisplayCommandsTest() {
        DisplaySettings::ResetForTests();
        facade->RegisterCommand<ModifyFrameRateCommand>(Notifications::ModifyFrameRate);
        facade->RegisterCommand<ModifyQualityLevelCommand>(Notifications::ModifyQualityLevel);
        facade->RegisterCommand<SwitchScreenCommand>(Notifications::SwitchScreen);
        facade->RegisterCommand<ShutdownCommand>(Notifications::Shutdown);
        facade->RegisterCommand<SupportCanvasUICommand>(Notifications::SupportCanvasUI);
        UIAsset::ResetForTests();
    }
    // Runs before the base destructor, so the facade is still registered while these settings are
    // put back for the next test.
    ~DisplayCommandsTest() override {
        DisplaySettings::ResetForTests();
        UIAsset::ResetForTests();
    }
};

}  // namespace

// A number is rounded first, halves to the even neighbour, then held within 30 to 60: 58.5 gives
// 58 and not 59, 59.5 gives 60, 10 is raised to 30 and 120 lowered to 60. Whole numbers in text
// are read too, with blanks around them, and an empty body means 30.
TEST_F(DisplayCommandsTest, FrameRateIsRoundedToEvenAndClamped) {
    struct Case {
        std::any body;
        int expected;
    } cases[] = {
        {10.0, 30},
        {45.0, 45},
        {120.0, 60},
        {59.5, 60},
        {58.5, 58},
        {std::any(50), 50},
        {std::string("40"), 40},
        {std::string(" 55 "), 55},
        {std::any(), 30},
    };
    for (const auto& c : cases) {
        // 1 lies outside the range the command can set, so a case passes only if the command
        // really wrote a rate.
        engine::Application::SetTargetFrameRate(1);
        facade->SendNotification(Notifications::ModifyFrameRate, c.body);
        EXPECT_EQ(engine::Application::targetFrameRate(), c.expected) << "case expecting " << c.expected;
    }
    EXPECT_TRUE(log.Errors().empty());
}

// A refused body must log exactly one error and leave all three engine values alone. The bounds
// differ by command: an empty body is an error for the quality level but gives 30 for the frame
// rate, and the text "45.5" is refused although a fractional number is rounded. SwitchScreen takes
// neither 1.0 nor the text "true" for a bool. The error texts are compared whole, so a change of
// wording in a command must be made here too.
TEST_F(DisplayCommandsTest, WrongBodiesAreLoggedAndIgnored) {
    struct Case {
        const char* notification;
        std::any body;
        const char* error;
    } cases[] = {
        {Notifications::ModifyFrameRate, std::string("fast"),
         "[ERROR] ModifyFrameRateCommand notification.Body type is error!"},
        {Notifications::ModifyFrameRate, std::string("45.5"),
         "[ERROR] ModifyFrameRateCommand notification.Body type is error!"},
        {Notifications::ModifyFrameRate, true, "[ERROR] ModifyFrameRateCommand notification.Body type is error!"},
        {Notifications::ModifyFrameRate, std::numeric_limits<double>::quiet_NaN(),
         "[ERROR] ModifyFrameRateCommand notification.Body type is error!"},
        {Notifications::ModifyFrameRate, FlatTable{{"rate", 40}},
         "[ERROR] ModifyFrameRateCommand notification.Body type is error!"},
        {Notifications::ModifyQualityLevel, true, "[ERROE]  Modify Quality Level Error!"},
        {Notifications::ModifyQualityLevel, std::any(), "[ERROE]  Modify Quality Level Error!"},
        {Notifications::ModifyQualityLevel, std::numeric_limits<double>::infinity(),
         "[ERROE]  Modify Quality Level Error!"},
        {Notifications::SwitchScreen, std::any(), "[ERROR] SwitchScreenCommand notification.Body type is error!"},
        {Notifications::SwitchScreen, 1.0, "[ERROR] SwitchScreenCommand notification.Body type is error!"},
        {Notifications::SwitchScreen, std::string("true"),
         "[ERROR] SwitchScreenCommand notification.Body type is error!"},
    };
    // The presets are set anew for each case, so a value changed by one case can't hide in the
    // next; clearing the log lets the error list be compared with a single entry.
    for (const auto& c : cases) {
        engine::Application::SetTargetFrameRate(33);
        engine::Application::SetQualityLevel(3);
        engine::Application::SetOrientation(engine::ScreenOrientation::LandscapeRight);
        log.Clear();
        facade->SendNotification(c.notification, c.body);
        EXPECT_EQ(log.Errors(), std::vector<std::string>{c.error}) << c.notification;
        EXPECT_EQ(engine::Application::targetFrameRate(), 33);
        EXPECT_EQ(engine::Application::qualityLevel(), 3);
        EXPECT_EQ(engine::Application::orientation(), engine::ScreenOrientation::LandscapeRight);
    }
}

// Numbers are held within 0 to 5, so 7 gives 5 and -1 gives 0, while 2.5 gives 2. A name counts by
// its place in QualityNames(), and an enumeration value by its number, Beautiful being 4.
TEST_F(DisplayCommandsTest, QualityLevelByNumberNameOrEnumeration) {
    struct Case {
        std::any body;
        int expected;
    } cases[] = {
        {7.0, 5},
        {-1.0, 0},
        {2.5, 2},
        {std::any(4), 4},
        {std::string(DisplaySettings::QualityNames()[2]), 2},
        {QualityLevel::Beautiful, 4},
    };
    for (const auto& c : cases) {
        engine::Application::SetQualityLevel(1);
        facade->SendNotification(Notifications::ModifyQualityLevel, c.body);
        EXPECT_EQ(engine::Application::qualityLevel(), c.expected);
    }
    // Level 1 is set again because the last case left 4; only then does 1 after the send show that
    // the unknown name was passed over.
    engine::Application::SetQualityLevel(1);
    facade->SendNotification(Notifications::ModifyQualityLevel, std::string("Cinematic"));
    EXPECT_EQ(engine::Application::qualityLevel(), 1);
    EXPECT_TRUE(log.Lines().empty()) << "an unknown name changes nothing and logs nothing";
}

// A switch sets the first flag of the wanted side, clears both of the other side and leaves the
// wanted side's second flag as it was. Hence the result depends on history: from all true, true
// keeps the second flag, false then clears it, and the next true finds it false and doesn't bring
// it back.
TEST_F(DisplayCommandsTest, SwitchScreenLeavesOneRotationOfEachSideAlone) {
    // Taken by reference, so the later comparisons see what the command writes without asking
    // again.
    auto& rotation = DisplaySettings::autoRotation();
    rotation = {true, true, true, true};
    facade->SendNotification(Notifications::SwitchScreen, true);
    EXPECT_EQ(engine::Application::orientation(), engine::ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(rotation, (DisplaySettings::AutoRotation{true, true, false, false}));

    facade->SendNotification(Notifications::SwitchScreen, false);
    EXPECT_EQ(engine::Application::orientation(), engine::ScreenOrientation::Portrait);
    EXPECT_EQ(rotation, (DisplaySettings::AutoRotation{false, false, true, false}));

    facade->SendNotification(Notifications::SwitchScreen, true);
    EXPECT_EQ(rotation, (DisplaySettings::AutoRotation{true, false, false, false}))
        << "true after false ends with landscape-right and portrait upside-down off";
}

// The quit request is cleared before each send: first to drop one left by earlier code, then so
// that a second run of the command would show. Only the Shutdown registration goes; the others
// stay.
TEST_F(DisplayCommandsTest, ShutdownQuitsOnceAndRemovesItself) {
    engine::Application::ClearQuitRequest();
    facade->SendNotification(Notifications::Shutdown);
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_FALSE(facade->HasCommand(Notifications::Shutdown));
    EXPECT_TRUE(facade->HasCommand(Notifications::ModifyFrameRate));
    engine::Application::ClearQuitRequest();
    facade->SendNotification(Notifications::Shutdown);
    EXPECT_FALSE(engine::Application::quitRequested()) << "a second Shutdown finds no command";
}

// Bodies of another type are passed over without a log line, unlike in SwitchScreen. They come
// first, while no event system exists, so one created by mistake would be noticed.
TEST_F(DisplayCommandsTest, CanvasUISupportFollowsABoolBodyOnly) {
    for (const std::any& body : {std::any(), std::any(1.0), std::any(std::string("true"))}) {
        facade->SendNotification(Notifications::SupportCanvasUI, body);
        EXPECT_FALSE(engine::Alive(UIAsset::canvasEventSystem()));
    }
    facade->SendNotification(Notifications::SupportCanvasUI, true);
    EXPECT_TRUE(engine::Alive(UIAsset::canvasEventSystem()));
    EXPECT_TRUE(log.Lines().empty());
}
