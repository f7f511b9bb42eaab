/*
 * Drives the game camera from level and orientation events to a new size and position. An event
 * reaches StartFit, which runs at most one Fit coroutine and folds further requests into a repeat
 * pass. Fit waits, lets ComputeCameraParameters gather the field, the visible panels and the
 * screen, and passes them to GetCameraParameters for the arithmetic. The size then goes through
 * SmoothZooming and Zoom, while the position is set at once. The current orientation is static, so
 * every instance shares it.
 */
#include "match3/presentation/OrientationGameCameraHandle.h"

#include <algorithm>

#include "match3/FieldBoard.h"
#include "match3/LevelManager.h"
#include "match3/presentation/OrientationActivator.h"
#include "match3/presentation/OrientationListener.h"
#include "platform/requests/MUtilities.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/LayerMask.h"
#include "runtime/engine/Mathf.h"
#include "runtime/engine/Time.h"
#include "runtime/engine/Transform.h"
#include "runtime/ui/ScreenRect.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Widget.h"

namespace Corvela {

int OrientationGameCameraHandle::currentOrientation = 0;

// The upper bound is exclusive and the lower inclusive: 1.7 and 1.0 both give 1.5.
float PortraitMargin(float heightToWidth) {
    if (heightToWidth > 1.7f) return 3.5f;
    if (heightToWidth >= 1.0f) return 1.5f;
    return 0.5f;
}

// Pure arithmetic on its input. Size is half the visible height, so widths are multiplied by
// height / width before they are halved.
CameraParameters GetCameraParameters(const CameraFitInput& in) {
    CameraParameters out;
    const float fieldW = in.fieldRect.width, fieldH = in.fieldRect.height;
    const float screenRatio = in.screenWidth > 0 ? in.screenHeight / in.screenWidth : 1.0f;
    if (in.orientation == Orientation::LandscapeLeft) {
        // The largest need wins: a field 9 high asks for 5, a panel 4 wide at 1280 x 720 asks for
        // 4 x 0.5625 / 2 + 2 = 3.125, so the size is 5.
        out.size = std::max({3.0f, fieldH / 2 + 0.5f, in.firstPanelWidth * screenRatio / 2 + 2});
        out.position = in.fieldPosition + in.centerOffset;
        return out;
    }
    const float areaRatio = in.freeArea.width > 0 ? in.freeArea.height / in.freeArea.width : 1.0f;
    const float margin = PortraitMargin(areaRatio);
    // On 720 x 1280 with a free area of 1.125 x 1.575 the margin is 1.5. A 9 x 9 field then needs
    // 1.5 + (9 + 3.15) / 2 = 7.575 by height and 1.5 + 8 = 9.5 by width, so the size is 9.5.
    out.size = std::max({7.0f, margin + (fieldH + 2 * in.freeArea.height) / 2, margin + fieldW * screenRatio / 2});
    const engine::Vector2 areaCentre{in.freeArea.x + in.freeArea.width / 2, in.freeArea.y + in.freeArea.height / 2};
    out.position = areaCentre - in.screenCentre + in.fieldPosition - in.offsetFieldPosition;
    return out;
}

namespace {

// Screen pixels to HUD world units: through the HUD camera, or without one
// as a HUD camera of size 1 at the origin would (the screen 2 units high).
engine::Vector2 ToWorld(const ui::Camera* camera, float x, float y) {
    if (camera) {
        const engine::Vector3 p = camera->ScreenToWorldPoint(engine::Vector3(x, y, 0));
        return {p.x, p.y};
    }
    // Both axes are divided by the height, which keeps the scale equal: on 720 x 1280 the top
    // right corner becomes (0.5625, 1). The floor of 1 prevents a division by zero.
    const float w = static_cast<float>(std::max(1, engine::Application::screenWidth()));
    const float h = static_cast<float>(std::max(1, engine::Application::screenHeight()));
    return {(x - w / 2) * 2 / h, (y - h / 2) * 2 / h};
}

}  // namespace

OrientationGameCameraHandle::~OrientationGameCameraHandle() { OnDisable(); }

std::shared_ptr<ui::Camera> OrientationGameCameraHandle::camera() const {
    if (auto c = mainCamera.lock(); engine::Alive(c)) return c;
    return GetComponent<ui::Camera>();
}

// The subscriptions are guarded by listening_, but the bottom panel's visibility is refreshed on
// every enable.
void OrientationGameCameraHandle::OnEnable() {
    if (!listening_) {
        OrientationListener::OnOrientationChanged.Add(
            engine::Delegate<void(int)>(this, &OrientationGameCameraHandle::OnOrientationChanged));
        LevelManager::OnWaitForTutorial.Add(engine::Delegate<void()>(this, &OrientationGameCameraHandle::OnFieldReady));
        LevelManager::OnLevelLoaded.Add(engine::Delegate<void()>(this, &OrientationGameCameraHandle::OnFieldReady));
        LevelManager::OnSublevelChanged.Add(engine::Delegate<void()>(this, &OrientationGameCameraHandle::OnFieldReady));
        listening_ = true;
    }
    if (auto bottom = bottomPanel.lock(); engine::Alive(bottom))
        bottom->SetActive(Pellorin::MUtilities::GetInstance().Call_IsIncludeAd());
}

// Also runs from the destructor, since the events hold delegates to this object. Clearing
// fitRunning_ lets StartFit launch a new fit after the next enable.
void OrientationGameCameraHandle::OnDisable() {
    if (!listening_) return;
    OrientationListener::OnOrientationChanged.Remove(
        engine::Delegate<void(int)>(this, &OrientationGameCameraHandle::OnOrientationChanged));
    LevelManager::OnWaitForTutorial.Remove(engine::Delegate<void()>(this, &OrientationGameCameraHandle::OnFieldReady));
    LevelManager::OnLevelLoaded.Remove(engine::Delegate<void()>(this, &OrientationGameCameraHandle::OnFieldReady));
    LevelManager::OnSublevelChanged.Remove(engine::Delegate<void()>(this, &OrientationGameCameraHandle::OnFieldReady));
    listening_ = false;
    fitRunning_ = false;
}

// The orientation is stored even when no fit starts, so the fit that follows a level load uses the
// latest one.
void OrientationGameCameraHandle::OnOrientationChanged(int orientation) {
    previousOrientation = currentOrientation;
    currentOrientation = orientation;
    if (levelLoaded && static_cast<int>(LevelManager::GetGameStatus()) > static_cast<int>(GameState::PrepareGame))
        StartFit();
}

void OrientationGameCameraHandle::OnFieldReady() {
    levelLoaded = true;
    StartFit();
}

// Requests made while the component is inactive are dropped, not queued.
void OrientationGameCameraHandle::StartFit() {
    if (!isActiveAndEnabled()) return;
    // A fit on its way runs once more when it is done.
    if (fitRunning_) {
        changePending_ = true;
        return;
    }
    StartCoroutine(Fit());
}

engine::Routine OrientationGameCameraHandle::Fit() {
    fitRunning_ = true;
    // Clears the flag on every way out, including destruction of a suspended coroutine; left set,
    // it would make StartFit queue requests that no fit picks up.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{fitRunning_};
    for (;;) {
        // Reset before the wait, so a request during the wait causes another pass: requests at 0 s
        // and 0.1 s give fits at about 0.3 s and 0.6 s.
        changePending_ = false;
        co_await engine::WaitForSeconds(kFitDelay);
        const CameraParameters fit = ComputeCameraParameters();
        SmoothZooming(fit.size);
        const GameState state = LevelManager::GetGameStatus();
        // In these two states the size is still blended but the camera is not moved.
        if (state != GameState::ChangeSubLevel && state != GameState::WaitForPopup) {
            if (auto c = camera()) c->transform()->SetPosition(engine::Vector3(fit.position.x, fit.position.y, 0));
        }
        if (!changePending_) break;
        co_await engine::WaitForEndOfFrame();
    }
}

CameraParameters OrientationGameCameraHandle::ComputeCameraParameters() const {
    CameraFitInput in;
    // Anything but landscape-left, including the initial 0, is fitted as portrait.
    in.orientation = currentOrientation == Orientation::LandscapeLeft ? Orientation::LandscapeLeft : Orientation::Portrait;
    in.offsetFieldPosition = offsetFieldPosition;
    in.screenWidth = static_cast<float>(engine::Application::screenWidth());
    in.screenHeight = static_cast<float>(engine::Application::screenHeight());
    LevelManager* level = LevelManager::THIS;
    if (FieldBoard* field = level ? level->field() : nullptr) {
        in.fieldRect = field->GetFieldRect();
        in.fieldPosition = field->GetPosition();
    }
    std::vector<engine::Rect> panels;
    std::shared_ptr<ui::Camera> panelCamera;
    if (auto activator = orientationActivator.lock()) {
        for (const auto& held : activator->GetCurrentPanels()) {
            auto widget = held.lock();
            // Skipping dead and hidden panels makes the front and back of the list the outermost
            // visible ones.
            if (!engine::Alive(widget) || !widget->isActiveAndEnabled()) continue;
            if (auto onScreen = ui::ScreenRectOf(*widget)) panels.push_back(*onScreen);
            if (!panelCamera) panelCamera = ui::Camera::FindCameraForLayer(widget->gameObject()->layer());
        }
    }
    // The HUD's areas are world rectangles of the camera that shows the HUD,
    // never of the game camera, whose size the fit is about to change.
    if (const int uiLayer = engine::LayerMask::NameToLayer("UI"); !panelCamera && uiLayer >= 0)
        panelCamera = ui::Camera::FindCameraForLayer(uiLayer);
    // When the only camera found is the game camera, ToWorld falls back to its fixed scale, so the
    // result does not feed on the size being changed.
    if (panelCamera == camera()) panelCamera = nullptr;
    const ui::Camera* cam = panelCamera.get();
    in.screenCentre = ToWorld(cam, in.screenWidth / 2, in.screenHeight / 2);

    // The screen area left to the field, in screen pixels.
    float top = in.screenHeight, bottom = 0, left = 0, right = in.screenWidth;
    if (in.orientation == Orientation::Portrait && panels.size() >= 2) {
        // Screen y grows upwards. On a screen 1280 high, a first panel with yMin 1100 and a last
        // one with yMax 180 leave 180 to 1100. Capping bottom at top keeps the height from going
        // negative.
        top = std::clamp(panels.front().yMin(), 0.0f, in.screenHeight);
        bottom = std::clamp(panels.back().yMax(), 0.0f, top);
    } else if (in.orientation == Orientation::LandscapeLeft && !panels.empty()) {
        const engine::Rect& first = panels.front();
        // The field takes the wider side beside the first panel.
        if (first.xMin() >= in.screenWidth - first.xMax()) right = std::clamp(first.xMin(), 0.0f, in.screenWidth);
        else left = std::clamp(first.xMax(), 0.0f, in.screenWidth);
        const engine::Vector2 a = ToWorld(cam, first.xMin(), 0), b = ToWorld(cam, first.xMax(), 0);
        // Subtracting two converted points cancels the HUD camera's position and leaves a pure
        // width.
        in.firstPanelWidth = b.x - a.x;
    }
    const engine::Vector2 lo = ToWorld(cam, left, bottom), hi = ToWorld(cam, right, top);
    in.freeArea = engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
    const engine::Vector2 areaCentre{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    in.centerOffset = areaCentre - in.screenCentre;
    return GetCameraParameters(in);
}

// The running blend is stopped first, so two coroutines never write the size in turn; the new one
// starts from the size reached so far.
void OrientationGameCameraHandle::SmoothZooming(float size) {
    if (size == latestSize) return;
    latestSize = size;
    auto cam = camera();
    if (!cam) return;
    StopCoroutine(zoom_);
    zoom_ = StartCoroutine(Zoom(cam->orthographicSize_, size));
}

// Progress grows by 10 x deltaTime: frames of 0.02 s add 0.2 each, the first step being taken at
// once. The camera is looked up again every frame because it may vanish between frames.
engine::Routine OrientationGameCameraHandle::Zoom(float from, float to) {
    float t = 0;
    for (;;) {
        auto cam = camera();
        if (!cam) co_return;
        t = std::min(1.0f, t + 10.0f * engine::Time::deltaTime());
        // The last step assigns the target itself, so the exact comparison below is sure to end
        // the loop.
        cam->orthographicSize_ = t >= 1 ? to : engine::Mathf::Lerp(from, to, t);
        if (cam->orthographicSize_ == to) co_return;
        co_await engine::NextFrame();
    }
}

}  // namespace Corvela
