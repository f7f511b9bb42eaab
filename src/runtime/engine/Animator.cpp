/*
 * Runs a controller's state machine for one object. SyncController binds the assigned controller
 * and copies its parameters into values_, which the setters change and the transition conditions
 * read. Advance is the frame step: it tries transitions without an exit time, moves the clip time,
 * fires the events passed, then tries transitions with an exit time. ResolveTransitions turns
 * names into indices beforehand, and quiet_ skips tests that could not turn out differently. Since
 * current_ points into the bound controller's states, methods that use it bind first or check the
 * binding.
 */
#include "runtime/engine/Animator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Time.h"

namespace engine {

// Parameter kinds and condition modes are written by name ("Trigger", "Greater") or number.
template <>
struct JsonField<AnimatorControllerParameterType> {
    // A number has to equal an enumerator's value, not a position in the table: 9 reads as
    // Trigger, while 2 is reported as an error. On failure `out` keeps its value.
    static bool Read(const nlohmann::json& value, AnimatorControllerParameterType& out, ReadContext& context) {
        static const std::pair<const char*, AnimatorControllerParameterType> names[] = {
            {"Float", AnimatorControllerParameterType::Float},
            {"Int", AnimatorControllerParameterType::Int},
            {"Bool", AnimatorControllerParameterType::Bool},
            {"Trigger", AnimatorControllerParameterType::Trigger}};
        for (auto& [name, type] : names) {
            if ((value.is_string() && value.get<std::string>() == name) ||
                (value.is_number_integer() && value.get<int>() == static_cast<int>(type))) {
                out = type;
                return true;
            }
        }
        context.Error("expected Float, Int, Bool or Trigger, got " + DescribeJson(value));
        return false;
    }
};

template <>
struct JsonField<AnimatorConditionMode> {
    // Works like the parameter kinds above; the values have a gap, so 6 reads as Equals and 5 is
    // refused.
    static bool Read(const nlohmann::json& value, AnimatorConditionMode& out, ReadContext& context) {
        static const std::pair<const char*, AnimatorConditionMode> names[] = {
            {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
            {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
            {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
        for (auto& [name, mode] : names) {
            if ((value.is_string() && value.get<std::string>() == name) ||
                (value.is_number_integer() && value.get<int>() == static_cast<int>(mode))) {
                out = mode;
                return true;
            }
        }
        context.Error("expected If, IfNot, Greater, Less, Equals or NotEqual, got " + DescribeJson(value));
        return false;
    }
};

// The first state of the name wins. The pointer leads into the `states` vector, so adding or
// removing states can leave it dangling.
const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimatorControllerParameter* AnimatorController::FindParameter(std::string_view name) const {
    for (const auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// A defaultState that names no existing state falls back to the first state, just as an empty one
// does; null means the controller has no states.
const AnimatorState* AnimatorController::DefaultState() const {
    if (!defaultState.empty())
        if (const AnimatorState* s = FindState(defaultState)) return s;
    return states.empty() ? nullptr : &states.front();
}

void Animator::Awake() { SyncController(); }

void Animator::Update() { Advance(Time::deltaTime()); }

// Called at the start of most operations, since the controller is a public field that can be
// replaced at any time. An unchanged pointer returns at once; a different one drops all values and
// playback and starts in the new default state. stopped_ is left alone, so a stopped animator
// stays stopped after a change of controller.
void Animator::SyncController() {
    const AnimatorController* controller = runtimeAnimatorController.get();
    if (controller == boundController_) return;
    boundController_ = controller;
    quiet_ = false;
    // Held while bound, so a later controller cannot be taken for this one at the same address.
    boundHold_ = runtimeAnimatorController;
    values_.clear();
    // With these lists empty, ResolvedFor fails for a controller that has states, so the first
    // TakeTransitions resolves the names again.
    resolved_.clear();
    stateNames_.clear();
    leaving_.clear();
    current_ = nullptr;
    stateTime_ = 0;
    if (!controller) return;
    for (const auto& p : controller->parameters)
        values_.push_back(Value{p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    current_ = controller->DefaultState();
}

// Used by the setters. Name and kind must both match, so SetBool on a trigger finds nothing and
// logs the warning. Without a controller the answer is null and nothing is logged.
Animator::Value* Animator::FindValue(std::string_view name, AnimatorControllerParameterType type, bool logMissing) {
    SyncController();
    if (!boundController_) return nullptr;
    quiet_ = false;  // the caller may change the value
    for (auto& v : values_)
        if (v.name == name && v.type == type) return &v;
    if (logMissing) {
        auto object = gameObject();
        Debug::LogWarning(fmt::format("Animator on \"{}\": parameter \"{}\" does not exist", object ? object->name() : "",
                                      name));
    }
    return nullptr;
}

// Used by the getters. Only the name is compared, so GetBool also tells whether a trigger is set,
// and an unknown name reads as false or 0 without a warning.
const Animator::Value* Animator::FindValue(std::string_view name) const {
    // A controller assigned after the animator woke is bound on first use.
    const_cast<Animator*>(this)->SyncController();
    for (const auto& v : values_)
        if (v.name == name) return &v;
    return nullptr;
}

// The trigger stays set until a transition that names it is taken, ResetTrigger clears it, or a
// rebind or new controller restores the defaults.
void Animator::SetTrigger(std::string_view name) {
    if (Value* v = FindValue(name, AnimatorControllerParameterType::Trigger, true)) v->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Value* v = FindValue(name, AnimatorControllerParameterType::Trigger, true)) v->b = false;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (Value* v = FindValue(name, AnimatorControllerParameterType::Bool, true)) v->b = value;
}
bool Animator::GetBool(std::string_view name) const {
    const Value* v = FindValue(name);
    return v && v->b;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (Value* v = FindValue(name, AnimatorControllerParameterType::Float, true)) v->f = value;
}
float Animator::GetFloat(std::string_view name) const {
    const Value* v = FindValue(name);
    return v ? v->f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Value* v = FindValue(name, AnimatorControllerParameterType::Int, true)) v->i = value;
}
int Animator::GetInteger(std::string_view name) const {
    const Value* v = FindValue(name);
    return v ? v->i : 0;
}
// Asks the assigned controller directly, so it works before anything is bound.
bool Animator::HasParameter(std::string_view name) const {
    return runtimeAnimatorController && runtimeAnimatorController->FindParameter(name);
}

bool Animator::HasState(std::string_view stateName) const {
    return runtimeAnimatorController && runtimeAnimatorController->FindState(stateName);
}

// Does not bind by itself: after a new controller is assigned this is false until a call that goes
// through SyncController.
bool Animator::isInitialized() const { return boundController_ && boundController_ == runtimeAnimatorController.get() && current_; }

void Animator::Play(std::string_view stateName, int /*layer*/, float normalizedTime) {
    SyncController();
    if (!boundController_) return;
    const AnimatorState* state = boundController_->FindState(stateName);
    if (!state) {
        auto object = gameObject();
        Debug::LogWarning(fmt::format("Animator on \"{}\": state \"{}\" does not exist", object ? object->name() : "", stateName));
        return;
    }
    // Set only once the state is known to exist, so playing an unknown state does not wake a
    // stopped animator.
    stopped_ = false;
    // Playing the current state again restarts it. Events are not fired here: the next Advance
    // starts at this time, so those before it are skipped.
    Enter(state, normalizedTime);
}

// Order counts too, because the resolved conditions refer to values by index.
bool Animator::ParametersMatch(const AnimatorController& controller) const {
    if (values_.size() != controller.parameters.size()) return false;
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (values_[i].type != controller.parameters[i].type || values_[i].name != controller.parameters[i].name) return false;
    return true;
}

void Animator::Rebind() {
    stopped_ = false;
    quiet_ = false;
    // Pooled pieces rebind on every wake: with the same controller and the same
    // parameter list only the values and the state go back to the defaults, and
    // the resolved transitions stay (they are resolved again on a change of the
    // counts, as during play).
    const AnimatorController* controller = runtimeAnimatorController.get();
    if (controller && controller == boundController_ && ParametersMatch(*controller)) {
        for (std::size_t i = 0; i < values_.size(); ++i) {
            const AnimatorControllerParameter& p = controller->parameters[i];
            values_[i].f = p.defaultFloat;
            values_[i].i = p.defaultInt;
            values_[i].b = p.defaultBool;
        }
        // Looked up afresh, because the controller's states or defaultState may have been edited
        // since binding.
        current_ = controller->DefaultState();
        stateTime_ = 0;
        return;
    }
    // Forgetting the bound pointer makes SyncController rebuild the values even when the
    // controller object is the same and only its parameter list changed.
    boundController_ = nullptr;
    SyncController();
}

void Animator::StopPlayback() { stopped_ = true; }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
    const_cast<Animator*>(this)->SyncController();
    AnimatorStateInfo info;
    if (!current_ || boundController_ != runtimeAnimatorController.get()) return info;
    info.name = current_->name;
    info.length = current_->clip.length;
    info.loop = current_->clip.loop;
    // The time is not wrapped or clamped: 3 seconds into a 2 second clip gives 1.5. A clip without
    // length counts as fully played, which also avoids a division by zero.
    info.normalizedTime = info.length > 0 ? stateTime_ / info.length : 1.0f;
    return info;
}

// The start time is a fraction of the clip: 0.25 of a 2 second clip starts at 0.5 seconds. The new
// state has its own transitions, so quiet_ must be cleared or they would not be tried.
void Animator::Enter(const AnimatorState* state, float normalizedTime) {
    current_ = state;
    stateTime_ = state ? normalizedTime * state->clip.length : 0;
    quiet_ = false;
}

// All conditions must hold, and an empty list holds at once. `r` must have one entry per condition
// of `t`, which TakeTransitions checks before calling.
bool Animator::ConditionsHold(const AnimatorStateTransition& t, const ResolvedTransition& r) const {
    for (std::size_t i = 0; i < t.conditions.size(); ++i) {
        const AnimatorCondition& c = t.conditions[i];
        // A condition on a parameter that does not exist fails in every mode, IfNot included.
        if (r.conditionValues[i] < 0) return false;
        const Value* v = &values_[static_cast<std::size_t>(r.conditionValues[i])];
        // Ints are compared as floats, so one threshold field serves both kinds.
        const float number = v->type == AnimatorControllerParameterType::Int ? static_cast<float>(v->i) : v->f;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: holds = v->b; break;
            case AnimatorConditionMode::IfNot: holds = !v->b; break;
            case AnimatorConditionMode::Greater: holds = number > c.threshold; break;
            case AnimatorConditionMode::Less: holds = number < c.threshold; break;
            case AnimatorConditionMode::Equals: holds = number == c.threshold; break;
            case AnimatorConditionMode::NotEqual: holds = number != c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// Needs a bound controller. Turns state and parameter names into indices, then lists for each
// state the transitions that may leave it. Those indices go stale when the controller's lists
// change, which ResolvedFor detects by their counts.
void Animator::ResolveTransitions() {
    const AnimatorController& controller = *boundController_;
    // The new lists may hold transitions that were not tried yet.
    quiet_ = false;
    auto stateIndex = [&](std::string_view name) {
        for (std::size_t i = 0; i < controller.states.size(); ++i)
            if (controller.states[i].name == name) return static_cast<int>(i);
        return -2;
    };
    stateNames_.clear();
    // States sharing a name share the index of the first: Idle, Run, Idle gives 0, 1, 0, so a
    // transition from Idle is listed for both Idle states.
    for (const auto& state : controller.states) stateNames_.push_back(stateIndex(state.name));
    resolved_.clear();
    for (const auto& t : controller.transitions) {
        ResolvedTransition r;
        // An empty name or "Any" becomes -1 and an unknown one -2. As name indices start at 0, a
        // transition from an unknown state ends up in no list.
        r.from = t.from.empty() || t.from == "Any" ? -1 : stateIndex(t.from);
        r.to = stateIndex(t.to);
        for (const auto& c : t.conditions) {
            int value = -1;
            for (std::size_t i = 0; i < values_.size(); ++i) {
                if (values_[i].name != c.parameter) continue;
                // The condition reads the first value of its name, whereas every trigger of that
                // name is noted for clearing.
                if (value < 0) value = static_cast<int>(i);
                if (values_[i].type == AnimatorControllerParameterType::Trigger) r.consumed.push_back(static_cast<int>(i));
            }
            r.conditionValues.push_back(value);
        }
        resolved_.push_back(std::move(r));
    }
    leaving_.assign(controller.states.size(), {});
    leavingAtExit_.assign(controller.states.size(), {});
    for (std::size_t state = 0; state < controller.states.size(); ++state) {
        const int name = stateNames_[state];
        for (std::size_t i = 0; i < resolved_.size(); ++i) {
            const ResolvedTransition& r = resolved_[i];
            // An any-state transition is left out for states that bear its target's name,
            // otherwise it could restart its own target again and again. One that names its source
            // may lead back to that same state.
            if (r.from == -1 ? r.to != name : r.from == name)
                (controller.transitions[i].hasExitTime ? leavingAtExit_ : leaving_)[state].push_back(static_cast<int>(i));
        }
    }
    resolvedParameters_ = controller.parameters.size();
}

bool Animator::ResolvedFor(const AnimatorController& controller) const {
    // A controller edited after binding (tests build them in code) is resolved again;
    // a transition's conditions are checked where the transition is tried.
    return resolved_.size() == controller.transitions.size() && stateNames_.size() == controller.states.size() &&
           resolvedParameters_ == controller.parameters.size();
}

// Takes at most one transition per call, the first in controller order that passes. Advance calls
// it with false before the clip moves and with true afterwards, and each call tries only its own
// kind.
void Animator::TakeTransitions(bool afterAdvance) {
    if (!boundController_ || !current_) return;
    const AnimatorController& controller = *boundController_;
    // This comes before the quiet_ test so that added or removed transitions, states or parameters
    // are noticed in a quiet state too; resolving clears quiet_.
    if (!ResolvedFor(controller)) ResolveTransitions();
    if (!afterAdvance && quiet_) return;
    // current_ points into controller.states, so the difference of the pointers is the state's
    // index.
    const std::size_t state = static_cast<std::size_t>(current_ - controller.states.data());
    // Only the transitions that can leave this state by their names are tried, in their order.
    const std::vector<int>& leaving = (afterAdvance ? leavingAtExit_ : leaving_)[state];
    for (std::size_t k = 0; k < leaving.size(); ++k) {
        const std::size_t i = static_cast<std::size_t>(leaving[k]);
        const AnimatorStateTransition& t = controller.transitions[i];
        if (t.hasExitTime != afterAdvance) continue;  // edited since it was resolved
        if (t.hasExitTime) {
            const float length = current_->clip.length;
            const float normalized = length > 0 ? stateTime_ / length : 1.0f;
            // An exit time of 0.5 on a 2 second clip opens the transition from 1 second on. The
            // time is unwrapped, so it stays open on later turns of a loop and the conditions may
            // come true later.
            if (normalized < t.exitTime) continue;
        }
        // A condition added or removed in place does not change the counts ResolvedFor compares,
        // yet it would misalign the index list used below.
        if (resolved_[i].conditionValues.size() != t.conditions.size()) ResolveTransitions();
        const ResolvedTransition& r = resolved_[i];
        // Most transitions wait for one trigger: an unset one is turned down here without the full test.
        if (!t.conditions.empty() && t.conditions[0].mode == AnimatorConditionMode::If &&
            (r.conditionValues[0] < 0 || !values_[static_cast<std::size_t>(r.conditionValues[0])].b))
            continue;
        if (!ConditionsHold(t, r)) continue;
        // Checked before the triggers are cleared, so a transition to a missing state uses none
        // up.
        if (r.to < 0) continue;
        for (int value : r.consumed) values_[static_cast<std::size_t>(value)].b = false;
        // The target starts at 0; time played beyond the exit point is not carried over.
        Enter(&controller.states[static_cast<std::size_t>(r.to)], 0);
        return;
    }
    // Transitions with an exit time depend on the clip time, which moves each frame, so only the
    // other kind can be put to rest.
    if (!afterAdvance) quiet_ = true;
}

// Fires the events in the half-open span from `from` up to but not including `to`, so an event on
// the border of two frames belongs to the later one. A step of zero or backwards fires nothing.
void Animator::FireEvents(const AnimatorState& state, float from, float to) {
    const AnimationClip& clip = state.clip;
    if (clip.events.empty() || to <= from) return;
    auto object = gameObject();
    auto fire = [&](const AnimationEvent& e) {
        object->SendMessage(e.functionName, e.stringParameter);
        // A handler may switch the object off or change the state: stop then.
        return isActiveAndEnabled() && current_ == &state;
    };
    const float length = clip.length;
    if (clip.loop && length > 0) {
        // `turn` is the start of each play of the clip that the step touches. With length 1, an
        // event at 0.25 and a step from 0.9 to 1.3, turn 0 gives 0.25 (passed before) and turn 1
        // gives 1.25, which fires.
        for (double turn = std::floor(from / length) * length; turn <= to; turn += length)
            for (const auto& e : clip.events) {
                const double at = turn + e.time;
                if (at >= from && at < to && !fire(e)) return;
            }
        return;
    }
    for (const auto& e : clip.events) {
        const bool passed = (e.time >= from && e.time < to) || (e.time >= length && from < length && to >= length);
        if (passed && !fire(e)) return;
    }
}

void Animator::Advance(float deltaSeconds) {
    SyncController();
    if (stopped_ || !current_) return;
    TakeTransitions(false);
    // Read after the first round of transitions, so a state entered there is advanced in this same
    // call and its events at time 0 fire. The copy also shows later whether an event handler
    // changed the state.
    const AnimatorState* state = current_;
    const float from = stateTime_;
    // Both speeds multiply the step: 0.1 seconds at animator speed 2 and state speed 0.5 moves the
    // clip by 0.1.
    const float to = from + deltaSeconds * speed * state->speed;
    // Stored before the events fire, so a handler that calls Play keeps its own start time instead
    // of having it overwritten.
    stateTime_ = to;
    FireEvents(*state, from, to);
    // If a handler moved to another state or switched the animator off, the exit transitions wait
    // for a later Advance.
    if (current_ == state && isActiveAndEnabled()) TakeTransitions(true);
}

void RegisterAnimationTypes() {
    ComponentRegistry::Register<AnimatorControllerParameter>("AnimatorControllerParameter")
        .Field("name", &AnimatorControllerParameter::name)
        .Field("type", &AnimatorControllerParameter::type)
        .Field("defaultFloat", &AnimatorControllerParameter::defaultFloat)
        .Field("defaultInt", &AnimatorControllerParameter::defaultInt)
        .Field("defaultBool", &AnimatorControllerParameter::defaultBool);
    ComponentRegistry::Register<AnimationEvent>("AnimationEvent")
        .Field("time", &AnimationEvent::time)
        .Field("functionName", &AnimationEvent::functionName)
        .Field("stringParameter", &AnimationEvent::stringParameter);
    ComponentRegistry::Register<AnimationClip>("AnimationClip")
        .Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("events", &AnimationClip::events);
    ComponentRegistry::Register<AnimatorCondition>("AnimatorCondition")
        .Field("mode", &AnimatorCondition::mode)
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("threshold", &AnimatorCondition::threshold);
    ComponentRegistry::Register<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed);
    // The order of transitions in the data matters, as the first that passes is taken; states are
    // referred to by name.
    ComponentRegistry::Register<AnimatorStateTransition>("AnimatorStateTransition")
        .Field("from", &AnimatorStateTransition::from)
        .Field("to", &AnimatorStateTransition::to)
        .Field("conditions", &AnimatorStateTransition::conditions)
        .Field("hasExitTime", &AnimatorStateTransition::hasExitTime)
        .Field("exitTime", &AnimatorStateTransition::exitTime);
    ComponentRegistry::Register<AnimatorController>("AnimatorController")
        .Field("parameters", &AnimatorController::parameters)
        .Field("states", &AnimatorController::states)
        .Field("transitions", &AnimatorController::transitions)
        .Field("defaultState", &AnimatorController::defaultState);
    // Only the controller and the speed are registered. Parameter values and the current state are
    // built from the controller by SyncController, on waking or on first use.
    ComponentRegistry::Register<Animator>("Animator")
        .Field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
        .Field("speed", &Animator::speed);
}

}  // namespace engine
