/*
 * Runs ad loads and shows through the ad client inside the program and reports their outcomes as
 * result texts. The controller checks the type, starts a request through MCallSDKAPI and leaves a
 * coroutine waiting on its record. UnionAdsApi, installed as the handler's ad path, calls the
 * client, whose listeners pass a text to MHandlerUnionSDK. The coroutine then compares the code
 * held in MCallSDKData and calls the caller's delegate. A load and a later show are linked by the
 * array of loaded ads, so a show needs an earlier successful load. Closing acts on UnionAdsApi
 * directly, without a request.
 */
#include "platform/ads/UnionAdsController.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/bridge/MCallbackCode.h"
#include "platform/requests/MCallSDKAPI.h"
#include "platform/requests/MCallSDKData.h"
#include "platform/requests/MCoroutineUtils.h"
#include "platform/requests/MRequestWait.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/Random.h"

namespace GameCenterSDK {
namespace {

using services::AdKind;
using services::AdNetworkClient;
using services::AdSlotRequest;

// UnionAdsApi writes these codes into the result texts and the waiting routines compare against
// them, so both sides have to keep using the same constants.
constexpr int kLoadOk = MCallbackCode::ACTION_RET_LOADADS_SUCCESS;
constexpr int kLoadFail = MCallbackCode::ACTION_RET_LOADADS_FAIL;
constexpr int kShowOk = MCallbackCode::ACTION_RET_PLAYADS_SUCCESS;
constexpr int kShowFail = MCallbackCode::ACTION_RET_PLAYADS_FAIL;

// Message texts for one ad type, and the adAward value that a successful load reports.
struct LoadTexts {
    const char* ok;
    const char* error;
    int okAward;
};
// The row number is the ad type, so the order must not change. A loaded type 3 ad reports an
// adAward of 3, the other types 0.
constexpr LoadTexts kLoadTexts[4] = {
    {"Load RewardAd OK!", "Load RewardAd error!", 0},
    {"Load BannerAd OK!", "Load BannerAd error!", 0},
    {"Load FullScreenVideoAd OK!", "Load FullScreenVideoAd error!", 0},
    {"Load ExpressAd OK!", "Load ExpressAd error!", 3},
};

void LoadAnswer(const std::string& text) { MHandlerUnionSDK::getInstance().From_GetLoadAdsState(text); }
void ShowAnswer(const std::string& text) { MHandlerUnionSDK::getInstance().From_GetShowAdsState(text); }

// The whole text has to be a decimal int: "12" gives 12, while "12x", " 12", an empty or an absent
// code gives nullopt. Since nullopt equals no int, an unreadable code can never pass for success
// in the waiting routines.
std::optional<int> CodeOf(const std::optional<std::string>& code) {
    if (!code || code->empty()) return std::nullopt;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(code->data(), code->data() + code->size(), value);
    if (ec != std::errc{} || ptr != code->data() + code->size()) return std::nullopt;
    return value;
}

// The key has the same text as the one in TalmorSDKController, so plays counted by either
// controller add up in one preference.
void CountSuccessfulPlay() {
    const std::int64_t count =
        static_cast<std::int64_t>(engine::PlayerPrefs::GetInt(UnionAdsController::PlayCountKey, 0)) + 1;
    // The count was raised in 64 bits, so a stored maximum of 2147483647 stays there instead of
    // wrapping round, and a negative total is saved as 0.
    const std::int64_t clamped =
        count < 0 ? 0 : (count > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max() : count);
    engine::PlayerPrefs::SetInt(UnionAdsController::PlayCountKey, static_cast<int>(clamped));
}

}  // namespace

// Indexed by ad type. Its size is also the upper bound for the controller's type check, so adding
// a name here widens the range that is let through.
const std::array<const char*, 6> UnionAdsController::UnionAdsName = {
    "0:激励视频广告", "1:横幅广告", "2:插页式广告", "3:信息流广告(375dpx354dp)", "4:信息流广告(376dpx226dp)", "5:插屏视频广告",
};

// --- UnionAdsApi --------------------------------------------------------------

const std::shared_ptr<UnionAdsApi>& UnionAdsApi::Instance() {
    static std::shared_ptr<UnionAdsApi> api = std::make_shared<UnionAdsApi>();
    return api;
}

// Empties the existing object instead of making a new one, so pointers to it held elsewhere, such
// as the handler's ad path, stay valid.
void UnionAdsApi::ResetForTests() {
    auto& api = *Instance();
    api.loaded_ = {};
    api.settings_ = {};
}

std::shared_ptr<services::SimulatedAd> UnionAdsApi::LoadedAd(int mAdType) const {
    if (mAdType < 0 || mAdType > 3) return nullptr;
    return loaded_[static_cast<std::size_t>(mAdType)];
}

// The integer division comes first, so the height grows in steps of 90: a width of 1080 gives 1080
// / 600 = 1 and a height of 90, a width of 1200 gives 180.
std::pair<int, int> UnionAdsApi::BannerExpressSize(int screenWidth) { return {screenWidth, screenWidth / 600 * 90}; }

// The double braces are written out literally, because this is plain concatenation and not a
// format string. For type 2 and award 0 the text ends in data={{"adType": 2,"adAward":0}}.
std::string UnionAdsApi::ResultTextSpaced(int code, const std::string& msg, int adType, int adAward) {
    return "code={" + std::to_string(code) + "};msg={" + msg + "};data={{\"adType\": " + std::to_string(adType) +
           ",\"adAward\":" + std::to_string(adAward) + "}}";
}

// Common part of the loads for types 0 to 3. The type indexes both loaded_ and kLoadTexts
// unchecked, so callers must pass a value in that range.
void UnionAdsApi::Load(int mAdType, const std::vector<std::string>& slots, AdSlotRequest request) {
    auto& client = AdNetworkClient::Instance();
    auto& slot = loaded_[static_cast<std::size_t>(mAdType)];
    // The full-screen ad is not released before the next load replaces it.
    if (mAdType != 2 && slot) client.Release(slot);
    const LoadTexts texts = kLoadTexts[mAdType];
    // With no slot id the client cannot be asked, so the failure is answered here; otherwise the
    // waiting routine would sit until its time-out.
    if (slots.empty()) {
        engine::Debug::LogError(std::string("[PellorinSDK]no ad slot id is configured for ad type ") +
                                UnionAdsController::UnionAdsName[static_cast<std::size_t>(mAdType)]);
        LoadAnswer(MHandlerUnionSDK::ResultText(kLoadFail, texts.error, mAdType, 0));
        return;
    }
    // Picks one of the configured ids at random. The index stays in range because the upper bound
    // of Range is exclusive, so a list of one id gives index 0.
    request.slotId = slots[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(slots.size())))];
    // The listener holds a weak pointer, so a pending load does not keep the object alive. It
    // stores the ad in the shared instance, the one that later shows read from.
    std::weak_ptr<UnionAdsApi> self = Instance();
    client.Load(
        request,
        [self, mAdType, texts](std::shared_ptr<services::SimulatedAd> ad) {
            const auto api = self.lock();
            if (!api || !ad) return;  // an empty list of ads produces no text
            api->loaded_[static_cast<std::size_t>(mAdType)] = ad;
            const std::string text = MHandlerUnionSDK::ResultText(kLoadOk, texts.ok, mAdType, texts.okAward);
            if (mAdType == 0)
                engine::Debug::Log("[PellorinSDK]RewardVideoAdListener OnRewardVideoAdLoad() RetInfo:" + text);
            LoadAnswer(text);
        },
        [mAdType, texts](int, const std::string& message) {
            // The client's own message goes to the log for type 0 only; the result text carries
            // the fixed error text of the ad type.
            const std::string text = MHandlerUnionSDK::ResultText(kLoadFail, texts.error, mAdType, 0);
            if (mAdType == 0)
                engine::Debug::LogError("[PellorinSDK]RewardVideoAdListener OnError: " + message + " RetInfo:" + text);
            LoadAnswer(text);
        });
}

// Fills in the request for the type and passes it to Load. The return value is false on every
// path, so success or failure has to be read from the result text.
bool UnionAdsApi::LoadAds(int mAdType) {
    AdSlotRequest request;
    switch (mAdType) {
        case 0:
            engine::Debug::Log("[PellorinSDK]UnionRewardedAd LoadRewardAd()!");
            request.kind = AdKind::RewardVideo;
            request.userId = "user123";
            request.mediaExtra = "media_extra";
            Load(0, settings_.REWARDED_UNITID, request);
            break;
        case 1: {
            request.kind = AdKind::ExpressBanner;
            // The banner is sized from the current screen width at each load, so a changed width
            // takes effect with the next banner.
            const auto [w, h] = BannerExpressSize(engine::Application::screenWidth());
            request.expressWidth = w;
            request.expressHeight = h;
            Load(1, settings_.BANNER_UNITID, request);
            break;
        }
        case 2:
            request.kind = AdKind::FullScreenVideo;
            Load(2, settings_.SLOT_UNITID, request);
            break;
        case 3:
            request.kind = AdKind::NativeExpress;
            request.expressWidth = 350;
            request.expressHeight = 0;
            Load(3, settings_.DRAWFEED_ID_1, request);
            break;
        // Types 4 and 5 pass the controller's range check and end here; the answer carries -1 as
        // its ad type.
        default:
            LoadAnswer(MHandlerUnionSDK::ResultText(kLoadFail, "Load AD error!", -1, 0));
            break;
    }
    return false;
}

// Sends a result text for a bad type or a missing ad at once, and otherwise from the client's
// listener. As with LoadAds, the returned false says nothing about the outcome.
bool UnionAdsApi::ShowAds(int mAdType) {
    struct ShowTexts {
        const char* ok;
        const char* error;
        const char* missingLog;
    };
    static constexpr ShowTexts kShowTexts[4] = {
        {"Show RewardAd OK!", "Show RewardAd error!", nullptr},
        {"Show BannerAd succeed!", "Show BannerAd error!", "[PellorinSDK]请先加载广告"},
        {"Play FullScreenVideoAd OK!", "Play FullScreenVideoAd error!", "[PellorinSDK] 请先加载广告"},
        {"Show ExpressAd succeed!", "Show ExpressAd error!", "[PellorinSDK]UnionExpressFeedAd ShowExpressFeedAd 请先加载广告"},
    };
    // This check protects the two array accesses below, both of which have four entries.
    if (mAdType < 0 || mAdType > 3) {
        ShowAnswer(MHandlerUnionSDK::ResultText(kShowFail, "Show AD error!", -1, 0));
        return false;
    }
    auto& slot = loaded_[static_cast<std::size_t>(mAdType)];
    const ShowTexts texts = kShowTexts[mAdType];
    if (!slot) {
        // Type 0 has no log text in the table, so a missing rewarded ad is reported through the
        // answer alone.
        if (texts.missingLog) engine::Debug::LogError(texts.missingLog);
        // Without a loaded ad every type fails now rather than leaving the request to its time-out.
        const std::string error = mAdType == 0 ? "Show RewardAd error!" : mAdType == 2 ? "Show FullScreenVideoAd error!" : texts.error;
        // Type 2 differs from the others when no ad is loaded: it uses the spaced result form and
        // says "Show" where its table entry says "Play".
        ShowAnswer(mAdType == 2 ? ResultTextSpaced(kShowFail, error, 2, 0)
                                : MHandlerUnionSDK::ResultText(kShowFail, error, mAdType, 0));
        return false;
    }
    // The copy has to come before the slot is cleared, since slot is a reference into loaded_ and
    // the ad is still needed for the call below. Ads of the other types stay in their slot after a
    // show.
    auto ad = slot;
    if (mAdType == 2) slot = nullptr;  // a full-screen ad is used up by its show
    // The listener captures only copies and does not touch this object, so it needs no weak
    // pointer as the load listener does.
    AdNetworkClient::Instance().Show(ad, [mAdType, texts](bool success, int amount) {
        if (mAdType == 0 && success)
            engine::Debug::Log("[PellorinSDK]RewardAdInteractionListener verify:True amount:" + std::to_string(amount) +
                               " name:reward");
        if (mAdType == 0 && !success) engine::Debug::LogError("[PellorinSDK]RewardAdInteractionListener OnVideoError()");
        if (mAdType == 2)
            engine::Debug::Log(success ? "[PellorinSDK]FullScreenAdInteractionListener OnAdShow()"
                                       : "[PellorinSDK]FullScreenAdInteractionListener OnVideoError()");
        // Only a rewarded video passes on the client's amount as adAward; the other types report 0
        // even on success.
        ShowAnswer(success ? MHandlerUnionSDK::ResultText(kShowOk, texts.ok, mAdType, mAdType == 0 ? amount : 0)
                           : MHandlerUnionSDK::ResultText(kShowFail, texts.error, mAdType, 0));
    });
    return false;
}

// Empties the slot of the type. Type 0 just drops the reference held here, while types 1 to 3 also
// release the ad in the client when there is one. Other types do nothing.
bool UnionAdsApi::CloseAds(int mAdType) {
    auto& handler = MHandlerUnionSDK::getInstance();
    auto& client = AdNetworkClient::Instance();
    switch (mAdType) {
        case 0:
            loaded_[0] = nullptr;
            break;
        case 1:
        case 2: {
            const char* name = mAdType == 1 ? "BannerAd" : "FullScreenVideoAd";
            // The two checks are independent, so one close can send two failure texts, and both go
            // out before the ad is released.
            if (handler.GetLoadDict(mAdType) == 1)
                ShowAnswer(ResultTextSpaced(kLoadFail, std::string("Load ") + name + " error!", mAdType, 0));
            if (handler.GetPlayDict(mAdType) == 1)
                ShowAnswer(ResultTextSpaced(kShowFail, std::string("Play ") + name + " error!", mAdType, 0));
            auto& slot = loaded_[static_cast<std::size_t>(mAdType)];
            if (slot) client.Release(slot);
            slot = nullptr;
            break;
        }
        case 3:
            if (loaded_[3]) client.Release(loaded_[3]);
            loaded_[3] = nullptr;
            break;
        default:
            break;
    }
    return false;
}

// --- UnionAdsController -------------------------------------------------------

void UnionAdsController::EnsurePath() {
    // An ad path that is already set is kept. Loads and shows call this too, so they have a path
    // even if UnionSDKInit has not run.
    auto& handler = MHandlerUnionSDK::getInstance();
    if (!handler.AdsPath()) handler.SetAdsPath(UnionAdsApi::Instance());
}

void UnionAdsController::callbackmethod(bool success, const std::string& message) {
    engine::Debug::Log(std::string("[PellorinSDK]UnionSDKInit Callback Success:") + (success ? "True" : "False") +
                       " Msg:" + message);
}

// The app id and name are taken from the settings now, so SetSettings has to come first. Slot ids
// are read afresh at each load instead.
void UnionAdsController::UnionSDKInit() {
    EnsurePath();
    const auto& settings = UnionAdsApi::Instance()->Settings();
    AdNetworkClient::Instance().Init(settings.UNION_APP_ID, settings.UNION_APP_NAME, &UnionAdsController::callbackmethod);
}

void UnionAdsController::LoadUnionAds(const LoadCallback& mCallback, int mAdType) {
    // The check must stay ahead of the log line below, which indexes UnionAdsName with the type. A
    // refused type starts no request and no coroutine.
    if (mAdType < 0 || mAdType >= static_cast<int>(UnionAdsName.size())) {
        engine::Debug::LogError("[PellorinSDK] LoadUnionAds: ad type " + std::to_string(mAdType) + " is not 0..5");
        if (mCallback) mCallback(std::string("error!"));
        return;
    }
    EnsurePath();
    engine::Debug::Log(std::string("[PellorinSDK] LoadUnionAds AdType:") + UnionAdsName[static_cast<std::size_t>(mAdType)]);
    (void)MCallSDKAPI::GetInstance().Do_LoadUnionAds(mSDKLoadAdsStates, mAdType);
    // Taking the generation now binds the routine to this load, so an answer to a later load on
    // the same record is not mistaken for its own.
    MCoroutineUtils::StartCoroutine(WaitFor_SDKLoadAdsResult(mCallback, mSDKLoadAdsStates, mSDKLoadAdsStates->Generation()));
}

void UnionAdsController::ShowUnionAds(const ShowCallback& mCallback, int mAdType, const MText&) {
    if (mAdType < 0 || mAdType >= static_cast<int>(UnionAdsName.size())) {
        engine::Debug::LogError("[PellorinSDK] ShowUnionAds: ad type " + std::to_string(mAdType) + " is not 0..5");
        if (mCallback) mCallback(std::string("error!"), 0);
        return;
    }
    EnsurePath();
    engine::Debug::Log(std::string("[PellorinSDK] ShowUnionAds AdType:") + UnionAdsName[static_cast<std::size_t>(mAdType)]);
    (void)MCallSDKAPI::GetInstance().Do_ShowUnionAds(mSDKShowAdsStates, mAdType);
    // Unlike the load routine, this one also receives the ad type, because a successful show is
    // counted for type 0 only.
    MCoroutineUtils::StartCoroutine(
        WaitFor_SDKShowAdsResult(mCallback, mAdType, mSDKShowAdsStates, mSDKShowAdsStates->Generation()));
}

void UnionAdsController::CloseUnionAds(const LoadCallback& mCallback, int mAdType) {
    (void)UnionAdsApi::Instance()->CloseAds(mAdType);
    // The callback gets null whatever the type was, even if nothing was loaded.
    if (mCallback) mCallback(std::nullopt);
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references to the caller's delegate or record could dangle after the first suspension.
engine::Routine UnionAdsController::WaitFor_SDKLoadAdsResult(LoadCallback mAction, std::shared_ptr<MBaseState> record,
                                                             std::uint64_t generation) {
    MRequestWaitResult wait;
    co_await WaitForRequest(record, generation, wait);
    // Only this request's own accepted answer counts, never an older stored result.
    const bool ok = wait.AnsweredAndAccepted() && CodeOf(MCallSDKData::getInstance().UnionInfo().Code()) == kLoadOk;
    // An empty MText stands for success, so a refused request, a time-out and a failure code all
    // reach the caller as the same "error!".
    if (mAction) mAction(ok ? MText() : MText("error!"));
    ConsumeAnswer(*record, generation);
}

engine::Routine UnionAdsController::WaitFor_SDKShowAdsResult(ShowCallback mAction, int mAdType,
                                                             std::shared_ptr<MBaseState> record, std::uint64_t generation) {
    MRequestWaitResult wait;
    co_await WaitForRequest(record, generation, wait);
    const bool ok = wait.AnsweredAndAccepted() && CodeOf(MCallSDKData::getInstance().UnionInfo().Code()) == kShowOk;
    if (ok) {
        // The play is counted before the callback runs, so a callback that reads the preference
        // sees the new total, and it is counted even without a callback.
        if (mAdType == 0) CountSuccessfulPlay();
        if (mAction) mAction(std::nullopt, 1);
    } else if (mAction) {
        mAction(std::string("error!"), 0);
    }
    // Reached on success and failure alike. The callback may already have started another show, so
    // the generation states which request is being finished.
    ConsumeAnswer(*record, generation);
}

}  // namespace GameCenterSDK
