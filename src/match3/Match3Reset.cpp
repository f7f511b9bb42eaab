/*
 * Puts the match-3's static state back to its starting values in one pass, so a new world doesn't
 * meet pointers, handlers or counters of the last one. It goes in three steps: the scene
 * singletons and held references are dropped, the handlers of the static events are cleared, then
 * the plain values and carried data are reset. The state belongs to many classes and is reached
 * through their static members or through reset functions they offer. A new static in the match-3
 * that outlives a world needs its own line here.
 */
#include "match3/Match3Reset.h"

#include "match3/AI.h"
#include "match3/BonusItemPrediction.h"
#include "match3/BoostIcon.h"
#include "match3/CreeperBlock.h"
#include "match3/CrosssceneData.h"
#include "match3/DestroyingPipeline.h"
#include "match3/HudLabels.h"
#include "match3/InitScript.h"
#include "match3/Item.h"
#include "match3/LevelData.h"
#include "match3/LevelManager.h"
#include "match3/Lives.h"
#include "match3/LocalizationManager.h"
#include "match3/MenuReference.h"
#include "match3/ObjectPooler.h"
#include "match3/ServerTime.h"
#include "match3/Square.h"
#include "match3/SwapInput.h"
#include "match3/TimeLimit.h"
#include "match3/TutorialManager.h"
#include "match3/presentation/CanvasHelper.h"
#include "match3/presentation/MusicBase.h"
#include "match3/presentation/OrientationActivator.h"
#include "match3/presentation/OrientationGameCameraHandle.h"
#include "match3/presentation/OrientationListener.h"
#include "match3/presentation/ProgressBarScript.h"
#include "match3/presentation/SoundBase.h"

namespace Corvela {

// The precondition matters because the singletons register themselves once: MenuReference sets
// THIS only in Awake and ObjectPooler sets Instance only in OnEnable. Cleared under a running
// world, they would stay null until those calls came again.
void ResetMatch3State() {
    // Scene singletons: their objects are gone with the world.
    AI::THIS = nullptr;
    DestroyingPipeline::THIS = nullptr;
    InitScript::Instance = nullptr;
    LevelManager::THIS = nullptr;
    Lives::THIS = nullptr;
    LocalizationManager::THIS = nullptr;
    MenuReference::THIS = nullptr;
    ObjectPooler::Instance = nullptr;
    ServerTime::THIS = nullptr;
    SwapInput::THIS = nullptr;
    IHudLevel::Current = nullptr;
    SoundBase::Instance = nullptr;
    MusicBase::Instance = nullptr;
    ProgressBarScript::Instance = nullptr;
    // These are holders rather than plain pointers, so reset() gives up what they hold as well as
    // emptying them.
    LevelData::THIS.reset();
    BoostIcon::BoostShop.reset();
    InitScript::gameCamera.reset();
    OrientationActivator::ActiveOrientationCanvas.reset();
    BonusItemPrediction::tipItem = nullptr;
    BonusItemPrediction::vDirection = {};
    TutorialManager::items.clear();

    // Handlers of the static events.
    for (GameStateEvents* event :
         {&LevelManager::OnMapState, &LevelManager::OnEnterGame, &LevelManager::OnLevelLoaded,
          &LevelManager::OnWaitForTutorial, &LevelManager::OnMenuPlay, &LevelManager::OnSublevelChanged,
          &LevelManager::OnMenuComplete, &LevelManager::OnStartPlay, &LevelManager::OnWin, &LevelManager::OnLose,
          &LevelManager::OnTurnEnd, &LevelManager::OnCombo})
        event->Clear();
    // A handler left in one of these events would still be called in the next world, on behalf of
    // a listener from the last.
    Square::OnLayerDestroyed.Clear();
    Square::OnSquareCleared.Clear();
    ServerTime::OnDateReceived.Clear();
    OrientationListener::OnOrientationChanged.Clear();
    ResetTargetMarkersForTests();
    CanvasHelper::ResetForTests();

    // Values of the level flow and the data carried between scenes.
    LevelManager::Score = 0;
    InitScript::openLevel = 0;
    Scripts::Items::ItemSceneBehaviour::finishBonusCounter = 0;
    // The flag and createdAt go back together for each of the two block types, so neither
    // describes a block of the past level.
    CreeperBlock::blockCreated = false;
    CreeperBlock::createdAt = 0;
    ThrivingBlock::blockCreated = false;
    ThrivingBlock::createdAt = 0;
    ProgressBarScript::starsAwarded = {};
    OrientationListener::previousOrientation = Orientation::None;
    OrientationGameCameraHandle::currentOrientation = 0;
    CrosssceneData::Reset();
    LocalizationManager::Reset();
    TimeLimit::Reset();
}

}  // namespace Corvela
