/*
 * Loads a scene named "Launch", steps the engine frame by frame and checks the application shell
 * that appears: one AppMain on an object named "Main". The shell is observed through what it
 * leaves in the Blackboard (itself, its facade and one timer per phase), through the main-thread
 * queue and through the notifications it sends. That state is process-wide, so the fixture resets
 * it before and after a test. A test that records notifications has to install its mediator before
 * loading the scene, or it would miss StartUp.
 */
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/AppMain.h"
#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "framework/GameRegistration.h"
#include "framework/MainThread.h"
#include "framework/Notifications.h"
#include "framework/Timer.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/mvc/Facade.h"
#include "support/EngineTest.h"

using namespace Pellorin;

namespace {

// Records the notifications the shell sends, with their bool bodies.
class RecordingMediator : public mvc::Mediator {
public:
    RecordingMediator() : mvc::Mediator("RecordingMediator") {}
    std::vector<std::string> ListNotificationInterests() override {
        return {Notifications::StartUp, Notifications::AppQuit, Notifications::AppPause, Notifications::AppFocus};
    }
    void HandleNotification(mvc::INotification& note) override {
        std::string line = note.Name();
        // The pointer form of any_cast gives null for a body that is not a bool, where the
        // reference form would throw. A pause with true is recorded as "AppPause(true)", while a
        // note without a bool body keeps its bare name.
        if (auto* flag = std::any_cast<bool>(&note.Body())) line += *flag ? "(true)" : "(false)";
        received.push_back(line);
    }
    std::vector<std::string> received;
};

class AppMainTest : public testing_support::EngineTest {
protected:
    AppMainTest() {
        // Clears what an earlier test in the same process may have left, so the game registers
        // against empty stores and fresh flags.
        Blackboard::ResetForTests();
        MainThread::ResetForTests();
        mvc::Facade::RemoveCore(BBKeys::AppFacade);
        Main::ResetFlags();
        RegisterGame();
        // Answers any scene name with the same single camera, so "Launch" and "Garden" differ in
        // name alone and a shell cannot come from the scene's content.
        sceneProvider_ = engine::SceneManager::AddSceneProvider([](std::string_view name) {
            return std::optional<engine::SceneSource>(
                engine::SceneSource{R"({"objects": [{"name": "Camera"}]})", std::string(name) + ".json"});
        });
    }
    ~AppMainTest() override {
        engine::SceneManager::RemoveSceneProvider(sceneProvider_);
        // An empty factory takes out a command that a test installed, so it cannot run at the
        // start-up of the next one.
        AppMain::SetStartUpCommandFactory({});
        mvc::Facade::RemoveCore(BBKeys::AppFacade);
        Blackboard::ResetForTests();
        MainThread::ResetForTests();
    }

    // A facade made before start-up, so a mediator can watch what the shell sends.
    std::shared_ptr<RecordingMediator> WatchFacade() {
        auto facade = mvc::Facade::GetInstance(BBKeys::AppFacade);
        // The facade has to be the named core and also the Blackboard entry under the same key, so
        // that the shell finds this one with the mediator already on it.
        Blackboard::Set(BBKeys::AppFacade, facade);
        auto mediator = std::make_shared<RecordingMediator>();
        facade->RegisterMediator(mediator);
        return mediator;
    }

    // Gives null when the phase has no timer stored, so a test that uses the result directly must
    // have loaded the launch scene first.
    std::shared_ptr<Timer> PhaseTimer(const char* key) { return Blackboard::Get<std::shared_ptr<Timer>>(key); }

    int sceneProvider_ = 0;
};

}  // namespace

TEST_F(AppMainTest, LaunchSceneBootsOneHiddenPersistentShell) {
    auto watcher = WatchFacade();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Launch"));
    RunFrames(1);

    auto shell = engine::GameObject::Find("Main");
    ASSERT_TRUE(engine::Alive(shell));
    EXPECT_EQ(shell->hideFlags(), engine::HideFlags::HideInHierarchy);
    auto appMain = Blackboard::Get<std::shared_ptr<AppMain>>(BBKeys::AppMain);
    ASSERT_TRUE(appMain);
    EXPECT_EQ(appMain->gameObject(), shell);
    EXPECT_TRUE(Blackboard::Get(BBKeys::MainThreadId).has_value());
    EXPECT_TRUE(PhaseTimer(BBKeys::Update) && PhaseTimer(BBKeys::LateUpdate) && PhaseTimer(BBKeys::FixedUpdate));
    // Comparing the whole list also proves that StartUp came once and that no pause, focus or quit
    // was sent along with it.
    EXPECT_EQ(watcher->received, std::vector<std::string>{Notifications::StartUp});
    // No command stays bound to StartUp after the launch, so sending the note again would run
    // nothing.
    EXPECT_FALSE(mvc::Facade::GetInstance(BBKeys::AppFacade)->HasCommand(Notifications::StartUp));

    // The shell survives a reload of the launch scene, and no second one appears.
    ASSERT_TRUE(engine::SceneManager::LoadScene("Launch"));
    RunFrames(2);
    EXPECT_TRUE(engine::Alive(shell));
    // Counts components, not objects named "Main", so a second shell under another name would be
    // noticed too.
    EXPECT_EQ(engine::Object::FindObjectsOfType<AppMain>().size(), 1u);
}

TEST_F(AppMainTest, OtherFirstSceneCreatesNoShell) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Garden"));
    RunFrames(2);
    EXPECT_FALSE(engine::GameObject::Find("Main"));
    EXPECT_FALSE(Blackboard::Get(BBKeys::AppFacade).has_value());
    EXPECT_FALSE(Blackboard::Get(BBKeys::AppMain).has_value());
}

TEST_F(AppMainTest, StartUpRunsTheInstalledCommandOnce) {
    // Static because a local struct cannot use the automatic variables of its enclosing function.
    // The assignment below sets it back to zero when the test is repeated in one process.
    static int executions = 0;
    executions = 0;
    struct CountingCommand : mvc::SimpleCommand {
        void Execute(mvc::INotification&) override { ++executions; }
    };
    AppMain::SetStartUpCommandFactory(mvc::MakeCommandFactory<CountingCommand>());
    ASSERT_TRUE(engine::SceneManager::LoadScene("Launch"));
    // Three frames, so a command that ran per frame would count 3 and not 1.
    RunFrames(3);
    EXPECT_EQ(executions, 1);
}

TEST_F(AppMainTest, SecondShellDestroysItsOwnObject) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Launch"));
    RunFrames(1);
    auto intruder = engine::GameObject::Create("Intruder");
    intruder->AddComponent<AppMain>();
    RunFrames(1);
    EXPECT_FALSE(engine::Alive(intruder));
    EXPECT_TRUE(engine::Alive(engine::GameObject::Find("Main")));
}

TEST_F(AppMainTest, SecondShellLeavesTheFirstShellUntouched) {
    auto watcher = WatchFacade();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Launch"));
    RunFrames(1);
    // These copies keep the first shell and its timers alive, so a replacement could not reuse
    // their addresses and pass the pointer comparisons below.
    const auto first = Blackboard::Get<std::shared_ptr<AppMain>>(BBKeys::AppMain);
    const auto update = PhaseTimer(BBKeys::Update);
    const auto late = PhaseTimer(BBKeys::LateUpdate);
    const auto fixed = PhaseTimer(BBKeys::FixedUpdate);
    int owner = 0, ticks = 0;
    // The loop sits on the first shell's own timer, so it would stop counting if the second shell
    // replaced or cleared that timer.
    update->FrameLoop(&owner, TimerAction([&] { ++ticks; }));

    auto intruder = engine::GameObject::Create("Intruder");
    intruder->AddComponent<AppMain>();
    // Until its object goes at the end of the frame it forwards no application event.
    player().SetApplicationPaused(true);
    player().SetApplicationPaused(false);
    RunFrames(2);

    EXPECT_FALSE(engine::Alive(intruder));
    EXPECT_EQ(Blackboard::Get<std::shared_ptr<AppMain>>(BBKeys::AppMain).get(), first.get());
    EXPECT_TRUE(engine::Alive(first));
    EXPECT_EQ(PhaseTimer(BBKeys::Update).get(), update.get());
    EXPECT_EQ(PhaseTimer(BBKeys::LateUpdate).get(), late.get());
    EXPECT_EQ(PhaseTimer(BBKeys::FixedUpdate).get(), fixed.get());
    // One tick for each of the two frames stepped since the second shell was added.
    EXPECT_EQ(ticks, 2) << "handlers on the first shell's timers keep running";
    // If the second shell had forwarded the events as well, each pause line would appear twice.
    EXPECT_EQ(watcher->received,
              (std::vector<std::string>{Notifications::StartUp, "AppPause(true)", "AppPause(false)"}));
}

TEST_F(AppMainTest, ShellsWakingInTheSameFrameLeaveOnlyTheFirst) {
    auto watcher = WatchFacade();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Launch"));
    auto placed = engine::GameObject::Create("Placed");
    placed->AddComponent<AppMain>();  // wakes before either shell has started
    RunFrames(1);
    EXPECT_FALSE(engine::Alive(placed));
    EXPECT_EQ(engine::Object::FindObjectsOfType<AppMain>().size(), 1u);
    const auto stored = Blackboard::Get<std::shared_ptr<AppMain>>(BBKeys::AppMain);
    ASSERT_TRUE(engine::Alive(stored));
    // The survivor must be the shell of the launch scene, because it woke first, and not the one
    // placed by hand.
    EXPECT_EQ(stored->gameObject().get(), engine::GameObject::Find("Main").get());
    EXPECT_EQ(watcher->received, std::vector<std::string>{Notifications::StartUp});
}

TEST_F(AppMainTest, StartTimeIsTakenAtWake) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Launch"));
    auto shell = engine::GameObject::Find("Main");
    ASSERT_TRUE(shell);
    auto appMain = shell->GetComponent<AppMain>();
    // Read before any frame has run, so the value can only have been set while the scene was
    // loading. Five frames later it must be unchanged, which rules out setting it again at start.
    const auto atWake = appMain->startTime();
    RunFrames(5);
    EXPECT_EQ(appMain->startTime(), atWake);
    EXPECT_GE(atWake, 0);
}

TEST_F(AppMainTest, ThrowingTimerHandlerEndsOnlyThatPhaseForTheFrame) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Launch"));
    RunFrames(1);
    int owner = 0;
    int lateRuns = 0, fixedRuns = 0, updateQueueRuns = 0;
    bool thrown = false;
    PhaseTimer(BBKeys::Update)->FrameLoop(&owner, TimerAction([&] {
        // exchange returns the old flag and sets it, so the handler throws on its first call only
        // and the second frame can show recovery.
        if (!std::exchange(thrown, true)) throw std::runtime_error("handler failed");
    }), 1, -1);
    PhaseTimer(BBKeys::LateUpdate)->FrameLoop(&owner, TimerAction([&] { ++lateRuns; }), 1, 1);
    PhaseTimer(BBKeys::FixedUpdate)->FrameLoop(&owner, TimerAction([&] { ++fixedRuns; }), 1, 1);
    MainThread::Run([&] { ++updateQueueRuns; }, UpdateType::Update);

    // Drops the messages of the launch, so the error found below belongs to the failing frame.
    log.Clear();
    // The step length matters here: fixedRuns expects a fixed update to fall within this single
    // frame.
    RunFrames(1, 0.02f);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "handler failed"));
    // The exception leaves the Update phase before its queue is reached. The queued action is
    // kept, not lost, so the count goes from 0 here to 1 after the next frame.
    EXPECT_EQ(updateQueueRuns, 0) << "the per-frame queue is not drained in the failing frame";
    EXPECT_EQ(lateRuns, 1);
    EXPECT_EQ(fixedRuns, 1);

    RunFrames(1, 0.02f);
    EXPECT_EQ(updateQueueRuns, 1) << "the next frame drains it";
}

TEST_F(AppMainTest, PhasesAdvanceBlackboardTimersAndQueuesInOrder) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Launch"));
    RunFrames(1);
    std::vector<std::string> order;
    int owner = 0;
    // A write with zero delay still waits for the next Blackboard update. The timer handler can
    // therefore read true only if the Blackboard advances before the timers in the same frame.
    Blackboard::SetDirty("flag", true, 0.0f);
    PhaseTimer(BBKeys::Update)->FrameLoop(&owner, TimerAction([&] {
        order.push_back(Blackboard::Get<bool>("flag") ? "timer after write" : "timer before write");
    }), 1, 1);
    MainThread::Run([&] { order.push_back("queue"); }, UpdateType::Update);
    RunFrames(1);
    // The queue action was registered after the timer handler, but the order checked is that of
    // the phase: Blackboard, timer, then queue.
    EXPECT_EQ(order, (std::vector<std::string>{"timer after write", "queue"}));
}

TEST_F(AppMainTest, ApplicationEventsBecomeNotifications) {
    auto watcher = WatchFacade();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Launch"));
    RunFrames(1);
    player().SetApplicationPaused(true);
    // Losing either state is enough to make the application inactive: first pause alone, then
    // focus alone. It counts as active again once it is both resumed and focused.
    EXPECT_FALSE(Main::IsActive());
    player().SetApplicationPaused(false);
    player().SetApplicationFocused(false);
    EXPECT_FALSE(Main::IsActive());
    player().SetApplicationFocused(true);
    EXPECT_TRUE(Main::IsActive());
    engine::Application::Quit();
    // The quit request takes effect in the next step, which reports Quit. IsRunning is checked
    // after that step.
    EXPECT_EQ(player().Step(1.0f / 60), engine::StepResult::Quit);
    EXPECT_FALSE(Main::IsRunning());
    // AppQuit has no suffix because its body is not a bool.
    EXPECT_EQ(watcher->received, (std::vector<std::string>{Notifications::StartUp, "AppPause(true)", "AppPause(false)",
                                                           "AppFocus(false)", "AppFocus(true)", "AppQuit"}));
}
