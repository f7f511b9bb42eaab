/*
 * Compares the live screen with one shared record each frame and passes differences on as events
 * or as new panel anchors. The first helper to wake fills the record, so the starting screen does
 * not count as a change. The handlers update the record before they notify anyone, so one change
 * is reported once. The static size getters also read the front helper, so the order of waking
 * decides which canvas they describe.
 */
#include "match3/presentation/CanvasHelper.h"

#include <algorithm>
#include <optional>

#include "match3/presentation/OrientationActivator.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Transform.h"
#include "runtime/ui/Canvas.h"

namespace Corvela {

// Plain pointers that own nothing, so a helper must leave the list before its memory goes.
std::vector<CanvasHelper*> CanvasHelper::helpers;
engine::Event<void()> CanvasHelper::onOrientationChange;
engine::Event<void()> CanvasHelper::onResolutionChange;
bool CanvasHelper::isLandscape = false;

namespace {

// Shared by the helpers and not kept in one of them, so when the front helper is destroyed the
// next one carries on from the same screen.
struct ScreenRecord {
    engine::ScreenOrientation orientation = engine::ScreenOrientation::Portrait;
    int width = 0, height = 0;
    engine::Rect safeArea;
    bool taken = false;  // the first helper to wake records the screen
};

ScreenRecord& Recorded() {
    static ScreenRecord record;
    return record;
}

// Empty means that no area was set. safeArea() then answers with the current screen size and so
// follows a resize.
std::optional<engine::Rect>& DeviceSafeArea() {
    static std::optional<engine::Rect> area;
    return area;
}

bool SameRect(const engine::Rect& a, const engine::Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

engine::Rect CanvasHelper::safeArea() {
    if (DeviceSafeArea()) return *DeviceSafeArea();
    return engine::Rect(0, 0, static_cast<float>(engine::Application::screenWidth()),
                        static_cast<float>(engine::Application::screenHeight()));
}

void CanvasHelper::SetSafeArea(const engine::Rect& area) { DeviceSafeArea() = area; }
void CanvasHelper::ClearSafeArea() { DeviceSafeArea().reset(); }

// The helpers list is left as it is, since live canvases remove themselves. With the record reset,
// the next helper to wake takes the screen anew.
void CanvasHelper::ResetForTests() {
    ClearSafeArea();
    Recorded() = ScreenRecord{};
    isLandscape = false;
    onOrientationChange.Clear();
    onResolutionChange.Clear();
}

// Covers a helper destroyed without OnDestroy. If it has already left the list, this erases
// nothing.
CanvasHelper::~CanvasHelper() { std::erase(helpers, this); }

void CanvasHelper::Awake() {
    canvas_ = GetComponent<ui::Canvas>();
    if (auto* child = transform()->Find("SafeArea")) safeArea_ = child->gameObject();
    // Keeps a repeated Awake from listing the same helper twice.
    if (!listed_) {
        helpers.push_back(this);
        listed_ = true;
    }
    if (!Recorded().taken) {
        ScreenRecord& r = Recorded();
        r.taken = true;
        r.orientation = engine::Application::orientation();
        r.width = engine::Application::screenWidth();
        r.height = engine::Application::screenHeight();
        // Only recorded here. The anchors keep their full-canvas defaults until a different area
        // is seen.
        r.safeArea = safeArea();
    }
}

void CanvasHelper::OnDestroy() {
    std::erase(helpers, this);
    listed_ = false;
}

void CanvasHelper::Update() {
    if (helpers.empty() || helpers.front() != this) return;
    ScreenRecord& r = Recorded();
    if (engine::Application::isMobilePlatform()) {
        // Orientation is handled before the safe area, so after a rotation isLandscape is already
        // up to date when the anchors move.
        if (engine::Application::orientation() != r.orientation) OrientationChanged();
        const engine::Rect area = safeArea();
        if (!SameRect(area, r.safeArea)) SafeAreaChanged(area);
    } else if (engine::Application::screenWidth() != r.width || engine::Application::screenHeight() != r.height) {
        ResolutionChanged();
    }
}

void CanvasHelper::OrientationChanged() {
    ScreenRecord& r = Recorded();
    r.orientation = engine::Application::orientation();
    r.width = engine::Application::screenWidth();
    r.height = engine::Application::screenHeight();
    isLandscape = r.orientation == engine::ScreenOrientation::LandscapeLeft ||
                  r.orientation == engine::ScreenOrientation::LandscapeRight;
    // Raised last, so handlers read the new isLandscape and the new recorded size.
    onOrientationChange.Invoke();
}

void CanvasHelper::ResolutionChanged() {
    ScreenRecord& r = Recorded();
    r.width = engine::Application::screenWidth();
    r.height = engine::Application::screenHeight();
    // The comparison is strict, so a square window such as 800 by 800 counts as portrait.
    isLandscape = r.width > r.height;
    onResolutionChange.Invoke();
}

void CanvasHelper::SafeAreaChanged(const engine::Rect& area) {
    Recorded().safeArea = area;
    // Copied: a handler of the change may add or remove canvases.
    const auto list = helpers;
    for (CanvasHelper* helper : list) helper->ApplySafeArea(area);
}

// On a 1000 by 2000 screen, an area from y 100 to y 1900 over the full width gives anchors (0,
// 0.05) and (1, 0.95). A screen size of 0 is raised to 1 to avoid dividing by zero. A helper
// without a "SafeArea" child keeps its anchors.
void CanvasHelper::ApplySafeArea(const engine::Rect& area) {
    if (!safeArea_) return;
    const float w = static_cast<float>(std::max(1, engine::Application::screenWidth()));
    const float h = static_cast<float>(std::max(1, engine::Application::screenHeight()));
    safeAnchorMin = {area.xMin() / w, area.yMin() / h};
    safeAnchorMax = {area.xMax() / w, area.yMax() / h};
}

engine::Vector2 CanvasHelper::GetCanvasSize() {
    if (helpers.empty() || !helpers.front()->canvas_) return {0, 0};
    return helpers.front()->canvas_->sizeDelta;
}

engine::Vector2 CanvasHelper::GetSafeAreaSize() {
    const engine::Vector2 size = GetCanvasSize();
    if (helpers.empty() || !helpers.front()->safeArea_) return size;
    const CanvasHelper* first = helpers.front();
    // With anchors 0.05 and 0.95, a canvas 1920 high leaves 1920 * 0.9 = 1728.
    return {size.x * (first->safeAnchorMax.x - first->safeAnchorMin.x),
            size.y * (first->safeAnchorMax.y - first->safeAnchorMin.y)};
}

// Answers 1, which changes nothing when multiplied, if there is no helper or the first one has no
// scaler.
float CanvasHelper::GetScaleFactor() {
    if (helpers.empty()) return 1;
    auto scaler = helpers.front()->GetComponent<CanvasScaler>();
    if (!scaler) return 1;
    return scaler->ScaleFactor(static_cast<float>(engine::Application::screenWidth()),
                               static_cast<float>(engine::Application::screenHeight()));
}

}  // namespace Corvela
