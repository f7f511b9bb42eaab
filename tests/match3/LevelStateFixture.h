#pragma once
// Test helper for the level state machine: the match-3 scene with the move
// loop, a scripted host that accepts every report, the facade "AppFacade"
// with a mediator that records what reaches it, the scene's panels as
// inactive objects, and a record of the static level events in order.
#include <any>
#include <string>
#include <vector>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "match3/CrosssceneData.h"
#include "match3/HudLabels.h"
#include "match3/TimeLimit.h"
#include "match3/LevelManagerFlow.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/Match3Fixture.h"
#include "match3/TutorialManager.h"
#include "platform/PlatformTest.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/mvc/Facade.h"
#include "runtime/mvc/Mediator.h"
#include "runtime/mvc/Notification.h"

namespace match3_test {

class RecordingMediator final : public mvc::Mediator {
public:
    RecordingMediator() : mvc::Mediator("LevelStateRecorder") {}
    std::vector<std::string> ListNotificationInterests() override { return {"InitModuleComplete", "Garden.PiggySave"}; }
    void HandleNotification(mvc::INotification& n) override { received.emplace_back(n.Name(), n.Body()); }
    std::vector<std::pair<std::string, std::any>> received;
};

class LevelStateTest : public Match3Test {
protected:
    using GameState = Corvela::GameState;
    using LM = Corvela::LevelManager;

    LevelStateTest() {
        testing_support::ResetPlatformLayer();
        host = testing_support::ScriptedHost::Install();
        host->AcceptUnscripted();
        GameCenterSDK::MInterfaceDefault::mInstance().InitInterface(nullptr);
        Corvela::CrosssceneData::Reset();
        Corvela::TimeLimit::Reset();
        Corvela::TutorialManager::items.clear();
        facade = mvc::Facade::GetInstance(Pellorin::BBKeys::AppFacade);
        Pellorin::Blackboard::Set(Pellorin::BBKeys::AppFacade, facade);
        recorder = std::make_shared<RecordingMediator>();
        facade->RegisterMediator(recorder);
        for (const char* name : {"PrePlay", "MenuComplete", "MenuFailed", "CompleteWord", "FailedWord", "PreCompleteBanner", "Level"})
            Panel(name);
    }
    ~LevelStateTest() override {
        mvc::Facade::RemoveCore(Pellorin::BBKeys::AppFacade);
        Corvela::IHudLevel::Current = nullptr;
        Corvela::TimeLimit::Reset();
        testing_support::ResetPlatformLayer();
    }

    std::shared_ptr<engine::GameObject> Panel(const std::string& name) {
        if (auto found = Corvela::FindSceneObject(name)) return found;
        auto object = engine::GameObject::Create(name);
        object->SetActive(false);
        return object;
    }
    [[nodiscard]] bool Shown(const std::string& name) {
        auto object = Corvela::FindSceneObject(name);
        return object && object->activeSelf();
    }

    // Writes level `number` (a 9 x 9 board with enter squares on top) with its goal list.
    void WriteBoardLevel(int number, const std::function<void(json&)>& edit = nullptr, int goalCount = 1) {
        std::vector<std::string> rows(9, ".........");
        rows[0] = "EEEEEEEEE";
        json record = LevelRecordJson(rows);
        if (edit) edit(record);
        resources.WriteLevel(number, record, 0, goalCount);
    }

    // The scene with a tutorial manager, the move loop installed, and PrepareGame
    // assigned for the stored "OpenLevel"; runs until the banner shows, then ends it.
    void StartLevel(int number, const std::function<void()>& beforePlay = nullptr) {
        engine::PlayerPrefs::SetInt("OpenLevel", number);
        MakeScene();
        auto tutorialObject = engine::GameObject::Create("Tutorials");
        tutorialManager = tutorialObject->AddComponent<Corvela::TutorialManager>().get();
        level->InstallMoveLoop();
        level->SetGameStatus(GameState::PrepareGame);
        ASSERT_TRUE(level->levelLoaded) << (log.Errors().empty() ? "" : log.Errors().front());
        ASSERT_TRUE(RunUntil([&] { return Shown("PrePlay"); }, 600)) << "the state is " << static_cast<int>(level->gameStatus());
        ASSERT_TRUE(RunUntil([&] { return !level->findMatchesStarted; }, 600));
        if (beforePlay) beforePlay();
        level->PrePlayFinished();
    }

    // Marks every goal of the level reached.
    void ReachGoals() {
        for (auto& counter : level->levelData->TargetCounters) counter->count = 0;
    }

    std::shared_ptr<testing_support::ScriptedHost> host;
    std::shared_ptr<mvc::Facade> facade;
    std::shared_ptr<RecordingMediator> recorder;
    Corvela::TutorialManager* tutorialManager = nullptr;
};

}  // namespace match3_test
