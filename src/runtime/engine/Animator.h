#pragma once
// State-machine animation without drawing: an animator plays the named
// states of its controller (each a clip with a length, a loop flag and
// events at times), switches state through transitions driven by its
// parameters (triggers, bools, floats, ints) or at a clip's exit time, and
// calls the events of a clip on its object as messages (SendMessage with
// the event's text) when playback passes them. Game code sets parameters,
// plays states by name and asks which state plays and how far it is.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/ScriptableObject.h"

namespace engine {

enum class AnimatorControllerParameterType : int { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Trigger;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimationEvent {
    float time = 0;  // seconds into the clip
    std::string functionName;
    std::string stringParameter;
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<AnimationEvent> events;
};

enum class AnimatorConditionMode : int { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1;
};

// From state `from` ("" or "Any" for every state) to `to` when every
// condition holds; with hasExitTime only once the clip has played `exitTime`
// (normalised: 1 = one full length). Triggers used by a taken transition are consumed.
struct AnimatorStateTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
};

class AnimatorController final : public ScriptableObject {
public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> transitions;
    std::string defaultState;  // the first state when empty

    [[nodiscard]] const AnimatorState* FindState(std::string_view name) const;
    [[nodiscard]] const AnimatorControllerParameter* FindParameter(std::string_view name) const;
    [[nodiscard]] const AnimatorState* DefaultState() const;
};

struct AnimatorStateInfo {
    std::string name;
    float length = 0;          // of the clip, in seconds (scaled by neither speed)
    float normalizedTime = 0;  // 1 per full play of the clip; grows past 1 while looping
    bool loop = false;
    [[nodiscard]] bool IsName(std::string_view stateName) const { return name == stateName; }
};

class Animator final : public Behaviour {
public:
    std::shared_ptr<AnimatorController> runtimeAnimatorController;
    float speed = 1;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    [[nodiscard]] bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    [[nodiscard]] float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    [[nodiscard]] int GetInteger(std::string_view name) const;
    // Whether the controller has a parameter of that name.
    [[nodiscard]] bool HasParameter(std::string_view name) const;

    // Jumps to a state (normalised start time); an unknown state is logged and ignored.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    [[nodiscard]] bool HasState(std::string_view stateName) const;
    [[nodiscard]] AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // Back to the controller's default state and parameter values, as if the
    // controller were bound anew.
    void Rebind();
    // Freezes playback until the next Play or Rebind.
    void StopPlayback();
    // Advances by `deltaSeconds` (scaled by speed); the frame does this in Update while enabled.
    void Advance(float deltaSeconds);
    // The controller is set and a state plays.
    [[nodiscard]] bool isInitialized() const;

private:
    void Awake() override;
    void Update() override;
    struct Value {
        std::string name;
        AnimatorControllerParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    Value* FindValue(std::string_view name, AnimatorControllerParameterType type, bool logMissing);
    const Value* FindValue(std::string_view name) const;
    void SyncController();
    // The bound values mirror the controller's parameters (same order, names and kinds).
    [[nodiscard]] bool ParametersMatch(const AnimatorController& controller) const;
    void Enter(const AnimatorState* state, float normalizedTime);
    void FireEvents(const AnimatorState& state, float fromSeconds, float toSeconds);
    void TakeTransitions(bool afterAdvance);

    // The bound controller's transitions with their names resolved to
    // indices, so the per-frame check compares numbers instead of names.
    struct ResolvedTransition {
        int from = -1;  // name index of the state it leaves; -1 any state, -2 a state that does not exist
        int to = -2;    // name index (and state index) of its target; -2 none
        std::vector<int> conditionValues;  // per condition, the value it reads (first of its name), or -1
        std::vector<int> consumed;         // the trigger values it clears when taken
    };
    void ResolveTransitions();
    [[nodiscard]] bool ConditionsHold(const AnimatorStateTransition& t, const ResolvedTransition& r) const;
    [[nodiscard]] bool ResolvedFor(const AnimatorController& controller) const;

    std::vector<Value> values_;
    std::vector<int> stateNames_;  // per state, the index of the first state of its name
    // Per state, the transitions that can leave it, in order: those without
    // an exit time (tried before the clip moves on) and those with one (after).
    std::vector<std::vector<int>> leaving_;
    std::vector<std::vector<int>> leavingAtExit_;
    std::vector<ResolvedTransition> resolved_;
    std::size_t resolvedParameters_ = 0;
    const AnimatorController* boundController_ = nullptr;
    std::shared_ptr<const AnimatorController> boundHold_;
    const AnimatorState* current_ = nullptr;
    float stateTime_ = 0;  // seconds into the current state's clip, unwrapped
    bool stopped_ = false;
    // The transitions without an exit time were last tried from this state
    // and none was taken, and no value, state or binding changed since: they
    // would be turned down again, so the frame skips them. (A controller
    // edited in place counts from the next value change, Play or Rebind.)
    bool quiet_ = false;
};

// Registers "Animator" and "AnimatorController" (with their records) in the component registry.
void RegisterAnimationTypes();

}  // namespace engine
