#include "platform/util/MUtils.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "platform/requests/MBaseSingleton.h"
#include "platform/requests/MCoroutineUtils.h"
#include "platform/util/MLocalClock.h"
#include "platform/util/TextCase.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/Time.h"

namespace GameCenterSDK {

float MUtils::currentPressTime = 0;
MCaptureHelper::CaptureCallback MUtils::capture_Action;

MUtils& MUtils::GetInstance() { return MBaseSingleton<MUtils>::getInstance(); }

bool MUtils::IsRepeatedlyClick() {
    const float now = engine::Time::realtimeSinceStartup();
    const bool counts = now - currentPressTime > DoubleClickTime;
    currentPressTime = now;
    return counts;
}

void MUtils::ResetClickGuard() { currentPressTime = 0; }

bool MUtils::IsContains(std::optional<std::string_view> source, std::optional<std::string_view> substring,
                        bool bCaseInsensitive) {
    const bool noSource = !source || source->empty();
    const bool noSubstring = !substring || substring->empty();
    if (noSource && noSubstring) return true;
    if (noSource || noSubstring) return false;
    if (!bCaseInsensitive) return source->find(*substring) != std::string_view::npos;
    return FoldToUpper(*source).find(FoldToUpper(*substring)) != std::string::npos;
}

bool MUtils::IsStrCompare(std::optional<std::string_view> strValueA, std::optional<std::string_view> strValueB) {
    if (!strValueA || !strValueB) return !strValueA && !strValueB;
    return FoldToUpper(*strValueA) == FoldToUpper(*strValueB);
}

float MUtils::CosEx(float Deg) { return std::cos(Deg * 0.017453292f); }
float MUtils::SinEx(float Deg) { return std::sin(Deg * 0.017453292f); }

std::mt19937& MUtils::GetThreadRandom() {
    thread_local std::mt19937 generator = [] {
        std::random_device source;  // the system's cryptographic source, used once for the seed
        const std::uint32_t seed = source();
        return std::mt19937(seed);
    }();
    return generator;
}

std::string MUtils::URLAntiCacheRandomizer(std::string_view url) {
    const int first = engine::Random::Range(1000000, 8000000);
    const int second = engine::Random::Range(1000000, 8000000);
    const MLocalDateTime now = MLocalClock::Now();
    const int hour12 = now.hour % 12 == 0 ? 12 : now.hour % 12;
    return fmt::format("{}?p={}{}{:02}{:02}{:02}", url, first, second, hour12, now.minute, now.second);
}

void MUtils::CallScreenshot(ScreenshotCallback callback, float rectX, float rectY, float width, float height) {
    capture_Action = MCaptureHelper::CaptureCallback(
        [callback](const std::shared_ptr<engine::Texture2D>& picture, const MText& fileName, const MText& error) {
            if (!callback) return;
            callback(picture, error ? MText() : fileName);
        });
    MCoroutineUtils::StartCoroutine(MCaptureHelper::GetScreenCapture(capture_Action, rectX, rectY, width, height));
}

}  // namespace GameCenterSDK
