/*
 * Binds the functions of Utility to Lua in one chain of registrations, after making sure that the
 * binder knows the types those functions exchange with scripts. Control runs once through
 * RegisterUtilityLua: first the text mesh type, then the value types that are still unknown to the
 * state, then the function table. An entry is either a plain function pointer, a set of overloads
 * picked by static_cast, or a log function wrapped in OneText. This code keeps no data of its own;
 * it works on the Lua state it is given.
 */
#include "resources/UtilityLua.h"

#include <optional>
#include <string>

#include "resources/KestruneUtility.h"
#include "resources/KestruneUtilityTextMesh.h"
#include "resources/LuaHostTypes.h"
#include "runtime/assets/Texture2D.h"
#include "runtime/engine/Vector3.h"
#include "runtime/lua/Registration.h"

namespace Kestrune {
namespace {

using Text = std::optional<std::string>;
using GameObjectPtr = Utility::GameObjectPtr;

// Each type is looked up on its own and registered just when the state does not know it yet, so an
// earlier binding keeps its members untouched. A state that already has Texture2D and Vector3 but
// no Label, for example, gets the Label alone.
void RegisterValueTypes(lua::LuaState& state) {
    // The lookup works on the raw state, while the registration goes through the wrapper; both
    // mean the same Lua state.
    lua_State* L = state.L();
    // No constructor is listed for this type, so under this registration a script works with
    // textures that C++ hands to it.
    if (!lua::detail::InfoOf<engine::Texture2D>(L)) {
        state.Module("engine")
            .Class<engine::Texture2D>("Texture2D")
            .Property("name", &engine::Texture2D::name)
            .Property("width", &engine::Texture2D::width)
            .Property("height", &engine::Texture2D::height);
    }
    if (!lua::detail::InfoOf<engine::Vector3>(L)) {
        // The one type of the three that gets a constructor here. It takes the three components
        // together, as three floats.
        state.Module("engine")
            .Class<engine::Vector3>("Vector3")
            .Constructor<float, float, float>()
            .Property("x", &engine::Vector3::x)
            .Property("y", &engine::Vector3::y)
            .Property("z", &engine::Vector3::z);
    }
    // The header specializes lua::Liveness for Label. That specialization has to be seen before
    // anything instantiates the template for Label, so the include of the header must stay above
    // this registration.
    if (!lua::detail::InfoOf<ui::Label>(L)) {
        // Text is the one property here with a setter; it takes the string by value and moves it
        // on, so the text is not copied again on the way to SetText. Alignment reaches Lua as the
        // plain number of the enum, which means that reordering the enum would change what scripts
        // read.
        state.Module("ui")
            .Class<ui::Label>("Label")
            .Property("text", &ui::Label::text, [](ui::Label& label, std::string text) { label.SetText(std::move(text)); })
            .Property("alignment", [](const ui::Label& label) { return static_cast<int>(label.alignment()); })
            .Property("width", [](const ui::Label& label) { return label.width(); })
            .Property("height", [](const ui::Label& label) { return label.height(); });
    }
}

// Log, LogWarning and LogError take exactly one text (nil allowed); the body reads it off the stack.
template <void (*Body)(lua_State*)>
void OneText(lua_State* L, const std::string&) {
    // The unnamed string parameter exists for its type alone: it gives the wrapper a signature
    // with one text. Body gets the raw state and fetches the argument itself, so the argument must
    // still be on the stack at this point. As Body is a template argument, each log function has
    // its own instantiation and a plain function pointer is enough to register it.
    Body(L);
}

}  // namespace

// The types come before the functions, so that the values these functions take and return are
// known to the binder by the time a script can call one of them.
void RegisterUtilityLua(lua::LuaState& state) {
    RegisterTextMeshType();
    RegisterValueTypes(state);
    // The quoted names are what scripts call, so renaming one breaks scripts even if the C++ name
    // stays. An overloaded function has no single address type; the static_cast picks each
    // signature, as for Post, whose second argument is a table in one and a string in the other.
    // Giving a second overload to a function listed here without a cast, such as HasProxy, makes
    // its line ambiguous until a cast is added. Default arguments are not part of a function
    // pointer's type, so the binder sees the full parameter list.
    state.Module("Kestrune.Utility")
        // facade
        .Function("RegisterProxy", static_cast<void (*)(const lua::LuaTable&, bool)>(&Utility::RegisterProxy),
                  static_cast<void (*)(const lua::LuaTable&, const lua::LuaTable&, bool)>(&Utility::RegisterProxy))
        .Function("RetrieveProxy", &Utility::RetrieveProxy)
        .Function("RemoveProxy", &Utility::RemoveProxy)
        .Function("HasProxy", &Utility::HasProxy)
        .Function("RegisterMediator", static_cast<void (*)(const lua::LuaTable&, bool)>(&Utility::RegisterMediator),
                  static_cast<void (*)(const lua::LuaTable&, const lua::LuaTable&, bool)>(&Utility::RegisterMediator))
        .Function("RetrieveMediator", &Utility::RetrieveMediator)
        .Function("RemoveMediator", &Utility::RemoveMediator)
        .Function("HasMediator", &Utility::HasMediator)
        .Function("RegisterCommand", &Utility::RegisterCommand)
        .Function("RemoveCommand", &Utility::RemoveCommand)
        .Function("HasCommand", &Utility::HasCommand)
        .Function("SendNotification", &Utility::SendNotification)
        // logging
        .Function("Log", &OneText<&Utility::Log>)
        .Function("LogWarning", &OneText<&Utility::LogWarning>)
        .Function("LogError", &OneText<&Utility::LogError>)
        // platform services
        .Function("SDKSwitchState", &Utility::SDKSwitchState)
        .Function("SDKGotoMarket", &Utility::SDKGotoMarket)
        .Function("SDKGetChannelName", &Utility::SDKGetChannelName)
        .Function("SDKLeisureGameSubject", &Utility::SDKLeisureGameSubject)
        .Function("SDKShowPrivacyPolicy", &Utility::SDKShowPrivacyPolicy)
        .Function("SDKFetchNotification", &Utility::SDKFetchNotification)
        .Function("SDKOpenMoment", &Utility::SDKOpenMoment)
        .Function("SDKShare", &Utility::SDKShare)
        .Function("SDKScreenshot", &Utility::SDKScreenshot)
        .Function("SDKIsIncludeAd", &Utility::SDKIsIncludeAd)
        .Function("SDKLoadAds", &Utility::SDKLoadAds)
        .Function("SDKPlayAds", &Utility::SDKPlayAds)
        .Function("SDKCloseAds", &Utility::SDKCloseAds)
        .Function("SDKCopyToClipboard", &Utility::SDKCopyToClipboard)
        .Function("SDKGetFromClipboard", &Utility::SDKGetFromClipboard)
        .Function("SDKCheckLogin", &Utility::SDKCheckLogin)
        .Function("SDKLogin", &Utility::SDKLogin)
        .Function("SDKLogout", &Utility::SDKLogout)
        .Function("SDKExit", &Utility::SDKExit)
        .Function("SDKEventParams", &Utility::SDKEventParams)
        .Function("SDKUnlockLevel", &Utility::SDKUnlockLevel)
        .Function("SDKLevelStart", &Utility::SDKLevelStart)
        .Function("SDKLevelGiveUp", &Utility::SDKLevelGiveUp)
        .Function("SDKLevelFailed", &Utility::SDKLevelFailed)
        .Function("SDKLevelFinish", &Utility::SDKLevelFinish)
        // network
        .Function("Post",
                  static_cast<void (*)(const std::string&, const lua::LuaTable&, const lua::LuaFunction&, int)>(
                      &Utility::Post),
                  static_cast<void (*)(const std::string&, const std::string&, const lua::LuaFunction&, int)>(
                      &Utility::Post))
        // scene objects and the UI toolkit
        .Function("SetObjectLayer", &Utility::SetObjectLayer)
        .Function("SetObjectSortingLayer",
                  static_cast<void (*)(const GameObjectPtr&, const std::string&)>(&Utility::SetObjectSortingLayer),
                  static_cast<void (*)(const GameObjectPtr&, int)>(&Utility::SetObjectSortingLayer))
        .Function("SetComponentEnable", &Utility::SetComponentEnable)
        .Function("SetTextMeshText", &Utility::SetTextMeshText)
        .Function("GetTypeName", &Utility::GetTypeName)
        .Function("CustomUIRoot", &Utility::CustomUIRoot)
        .Function("GetUIRootPixelSizeAdjustment", &Utility::GetUIRootPixelSizeAdjustment)
        .Function("GetUICameraLastWorldPosition", &Utility::GetUICameraLastWorldPosition)
        .Function("GetUILabelTextRowCount", &Utility::GetUILabelTextRowCount)
        .Function("SetUILabelTextClampContentUseEllipsis", &Utility::SetUILabelTextClampContentUseEllipsis)
        .Function("SetUILabelAlignment", &Utility::SetUILabelAlignment)
        // memory and quality
        .Function("ClearCache", &Utility::ClearCache)
        .Function("ClearMemory", &Utility::ClearMemory)
        .Function("UnloadAsset", &Utility::UnloadAsset)
        .Function("UnloadUnusedAssets", &Utility::UnloadUnusedAssets)
        .Function("GetQualityLevel", &Utility::GetQualityLevel)
        .Function("SetQualityLevel", &Utility::SetQualityLevel)
        // pictures
        .Function("GetAppIconTexture", &Utility::GetAppIconTexture)
        .Function("GetTextureFromStreamingAssets", &Utility::GetTextureFromStreamingAssets)
        .Function("LoadWebImage", &Utility::LoadWebImage)
        .Function("GetWebImage", &Utility::GetWebImage)
        .Function("UnloadWebImage", &Utility::UnloadWebImage)
        // files
        .Function("IsDirectoryExists", &Utility::IsDirectoryExists)
        .Function("CreateDirectory", &Utility::CreateDirectory)
        .Function("GetParentDirectory", &Utility::GetParentDirectory)
        .Function("ReadFile", &Utility::ReadFile)
        .Function("WriteFile", &Utility::WriteFile)
        .Function("SetDamagedFileAside", &Utility::SetDamagedFileAside)
        // time, device and settings
        .Function("GetTime", &Utility::GetTime)
        .Function("GetNetworkReachability", &Utility::GetNetworkReachability)
        .Function("MD5", &Utility::MD5)
        .Function("GetSettingsLine", &Utility::GetSettingsLine)
        // level queries
        .Function("GameGetTotalLevels", &Utility::GameGetTotalLevels)
        .Function("GameGetLevelTarget", &Utility::GameGetLevelTarget);
}

}  // namespace Kestrune
