/*
 * Turns a show request to the native host into a single callback with an error text and a result.
 * The show call starts a request in mPlayVideoAdsStates, and a coroutine waits on that record and
 * then reads the host's message from MCallSDKData. Load and close involve no such wait and answer
 * before they return.
 */
#include "platform/ads/TalmorSDKController.h"

#include <cstdint>
#include <limits>

#include "platform/bridge/MInterfaceDefault.h"
#include "platform/requests/MCallSDKAPI.h"
#include "platform/requests/MCallSDKData.h"
#include "platform/requests/MCoroutineUtils.h"
#include "platform/requests/MRequestWait.h"
#include "platform/util/MUtils.h"
#include "runtime/engine/PlayerPrefs.h"

namespace GameCenterSDK {
namespace {

// The sum is made in 64 bits, so a stored 2147483647 plus 1 cannot overflow and is clamped back to
// 2147483647. A stored -5 becomes -4 and is saved as 0.
void CountSuccessfulPlay() {
    const std::int64_t count =
        static_cast<std::int64_t>(engine::PlayerPrefs::GetInt(TalmorSDKController::PlayCountKey, 0)) + 1;
    const std::int64_t clamped =
        count < 0 ? 0 : (count > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max() : count);
    engine::PlayerPrefs::SetInt(TalmorSDKController::PlayCountKey, static_cast<int>(clamped));
}

}  // namespace

void TalmorSDKController::TalmorSDKLoadAds(const LoadCallback& mCallback, int) {
    if (mCallback) mCallback(std::nullopt);
}

void TalmorSDKController::TalmorSDKShowAds(const ShowCallback& mCallback, int mAdType, const MText& mAdScene) {
    (void)MCallSDKAPI::GetInstance().Do_TalmorSDKPlayVideoAds(mPlayVideoAdsStates, mAdType, mAdScene);
    // The generation is read right after the request starts, which ties the routine to this show
    // even if a later one uses the same record.
    MCoroutineUtils::StartCoroutine(
        WaitFor_PlayVideoAdsResult(mCallback, mAdType, mPlayVideoAdsStates, mPlayVideoAdsStates->Generation()));
}

void TalmorSDKController::TalmorSDKCloseAds(const LoadCallback& mCallback, int mAdType) {
    (void)MInterfaceDefault::mInstance().ExecuteCloseAds(mAdType);
    if (mCallback) mCallback(std::nullopt);
}

engine::Routine TalmorSDKController::WaitFor_PlayVideoAdsResult(ShowCallback mAction, int mAdType,
                                                                std::shared_ptr<MBaseState> record,
                                                                std::uint64_t generation) {
    MRequestWaitResult wait;
    co_await WaitForRequest(record, generation, wait);
    // The stored message is examined only once this request has an accepted answer; a time-out
    // goes straight to the error branch.
    const bool played = wait.AnsweredAndAccepted() &&
                        !MUtils::IsContains(MCallSDKData::getInstance().TalmorInfo(), "ERROR", true);
    if (played) {
        if (mAdType == 0) CountSuccessfulPlay();
        if (mAction) mAction(std::nullopt, 1);
    } else {
        if (mAction) mAction(std::string("error!"), 0);
    }
    ConsumeAnswer(*record, generation);
}

}  // namespace GameCenterSDK
