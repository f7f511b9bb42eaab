/*
 * Offers the game one set of calls for sign-in, sharing, ads, reports and real-name verification,
 * and passes most of them to the platform interface or the ad controller. Sign-in, sign-out and
 * share start a request and then a routine that waits for that request's generation, reads the
 * stored answer, runs the callback and consumes the answer. Verification works differently: a step
 * writes a flag to the preferences, and CheckInitParameter polls that flag. The dialog opener is
 * shared state behind a lock and has to be installed before the verification dialog is asked for.
 */
#include "platform/requests/MUtilities.h"

#include <mutex>

#include <fmt/format.h>

#include "platform/bridge/MInterfaceDefault.h"
#include "platform/requests/MBaseSingleton.h"
#include "platform/requests/MCallSDKAPI.h"
#include "platform/requests/MCallSDKData.h"
#include "platform/requests/MCoroutineUtils.h"
#include "platform/requests/MRequestWait.h"
#include "platform/util/MUtils.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/PlayerPrefs.h"

namespace Pellorin {
namespace {

using GameCenterSDK::MBaseState;
using GameCenterSDK::MCallSDKAPI;
using GameCenterSDK::MCallSDKData;
using GameCenterSDK::MCoroutineUtils;
using GameCenterSDK::MInterfaceDefault;
using GameCenterSDK::MRequestWaitResult;
using GameCenterSDK::TalmorSDKController;

// The text callbacks receive on failure; a share that succeeds passes a null text in its place.
const std::string kError = "error!";

// The lock guards the function below, so both are reached together through Opener().
struct DialogOpener {
    std::mutex lock;
    std::function<void(const std::string&)> open;
};

DialogOpener& Opener() {
    static DialogOpener opener;
    return opener;
}

void LogActionIsNull() { engine::Debug::LogError("[PellorinSDK]Action is null"); }

// Answers null once the application is quitting, so callers must test the result before using it.
std::shared_ptr<TalmorSDKController> AdController(const char* operation) {
    auto controller = TalmorSDKController::mInstance();
    if (!controller)
        engine::Debug::LogWarning(
            fmt::format("[PellorinSDK]{}: the ad controller is gone (the application is quitting)", operation));
    return controller;
}

}  // namespace

MUtilities& MUtilities::GetInstance() { return GameCenterSDK::MBaseSingleton<MUtilities>::getInstance(); }

bool MUtilities::Call_UpdateApp(const MText& downloadURL, const MText& apkMd5sum, int dialogStyle) {
    return MInterfaceDefault::mInstance().ExecuteUpdateApp(downloadURL, apkMd5sum, dialogStyle);
}

void MUtilities::Call_CopyToClipboard(const MText& mText) { MInterfaceDefault::mInstance().CopyToClipboard(mText); }

MUtilities::MText MUtilities::Call_GetFromClipboard() { return MInterfaceDefault::mInstance().GetClipboardContent(); }

bool MUtilities::Call_CheckSDKLogin() { return MInterfaceDefault::mInstance().CheckSDKLogin(); }

// --- sign-in, sign-out ----------------------------------------------------------

void MUtilities::Call_SDKLogin(LoginCallback mCallback) {
    (void)MCallSDKAPI::GetInstance().Do_SDKLogin(mSDKLoginStates);
    // The start's own result is dropped because a failure reaches the callback through the record.
    // The generation must be read after the start; read earlier, it would name the previous
    // request.
    MCoroutineUtils::StartCoroutine(
        WaitFor_SDKLoginResult(std::move(mCallback), mSDKLoginStates, mSDKLoginStates->Generation()));
}

engine::Routine MUtilities::WaitFor_SDKLoginResult(LoginCallback mAction, std::shared_ptr<MBaseState> record,
                                                   std::uint64_t generation) {
    MRequestWaitResult wait;
    co_await GameCenterSDK::WaitForRequest(record, generation, wait);
    const auto& player = MCallSDKData::getInstance().PlayerInfo();
    // The stored player survives a failed sign-in, so a filled unionid proves nothing alone; this
    // request must also have been answered and accepted. An accepted record with an empty unionid
    // still counts as a failure.
    const bool signedIn = wait.AnsweredAndAccepted() && player.unionid && !player.unionid->empty();
    if (!mAction)
        LogActionIsNull();
    else if (signedIn)
        mAction(std::nullopt, player);
    else
        mAction(kError, std::nullopt);
    // Runs after the callback. If the callback started another sign-in, the generation has moved
    // on and ConsumeAnswer leaves the newer request untouched.
    GameCenterSDK::ConsumeAnswer(*record, generation);
}

void MUtilities::Call_SDKLogout(IntCallback mCallback) {
    (void)MCallSDKAPI::GetInstance().Do_SDKLogout(mSDKLogoutStates);
    MCoroutineUtils::StartCoroutine(
        WaitFor_SDKLogoutResult(std::move(mCallback), mSDKLogoutStates, mSDKLogoutStates->Generation()));
}

engine::Routine MUtilities::WaitFor_SDKLogoutResult(IntCallback mAction, std::shared_ptr<MBaseState> record,
                                                    std::uint64_t generation) {
    MRequestWaitResult wait;
    co_await GameCenterSDK::WaitForRequest(record, generation, wait);
    // The outcome is not examined, so the callback gets 1 after a time-out or a failed request as
    // well.
    if (!mAction)
        LogActionIsNull();
    else
        mAction(1);
    GameCenterSDK::ConsumeAnswer(*record, generation);
}

bool MUtilities::Call_SDKExit(IntCallback mCallback) {
    // The callback runs before the platform is asked, so its 1 says nothing about the platform's
    // answer, which is the return value.
    if (mCallback) mCallback(1);
    return MInterfaceDefault::mInstance().ExecuteSDKExit();
}

// --- share ----------------------------------------------------------------------

void MUtilities::Call_SDKShare(ShareCallback mCallback, int mPlatform, std::int64_t, int mType, const MText&,
                               const MText&, const MText&, float mRectX, float mRectY, float mWidth, float mHeight) {
    // The share begins inside the screenshot callback, since it needs the name of the saved
    // picture. The lambda holds a plain this pointer, so the object must still exist when the
    // screenshot is done. Target, address, title and content are not used.
    GameCenterSDK::MUtils::CallScreenshot(
        GameCenterSDK::MUtils::ScreenshotCallback(
            [this, mCallback, mPlatform, mType](const std::shared_ptr<engine::Texture2D>&, const MText& fileName) {
                // A null or empty name means there is no picture to share; the caller is answered
                // here and no request is started.
                if (!fileName || fileName->empty()) {
                    if (mCallback) mCallback(nullptr, kError);
                    return;
                }
                // Platform 0 is the one value that goes on to the native share. A call with 1, for
                // example, logs a warning and answers with the error text, leaving the share
                // record unused.
                if (mPlatform != 0) {
                    engine::Debug::LogWarning(
                        fmt::format("[PellorinSDK]Call_SDKShare: no share on platform {}", mPlatform));
                    if (mCallback) mCallback(nullptr, kError);
                    return;
                }
                (void)MCallSDKAPI::GetInstance().Do_SDKNativeShare(mShareStates, mType, fileName);
                MCoroutineUtils::StartCoroutine(WaitFor_ShareResult(mCallback, mShareStates, mShareStates->Generation()));
            }),
        mRectX, mRectY, mWidth, mHeight);
}

void MUtilities::Call_SDKShare(ShareCallback mCallback, int mPlatform, std::int64_t mTarget, int mType,
                               const MText& mURL, const MText& mTitle, const MText& mContent, const MText&,
                               const MText&, float mRectX, float mRectY, float mWidth, float mHeight) {
    // The two additional texts are dropped; the call is otherwise the same as the shorter
    // overload.
    Call_SDKShare(std::move(mCallback), mPlatform, mTarget, mType, mURL, mTitle, mContent, mRectX, mRectY, mWidth,
                  mHeight);
}

engine::Routine MUtilities::WaitFor_ShareResult(ShareCallback mAction, std::shared_ptr<MBaseState> record,
                                                std::uint64_t generation) {
    MRequestWaitResult wait;
    co_await GameCenterSDK::WaitForRequest(record, generation, wait);
    const auto& share = MCallSDKData::getInstance().ShareInfo();
    // An accepted answer without data counts as a failed share. The stored share record may be
    // from an earlier share, hence the test of this request's outcome first.
    const bool shared = wait.AnsweredAndAccepted() && share.Data() && !share.Data()->empty();
    if (!mAction)
        LogActionIsNull();
    else
        mAction(nullptr, shared ? MText() : MText(kError));
    GameCenterSDK::ConsumeAnswer(*record, generation);
}

// --- ads --------------------------------------------------------------------------

bool MUtilities::Call_IsIncludeAd() { return MInterfaceDefault::mInstance().ExecuteIsIncludeAd(); }

void MUtilities::Call_SDKLoadAds(AdCallback mCallback, int mAdType) {
    // Without a controller nobody else would answer the caller, so the error is delivered at once
    // from here.
    if (auto controller = AdController("Call_SDKLoadAds"))
        controller->TalmorSDKLoadAds(mCallback, mAdType);
    else if (mCallback)
        mCallback(kError);
}

void MUtilities::Call_SDKPlayAds(AdPlayCallback mCallback, int mAdType, const MText& mAdScene) {
    // Same fallback as for loading, with 0 as the second callback argument.
    if (auto controller = AdController("Call_SDKPlayAds"))
        controller->TalmorSDKShowAds(mCallback, mAdType, mAdScene);
    else if (mCallback)
        mCallback(kError, 0);
}

void MUtilities::Call_SDKCloseAds(AdCallback mCallback, int mAdType) {
    if (auto controller = AdController("Call_SDKCloseAds"))
        controller->TalmorSDKCloseAds(mCallback, mAdType);
    else if (mCallback)
        mCallback(kError);
}

// --- switches, pages, reports -------------------------------------------------------

bool MUtilities::Call_SDKSwitchState(const MText& switchType) {
    return MInterfaceDefault::mInstance().ExecuteSwichState(switchType);
}

bool MUtilities::Call_SDKGotoMarket() { return MInterfaceDefault::mInstance().ExecuteGotoMarket(); }

std::string MUtilities::Call_SDKGetChannelName() {
    const MText name = MInterfaceDefault::mInstance().ExecuteGetChannelName();
    // A null name becomes an empty string, so both the log and the caller get a usable text.
    const std::string channel = name.value_or("");
    engine::Debug::Log(fmt::format("[PellorinSDK] Call_SDKGetChannelName() ChannelName:{}", channel));
    return channel;
}

void MUtilities::Call_SDKLeisureGameSubject() { MInterfaceDefault::mInstance().ExecuteLeisureGameSubject(); }

void MUtilities::Call_SDKShowPrivacyPolicy() {
    engine::Debug::Log("[PellorinSDK] Call_SDKShowPrivacyPolicy()");
    MInterfaceDefault::mInstance().ShowPrivacyPolicyDetail();
}

void MUtilities::Call_SDKFetchNotification(IntCallback mCallback) {
    if (mCallback) mCallback(0);
}

void MUtilities::Call_Event(const MText& eventID, const std::optional<GameCenterSDK::TextMap>& eventDict) {
    // An absent dictionary, or one without "eventType", sends nothing.
    if (!eventDict) return;
    const std::string* eventType = GameCenterSDK::FindText(*eventDict, "eventType");
    if (!eventType) return;
    // An empty type sends the ID alone and drops the other entries: {"eventType":"","level":"4"}
    // reports no level. With a non-empty type the whole dictionary goes along, "eventType"
    // included.
    if (eventType->empty())
        MInterfaceDefault::mInstance().CustomEvent(eventID);
    else
        MInterfaceDefault::mInstance().CustomEventParams(eventID, eventDict);
}

void MUtilities::Call_UnlockLevel(const MText& levelId) { MInterfaceDefault::mInstance().OnUnlockLevel(levelId); }

void MUtilities::Call_LevelStart(const MText& levelId, const MText& scene) {
    MInterfaceDefault::mInstance().OnLevelStart(levelId, scene);
}

void MUtilities::Call_LevelGiveUp(const MText& levelId) { MInterfaceDefault::mInstance().OnLevelGiveUp(levelId); }

void MUtilities::Call_LevelFailed(const MText& levelId) { MInterfaceDefault::mInstance().OnLevelFailed(levelId); }

void MUtilities::Call_LevelFinish(const MText& levelId) { MInterfaceDefault::mInstance().OnLevelFinish(levelId); }

// --- real-name verification -----------------------------------------------------------

void MUtilities::GetInitParameter(BoolCallback mCallback) {
    if (mCallback) mCallback(true);
}

bool MUtilities::IsInitParamDone() const { return engine::PlayerPrefs::GetInt(VerifiedKey, 0) != 0; }

engine::Routine MUtilities::CheckInitParameter(BoolCallback mAction) {
    // Waits for the end of the frame even when the flag is already set, so the callback never runs
    // inside the caller's own step. The loop after it has no time limit and goes on until
    // StepIDCardSuccessful has written the flag.
    co_await engine::WaitForEndOfFrame{};
    while (engine::PlayerPrefs::GetInt(VerifiedKey, 0) == 0) co_await engine::WaitForSeconds(0.02f);
    if (mAction) mAction(true);
}

void MUtilities::GotoStep(InitStates state) { GetInstance().ProceedStep(state); }

void MUtilities::ProceedStep(InitStates state) {
    // Stored for every state, though just the two states tested below trigger a step.
    _CurrentState = state;
    if (state == InitStates::STATE_ANTIADDICTION_SUCCESSFUL)
        StepIDCardSuccessful();
    else if (state == InitStates::STATE_ANTIADDICTION_TIPS)
        StepAntiIndulged();
}

void MUtilities::StepAntiIndulged() {
    engine::Debug::Log("[PellorinSDK]Step : StepAntiIndulged()");
    std::function<void(const std::string&)> open;
    {
        // The opener is copied under the lock and called after its release. Calling it while
        // locked would deadlock if it called SetDialogOpener, as std::mutex is not recursive.
        std::lock_guard lock(Opener().lock);
        open = Opener().open;
    }
    if (open)
        open(AntiIndulgedMediator);
    else
        engine::Debug::LogError("[PellorinSDK]StepAntiIndulged: no dialog opener is installed; the real-name dialog cannot open");
}

void MUtilities::StepIDCardSuccessful() {
    // A repeated success leaves the preferences alone and avoids another save.
    if (engine::PlayerPrefs::GetInt(VerifiedKey, 0) != 0) return;
    // This value ends the loop in CheckInitParameter and makes IsInitParamDone true; Save then
    // writes it out so that it outlasts this run.
    engine::PlayerPrefs::SetInt(VerifiedKey, 1);
    engine::PlayerPrefs::Save();
}

// Replaces the earlier opener. Passing an empty function removes it, after which StepAntiIndulged
// logs an error and opens nothing.
void MUtilities::SetDialogOpener(std::function<void(const std::string& mediatorName)> opener) {
    std::lock_guard lock(Opener().lock);
    Opener().open = std::move(opener);
}

}  // namespace Pellorin
