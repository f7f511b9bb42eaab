#pragma once
// Particle emitters without drawing: a system plays for `duration` seconds
// (again and again with `loop`) after a start delay, emits particles at a
// rate and in bursts, keeps each for its lifetime and stops when it is done;
// effects that must vanish by themselves switch their object off or destroy
// it then (stopAction). Child systems follow Play, Stop and Clear of their
// parent when asked to. The count and ages of live particles are what
// presentation code and tests look at.
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Color.h"

namespace engine {

enum class ParticleSystemStopAction : int { None = 0, Disable = 1, Destroy = 2, Callback = 3 };
enum class ParticleSystemStopBehavior : int { StopEmittingAndClear = 0, StopEmitting = 1 };

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 1;
};

class ParticleSystem final : public Behaviour {
public:
    // Main settings.
    float duration = 5;
    bool loop = true;
    float startDelay = 0;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color(1, 1, 1, 1);
    int maxParticles = 1000;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    bool playOnAwake = true;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    // Emission.
    bool emissionEnabled = true;
    float rateOverTime = 10;  // particles per second
    // Particles per unit moved; systems at rest emit none by distance, but a
    // positive rate makes the system last its whole duration.
    float rateOverDistance = 0;
    std::vector<ParticleBurst> bursts;

    // Plays from the start (or resumes a pause); with children, child systems too.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Removes the live particles (emission goes on).
    void Clear(bool withChildren = true);
    // Advances by `seconds` as if that much time had passed (playing it first when it is not).
    void Simulate(float seconds, bool withChildren = true, bool restart = true);
    // Emits `count` particles now.
    void Emit(int count);

    [[nodiscard]] bool isPlaying() const { return playing_ && !paused_; }
    [[nodiscard]] bool isPaused() const { return paused_; }
    [[nodiscard]] bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    [[nodiscard]] bool isEmitting() const { return playing_ && emitting_ && !paused_; }
    // Seconds into the current cycle (the delay not counted).
    [[nodiscard]] float time() const { return cycleTime_; }
    [[nodiscard]] int particleCount() const { return static_cast<int>(particles_.size()); }
    // Playing, or particles left; with children, any child system too.
    [[nodiscard]] bool IsAlive(bool withChildren = true) const;
    // Ages of the live particles in seconds.
    [[nodiscard]] std::vector<float> particleAges() const;

    // Advances by a step of time; the frame does this in Update while enabled.
    void Step(float deltaSeconds);

private:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    template <typename F>
    void ForEach(bool withChildren, F&& action);
    void Finish();

    struct Particle {
        float age = 0;
        float lifetime = 0;
    };
    std::vector<Particle> particles_;
    float delayLeft_ = 0;
    float cycleTime_ = 0;
    double emitCarry_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
    bool finished_ = false;
};

// Registers "ParticleSystem" and its burst record in the component registry.
void RegisterParticleTypes();

}  // namespace engine
