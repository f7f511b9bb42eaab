#pragma once
// Test tasks and a fixture for the behaviour-tree runtime: tasks that write
// what happens to them into one journal, conditionals that answer from named
// flags, and listeners that hold a handler in a shared event while they run.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/behavior/Registration.h"
#include "runtime/behavior/TaskRegistry.h"
#include "runtime/behavior/TreeAsset.h"
#include "runtime/behavior/TreeComponent.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/GameObject.h"
#include "support/EngineTest.h"

namespace behavior_test {

using behavior::TaskStatus;

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}
inline std::map<std::string, bool>& Flags() {
    static std::map<std::string, bool> flags;
    return flags;
}
inline engine::Event<void(int)>& Pings() {
    static engine::Event<void(int)> event;
    return event;
}

inline char Letter(TaskStatus status) {
    switch (status) {
        case TaskStatus::Success: return 'S';
        case TaskStatus::Failure: return 'F';
        case TaskStatus::Running: return 'R';
        default: return 'A';  // ended by an abort or a stop
    }
}

// Answers `answers` one per tick (the last one repeats); journals "tag:S" etc. at its end.
class Probe : public behavior::Action {
public:
    std::string tag;
    std::vector<TaskStatus> answers{TaskStatus::Success};

private:
    void OnStart() override { ticks_ = 0; }
    TaskStatus OnTick() override {
        std::size_t i = std::min<std::size_t>(ticks_++, answers.size() - 1);
        return answers[i];
    }
    void OnEnd() override { Journal().push_back(tag + ":" + Letter(status())); }
    std::size_t ticks_ = 0;
};

// Answers from Flags()[key]; journals like a probe.
class Flag : public behavior::Conditional {
public:
    std::string key;

private:
    TaskStatus OnTick() override { return Flags()[key] ? TaskStatus::Success : TaskStatus::Failure; }
    void OnEnd() override { Journal().push_back(key + ":" + Letter(status())); }
};

// Runs until stopped, holding a handler in Pings() from its start to its end.
class Listen : public behavior::Action {
public:
    std::string tag;

private:
    void OnStart() override {
        Journal().push_back("+" + tag);
        Pings().Add(engine::Delegate<void(int)>(this, &Listen::OnPing));
    }
    TaskStatus OnTick() override { return TaskStatus::Running; }
    void OnEnd() override {
        Pings().Remove(engine::Delegate<void(int)>(this, &Listen::OnPing));
        Journal().push_back(tag + ":" + Letter(status()));
    }
    void OnPing(int) {}
};

// A listener that keeps its handler across its ends and lets it go only when
// the run of its tree ends (so a touch between two runs of its branch is seen).
class KeepListening : public behavior::Conditional {
    void OnStart() override {
        if (!registered_) Pings().Add(engine::Delegate<void(int)>(this, &KeepListening::OnPing));
        registered_ = true;
    }
    TaskStatus OnTick() override { return TaskStatus::Success; }
    void OnTreeCompleted() override {
        Pings().Remove(engine::Delegate<void(int)>(this, &KeepListening::OnPing));
        registered_ = false;
    }
    void OnPing(int) {}
    bool registered_ = false;
};

// Throws from the hook named in `where` ("start" or "tick").
class Throw : public behavior::Action {
public:
    std::string where = "tick";

private:
    void OnStart() override {
        if (where == "start") throw std::runtime_error("kaboom");
    }
    TaskStatus OnTick() override {
        if (where == "tick") throw std::runtime_error("kaboom");
        return TaskStatus::Success;
    }
};

// Writes `value` to `out`.
class Produce : public behavior::Action {
public:
    behavior::SharedInt out;
    int value = 0;

private:
    TaskStatus OnTick() override {
        out.SetValue(value);
        return TaskStatus::Success;
    }
};

// Journals "got N" from `in`, and writes N + 1 back when `increment`.
class Consume : public behavior::Action {
public:
    behavior::SharedInt in;
    bool increment = false;

private:
    TaskStatus OnTick() override {
        Journal().push_back("got " + std::to_string(in.Value()));
        if (increment) in.SetValue(in.Value() + 1);
        return TaskStatus::Success;
    }
};

// Journals the name of the object that owns its tree.
class Owner : public behavior::Action {
    TaskStatus OnTick() override {
        auto owner = gameObject();
        Journal().push_back("owner " + (owner ? owner->name() : std::string("none")));
        return TaskStatus::Success;
    }
};

// Switches its own tree component off (or restarts it) from its tick.
class SwitchOff : public behavior::Action {
public:
    bool restart = false;

private:
    TaskStatus OnTick() override {
        if (restart)
            component()->RestartTree();
        else
            component()->SetEnabled(false);
        return TaskStatus::Success;
    }
};

// Journals each task's start count, its ends and its tree's completion.
class Lifecycle : public behavior::Action {
public:
    std::string tag;

private:
    void OnInitialize() override { Journal().push_back("init " + tag); }
    void OnTreeCompleted() override { Journal().push_back("completed " + tag); }
    TaskStatus OnTick() override { return TaskStatus::Success; }
};

enum class Mood { Calm = 0, Happy = 1, Cross = 2 };
class SharedMood : public behavior::SharedVariable<Mood> {
public:
    using SharedVariable::SharedVariable;
};

inline void RegisterTestTasks() {
    using behavior::TaskRegistry;
    behavior::RegisterBehaviorTypes();
    TaskRegistry::RegisterTask<Probe>("Test.Probe").Field("tag", &Probe::tag).Field("answers", &Probe::answers);
    TaskRegistry::RegisterTask<Flag>("Test.Flag").Field("key", &Flag::key);
    TaskRegistry::RegisterTask<Listen>("Test.Listen").Field("tag", &Listen::tag);
    TaskRegistry::RegisterTask<KeepListening>("Test.KeepListening");
    TaskRegistry::RegisterTask<Throw>("Test.Throw").Field("where", &Throw::where);
    TaskRegistry::RegisterTask<Produce>("Test.Produce").Field("out", &Produce::out).Field("value", &Produce::value);
    TaskRegistry::RegisterTask<Consume>("Test.Consume")
        .Field("in", &Consume::in)
        .Field("increment", &Consume::increment);
    TaskRegistry::RegisterTask<Owner>("Test.Owner");
    TaskRegistry::RegisterTask<SwitchOff>("Test.SwitchOff").Field("restart", &SwitchOff::restart);
    TaskRegistry::RegisterTask<Lifecycle>("Test.Lifecycle").Field("tag", &Lifecycle::tag);
    TaskRegistry::RegisterVariable<SharedMood>("Test.SharedMood");
}

class BehaviorTest : public testing_support::EngineTest {
protected:
    BehaviorTest() {
        RegisterTestTasks();
        Journal().clear();
        Flags().clear();
        Pings().Clear();
    }
    ~BehaviorTest() override {
        Journal().clear();
        Pings().Clear();
    }

    std::shared_ptr<engine::GameObject> Object(const std::string& name = "Ann") {
        if (!object_) object_ = engine::GameObject::Create(name);
        return object_;
    }

    // A tree component on Object() running the asset text (a null asset when it does not parse).
    std::shared_ptr<behavior::TreeComponent> Run(const std::string& assetJson, const std::string& name = "T") {
        auto tree = Object()->AddComponent<behavior::TreeComponent>();
        tree->SetExternalTree(behavior::TreeAsset::FromJson(assetJson, name));
        return tree;
    }
    // The same for a root node alone.
    std::shared_ptr<behavior::TreeComponent> RunRoot(const std::string& rootJson, const std::string& name = "T") {
        return Run("{\"root\": " + rootJson + "}", name);
    }

    // Frames until the tree stops running (at most `maxFrames`).
    TaskStatus Finish(behavior::TreeComponent& tree, int maxFrames = 50) {
        RunUntil([&] { return tree.executionStatus() != TaskStatus::Running; }, maxFrames);
        return tree.executionStatus();
    }

    static std::string Joined() {
        std::string out;
        for (const auto& line : Journal()) out += (out.empty() ? "" : " ") + line;
        return out;
    }

private:
    std::shared_ptr<engine::GameObject> object_;
};

}  // namespace behavior_test
