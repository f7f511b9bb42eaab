/*
 * Boots the framework from one shell component, then relays the engine's frame and application
 * callbacks into it. Control runs from Initialize through Awake to StartUp, which puts the facade
 * and the three timers in the Blackboard; later callbacks look them up there again on each call
 * instead of keeping their own pointers. A shell that finds another live one stored marks itself
 * as second, and its later callbacks return before touching that shared state.
 */
#include "framework/AppMain.h"

#include <exception>
#include <utility>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "framework/GTimer.h"
#include "framework/Notifications.h"
#include "framework/ThreadManagement.h"
#include "framework/Timer.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/engine/Time.h"

namespace Pellorin {
namespace {

// Built on first use, so a factory can be installed even during static initialisation. It stays
// empty until then, which StartUp checks for.
mvc::CommandFactory& startUpCommandFactory() {
    static mvc::CommandFactory factory;
    return factory;
}

std::shared_ptr<mvc::Facade> StoredFacade() { return Blackboard::Get<std::shared_ptr<mvc::Facade>>(BBKeys::AppFacade); }

// Runs one frame phase; an exception ends the phase for this frame and is logged.
template <typename Work>
void RunPhase(Work&& work) {
    // If a timer throws, the queued actions after it in the same phase are skipped for this frame,
    // but the other phases still run.
    try {
        work();
    } catch (const std::exception& error) {
        engine::Debug::LogError(error.what());
    } catch (...) {
        engine::Debug::LogError("unknown exception");
    }
}

void AdvanceTimer(const char* key) {
    // The local pointer keeps the timer alive even if its own callbacks replace or remove the
    // Blackboard entry. Without an entry, nothing happens.
    if (auto timer = Blackboard::Get<std::shared_ptr<Timer>>(key)) timer->Update();
}

}  // namespace

void AppMain::Initialize() {
    if (engine::SceneManager::GetActiveScene().name() != "Launch") return;
    auto main = engine::GameObject::Create("Main");
    main->SetHideFlags(engine::HideFlags::HideInHierarchy);
    main->AddComponent<AppMain>();
    engine::Object::DontDestroyOnLoad(main);
}

void AppMain::SetStartUpCommandFactory(mvc::CommandFactory factory) { startUpCommandFactory() = std::move(factory); }

// The answer sticks once it is true, so Destroy is requested only once. A stored shell that is no
// longer alive does not count, which lets a new one take over.
bool AppMain::YieldsToStoredShell() {
    if (secondShell_) return true;
    auto stored = Blackboard::Get<std::shared_ptr<AppMain>>(BBKeys::AppMain);
    if (!engine::Alive(stored) || stored.get() == this) return false;
    // Its object goes at the end of the frame; until then it must not touch
    // the first shell's timers, facade or Blackboard entries.
    secondShell_ = true;
    engine::Object::Destroy(gameObject());
    return true;
}

void AppMain::Awake() {
    if (YieldsToStoredShell()) return;
    if (!engine::Alive(Blackboard::Get<std::shared_ptr<AppMain>>(BBKeys::AppMain))) _startTime = GTimer::Ticks();
}

void AppMain::Start() { StartUp(); }

void AppMain::StartUp() {
    // Two shells that woke in the same frame both see an empty Blackboard;
    // the one that starts second yields here.
    if (YieldsToStoredShell()) return;
    // The queues, thread id and shell entry are set up before the start-up notification goes out,
    // so its command can already use them.
    mainThread = std::make_unique<MainThread>();
    ThreadManagement::Initialize();
    Blackboard::Set(BBKeys::MainThreadId, ThreadManagement::GetCurrentThreadId());
    Blackboard::Set(BBKeys::AppMain, std::static_pointer_cast<AppMain>(shared_from_this()));

    // A facade left by an earlier shell is reused, with whatever is registered on it; the timers
    // below are always new.
    auto facade = StoredFacade();
    if (!facade) {
        facade = mvc::Facade::GetInstance(BBKeys::AppFacade,
                                          [](const std::string& key) { return std::make_shared<mvc::Facade>(key); });
        Blackboard::Set(BBKeys::AppFacade, facade);
    }

    Blackboard::Set(BBKeys::Update, std::make_shared<Timer>(UpdateType::Update));
    Blackboard::Set(BBKeys::LateUpdate, std::make_shared<Timer>(UpdateType::LateUpdate));
    Blackboard::Set(BBKeys::FixedUpdate, std::make_shared<Timer>(UpdateType::FixedUpdate));

    // The command is registered for this single send and removed right after, so a later "StartUp"
    // would not run it again.
    if (startUpCommandFactory()) facade->RegisterCommand(Notifications::StartUp, startUpCommandFactory());
    facade->SendNotification(Notifications::StartUp);
    facade->RemoveCommand(Notifications::StartUp);
}

void AppMain::Update() {
    if (secondShell_) return;
    RunPhase([this] {
        // Delayed writes land first, so timer callbacks and queued actions in this frame already
        // see the new values.
        Blackboard::Update(engine::Time::deltaTime());
        AdvanceTimer(BBKeys::Update);
        if (mainThread) mainThread->HandleActions(UpdateType::Update);
    });
}

void AppMain::LateUpdate() {
    if (secondShell_) return;
    RunPhase([this] {
        AdvanceTimer(BBKeys::LateUpdate);
        if (mainThread) mainThread->HandleActions(UpdateType::LateUpdate);
    });
}

void AppMain::FixedUpdate() {
    if (secondShell_) return;
    RunPhase([this] {
        AdvanceTimer(BBKeys::FixedUpdate);
        if (mainThread) mainThread->HandleActions(UpdateType::FixedUpdate);
    });
}

void AppMain::SendIfFacade(const char* notification, std::any body) {
    // The body travels as a std::any, so a pause or focus observer must read it as exactly bool.
    if (auto facade = StoredFacade()) facade->SendNotification(notification, std::move(body));
}

void AppMain::OnApplicationQuit() {
    if (secondShell_) return;
    Main::OnApplicationQuit();
    SendIfFacade(Notifications::AppQuit);
}

void AppMain::OnApplicationPause(bool pause) {
    if (secondShell_) return;
    Main::OnApplicationPause(pause);
    SendIfFacade(Notifications::AppPause, pause);
}

void AppMain::OnApplicationFocus(bool focus) {
    if (secondShell_) return;
    Main::OnApplicationFocus(focus);
    SendIfFacade(Notifications::AppFocus, focus);
}

}  // namespace Pellorin
