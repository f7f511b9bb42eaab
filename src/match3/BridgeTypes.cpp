/*
 * Makes the menu and bridge types known by text name: each Register call ties a name to a class,
 * and the chained calls tie further names to its members and handlers. The last step adds the Lua
 * side. RegisterBridgeTypes has to run before anything looks these names up.
 */
#include "match3/BridgeTypes.h"

#include "match3/AnimationEventManager.h"
#include "match3/InitScript.h"
#include "match3/Match2Lua.h"
#include "match3/MenuReference.h"
#include "resources/LuaBindings.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/ui/Camera.h"

namespace Corvela {

void RegisterBridgeTypes() {
    using engine::ComponentRegistry;
    // Each string repeats its member's name, but the compiler checks only the member pointer.
    // Renaming a member without its string, or the reverse, still builds and leaves the two apart.
    ComponentRegistry::Register<InitScript>("Corvela.InitScript")
        .Field("CapOfLife", &InitScript::CapOfLife)
        .Field("TotalTimeForRestLifeHours", &InitScript::TotalTimeForRestLifeHours)
        .Field("TotalTimeForRestLifeMin", &InitScript::TotalTimeForRestLifeMin)
        .Field("TotalTimeForRestLifeSec", &InitScript::TotalTimeForRestLifeSec)
        .Field("FirstGems", &InitScript::FirstGems)
        .Field("rewardedGems", &InitScript::rewardedGems)
        .Field("currentReward", &InitScript::currentReward)
        .Field("ShowRateEvery", &InitScript::ShowRateEvery)
        .Field("RateURL", &InitScript::RateURL)
        .Field("mixer", &InitScript::mixer)
        .Field("camera", &InitScript::camera)
        .Field("rewardPictures", &InitScript::rewardPictures);
    ComponentRegistry::Register<RestartLevel>("Corvela.RestartLevel");
    // Registered by name alone: what it holds, such as the BoostShop panel that BoostIcon reads,
    // is not named as a field here.
    ComponentRegistry::Register<MenuReference>("Corvela.MenuReference");
    // The handlers listed here are tied to names. BuyBoost is not among them; BoostShop::Buy calls
    // it directly with the price, count and callback.
    ComponentRegistry::Register<AnimationEventManager>("Corvela.AnimationEventManager")
        .Field("PlayOnEnable", &AnimationEventManager::PlayOnEnable)
        .Field("WaitForPickupFriends", &AnimationEventManager::WaitForPickupFriends)
        .Field("WaitForAksFriends", &AnimationEventManager::WaitForAksFriends)
        .Field("parameters", &AnimationEventManager::parameters)
        .Field("endWithoutAnimation", &AnimationEventManager::endWithoutAnimation)
        .Method("CloseMenu", &AnimationEventManager::CloseMenu)
        .Method("ExitGame", &AnimationEventManager::ExitGame)
        .Method("Next", &AnimationEventManager::Next)
        .Method("Play", &AnimationEventManager::Play)
        .Method("PlayTutorial", &AnimationEventManager::PlayTutorial)
        .Method("BackToMap", &AnimationEventManager::BackToMap)
        .Method("SoundOff", &AnimationEventManager::SoundOff)
        .Method("MusicOff", &AnimationEventManager::MusicOff)
        .Method("Rate", &AnimationEventManager::Rate)
        .Method("Info", &AnimationEventManager::Info)
        .Method("BuyGems", &AnimationEventManager::BuyGems)
        .Method("BuyLife", &AnimationEventManager::BuyLife)
        .Method("ShowAds", &AnimationEventManager::ShowAds)
        .Method("GoOnFailed", &AnimationEventManager::GoOnFailed)
        .Method("GiveUp", &AnimationEventManager::GiveUp)
        .Method("BuyFailed", &AnimationEventManager::BuyFailed);
    // Passes the function itself, not its result, so the Lua host decides when it runs.
    Kestrune::LuaBindings::Add("Corvela.Match2Lua", &Match2Lua::RegisterLua);
}

}  // namespace Corvela
