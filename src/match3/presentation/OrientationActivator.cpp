/*
 * Turns an orientation report into visible HUD sets, a panel list and the active canvas. Awake
 * subscribes to OrientationListener, and a report runs through OnOrientationChanged into Show,
 * which switches the objects and records what GetCurrentPanels and ActiveMovesTransform hand out
 * later. The active canvas is static and so shared by every activator, while the panel list
 * belongs to one instance. CanvasActivator changes only the match value that
 * CanvasScaler::ScaleFactor blends with.
 */
#include "match3/presentation/OrientationActivator.h"

#include <algorithm>
#include <cmath>

#include "match3/presentation/OrientationListener.h"
#include "match3/presentation/OrientationPanels.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"

namespace Corvela {

std::weak_ptr<engine::GameObject> OrientationActivator::ActiveOrientationCanvas;

// Null when any link is gone: the canvas, its OrientationPanels or the object they point to.
std::shared_ptr<engine::GameObject> OrientationActivator::ActiveMovesTransform() {
    auto canvas = ActiveOrientationCanvas.lock();
    if (!engine::Alive(canvas)) return nullptr;
    auto panels = canvas->GetComponent<OrientationPanels>();
    auto moves = panels ? panels->movesTransform.lock() : nullptr;
    return engine::Alive(moves) ? moves : nullptr;
}

OrientationActivator::~OrientationActivator() { OnDestroy(); }

void OrientationActivator::Awake() {
    if (listening_) return;
    OrientationListener::OnOrientationChanged.Add(
        engine::Delegate<void(int)>(this, &OrientationActivator::OnOrientationChanged));
    listening_ = true;
}

void OrientationActivator::OnDestroy() {
    if (!listening_) return;
    OrientationListener::OnOrientationChanged.Remove(
        engine::Delegate<void(int)>(this, &OrientationActivator::OnOrientationChanged));
    listening_ = false;
}

// Each live object shown replaces the panels and the active canvas, so the last one in the list
// decides; without OrientationPanels it leaves an empty panel list. Hiding touches neither.
void OrientationActivator::Show(const std::vector<std::weak_ptr<engine::GameObject>>& objects, bool show) {
    for (const auto& held : objects) {
        auto object = held.lock();
        if (!engine::Alive(object)) continue;
        object->SetActive(show);
        if (!show) continue;
        auto panels = object->GetComponent<OrientationPanels>();
        currentPanels_ = panels ? panels->panels : std::vector<std::weak_ptr<ui::Widget>>{};
        ActiveOrientationCanvas = object;
    }
}

void OrientationActivator::OnOrientationChanged(int orientation) {
    if (orientation == Orientation::Portrait) {
        Show(horrizontalObjects, false);
        Show(verticalObjects, true);
        Show(horrizontalObjectsHD, false);
    } else if (orientation == Orientation::LandscapeLeft) {
        const float h = static_cast<float>(std::max(1, engine::Application::screenHeight()));
        // Rounding comes before the test, so 1366 x 855 (1.598) becomes 1.6 and takes the HD set,
        // while 1024 x 768 (1.33) does not.
        const float r = RoundTwoDecimals(static_cast<float>(engine::Application::screenWidth()) / h);
        if (r >= 1.6f) {
            Show(horrizontalObjects, false);
            Show(horrizontalObjectsHD, true);
        } else {
            Show(horrizontalObjectsHD, false);
            Show(horrizontalObjects, true);
        }
        Show(verticalObjects, false);
    }
}

float CanvasScaler::ScaleFactor(float screenWidth, float screenHeight) const {
    const float wr = referenceWidth > 0 ? screenWidth / referenceWidth : 1;
    const float hr = referenceHeight > 0 ? screenHeight / referenceHeight : 1;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(wr, hr);
        case ScreenMatchMode::Shrink: return std::max(wr, hr);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Keeps log2 away from zero and negative ratios.
    if (!(wr > 0) || !(hr > 0)) return 1;
    const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blends in log space: with ratios 2 and 1, t = 0 gives 2, t = 0.5 about 1.41 and t = 1 gives
    // 1.
    return std::exp2(std::log2(wr) * (1 - t) + std::log2(hr) * t);
}

// Reached through the subscription made in the inherited Awake; the base version is not called, so
// no object set is switched here.
void CanvasActivator::OnOrientationChanged(int orientation) {
    auto scaler = GetComponent<CanvasScaler>();
    if (!scaler) return;
    if (orientation == Orientation::LandscapeLeft) scaler->matchWidthOrHeight = 0;
    else if (orientation == Orientation::Portrait) scaler->matchWidthOrHeight = 1;
}

}  // namespace Corvela
