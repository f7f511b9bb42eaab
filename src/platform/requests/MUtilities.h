#pragma once
// The single entry through which game code reaches the native host's
// services: the Lua-facing API, the match-3, the garden's ads, the update and
// real-name dialogs. Most operations forward one call to the platform
// interface or to the ad controller; sign-in, sign-out and share start a
// request and answer their callback from a waiting routine once the host has
// answered, or with the failure when the request times out or the host does
// not take it. Also the steps of the real-name (anti-addiction) verification.
// A null error text in a callback means success. Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/TalmorSDKController.h"
#include "platform/bridge/MPlatformTypes.h"
#include "platform/requests/MBaseState.h"
#include "platform/requests/MDataPlayerInfo.h"
#include "runtime/assets/Texture2D.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Routine.h"

namespace Pellorin {

class MUtilities {
public:
    // The steps of the real-name verification.
    enum class InitStates : std::int32_t {
        STATE_NONE = 0,
        STATE_ANTIADDICTION_TIPS = 1,        // the real-name dialog is to be shown
        STATE_ANTIADDICTION_SUCCESSFUL = 2,  // the player passed the real-name check
        STATE_END = 3,
        STATE_LEN = 4,
    };

    using MText = GameCenterSDK::MText;
    using LoginCallback = engine::Delegate<void(const MText& error, const std::optional<GameCenterSDK::MDataPlayerInfo>& player)>;
    using IntCallback = engine::Delegate<void(int)>;
    using ShareCallback = engine::Delegate<void(const std::shared_ptr<engine::Texture2D>& picture, const MText& error)>;
    using AdCallback = GameCenterSDK::TalmorSDKController::LoadCallback;
    using AdPlayCallback = GameCenterSDK::TalmorSDKController::ShowCallback;
    using BoolCallback = GameCenterSDK::BoolCallback;

    // Device preference: 1 once the real-name verification passed on this device.
    static constexpr const char* VerifiedKey = "M70Z9C4KNESO8325";
    static constexpr const char* AntiIndulgedMediator = "AntiIndulgedMediator";

    [[nodiscard]] static MUtilities& GetInstance();

    bool Call_UpdateApp(const MText& downloadURL, const MText& apkMd5sum, int dialogStyle);
    void Call_CopyToClipboard(const MText& mText);
    [[nodiscard]] MText Call_GetFromClipboard();
    [[nodiscard]] bool Call_CheckSDKLogin();
    // Answers ("error!", none) when the signed-in player has no union id, or
    // the answer carried an error, or the request timed out or failed;
    // otherwise (null, the player).
    void Call_SDKLogin(LoginCallback mCallback);
    // Answers 1 once the sign-out ended, however it ended.
    void Call_SDKLogout(IntCallback mCallback);
    // Answers 1 first, then asks the platform to exit.
    bool Call_SDKExit(IntCallback mCallback);
    // Captures the rectangle, then (platform 0) shares the saved picture.
    // Answers (null, null) when the share succeeded with data, otherwise
    // (null, "error!"): a failed capture, a share answered with an error or
    // without data, a time-out, or a platform other than 0. The picture
    // argument is always null.
    void Call_SDKShare(ShareCallback mCallback, int mPlatform, std::int64_t mTarget, int mType, const MText& mURL,
                       const MText& mTitle, const MText& mContent, float mRectX, float mRectY, float mWidth,
                       float mHeight);
    // The form with a game id and a room id, which play no part either.
    void Call_SDKShare(ShareCallback mCallback, int mPlatform, std::int64_t mTarget, int mType, const MText& mURL,
                       const MText& mTitle, const MText& mContent, const MText& mGameID, const MText& mRoomID,
                       float mRectX, float mRectY, float mWidth, float mHeight);
    [[nodiscard]] bool Call_IsIncludeAd();
    void Call_SDKLoadAds(AdCallback mCallback, int mAdType);
    void Call_SDKPlayAds(AdPlayCallback mCallback, int mAdType, const MText& mAdScene);
    void Call_SDKCloseAds(AdCallback mCallback, int mAdType);
    bool Call_SDKSwitchState(const MText& switchType);
    bool Call_SDKGotoMarket();
    // The channel name, "" when the platform has none.
    [[nodiscard]] std::string Call_SDKGetChannelName();
    void Call_SDKLeisureGameSubject();
    void Call_SDKShowPrivacyPolicy();
    // Answers 0 at once; the host is not asked.
    void Call_SDKFetchNotification(IntCallback mCallback);
    void Call_SDKOpenMoment() {}
    // Sends nothing without an "eventType" entry; the bare id when it is
    // empty; otherwise the id with the whole map.
    void Call_Event(const MText& eventID, const std::optional<GameCenterSDK::TextMap>& eventDict);
    // Custom events with attributes are not sent anywhere.
    void Call_CustomEvent(const MText&, const std::optional<GameCenterSDK::TextMap>&) {}
    void Call_UnlockLevel(const MText& levelId);
    void Call_LevelStart(const MText& levelId, const MText& scene);
    void Call_LevelGiveUp(const MText& levelId);
    void Call_LevelFailed(const MText& levelId);
    void Call_LevelFinish(const MText& levelId);

    // The platform's anti-addiction gate: answers true at once.
    void GetInitParameter(BoolCallback mCallback);
    [[nodiscard]] bool IsInitParamDone() const;
    // A routine, not started: from the end of the frame it waits (0.02 s of
    // game time at a time) until the verification has passed, then answers true.
    [[nodiscard]] engine::Routine CheckInitParameter(BoolCallback mAction);

    static void GotoStep(InitStates state);
    void ProceedStep(InitStates state);
    void StepAntiIndulged();
    void StepIDCardSuccessful();
    [[nodiscard]] InitStates CurrentState() const { return _CurrentState; }

    // How the real-name dialog is opened: the application framework installs
    // its dialog opener (opening a mediator by name) here.
    static void SetDialogOpener(std::function<void(const std::string& mediatorName)> opener);

    // The waiting routines, not started.
    [[nodiscard]] static engine::Routine WaitFor_SDKLoginResult(LoginCallback mAction,
                                                                std::shared_ptr<GameCenterSDK::MBaseState> record,
                                                                std::uint64_t generation);
    [[nodiscard]] static engine::Routine WaitFor_SDKLogoutResult(IntCallback mAction,
                                                                 std::shared_ptr<GameCenterSDK::MBaseState> record,
                                                                 std::uint64_t generation);
    [[nodiscard]] static engine::Routine WaitFor_ShareResult(ShareCallback mAction,
                                                             std::shared_ptr<GameCenterSDK::MBaseState> record,
                                                             std::uint64_t generation);

private:
    InitStates _CurrentState = InitStates::STATE_NONE;
    std::shared_ptr<GameCenterSDK::MBaseState> mSDKLoginStates;
    std::shared_ptr<GameCenterSDK::MBaseState> mSDKLogoutStates;
    std::shared_ptr<GameCenterSDK::MBaseState> mShareStates;
};

using InitStates = MUtilities::InitStates;

}  // namespace Pellorin
