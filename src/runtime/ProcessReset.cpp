/*
 * Calls the reset of one subsystem after another in a fixed sequence: first what refers to
 * objects, then the world and its scenes, then assets, input, settings and clock, and the random
 * generator and the id counter at the end. It holds no state itself.
 */
#include "runtime/ProcessReset.h"

#include <random>

#include "runtime/assets/Resources.h"
#include "runtime/audio/Mixer.h"
#include "runtime/dialogue/DialogueManager.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/InstanceIds.h"
#include "runtime/engine/LayerMask.h"
#include "runtime/engine/Player.h"
#include "runtime/engine/PrefabPrototypes.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/engine/Time.h"
#include "runtime/engine/World.h"
#include "runtime/host/HostBridge.h"
#include "runtime/input/Input.h"
#include "runtime/input/Keys.h"
#include "runtime/input/TouchGestures.h"
#include "runtime/mvc/FacadeRegistry.h"
#include "runtime/physics2d/Physics2D.h"
#include "runtime/render/RendererVisibility.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/services/AdNetworkClient.h"
#include "runtime/services/AnalyticsClient.h"
#include "runtime/tween/TweenManager.h"
#include "runtime/ui/SortingLayer.h"
#include "runtime/ui/UIInput.h"

namespace engine {

void ResetRuntimeState() {
    // What holds objects goes first, so the id counter can start over at the end.
    tween::TweenManager::Reset();
    render::RendererVisibility::Reset();
    mvc::RemoveAllCores();
    HostBridge::ResetForTests();
    services::AdNetworkClient::Instance().ResetForTests();
    services::AnalyticsClient::Instance().ResetForTests();
    // With a Player alive just these two calls are left out; the other resets still run.
    if (!Player::Current()) {
        World::Get().Reset();
        SceneManager::Reset();
    }
    Resources::UnloadUnusedAssets();
    ForgetPrefabPrototypes();
    // After this no resolver and no picture folders are set; code that needs them has to install
    // them again.
    ComponentRegistry::SetAssetResolver(nullptr);
    render::SpritePictures::SetFolders({});
    audio::Mixer::Reset();
    dialogue::ResetDialogueState();

    input::Input::Reset();
    input::Keys::Reset();
    input::TouchGestures::Reset();
    ui::UIInput::Reset();
    ui::SortingLayer::Reset();
    // These are plain static flags, set back by assignment, so another flag of this kind needs its
    // own line.
    physics2d::Physics2D::queriesStartInColliders = true;
    physics2d::Physics2D::queriesHitTriggers = true;

    PlayerPrefs::ResetForTests();
    LayerMask::ResetLayerNames();
    Application::ResetForTests();
    Time::Driver::Reset();
    // A new process seeds the generator from the system.
    Random::InitState(static_cast<int>(std::random_device{}()));
    // Were ids to start over earlier, a new object could get an id that an old one still holds.
    ResetInstanceIdsForTests();
}

}  // namespace engine
