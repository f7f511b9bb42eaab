/*
 * Drives the system dialogs by mediator name, taps their controls through hit testing, and checks
 * the views and what the replaced services recorded. The fixture resets the shared static state,
 * installs recording services and registers the dialogs, so a test can begin with UITool::Open.
 * Tests look up a view after its first open and keep the pointer, because closing and reopening a
 * dialog brings back the same view. Time passes only through Run or RunFrames, which makes tweens
 * and delayed destruction repeatable. A second fixture builds on the first and starts with the
 * real-name form already open.
 */
#include <gtest/gtest.h>
#include "support/SourceTree.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "framework/DialogArgs.h"
#include "framework/ModuleRecords.h"
#include "framework/Notifications.h"
#include "framework/Settings.h"
#include "framework/UIAsset.h"
#include "framework/UIFactory.h"
#include "framework/UIManager.h"
#include "framework/UITool.h"
#include "framework/dialogs/AgeTipDialog.h"
#include "framework/dialogs/AntiIndulgedDialog.h"
#include "framework/dialogs/DialogServices.h"
#include "framework/dialogs/LoadingDialog.h"
#include "framework/dialogs/MsgBoxDialog.h"
#include "framework/dialogs/SystemDialogs.h"
#include "framework/dialogs/TooltipDialog.h"
#include "framework/dialogs/UpdateAppDialog.h"
#include "platform/requests/MUtilities.h"
#include "runtime/assets/Resources.h"
#include "runtime/assets/Texture2D.h"
#include "runtime/engine/Application.h"
#include "runtime/mvc/Facade.h"
#include "runtime/tween/TweenManager.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Input.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Panel.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Texture.h"
#include "runtime/ui/UIInput.h"
#include "support/EngineTest.h"

namespace {

using namespace Pellorin;

// Holds the service recorders that the tests read. The service lambdas capture this, so the
// fixture has to outlive their use, and the destructor resets DialogServices while the recorders
// still exist.
class SystemDialogsTest : public testing_support::EngineTest {
protected:
    // The resets come first because blackboard, asset, factory, manager, service, tween and input
    // state is static and would carry over from an earlier test. Paths, screen size, version and
    // services are set next, before the asset system starts and the dialogs are registered, so no
    // dialog can open against the defaults.
    SystemDialogsTest() {
        Blackboard::ResetForTests();
        UIAsset::ResetForTests();
        UIFactory::Clear();
        UI::UIManager::Reset();
        DialogServices::Reset();
        tween::TweenManager::Reset();
        ui::UIInput::Reset();
        engine::Application::SetResourcesPath(std::string(testing_support::ContentDir()) + "/resources");
        engine::Application::SetScreenSize(720, 1280);
        engine::Application::SetVersion("1.2.3");
        // The same facade goes into the fixture and onto the blackboard, so notifications sent by
        // a test and mediators opened through UITool meet in one core.
        facade = mvc::Facade::GetInstance(BBKeys::AppFacade);
        Blackboard::Set(BBKeys::AppFacade, facade);
        auto& s = DialogServices::Get();
        // Answers at once with a 64 by 48 texture. The loading test relies on that width to show
        // that the icon is drawn at the size of its texture.
        s.appIconTexture = [](DialogServices::TextureCallback cb) { cb(std::make_shared<engine::Texture2D>(64, 48)); };
        // Answers with no texture, which stands for a missing background file. The loading test
        // then expects the background of the template to remain.
        s.textureFromStreamingAssets = [](const std::string&, DialogServices::TextureCallback cb) { cb(nullptr); };
        // Records url, md5 and style joined by bars, so an empty md5 shows as two bars in a row.
        // The returned flag decides whether the update dialog closes: on false it stays open.
        s.updateApp = [this](const std::string& url, const std::string& md5, int style) {
            updates.push_back(url + "|" + md5 + "|" + std::to_string(style));
            return updateAnswer;
        };
        s.openURL = [this](const std::string& url) { opened.push_back(url); };
        s.quit = [this] { ++quits; };
        // Accepts exactly one string and records each number it is asked about. An empty record
        // therefore proves that the form stopped before the identity check.
        s.checkIDCardNumberFormat = [this](const std::string& id) {
            checked.push_back(id);
            return id == kAdultNumber;
        };
        s.gotoStep = [this](int state) { steps.push_back(state); };
        UIAsset::Initialize();
        RegisterSystemDialogs();
    }
    // The static holders are cleared before unused assets are unloaded, so that textures and
    // templates they kept alive can go as well.
    ~SystemDialogsTest() override {
        mvc::Facade::RemoveCore(BBKeys::AppFacade);
        Blackboard::ResetForTests();
        UIAsset::ResetForTests();
        UIFactory::Clear();
        UI::UIManager::Reset();
        DialogServices::Reset();
        tween::TweenManager::Reset();
        engine::Resources::UnloadUnusedAssets();
    }

    // Gives null when the mediator is not registered, when it has no view, or when the view is of
    // another type. Callers that go on to use the result assert on it or know that the dialog was
    // opened.
    template <typename V>
    std::shared_ptr<V> ViewOf(const std::string& mediator) {
        auto m = facade->RetrieveMediator<UIMediator>(mediator);
        return m ? std::dynamic_pointer_cast<V>(m->ViewComponent()) : nullptr;
    }
    // Closed and destroyed dialogs both count as not open: a closed one still has its mediator and
    // view, a destroyed one has no mediator.
    bool IsOpen(const std::string& mediator) {
        auto m = facade->RetrieveMediator<UIMediator>(mediator);
        return m && m->ViewComponent() && m->ViewComponent()->isOpen();
    }
    // A tap on the control, as a player makes it (through hit testing).
    template <typename C>
    bool Tap(const std::shared_ptr<C>& control) {
        // A null control gives false instead of a crash. Wrapping the call in ASSERT_TRUE also
        // checks that the control can be reached, not just that its handler works.
        return control && ui::UIInput::TapObject(*control->gameObject());
    }
    // Seconds of 0.02 s frames.
    void Run(float seconds) { RunFrames(static_cast<int>(seconds / 0.02f + 0.5f), 0.02f); }

    // The final character is an upper-case X. The recording check compares whole strings, so the
    // same number with a lower-case x passes only with the default check.
    static constexpr const char* kAdultNumber = "11010519491231002X";
    std::shared_ptr<mvc::Facade> facade;
    // Filled by the replaced services in call order: update requests, opened addresses, and
    // numbers sent to the identity check.
    std::vector<std::string> updates, opened, checked;
    std::vector<int> steps;
    int quits = 0;
    // What updateApp returns. Set it to false before a tap to act out a refused update.
    bool updateAnswer = true;
};

TEST_F(SystemDialogsTest, EveryDialogFindsItsControlsInItsTemplate) {
    UITool::Open(LoadingMediator::NAME);
    UITool::Open(UpdateAppMediator::NAME, UpdateAppArgs("t", "x", 255));
    UITool::Open(MsgBoxMediator::NAME, std::string("hello"));
    UITool::Open(TooltipMediator::NAME, TooltipArgs("t", "x", 1));
    UITool::Open(AgeTipMediator::NAME);
    UITool::Open(AntiIndulgedMediator::NAME);
    // The streamed front() is evaluated only if the expectation fails, and then the list has at
    // least one entry, so an empty log is no problem here.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    auto loading = ViewOf<LoadingView>(LoadingMediator::NAME);
    ASSERT_NE(loading, nullptr);
    // The double negation turns each shared pointer into a plain bool, because its own conversion
    // is explicit and would not fit into a braced list of bool.
    for (bool found : {!!loading->bgTexture, !!loading->progressSlider, !!loading->progressLabel, !!loading->hintLabel,
                       !!loading->versionLabel, !!loading->appIconTexture, !!loading->healthGameAdviceLabel,
                       !!loading->copyrightLabel, !!loading->cadpaButton})
        EXPECT_TRUE(found);
    auto anti = ViewOf<AntiIndulgedView>(AntiIndulgedMediator::NAME);
    ASSERT_NE(anti, nullptr);
    EXPECT_TRUE(anti->submitButton && anti->cancelButton && anti->nameInput && anti->idInput);
    // Each one opened above the last: all are type 3.
    auto panelOf = [&](const std::string& name) {
        return facade->RetrieveMediator<UIMediator>(name)->ViewComponent()->gameObject()->GetComponent<ui::Panel>();
    };
    // Loading was opened first and the real-name form last, so their depths must keep that order.
    // The second check ties both to the band that begins at 3000.
    EXPECT_LT(panelOf(LoadingMediator::NAME)->depth(), panelOf(AntiIndulgedMediator::NAME)->depth());
    EXPECT_GE(panelOf(LoadingMediator::NAME)->depth(), 3000);
}

TEST_F(SystemDialogsTest, LoadingFollowsProgressAndShowsVersionAndNotice) {
    Blackboard::Set(BBKeys::LocalSettings, std::make_shared<LocalSettings>(LocalSettings{"1.0.0", 100, "18031", "", "", ""}));
    UITool::Open(LoadingMediator::NAME);
    auto view = ViewOf<LoadingView>(LoadingMediator::NAME);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->versionLabel->text(), "V1.2.3");
    EXPECT_TRUE(view->copyrightLabel->gameObject()->activeSelf());
    // The bar stays hidden until the first progress notification arrives, and the check after the
    // loop shows that it has appeared.
    EXPECT_FALSE(view->progressSlider->gameObject()->activeSelf());
    EXPECT_TRUE(view->appIconTexture->gameObject()->activeSelf());
    EXPECT_EQ(view->appIconTexture->width(), 64);  // pixel perfect
    ASSERT_NE(view->bgTexture->mainTexture(), nullptr);  // the template's own background stays

    // The cases fix rounding and limits. 45.5 becomes 46, which rules out cutting off, while 12.5
    // becomes 12, which rules out rounding halves up: halves go to the even number. Values over 1
    // or below 0 are held at 100% and 0%.
    struct Case {
        float progress;
        const char* label;
    } cases[] = {{0.455f, "46%..."}, {0.125f, "12%..."}, {0.45f, "45%..."}, {1.2f, "100%..."}, {-0.3f, "0%..."}};
    for (const auto& c : cases) {
        facade->SendNotification(Notifications::LoadingProgress, ModuleResLoadingInfo(ModuleInfo(1, "Garden"), c.progress));
        EXPECT_EQ(view->progressLabel->text(), c.label) << c.progress;
    }
    EXPECT_TRUE(view->progressSlider->gameObject()->activeSelf());
    // The Lua-table form of the notification does not move the bar.
    facade->SendNotification(Notifications::LoadingProgress, std::string("{progress = 0.5}"));
    // The text is still that of the last case, -0.3. Had the string been read as progress, the
    // label would show 50%.
    EXPECT_EQ(view->progressLabel->text(), "0%...");

    Blackboard::Set(BBKeys::LocalSettings, std::make_shared<LocalSettings>(LocalSettings{"1.0.0", 100, "180", "", "", ""}));
    // Opening a dialog that is already open runs its opening step again, so the new settings take
    // effect on the same view.
    UITool::Open(LoadingMediator::NAME);
    EXPECT_FALSE(view->copyrightLabel->gameObject()->activeSelf());
}

TEST_F(SystemDialogsTest, AgeBadgeOpensTheAgeTipAboveTheLoadingScreen) {
    UITool::Open(LoadingMediator::NAME);
    auto loading = ViewOf<LoadingView>(LoadingMediator::NAME);
    ASSERT_TRUE(Tap(loading->cadpaButton));
    ASSERT_TRUE(IsOpen(AgeTipMediator::NAME));
    auto ageTip = ViewOf<AgeTipView>(AgeTipMediator::NAME);
    // Both dialogs share one type, so the later open must get the greater depth. Without that, the
    // tap on the close button below could land on the loading screen.
    EXPECT_GT(ageTip->gameObject()->GetComponent<ui::Panel>()->depth(),
              loading->gameObject()->GetComponent<ui::Panel>()->depth());
    // The badge lies under the age tip now: a tap there reaches the age tip, not the badge.
    EXPECT_NE(ui::UIInput::Raycast(ui::UIInput::ScreenPointOf(*loading->cadpaButton->gameObject()).x,
                                   ui::UIInput::ScreenPointOf(*loading->cadpaButton->gameObject()).y),
              loading->cadpaButton->gameObject());
    ASSERT_TRUE(Tap(ageTip->closeButton));
    EXPECT_FALSE(IsOpen(AgeTipMediator::NAME));
    EXPECT_TRUE(IsOpen(LoadingMediator::NAME));
    // The app-ready command destroys it; its removal hook then finds the view gone already.
    UITool::Destroy(LoadingMediator::NAME);
    // The mediator is gone at once, but the game object goes only when a frame has run. The local
    // pointer keeps the view itself alive, so it can still be asked for its object, which is then
    // null.
    EXPECT_FALSE(facade->HasMediator(LoadingMediator::NAME));
    RunFrames(1);
    EXPECT_EQ(loading->gameObject(), nullptr);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SystemDialogsTest, UpdateDialogButtonsByType) {
    UITool::Open(UpdateAppMediator::NAME,
                 UpdateAppArgs("New version", "Please update.", 1, "https://example.org/share", "https://example.org/app.apk"));
    auto view = ViewOf<UpdateAppView>(UpdateAppMediator::NAME);
    EXPECT_EQ(view->titleLabel->text(), "New version");
    EXPECT_EQ(view->contentLabel->alignment(), ui::Label::Alignment::Center);
    // The share button only opens its address and leaves the dialog up. The download button closes
    // the dialog, but only once updateApp has agreed.
    ASSERT_TRUE(Tap(view->urlButton));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/share"}));
    EXPECT_TRUE(IsOpen(UpdateAppMediator::NAME));
    updateAnswer = false;
    ASSERT_TRUE(Tap(view->appButton));
    EXPECT_TRUE(IsOpen(UpdateAppMediator::NAME));  // refused: stays for another try
    updateAnswer = true;
    ASSERT_TRUE(Tap(view->appButton));
    // The refused try is recorded too, hence two equal entries. The gap between the bars is the
    // md5, which these arguments leave empty.
    EXPECT_EQ(updates, (std::vector<std::string>{"https://example.org/app.apk||1", "https://example.org/app.apk||1"}));
    EXPECT_FALSE(IsOpen(UpdateAppMediator::NAME));

    // The network warning: neither button does anything, and the long text is left-aligned.
    UITool::Open(UpdateAppMediator::NAME,
                 UpdateAppArgs("Network", "The network cannot be reached. Please check the connection of this device "
                                          "and wait while the game tries again.", 255));
    EXPECT_EQ(view->contentLabel->alignment(), ui::Label::Alignment::Left);
    // The results of these taps are ignored on purpose: it does not matter here whether the
    // buttons can be hit. What counts is that the totals from the first part, two updates and one
    // address, stay as they were.
    Tap(view->appButton);
    Tap(view->urlButton);
    EXPECT_EQ(updates.size(), 2u);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(IsOpen(UpdateAppMediator::NAME));

    // With type 2 the same button calls quit instead of updateApp.
    UITool::Open(UpdateAppMediator::NAME, UpdateAppArgs("Old", "Too old.", 2));
    Tap(view->appButton);
    EXPECT_EQ(quits, 1);
}

TEST_F(SystemDialogsTest, UpdateDialogOpensOnlyWebAddresses_UnsafeSchemesRefused) {
    UITool::Open(UpdateAppMediator::NAME,
                 UpdateAppArgs("t", "x", 1, "file:///etc/passwd", "javascript:alert(1)"));
    auto view = ViewOf<UpdateAppView>(UpdateAppMediator::NAME);
    Tap(view->urlButton);
    Tap(view->appButton);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(updates.empty());
    // One error for each refused address: the share address behind the first button and the
    // download address behind the second. Neither service is called, and the dialog stays open.
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_TRUE(IsOpen(UpdateAppMediator::NAME));
}

TEST_F(SystemDialogsTest, MessageBoxRisesFadesAndClosesAfterTwoSeconds) {
    UITool::Open(MsgBoxMediator::NAME, std::string("请输入身份证号码!"));
    auto view = ViewOf<MsgBoxView>(MsgBoxMediator::NAME);
    engine::Transform* label = view->tipLabel->transform();
    EXPECT_EQ(view->tipLabel->text(), "请输入身份证号码!");
    // The sequence lasts 2 s: 0.5 s rising from 0 to 50, 1 s at rest, then 0.5 s rising to 100
    // while fading out.
    Run(0.5f);
    EXPECT_NEAR(label->localPosition().y, 50.0f, 1e-3f);
    EXPECT_NEAR(view->tipLabel->alpha(), 1.0f, 1e-5f);
    Run(1.0f);
    EXPECT_NEAR(label->localPosition().y, 50.0f, 1e-3f);
    // 0.24 s into the last half second is 48% of the way, so the height is 50 + 0.48 * 50 = 74 and
    // the alpha is 1 - 0.48 = 0.52. Both values show that the movement is linear.
    Run(0.24f);
    EXPECT_NEAR(label->localPosition().y, 74.0f, 1e-2f);
    EXPECT_NEAR(view->tipLabel->alpha(), 0.52f, 1e-3f);
    EXPECT_TRUE(IsOpen(MsgBoxMediator::NAME));
    Run(0.26f);
    EXPECT_NEAR(label->localPosition().y, 100.0f, 1e-3f);
    EXPECT_FALSE(IsOpen(MsgBoxMediator::NAME));
    // The finished sequence is let go by the view, so that a later open does not find an old one.
    EXPECT_EQ(view->textMoveSequence, nullptr);
}

TEST_F(SystemDialogsTest, MessageBoxReopenedRestartsAndClosesOnceAtTheEndOfTheNewest) {
    UITool::Open(MsgBoxMediator::NAME, std::string("first"));
    auto view = ViewOf<MsgBoxView>(MsgBoxMediator::NAME);
    Run(1.0f);
    UITool::Open(MsgBoxMediator::NAME, std::string("second"));
    EXPECT_EQ(view->tipLabel->text(), "second");
    // The label is back at its starting height. Without this reset the second message would begin
    // at 50, where the first had come to rest.
    EXPECT_NEAR(view->tipLabel->transform()->localPosition().y, 0.0f, 1e-5f);
    Run(1.0f);  // 2 s after the first open: the first sequence would have closed the box now
    EXPECT_TRUE(IsOpen(MsgBoxMediator::NAME));
    // This brings the second sequence to 1.98 s, one frame before its end. The single frame that
    // follows must close the box.
    Run(0.98f);
    EXPECT_TRUE(IsOpen(MsgBoxMediator::NAME));
    Run(0.02f);
    EXPECT_FALSE(IsOpen(MsgBoxMediator::NAME));
}

TEST_F(SystemDialogsTest, TooltipShowsResultAndReportsItsButtonAfterClosing) {
    std::vector<std::string> results;
    bool closedFirst = false;
    // Looks at the dialog from inside the callback, to prove that the tooltip is already closed
    // when the result is reported. A callback may therefore open another dialog without having it
    // closed again.
    TooltipArgs::OnClickResult callback([&](TooltipArgs::Result r, int type) {
        closedFirst = !IsOpen(TooltipMediator::NAME);
        results.push_back(std::to_string(static_cast<int>(r)) + ":" + std::to_string(type));
    });
    UITool::Open(TooltipMediator::NAME, TooltipArgs("认证成功", "ok", 1, callback));
    auto view = ViewOf<TooltipView>(TooltipMediator::NAME);
    EXPECT_EQ(view->iconSprite->spriteName(), "FB_v");
    EXPECT_TRUE(view->iconSprite->isValid());
    EXPECT_FALSE(view->againButton->gameObject()->activeSelf());
    EXPECT_EQ(view->iconLabel->text(), "认证成功");
    ASSERT_TRUE(Tap(view->closeButton));
    EXPECT_TRUE(closedFirst);
    // Entries read result:type. The close button reports 0 and the again button reports 1,
    // followed by the type the tooltip was opened with.
    EXPECT_EQ(results, (std::vector<std::string>{"0:1"}));

    UITool::Open(TooltipMediator::NAME, TooltipArgs("认证失败", "no", 2, callback));
    EXPECT_EQ(view->iconSprite->spriteName(), "FB_x");
    EXPECT_TRUE(view->againButton->gameObject()->activeSelf());
    ASSERT_TRUE(Tap(view->againButton));
    EXPECT_EQ(results, (std::vector<std::string>{"0:1", "1:2"}));
    EXPECT_FALSE(IsOpen(TooltipMediator::NAME));

    // Opened without a callback after two opens that had one. The count must stay at 2, which
    // shows that the earlier callback is not kept and called again.
    UITool::Open(TooltipMediator::NAME, TooltipArgs("t", "no callback", 2));
    ASSERT_TRUE(Tap(view->closeButton));
    EXPECT_EQ(results.size(), 2u);
}

// Starts with the real-name form open. The base constructor has already registered the dialogs and
// services by the time this one runs.
class RealNameTest : public SystemDialogsTest {
protected:
    RealNameTest() {
        UITool::Open(AntiIndulgedMediator::NAME);
        view = ViewOf<AntiIndulgedView>(AntiIndulgedMediator::NAME);
    }
    // The tap comes first because typed text goes to the input that has the focus, not to one
    // named in the call.
    void Type(const std::shared_ptr<ui::Input>& input, const std::string& text) {
        Tap(input);
        ui::UIInput::TypeText(text);
    }
    // Gives an empty string when the box was never opened or has closed again, so a leftover label
    // text is not mistaken for a visible message.
    std::string MessageShown() {
        auto box = ViewOf<MsgBoxView>(MsgBoxMediator::NAME);
        return box && IsOpen(MsgBoxMediator::NAME) ? box->tipLabel->text() : std::string();
    }
    std::shared_ptr<AntiIndulgedView> view;
};

TEST_F(RealNameTest, EmptyInputsAreAnsweredWithTheMessageBox) {
    Tap(view->submitButton);
    EXPECT_EQ(MessageShown(), "请输入您的真实姓名!");
    Type(view->nameInput, "[b][ff0000][-][/b]");  // markup only counts as empty
    Tap(view->submitButton);
    EXPECT_EQ(MessageShown(), "请输入您的真实姓名!");
    Type(view->nameInput, "张三");
    Tap(view->submitButton);
    EXPECT_EQ(MessageShown(), "请输入身份证号码!");
    // The name is tested before the number, and the identity check is not asked until both are
    // filled in.
    EXPECT_TRUE(checked.empty());
    EXPECT_FALSE(IsOpen(TooltipMediator::NAME));
    EXPECT_TRUE(IsOpen(AntiIndulgedMediator::NAME));
}

TEST_F(RealNameTest, InvalidNumberGivesTheFailureTooltipAndKeepsTheForm) {
    Type(view->nameInput, "张三");
    Type(view->idInput, "[b]123456[/b]");
    Tap(view->submitButton);
    EXPECT_EQ(checked, (std::vector<std::string>{"[b]123456[/b]"}));  // checked as typed
    auto tooltip = ViewOf<TooltipView>(TooltipMediator::NAME);
    ASSERT_TRUE(IsOpen(TooltipMediator::NAME));
    EXPECT_EQ(tooltip->iconLabel->text(), "认证失败");
    EXPECT_EQ(tooltip->contentLabel->text(),
              "很抱歉，您提交的实名信息暂未通过，您目前无法登录游戏，为了不影响您的游戏体验，请尽快完善信息！");
    // Closing the failure tooltip must leave the form as it was, with both inputs intact and no
    // step recorded, so that the player can correct the number instead of typing everything again.
    Tap(tooltip->closeButton);
    EXPECT_TRUE(IsOpen(AntiIndulgedMediator::NAME));
    EXPECT_EQ(view->nameInput->value(), "张三");
    EXPECT_EQ(view->idInput->value(), "[b]123456[/b]");
    EXPECT_TRUE(steps.empty());
    // Retry: the form stays too.
    Tap(view->submitButton);
    Tap(tooltip->againButton);
    EXPECT_TRUE(IsOpen(AntiIndulgedMediator::NAME));
}

TEST_F(RealNameTest, SuccessClosesTheFormAndRecordsTheStepOnce_WithoutLoggingWhatWasTyped) {
    Type(view->nameInput, "李四");
    Type(view->idInput, kAdultNumber);
    Tap(view->submitButton);
    auto tooltip = ViewOf<TooltipView>(TooltipMediator::NAME);
    EXPECT_EQ(tooltip->iconLabel->text(), "认证成功");
    EXPECT_EQ(tooltip->iconSprite->spriteName(), "FB_v");
    EXPECT_TRUE(IsOpen(AntiIndulgedMediator::NAME));  // underneath the tooltip
    // The form closes and the step is recorded when the success tooltip is dismissed, not when the
    // check succeeds. That is why the form is still expected to be open one line earlier.
    Tap(tooltip->closeButton);
    EXPECT_FALSE(IsOpen(AntiIndulgedMediator::NAME));
    EXPECT_EQ(steps, (std::vector<int>{AntiIndulgedMediator::STATE_ANTIADDICTION_SUCCESSFUL}));
    // Goes through the whole log, not just the errors, because a name or an identity number must
    // not appear at any level.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.message.find("李四"), std::string::npos);
        EXPECT_EQ(line.message.find(kAdultNumber), std::string::npos);
    }
}

TEST_F(RealNameTest, TheDevicesIdentityCheckDecides) {
    // Puts the default check in place of the recording one, so this test runs the real number
    // check.
    DialogServices::Get().checkIDCardNumberFormat = DialogServices::Defaults().checkIDCardNumberFormat;
    Type(view->nameInput, "李四");
    Type(view->idInput, "11010519491231002x");  // a lower-case check character counts the same
    Tap(view->submitButton);
    auto tooltip = ViewOf<TooltipView>(TooltipMediator::NAME);
    EXPECT_EQ(tooltip->iconLabel->text(), "认证成功");
    Tap(tooltip->closeButton);
    // The first 17 digits match the accepted number and only the last character differs, so the
    // check character alone causes the failure. The form closed after the success and must be
    // opened again; it keeps its inputs, or submitting would end at the message box.
    view->idInput->SetValue("110105194912310021");  // wrong check character
    UITool::Open(AntiIndulgedMediator::NAME);
    Tap(view->submitButton);
    EXPECT_EQ(tooltip->iconLabel->text(), "认证失败");
}

// Uses the base fixture because the derived one opens the form itself, and the check would then
// pass without GotoStep doing anything.
TEST_F(SystemDialogsTest, ThePlatformOpensTheRealNameDialogByName) {
    MUtilities::GotoStep(MUtilities::InitStates::STATE_ANTIADDICTION_TIPS);
    EXPECT_TRUE(IsOpen(AntiIndulgedMediator::NAME));
}

TEST_F(RealNameTest, CancelQuits) {
    Tap(view->cancelButton);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(RealNameTest, InputsShowTheirHintUntilSomethingIsTyped) {
    // The label shows the hint only while the value is empty. Typing a name replaces it there, and
    // the untouched number input keeps its own.
    EXPECT_EQ(view->nameInput->label()->text(), "请输入真实姓名");
    Type(view->nameInput, "王五");
    EXPECT_EQ(view->nameInput->label()->text(), "王五");
    EXPECT_EQ(view->idInput->label()->text(), "请输入身份证号码");
}

}  // namespace
