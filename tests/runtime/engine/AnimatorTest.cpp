/*
 * Steps animators and particle systems through simulated frames and compares their state,
 * progress, events and particle counts with values worked out by hand. The animator tests use a
 * small controller parsed from JSON, on an object that also carries a receiver for the events of
 * its clips. A test sets parameters between frames, and the next frame evaluates the transitions
 * from them. The frame lengths passed to RunFrames are part of the expectations: changing one
 * changes the times and counts that follow.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/engine/Animator.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/ParticleSystem.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Records the animation events its object receives.
class EventSink final : public Behaviour {
public:
    // Kept in order of arrival; the text parameter is appended for Hit, giving "Hit a".
    std::vector<std::string> received;
    EventSink() {
        RegisterMessage("Hit", [this](const std::string& text) { received.push_back("Hit " + text); });
        RegisterMessage("Finished", [this](const std::string&) {
            received.push_back("Finished");
            // Switches the object off from within the animator's own event call. The event is
            // recorded first, so the list still shows it.
            if (switchOffOnFinish) gameObject()->SetActive(false);
        });
    }
    bool switchOffOnFinish = false;
};

// Each call parses a new controller, so a test may edit its copy without affecting others. From
// any state the trigger leads to "destroy"; that state leaves for "gone" at exit time 1, when its
// 0.5 s clip has played once.
std::shared_ptr<AnimatorController> PieceController() {
    // Has to come before parsing, which finds the class by the name in "$type".
    RegisterAnimationTypes();
    auto controller = ScriptableObject::FromJson(std::string_view(R"({
      "$type": "AnimatorController",
      "parameters": [{"name": "destroy", "type": "Trigger"}, {"name": "idle", "type": "Bool", "defaultBool": true},
                     {"name": "offset", "type": "Float"}],
      "defaultState": "idle",
      "states": [
        {"name": "idle", "clip": {"name": "idle", "length": 1.0, "loop": true}},
        {"name": "destroy", "clip": {"name": "destroy", "length": 0.5,
                                     "events": [{"time": 0.2, "functionName": "Hit", "stringParameter": "a"},
                                                {"time": 0.5, "functionName": "Finished"}]}},
        {"name": "gone", "clip": {"name": "gone", "length": 0}}
      ],
      "transitions": [
        {"from": "Any", "to": "destroy", "conditions": [{"mode": "If", "parameter": "destroy"}]},
        {"from": "destroy", "to": "gone", "hasExitTime": true, "exitTime": 1}
      ]
    })"), "test controller");
    // The result is null if parsing gave nothing or another type; the first animator test asserts
    // on it.
    return std::dynamic_pointer_cast<AnimatorController>(controller);
}

class AnimatorTest : public testing_support::EngineTest {
protected:
    // Members are initialised in the order of declaration, and the next two add components to this
    // object, so it has to stay first.
    std::shared_ptr<GameObject> object = GameObject::Create("piece");
    std::shared_ptr<EventSink> sink = object->AddComponent<EventSink>();
    std::shared_ptr<Animator> animator = [this] {
        auto a = object->AddComponent<Animator>();
        a->runtimeAnimatorController = PieceController();
        return a;
    }();
};

TEST_F(AnimatorTest, TriggerSwitchesStateFiresEventsAndExitTimeMovesOn) {
    ASSERT_TRUE(animator->runtimeAnimatorController);
    EXPECT_TRUE(animator->GetBool("idle"));
    // Six frames of 0.05 s are 0.3 s of a clip that lasts 1 s, hence the normalized time of 0.3.
    RunFrames(6, 0.05f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("idle"));
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.3f, 1e-4f);

    animator->SetTrigger("destroy");
    RunFrames(1, 0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("destroy"));
    EXPECT_FALSE(animator->GetBool("destroy"));  // the transition used the trigger up
    // Five more frames of 0.1 s carry the clip past Hit at 0.2 s to Finished at 0.5 s. Its end is
    // also the exit time, so the state moves on without a parameter being set.
    RunFrames(5, 0.1f);
    EXPECT_EQ(sink->received, (std::vector<std::string>{"Hit a", "Finished"}));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("gone"));
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(AnimatorTest, TransitionsAndConditionsAddedAfterPlayBeganAreHonoured) {
    RunFrames(2, 0.05f);  // the animator has bound its controller and tried its transitions
    // A reference, so the edits below reach the very controller the animator is already bound to;
    // a copy would leave it unchanged.
    auto& controller = *animator->runtimeAnimatorController;
    // The trigger transition now also asks for "offset" > 1.
    controller.transitions[0].conditions.push_back({AnimatorConditionMode::Greater, "offset", 1.0f});
    animator->SetTrigger("destroy");
    RunFrames(1, 0.05f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("idle")) << "offset is still 0";
    EXPECT_TRUE(animator->GetBool("destroy")) << "a transition not taken leaves its trigger set";
    // The trigger is not set again: it is still waiting from before, and 1.5 > 1 now completes the
    // pair of conditions.
    animator->SetFloat("offset", 1.5f);
    RunFrames(1, 0.05f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("destroy"));
    EXPECT_FALSE(animator->GetBool("destroy"));

    // A new way out of "idle"; the trigger is used up, so it is the one taken.
    controller.transitions.push_back({"idle", "gone", {{AnimatorConditionMode::Greater, "offset", 2.0f}}, false, 1});
    animator->Play("idle");
    // 3 also exceeds the 1 asked for by the transition to "destroy", so the used-up trigger is
    // what keeps that one from being taken.
    animator->SetFloat("offset", 3.0f);
    RunFrames(1, 0.05f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("gone"));
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

// Ten frames are 1 s, twice the length of the clip. If playback went on after the handler switched
// the object off, the exit time would have led to "gone".
TEST_F(AnimatorTest, EventHandlerThatSwitchesTheObjectOffEndsPlayback) {
    sink->switchOffOnFinish = true;
    animator->Play("destroy");
    RunFrames(10, 0.1f);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(sink->received, (std::vector<std::string>{"Hit a", "Finished"}));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("destroy"));  // no transition after the switch-off
}

TEST_F(AnimatorTest, ParametersOfOtherKindsAndUnknownStatesAreReportedNotApplied) {
    // Parameters are looked up by name and kind together, which is why the warning says that an
    // existing name does not exist.
    animator->SetFloat("destroy", 2);  // a trigger, not a float
    EXPECT_TRUE(log.Has(LogType::Warning, "Animator on \"piece\": parameter \"destroy\" does not exist"));
    animator->Play("fly");
    EXPECT_TRUE(log.Has(LogType::Warning, "Animator on \"piece\": state \"fly\" does not exist"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("idle"));

    animator->SetFloat("offset", 0.25f);
    EXPECT_FLOAT_EQ(animator->GetFloat("offset"), 0.25f);
    // Rebinding puts parameters back to their defaults; "offset" has none in the JSON and returns
    // to 0.
    animator->Rebind();
    EXPECT_FLOAT_EQ(animator->GetFloat("offset"), 0);

    // Without a controller every call is quietly ignored.
    log.Clear();
    animator->runtimeAnimatorController = nullptr;
    animator->SetTrigger("destroy");
    RunFrames(2);
    EXPECT_FALSE(animator->isInitialized());
    // Holds because the log was cleared after the two warnings above.
    EXPECT_TRUE(log.Lines().empty());
}

// Rebinding with the same controller keeps what it resolved; whatever changed
// in between, the animator must then act as one bound to the controller anew.
TEST_F(AnimatorTest, RebindActsLikeAFreshBindWhateverChanged) {
    struct Case {
        const char* name;
        // Takes the pointer by reference, so that a case can either edit the controller in place
        // or put another one in its place.
        std::function<void(std::shared_ptr<AnimatorController>&)> change;
    };
    // The indices follow the order in PieceController: 0 is "destroy", 1 is "idle", 2 is "offset".
    // The last case swaps in a controller whose transition to "destroy" depends on the bool
    // "idle", which is true by default.
    const Case cases[] = {
        {"nothing", [](auto&) {}},
        {"a default value", [](auto& c) { c->parameters[1].defaultBool = false; }},
        {"a parameter renamed", [](auto& c) { c->parameters[2].name = "shift"; }},
        {"a parameter's kind", [](auto& c) { c->parameters[0].type = AnimatorControllerParameterType::Bool; }},
        {"a parameter added", [](auto& c) { c->parameters.push_back({"extra", AnimatorControllerParameterType::Int, 0, 7}); }},
        {"the default state", [](auto& c) { c->defaultState = "gone"; }},
        {"another controller", [](auto& c) {
             c = PieceController();
             c->parameters[2].defaultFloat = 0.5f;
             c->transitions[0].conditions[0].parameter = "idle";
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets its own object and controller, so that its edits do not carry over into
        // the next.
        auto used = GameObject::Create("used");
        used->AddComponent<EventSink>();
        // Hides the fixture's member of the same name; the rest of the loop means this one.
        auto animator = used->AddComponent<Animator>();
        animator->runtimeAnimatorController = PieceController();
        // Bound, resolved and moved on from its defaults.
        RunFrames(1, 0.05f);
        // Moves the three parameters away from their defaults, and the next frame moves the state,
        // so that anything left over after the rebind shows up as a difference.
        animator->SetFloat("offset", 3);
        animator->SetBool("idle", false);
        animator->SetTrigger("destroy");
        RunFrames(1, 0.05f);
        ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("destroy"));

        k.change(animator->runtimeAnimatorController);
        animator->Rebind();
        auto freshObject = GameObject::Create("fresh");
        freshObject->AddComponent<EventSink>();
        auto fresh = freshObject->AddComponent<Animator>();
        // Both animators share one controller and differ only in their history, which is what the
        // comparison is meant to isolate.
        fresh->runtimeAnimatorController = animator->runtimeAnimatorController;
        // Binds at once, because the first comparison takes place before another frame runs.
        fresh->Rebind();

        // Reads each parameter through the three getters whatever its kind, so the two animators
        // must also agree on answers for a kind that does not match. The names come from the
        // changed controller, which covers renamed and added parameters.
        auto same = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, fresh->GetCurrentAnimatorStateInfo().name);
            EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime,
                            fresh->GetCurrentAnimatorStateInfo().normalizedTime);
            for (const auto& p : animator->runtimeAnimatorController->parameters) {
                EXPECT_EQ(animator->GetBool(p.name), fresh->GetBool(p.name)) << p.name;
                EXPECT_EQ(animator->GetFloat(p.name), fresh->GetFloat(p.name)) << p.name;
                EXPECT_EQ(animator->GetInteger(p.name), fresh->GetInteger(p.name)) << p.name;
            }
        };
        same("after the rebind");
        RunFrames(1, 0.05f);
        same("a frame later");
        // Both take the same transitions from the same parameters.
        const auto& controller = *animator->runtimeAnimatorController;
        // The kind is read from the controller because one case turns the trigger "destroy" into a
        // bool.
        for (auto* a : {animator.get(), fresh.get()})
            for (const auto& p : controller.parameters) {
                if (p.type == AnimatorControllerParameterType::Trigger) a->SetTrigger(p.name);
                if (p.type == AnimatorControllerParameterType::Bool) a->SetBool(p.name, true);
            }
        // 0.8 s is longer than the 0.5 s clip, so the comparison also covers the exit-time
        // transition out of "destroy".
        RunFrames(8, 0.1f);
        same("after the trigger");
        // Removed before the next case, with a frame for the destruction to take place.
        GameObject::Destroy(used);
        GameObject::Destroy(freshObject);
        RunFrames(1);
    }
}

// One second of frames leaves the time at 0 while playback is stopped. Play resumes it and takes
// the starting point as a fraction of the clip: 0.5 plus 0.1 s of 1 s gives 0.6.
TEST_F(AnimatorTest, StoppedPlaybackHoldsUntilPlayed) {
    animator->StopPlayback();
    RunFrames(10, 0.1f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0);
    animator->Play("idle", -1, 0.5f);
    RunFrames(1, 0.1f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.6f, 1e-4f);
}

// Has no members of its own; it gives the particle tests a suite name and the engine setup.
class ParticleSystemTest : public testing_support::EngineTest {};

TEST_F(ParticleSystemTest, DelayDurationLifetimeAndStopActionDisable) {
    auto object = GameObject::Create("splash");
    auto ps = object->AddComponent<ParticleSystem>();  // plays on awake with the defaults
    // The system is already playing with its defaults, so it is stopped and emptied before the
    // settings change, and Play then starts a new cycle with them.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->startDelay = 0.2f;
    ps->duration = 0.5f;
    ps->loop = false;
    ps->startLifetime = 0.3f;
    ps->rateOverTime = 20;
    ps->bursts = {{0.0f, 5}};
    ps->stopAction = ParticleSystemStopAction::Disable;
    ps->Play();

    RunFrames(10, 0.02f);  // 0.2 s: still in the delay
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
    // 20 a second for 0.1 s make 2, and the burst at time 0 adds 5, which gives 7.
    RunFrames(5, 0.02f);  // 0.1 s in: the burst and two from the rate
    EXPECT_EQ(ps->particleCount(), 7);
    // 0.4 s more complete the cycle of 0.5 s. The burst is older than 0.3 s by now, but later
    // particles still live, so the system is alive and the stop action has not run yet.
    RunFrames(20, 0.02f);  // the cycle ended at 0.5 s
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_TRUE(object->activeSelf());
    // Another 0.4 s outlasts the lifetime of the last particle; only then does the stop action
    // disable the object.
    RunFrames(20, 0.02f);  // the last particles are older than 0.3 s
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(object->activeSelf());
}

TEST_F(ParticleSystemTest, LoopingKeepsEmittingPauseFreezesChildrenFollow) {
    auto object = GameObject::Create("effects");
    auto parent = object->AddComponent<ParticleSystem>();
    auto childObject = GameObject::Create("child");
    childObject->transform()->SetParent(object->transform());
    auto child = childObject->AddComponent<ParticleSystem>();
    for (auto* s : {parent.get(), child.get()}) {
        s->duration = 0.2f;
        s->loop = true;
        s->rateOverTime = 50;
        s->startLifetime = 1;
    }
    // 50 a second for 0.6 s make 30. None has died, since each lives 1 s, and a system that did
    // not loop would have stopped after 0.2 s with 10.
    RunFrames(30, 0.02f);  // 0.6 s: three cycles
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_EQ(parent->particleCount(), 30);
    parent->Pause();
    // Read from the child although the parent was paused. At 50 a second the next 0.2 s would add
    // 10 particles if the pause had not reached it.
    const int frozen = child->particleCount();
    RunFrames(10, 0.02f);
    EXPECT_EQ(child->particleCount(), frozen);
    EXPECT_TRUE(child->isPaused());
    // Clearing takes effect at once: the parent is no longer alive, and the child has stopped too,
    // without a frame in between.
    parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(child->isStopped());
    EXPECT_FALSE(parent->IsAlive());
}

}  // namespace
