#pragma once
// Kestrune.Utility: the static service functions that the module scripts call
// through the Lua binding layer (UtilityLua.h binds them), in groups: the
// facade "AppFacade" (Lua tables as proxies, mediators and commands,
// notifications), logging, the platform services (forwards to MUtilities),
// scene objects and the UI toolkit, memory and quality, pictures, files in
// the persistent data folder, time and device facts, and the next match-3
// level's goals. Native code calls a few of them too. Main thread only.
//
// Callbacks from Lua are Lua functions (with their self table when one
// followed them). One that answers once is released after its call; the ad
// callbacks are kept.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/engine/GameObject.h"
#include "runtime/engine/Vector3.h"
#include "runtime/lua/LuaRef.h"

struct lua_State;

namespace engine {
class Texture2D;
}
namespace ui {
class Label;
class Root;
}  // namespace ui

namespace Kestrune {

class Utility {
public:
    using GameObjectPtr = std::shared_ptr<engine::GameObject>;
    using LabelPtr = std::shared_ptr<ui::Label>;
    using TexturePtr = std::shared_ptr<engine::Texture2D>;
    using LogCallback = std::function<void(const std::string&)>;

    // ----- facade "AppFacade" (an error when the Blackboard holds none)
    static void RegisterProxy(const lua::LuaTable& proxyTable, bool isSelf);
    static void RegisterProxy(const lua::LuaTable& proxyTable, const lua::LuaTable& dataTable, bool isSelf);
    // The table of a Lua proxy; empty (nil) for an unknown name or a native proxy.
    [[nodiscard]] static lua::LuaTable RetrieveProxy(const std::string& proxyName);
    static void RemoveProxy(const std::string& proxyName);
    [[nodiscard]] static bool HasProxy(const std::string& proxyName);
    static void RegisterMediator(const lua::LuaTable& mediatorTable, bool isSelf);
    static void RegisterMediator(const lua::LuaTable& mediatorTable, const lua::LuaTable& viewTable, bool isSelf);
    [[nodiscard]] static lua::LuaTable RetrieveMediator(const std::string& mediatorName);
    static void RemoveMediator(const std::string& mediatorName);
    [[nodiscard]] static bool HasMediator(const std::string& mediatorName);
    // A macro command when the table has "InitializeMacroCommand" now, else a simple command.
    static void RegisterCommand(const std::string& notificationName, const lua::LuaTable& commandTable, bool isSelf);
    static void RemoveCommand(const std::string& notificationName);
    [[nodiscard]] static bool HasCommand(const std::string& notificationName);
    // Synchronous, without a type.
    static void SendNotification(const std::string& notificationName, std::any body);
    // A new table of the Lua host (the scripts' createTable, or a plain table
    // before Main has run); empty without a host. Native only.
    [[nodiscard]] static lua::LuaTable CreateLuaTable();

    // ----- logging
    // Formats the values on L's stack (joined by four spaces) and hands the
    // text to the callback; answers 0. Native only.
    static int Print(lua_State* L, const LogCallback& callback);
    // The argument formatted by Print, to the log; "[ERROR] LuaManager != null"
    // without a Lua host. Bound with exactly one text argument (nil allowed).
    static void Log(lua_State* L);
    static void LogWarning(lua_State* L);
    static void LogError(lua_State* L);

    // ----- platform services (MUtilities)
    [[nodiscard]] static bool SDKSwitchState(const std::optional<std::string>& switchType);
    [[nodiscard]] static bool SDKGotoMarket();
    [[nodiscard]] static std::string SDKGetChannelName();
    static void SDKLeisureGameSubject();
    static void SDKShowPrivacyPolicy();
    static void SDKFetchNotification(const lua::LuaFunction& callback);
    static void SDKOpenMoment();
    static void SDKShare(const lua::LuaFunction& callback, int mPlatform, int mTarget, int mType,
                         const std::optional<std::string>& mURL, const std::optional<std::string>& mTitle,
                         const std::optional<std::string>& mContent, const std::optional<std::string>& mGameID,
                         const std::optional<std::string>& mRoomID, float mRectX, float mRectY, float mWidth,
                         float mHeight);
    static void SDKScreenshot(const lua::LuaFunction& callback, float x, float y, float width, float height);
    [[nodiscard]] static bool SDKIsIncludeAd();
    static void SDKLoadAds(const lua::LuaFunction& callback, const lua::LuaTable& ads);
    static void SDKPlayAds(const lua::LuaFunction& callback, const lua::LuaTable& ads);
    static void SDKCloseAds(const lua::LuaFunction& callback, int adsType);
    static void SDKCopyToClipboard(const std::optional<std::string>& text);
    [[nodiscard]] static std::optional<std::string> SDKGetFromClipboard();
    [[nodiscard]] static bool SDKCheckLogin();
    // callback(table "unionid", "nickname", "sex", "headimgurl"); never nil.
    static void SDKLogin(const lua::LuaFunction& callback);
    static void SDKLogout(const lua::LuaFunction& callback);
    static void SDKExit(const lua::LuaFunction& callback);
    static void SDKEventParams(const std::optional<std::string>& eventID, const std::string& eventType,
                               const std::string& eventName, int eventValue);
    static void SDKUnlockLevel(const std::optional<std::string>& levelId);
    static void SDKLevelStart(const std::optional<std::string>& levelId, const std::optional<std::string>& scene);
    static void SDKLevelGiveUp(const std::optional<std::string>& levelId);
    static void SDKLevelFailed(const std::optional<std::string>& levelId);
    static void SDKLevelFinish(const std::optional<std::string>& levelId);
    // The table's value under the key as text; null for an empty text, a
    // missing value or any failure. Native only.
    [[nodiscard]] static std::optional<std::string> GetTableValue(const std::string& FieldName,
                                                                  const lua::LuaTable& TableObj);

    // ----- network
    // Posts the fields (a table of texts) or the text body (sent as form data)
    // to uri; timeout in seconds, 0 for none. The callback gets (error text,
    // nil) on a connection or protocol error, else (nil, answer text).
    static void Post(const std::string& uri, const lua::LuaTable& fields, const lua::LuaFunction& callback,
                     int timeout);
    static void Post(const std::string& uri, const std::string& postData, const lua::LuaFunction& callback,
                     int timeout);

    // ----- scene objects and the UI toolkit
    static void SetObjectLayer(const GameObjectPtr& object, int layer);
    static void SetObjectSortingLayer(const GameObjectPtr& object, const std::string& sortingLayerName);
    static void SetObjectSortingLayer(const GameObjectPtr& object, int sortingLayerID);
    // False when the object has no script behaviour of that type, and on any error.
    static bool SetComponentEnable(const GameObjectPtr& object, const std::string& componentType, bool enabled);
    static void SetTextMeshText(const GameObjectPtr& object, const std::optional<std::string>& text);
    [[nodiscard]] static std::string GetTypeName(lua_State* L, const lua::LuaRef& object);
    // The UI root, found among the loaded scenes on first use (again once destroyed). Native only.
    [[nodiscard]] static std::shared_ptr<ui::Root> GetUIRoot();
    static void CustomUIRoot(bool fitWidth, bool fitHeight, int scalingStyle);
    [[nodiscard]] static float GetUIRootPixelSizeAdjustment();
    [[nodiscard]] static engine::Vector3 GetUICameraLastWorldPosition();
    [[nodiscard]] static int GetUILabelTextRowCount(const LabelPtr& label);
    static void SetUILabelTextClampContentUseEllipsis(const LabelPtr& label, const std::string& text);
    static void SetUILabelAlignment(const LabelPtr& label, int alignment);

    // ----- memory and quality
    static void ClearCache();
    static void ClearMemory();
    static void UnloadAsset(const TexturePtr& asset);
    static void UnloadUnusedAssets();
    [[nodiscard]] static int GetQualityLevel();
    static void SetQualityLevel(int level);

    // ----- pictures
    static void GetAppIconTexture(const lua::LuaFunction& callback);
    static void GetTextureFromStreamingAssets(const std::string& texturePath, const lua::LuaFunction& callback);
    static void LoadWebImage(const std::string& url, const lua::LuaFunction& finish, const lua::LuaFunction& progress);
    [[nodiscard]] static TexturePtr GetWebImage(const std::string& url);
    static void UnloadWebImage(const std::string& url);

    // ----- files, relative to the persistent data folder. Paths that could
    // leave it (absolute, "..", NUL, backslash) are refused with a logged
    // error and a false or empty answer.
    [[nodiscard]] static bool IsDirectoryExists(const std::string& path);
    // True when the folder exists afterwards.
    static bool CreateDirectory(const std::string& path);
    // The parent folder's full path; empty for a refused path.
    [[nodiscard]] static std::string GetParentDirectory(const std::string& path);
    [[nodiscard]] static std::optional<std::string> ReadFile(const std::string& path);
    // Writes durably (see runtime/engine/DurableFile.h); the folder must exist
    // (a Lua error otherwise). False for a refused path.
    static bool WriteFile(const std::string& path, const std::string& contents);
    // Moves a file the scripts cannot read beside itself with its bytes as they
    // were (see runtime/engine/DamagedFiles.h), before they write its name
    // again; answers the copy's path. A Lua error when it cannot be moved (the
    // scripts must then not write over it) or the path is refused.
    static std::string SetDamagedFileAside(const std::string& path);

    // ----- time, device and settings
    [[nodiscard]] static std::int64_t GetTime();
    [[nodiscard]] static int GetNetworkReachability();
    [[nodiscard]] static std::string MD5(const std::string& text);
    [[nodiscard]] static std::string GetSettingsLine();

    // ----- level queries
    [[nodiscard]] static int GameGetTotalLevels();
    static void GameGetLevelTarget(const lua::LuaFunction& callback);
    [[nodiscard]] static std::string FormatField(const std::optional<std::string>& s);

    static void ResetForTests();

private:
    static std::weak_ptr<ui::Root> uiRoot;
};

}  // namespace Kestrune
