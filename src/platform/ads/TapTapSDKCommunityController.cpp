/*
 * Fetches a number from the native host and delivers it as a plain int, with every failure folded
 * into 0. The fetch starts a request in mFetchNotificationStates, a coroutine waits on that
 * record, and the answer's message and data are then read from MCallSDKData. The message decides
 * whether the data is parsed at all.
 */
#include "platform/ads/TapTapSDKCommunityController.h"

#include <charconv>
#include <optional>
#include <string>

#include "platform/requests/MCallSDKAPI.h"
#include "platform/requests/MCallSDKData.h"
#include "platform/requests/MCoroutineUtils.h"
#include "platform/requests/MRequestWait.h"
#include "platform/util/MUtils.h"

namespace GameCenterSDK {
namespace {

// A decimal 32-bit integer, the whole text; an absent text is 0.
std::optional<int> ParseCount(const std::optional<std::string>& text) {
    if (!text) return 0;
    const char* begin = text->data();
    const char* end = begin + text->size();
    // std::from_chars takes a minus sign but no plus, so "+12" has its sign skipped here to give
    // 12.
    if (begin != end && *begin == '+') ++begin;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Text left over ("12a"), a value beyond 32 bits ("3000000000") and an empty text all give
    // nullopt, which the waiting routine turns into 0.
    if (ec != std::errc{} || ptr != end || begin == end) return std::nullopt;
    return value;
}

}  // namespace

void TapTapSDKController::FetchNotification(const CountCallback& mCallback) {
    (void)MCallSDKAPI::GetInstance().Do_TapSDKFetchNotification(mFetchNotificationStates);
    // A record that is still null after the call leaves nothing to wait on, so the callback gets
    // its 0 now.
    if (!mFetchNotificationStates) {
        if (mCallback) mCallback(0);
        return;
    }
    MCoroutineUtils::StartCoroutine(WaitFor_FetchNotificationResult(mCallback, mFetchNotificationStates,
                                                                    mFetchNotificationStates->Generation()));
}

engine::Routine TapTapSDKController::WaitFor_FetchNotificationResult(CountCallback mAction,
                                                                     std::shared_ptr<MBaseState> record,
                                                                     std::uint64_t generation) {
    MRequestWaitResult wait;
    co_await WaitForRequest(record, generation, wait);
    int count = 0;
    if (wait.AnsweredAndAccepted()) {
        const MDataTapTapInfo& info = MCallSDKData::getInstance().TapTapInfo();
        const auto& msg = info.Msg();
        // An absent or empty message counts as a failure here, so the data is ignored even if it
        // holds a number.
        const bool failed = !msg || msg->empty() || MUtils::IsContains(*msg, "ERROR", true);
        // Data that is no number counts as no notifications rather than leaving the caller waiting.
        if (!failed) count = ParseCount(info.Data()).value_or(0);
    }
    if (mAction) mAction(count);
    ConsumeAnswer(*record, generation);
}

}  // namespace GameCenterSDK
