/*
 * Polls the screen size each frame and raises a shared event when the layout must change. Update
 * compares with the last aspect and orientation, and SetOrientation stores both before notifying.
 * The last orientation is static, so ForgetOrientation can clear it without an instance.
 */
#include "match3/presentation/OrientationListener.h"

#include <cfenv>
#include <cmath>

#include "match3/LevelManager.h"
#include "runtime/engine/Application.h"

namespace Corvela {

int OrientationListener::previousOrientation = Orientation::None;
engine::Event<void(int)> OrientationListener::OnOrientationChanged;

// Ties show the rule: 0.125 becomes 0.12 and 0.375 becomes 0.38.
float RoundTwoDecimals(float value) {
    // std::nearbyint follows the rounding mode, which is to nearest, ties to even, unless changed.
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * 100.0) / 100.0);
}

OrientationListener::~OrientationListener() { OnDestroy(); }

void OrientationListener::Awake() {
    if (listening_) return;
    LevelManager::OnMapState.Add(engine::Delegate<void()>(&OrientationListener::ForgetOrientation));
    LevelManager::OnEnterGame.Add(engine::Delegate<void()>(&OrientationListener::ForgetOrientation));
    listening_ = true;
}

void OrientationListener::OnDestroy() {
    if (!listening_) return;
    LevelManager::OnMapState.Remove(engine::Delegate<void()>(&OrientationListener::ForgetOrientation));
    LevelManager::OnEnterGame.Remove(engine::Delegate<void()>(&OrientationListener::ForgetOrientation));
    listening_ = false;
}

void OrientationListener::SetOrientation(int orientation) {
    const float w = static_cast<float>(engine::Application::screenWidth());
    const float h = static_cast<float>(engine::Application::screenHeight());
    previousAspect = w > 0 ? h / w : 0;
    // Stored before Invoke, so a handler that reads it sees the new value.
    previousOrientation = orientation;
    OnOrientationChanged.Invoke(orientation);
}

void OrientationListener::Update() {
    const int w = engine::Application::screenWidth();
    const int h = engine::Application::screenHeight();
    if (w <= 0 || h <= 0) return;
    const float aspect = static_cast<float>(h) / static_cast<float>(w);
    // Trace for 720 x 1280: the aspect 1.78 differs from 0, so 3 is reported; next frame it
    // matches and 1 is reported; then nothing. Equal integers give equal quotients, so the exact
    // comparison is stable.
    if ((w > h && previousOrientation != Orientation::LandscapeLeft) || aspect != previousAspect)
        SetOrientation(Orientation::LandscapeLeft);
    else if (w < h && previousOrientation != Orientation::Portrait)
        SetOrientation(Orientation::Portrait);
}

}  // namespace Corvela
