/*
 * Keeps the frame clock in one static Clock that the driver advances and the getters read.
 * BeginFrame moves the scaled and unscaled times once per frame. Between BeginFixedStep and
 * EndFixedStep, deltaTime, unscaledDeltaTime and time answer fixed-step values instead.
 */
#include "runtime/engine/Time.h"

#include <algorithm>

namespace engine {
namespace {

struct Clock {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float time = 0;
    float unscaledTime = 0;
    float fixedTime = 0;
    float realtime = 0;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixedStep = false;
};

Clock& clock() {
    static Clock c;
    return c;
}

}  // namespace

float Time::deltaTime() {
    auto& c = clock();
    return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() {
    auto& c = clock();
    return c.inFixedStep ? c.fixedDeltaTime : c.unscaledDeltaTime;
}
float Time::fixedDeltaTime() { return clock().fixedDeltaTime; }
float Time::fixedUnscaledDeltaTime() { return clock().fixedDeltaTime; }
float Time::time() { return clock().inFixedStep ? clock().fixedTime : clock().time; }
float Time::unscaledTime() { return clock().unscaledTime; }
float Time::fixedTime() { return clock().fixedTime; }
float Time::realtimeSinceStartup() { return clock().realtime; }
float Time::timeScale() { return clock().timeScale; }
float Time::maximumDeltaTime() { return clock().maximumDeltaTime; }
int Time::frameCount() { return clock().frameCount; }
bool Time::inFixedTimeStep() { return clock().inFixedStep; }

// A negative scale becomes 0, which stops scaled time while unscaledTime and frameCount go on.
void Time::SetTimeScale(float scale) { clock().timeScale = std::max(0.0f, scale); }
// The floor keeps the step positive: 0 becomes 0.0001.
void Time::SetFixedDeltaTime(float step) { clock().fixedDeltaTime = std::max(0.0001f, step); }
void Time::SetMaximumDeltaTime(float cap) { clock().maximumDeltaTime = std::max(0.0001f, cap); }

// Settings such as timeScale return to their defaults too, and frameCount to 0.
void Time::Driver::Reset() { clock() = Clock{}; }

void Time::Driver::BeginFrame(float unscaledStep) {
    auto& c = clock();
    c.unscaledDeltaTime = std::max(0.0f, unscaledStep);
    // Capped before scaling: a step of 0.5 with the default cap and scale 2 gives about 0.667,
    // while unscaledDeltaTime stays 0.5.
    c.deltaTime = std::min(c.unscaledDeltaTime, c.maximumDeltaTime) * c.timeScale;
    c.time += c.deltaTime;
    c.unscaledTime += c.unscaledDeltaTime;
    c.realtime += c.unscaledDeltaTime;
    c.frameCount += 1;
}

void Time::Driver::BeginFixedStep() {
    auto& c = clock();
    c.inFixedStep = true;
    // Advanced at the start, so the first default step already reports 0.02.
    c.fixedTime += c.fixedDeltaTime;
}

void Time::Driver::EndFixedStep() { clock().inFixedStep = false; }

}  // namespace engine
