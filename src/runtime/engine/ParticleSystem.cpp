/*
 * Ages, emits and retires particles without drawing them. Update feeds frame time into Step, which
 * drops expired particles, uses up the start delay, walks through the emission cycles and calls
 * Finish once nothing is left. Play, Stop, Pause and Clear only change flags, counters and the
 * particle list, so the effect of Play shows at the next Step. Simulate drives the same Step with
 * slices of its own.
 */
#include "runtime/engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Time.h"

namespace engine {

// Acts on this system first, then on the others found below its object. The search result may hold
// this system too, so it is skipped there to keep the action from running twice on it.
template <typename F>
void ParticleSystem::ForEach(bool withChildren, F&& action) {
    action(*this);
    if (!withChildren) return;
    auto object = gameObject();
    if (!object) return;
    for (auto& system : object->GetComponentsInChildren<ParticleSystem>(true))
        if (system.get() != this) action(*system);
}

void ParticleSystem::Awake() {}

// Starts this system alone, as each child decides by its own playOnAwake. If it is still playing
// when enabled again, Play changes nothing and the cycle goes on where it was.
void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

void ParticleSystem::Update() { Step(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) {
        // A pause keeps playing_ set, so clearing paused_ is enough to resume with delay, cycle
        // time and carry untouched.
        if (s.paused_) {
            s.paused_ = false;
            return;
        }
        if (s.playing_) return;
        s.playing_ = true;
        s.emitting_ = true;
        s.finished_ = false;
        // Particles left from an earlier Stop are not cleared here; they age out beside the new
        // ones.
        s.delayLeft_ = std::max(0.0f, s.startDelay);
        s.cycleTime_ = 0;
        s.emitCarry_ = 0;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& s) {
        s.playing_ = false;
        s.paused_ = false;
        s.emitting_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) s.particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) {
        if (s.playing_) s.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    ForEach(withChildren, [seconds, restart](ParticleSystem& s) {
        if (restart) {
            // ForEach already visits the children, so both calls concern this system only.
            s.Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
            s.Play(false);
        } else if (!s.playing_) {
            s.Play(false);
        }
        // Small steps so bursts and lifetimes are met in order.
        float left = seconds;
        while (left > 0) {
            // 0.05 seconds become steps of 0.02, 0.02 and 0.01. Step still multiplies each by
            // simulationSpeed.
            const float step = std::min(left, 0.02f);
            s.Step(step);
            left -= step;
        }
    });
}

// Stops silently at maxParticles: with 998 alive and a limit of 1000, Emit(5) adds 2. A zero or
// negative count adds none.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i)
        particles_.push_back(Particle{0, std::max(0.0f, startLifetime)});
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (playing_ || paused_ || !particles_.empty()) return true;
    if (!withChildren) return false;
    auto object = gameObject();
    if (!object) return false;
    for (auto& system : object->GetComponentsInChildren<ParticleSystem>(true))
        if (system.get() != this && system->IsAlive(false)) return true;
    return false;
}

std::vector<float> ParticleSystem::particleAges() const {
    std::vector<float> ages;
    ages.reserve(particles_.size());
    for (const auto& p : particles_) ages.push_back(p.age);
    return ages;
}

void ParticleSystem::Step(float deltaSeconds) {
    if (paused_) return;
    float dt = deltaSeconds * simulationSpeed;
    if (dt <= 0) return;

    // Age first, so a particle born in this step starts at 0.
    for (auto& p : particles_) p.age += dt;
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (playing_) {
        // The delay takes its part of the step and emission gets the rest. With 0.01 left and a
        // step of 0.02, the cycle starts with 0.01.
        if (delayLeft_ > 0) {
            const float used = std::min(delayLeft_, dt);
            delayLeft_ -= used;
            dt -= used;
        }
        // Each pass covers at most one cycle, so a long step can cross several. With a looping
        // duration of 5, cycleTime_ at 4.9 and a dt of 0.3, the first pass covers 4.9 to 5 and the
        // second 0 to 0.2.
        while (dt > 0 && playing_ && emitting_) {
            // The lower bound keeps a zero or negative duration from giving passes that use up no
            // time, which would loop forever.
            const float cycle = std::max(duration, 1e-4f);
            const float from = cycleTime_;
            // The step either ends inside this cycle (all of it is used) or reaches its end.
            const bool reachesEnd = from + dt >= cycle;
            const float to = reachesEnd ? cycle : from + dt;
            const float used = reachesEnd ? cycle - from : dt;
            if (emissionEnabled) {
                // The fraction is carried between steps: at a rate of 10, steps of 0.02 add 0.2
                // each, so every fifth step emits one particle.
                emitCarry_ += static_cast<double>(to - from) * std::max(0.0f, rateOverTime);
                // Steps of a fraction of a second rarely add up exactly: a hair below a whole particle counts as one.
                const int whole = static_cast<int>(std::floor(emitCarry_ + 1e-4));
                emitCarry_ = std::max(0.0, emitCarry_ - whole);
                Emit(whole);
                // The range includes its start but not its end, so a burst on the border of two
                // steps fires in the later one only.
                for (const auto& b : bursts)
                    if (b.time >= from && b.time < to) Emit(b.count);
            }
            dt = reachesEnd ? std::max(0.0f, dt - used) : 0.0f;
            cycleTime_ = to;
            if (cycleTime_ >= cycle) {
                if (loop) {
                    cycleTime_ = 0;
                } else {
                    emitting_ = false;
                    playing_ = false;
                }
            }
        }
    }
    // A system that has ended still waits for its last particle to expire. finished_ lets the stop
    // action run once until Play starts the system again. This comes last in Step because the
    // action may switch off or destroy the object.
    if (!playing_ && !paused_ && particles_.empty() && !finished_) Finish();
}

void ParticleSystem::Finish() {
    finished_ = true;
    auto object = gameObject();
    if (!object) return;
    switch (stopAction) {
        case ParticleSystemStopAction::None: break;
        case ParticleSystemStopAction::Disable: object->SetActive(false); break;
        case ParticleSystemStopAction::Destroy: Object::Destroy(object); break;
        case ParticleSystemStopAction::Callback:
            object->SendMessage("OnParticleSystemStopped", {}, SendMessageOptions::DontRequireReceiver);
            break;
    }
}

// Pairs each setting's name with its member; a setting added to either type needs its own Field
// line to be registered.
void RegisterParticleTypes() {
    ComponentRegistry::Register<ParticleBurst>("ParticleBurst")
        .Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count);
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("simulationSpeed", &ParticleSystem::simulationSpeed)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("stopAction", &ParticleSystem::stopAction)
        .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("rateOverDistance", &ParticleSystem::rateOverDistance)
        .Field("bursts", &ParticleSystem::bursts);
}

}  // namespace engine
