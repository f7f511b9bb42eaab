#include "framework/GameReset.h"

#include "framework/AppMain.h"
#include "framework/Blackboard.h"
#include "framework/Cryptography.h"
#include "framework/Main.h"
#include "framework/MainThread.h"
#include "framework/ObjectPool.h"
#include "framework/Storage.h"
#include "framework/UIAsset.h"
#include "framework/UIFactory.h"
#include "framework/UIManager.h"
#include "framework/Utility.h"
#include "framework/WebImage.h"
#include "framework/commands/DisplaySettings.h"
#include "framework/commands/PostPrepCommand.h"
#include "framework/dialogs/DialogServices.h"
#include "garden/scene/Global.h"
#include "match3/Match3Reset.h"
#include "platform/PlatformReset.h"
#include "resources/AssetBundleConstant.h"
#include "resources/AudioManager.h"
#include "resources/Constants.h"
#include "resources/KestruneUtility.h"
#include "resources/LuaHelper.h"
#include "runtime/ProcessReset.h"

namespace Pellorin {
namespace {

void ResetResources() {
    Kestrune::LuaHelper::SetManagers(nullptr);
    Kestrune::Utility::ResetForTests();
    // The audio switches and volumes as a new process has them, no toolkit target.
    Kestrune::AudioManager::canPlayMusic = true;
    Kestrune::AudioManager::canPlaySound = true;
    Kestrune::AudioManager::musicVolume = 1.0f;
    Kestrune::AudioManager::soundVolume = 1.0f;
    Kestrune::AudioManager::SetToolkitSoundVolumeTarget(nullptr);
    Kestrune::AudioManager::SetToolkitSoundVolume();
    Kestrune::Constants::SetDeveloperMode(false);
    AssetBundles::AssetBundleConstant::CodeZipMode = true;
}

void ResetFramework() {
    ObjectPool::RemoveAllPool();
    AppMain::SetStartUpCommandFactory({});
    PostPrepCommand::SetPlatformInterfaceForTests(nullptr);
    PostPrepCommand::SetLogConsoleTemplate({});
    UIFactory::Clear();
    UI::UIManager::Reset();
    DialogServices::Reset();
    UIAsset::ResetForTests();
    Utility::ResetForTests();
    WebImage::ResetForTests();
    DisplaySettings::ResetForTests();
    Storage::ResetForTests();
    Cryptography::SetKeyStoreFolder({});
    Main::ResetFlags();
    MainThread::ResetForTests();
    Blackboard::ResetForTests();
}

}  // namespace

void ResetGameState() {
    // From the top down: the match-3 stands on the others, all on the runtime.
    Corvela::ResetMatch3State();
    Pellorin::Garden::Global::ResetForTests();
    GameCenterSDK::ResetPlatformState();
    ResetResources();
    ResetFramework();
    engine::ResetRuntimeState();
}

}  // namespace Pellorin
