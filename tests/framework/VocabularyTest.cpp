#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/BBKeys.h"
#include "framework/DialogArgs.h"
#include "framework/Notifications.h"

using namespace Pellorin;

// The scripts use these texts verbatim; a constant that drifts from its
// name breaks them silently.
#define EXPECT_NAMED_AS_ITSELF(Class, Constant) EXPECT_EQ(std::string(Class::Constant), #Constant)

TEST(Vocabulary, NotificationNamesAreTheirConstantsNames) {
    EXPECT_NAMED_AS_ITSELF(Notifications, StartUp);
    EXPECT_NAMED_AS_ITSELF(Notifications, Shutdown);
    EXPECT_NAMED_AS_ITSELF(Notifications, StartModule);
    EXPECT_NAMED_AS_ITSELF(Notifications, ExitModule);
    EXPECT_NAMED_AS_ITSELF(Notifications, StartLuaModule);
    EXPECT_NAMED_AS_ITSELF(Notifications, ExitLuaModule);
    EXPECT_NAMED_AS_ITSELF(Notifications, InitModuleComplete);
    EXPECT_NAMED_AS_ITSELF(Notifications, CheckResUpdate);
    EXPECT_NAMED_AS_ITSELF(Notifications, LoadingStageProgress);
    EXPECT_NAMED_AS_ITSELF(Notifications, LoadingProgress);
    EXPECT_NAMED_AS_ITSELF(Notifications, LoadingComplete);
    EXPECT_NAMED_AS_ITSELF(Notifications, LoadScene);
    EXPECT_NAMED_AS_ITSELF(Notifications, InitAppComplete);
    EXPECT_NAMED_AS_ITSELF(Notifications, AppPause);
    EXPECT_NAMED_AS_ITSELF(Notifications, AppQuit);
    EXPECT_NAMED_AS_ITSELF(Notifications, AppFocus);
    EXPECT_NAMED_AS_ITSELF(Notifications, SwitchScreen);
    EXPECT_NAMED_AS_ITSELF(Notifications, ModifyFrameRate);
    EXPECT_NAMED_AS_ITSELF(Notifications, ModifyQualityLevel);
    EXPECT_NAMED_AS_ITSELF(Notifications, SupportCanvasUI);
    EXPECT_NAMED_AS_ITSELF(Notifications, C2L);
    EXPECT_NAMED_AS_ITSELF(Notifications, L2C);
    EXPECT_EQ(std::string(Notifications::PiggySave), "Garden.PiggySave");
    EXPECT_EQ(std::string(Notifications::LoginStatusChange), "Garden.LoginStatusChange");
}

TEST(Vocabulary, BlackboardKeysAreTheirConstantsNames) {
    EXPECT_NAMED_AS_ITSELF(BBKeys, TestKey);
    EXPECT_NAMED_AS_ITSELF(BBKeys, MainThreadId);
    EXPECT_NAMED_AS_ITSELF(BBKeys, AppMain);
    EXPECT_NAMED_AS_ITSELF(BBKeys, AppFacade);
    EXPECT_NAMED_AS_ITSELF(BBKeys, UIRoot);
    EXPECT_NAMED_AS_ITSELF(BBKeys, Update);
    EXPECT_NAMED_AS_ITSELF(BBKeys, LateUpdate);
    EXPECT_NAMED_AS_ITSELF(BBKeys, FixedUpdate);
    EXPECT_NAMED_AS_ITSELF(BBKeys, LineSettings);
    EXPECT_NAMED_AS_ITSELF(BBKeys, LineSettingsText);
    EXPECT_NAMED_AS_ITSELF(BBKeys, LocalSettings);
    EXPECT_NAMED_AS_ITSELF(BBScopes, TestScope);
}

TEST(DialogArgs, TooltipCallbackLearnsTheButtonAndTheType) {
    // The result values cross into the scripts as numbers.
    EXPECT_EQ(static_cast<int>(TooltipArgs::Result::OnClose), 0);
    EXPECT_EQ(static_cast<int>(TooltipArgs::Result::OnAgain), 1);

    std::vector<std::pair<TooltipArgs::Result, int>> told;
    TooltipArgs args{"Title", "Text", 2, TooltipArgs::OnClickResult([&](TooltipArgs::Result r, int type) {
                         told.emplace_back(r, type);
                     })};
    TooltipArgs copy = args;  // dialogs keep their own copy of the open argument
    EXPECT_EQ(copy.mCallback, args.mCallback);
    copy.mCallback(TooltipArgs::Result::OnAgain, copy.mType);
    EXPECT_EQ(told, (std::vector<std::pair<TooltipArgs::Result, int>>{{TooltipArgs::Result::OnAgain, 2}}));
    EXPECT_FALSE(TooltipArgs{}.mCallback);
}
