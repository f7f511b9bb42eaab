/*
 * Ties the names used in assets to C++ types and to the members their fields fill in. Components
 * and assets go to the engine's component registry, tasks and shared-variable kinds to the task
 * registry. The name strings are the link to stored data, so an asset that uses an old name no
 * longer matches after a rename here.
 */
#include "runtime/behavior/Registration.h"

#include "runtime/behavior/Composites.h"
#include "runtime/behavior/Decorators.h"
#include "runtime/behavior/TaskRegistry.h"
#include "runtime/behavior/TreeAsset.h"
#include "runtime/behavior/TreeComponent.h"
#include "runtime/engine/ComponentRegistry.h"

namespace behavior {

void RegisterBehaviorTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<TreeAsset>("Behavior.TreeAsset")
        .Field("variables", &TreeAsset::variables)
        .Field("root", &TreeAsset::root);
    ComponentRegistry::Register<TreeComponent>("Behavior.Tree")
        .Field("treeName", &TreeComponent::treeName)
        .Field("restartWhenComplete", &TreeComponent::restartWhenComplete)
        .Field("resetValuesOnRestart", &TreeComponent::resetValuesOnRestart)
        .Field("trace", &TreeComponent::trace)
        .Property<std::shared_ptr<TreeAsset>>("externalTree", [](TreeComponent& component,
                                                                 std::shared_ptr<TreeAsset> asset) {
            // Assigned through SetExternalTree, so the component takes in the new asset itself
            // instead of having a member written directly.
            component.SetExternalTree(std::move(asset));
        });

    // abortType is an enum, which FieldReader takes as a number, not as a name.
    TaskRegistry::RegisterTask<Sequence>("Behavior.Sequence").Field("abortType", &Sequence::abortType);
    TaskRegistry::RegisterTask<Selector>("Behavior.Selector").Field("abortType", &Selector::abortType);
    // No abortType field here, so the inherited one keeps its None default when an asset builds
    // the task.
    TaskRegistry::RegisterTask<RandomSelector>("Behavior.RandomSelector");
    TaskRegistry::RegisterTask<Parallel>("Behavior.Parallel");
    TaskRegistry::RegisterTask<Inverter>("Behavior.Inverter");
    // These are shared variables, so an asset may give a constant, such as 3 for count, or bind
    // the field to a tree variable with $var.
    TaskRegistry::RegisterTask<Repeater>("Behavior.Repeater")
        .Field("count", &Repeater::count)
        .Field("repeatForever", &Repeater::repeatForever)
        .Field("endOnFailure", &Repeater::endOnFailure);
    TaskRegistry::RegisterTask<Wait>("Behavior.Wait")
        .Field("waitTime", &Wait::waitTime)
        .Field("randomWait", &Wait::randomWait)
        .Field("randomWaitMin", &Wait::randomWaitMin)
        .Field("randomWaitMax", &Wait::randomWaitMax);

    // Binding goes by value type: a SharedInt field cannot bind to a SharedUInt variable, since
    // their integer types differ.
    TaskRegistry::RegisterVariable<SharedString>("Behavior.SharedString");
    TaskRegistry::RegisterVariable<SharedInt>("Behavior.SharedInt");
    TaskRegistry::RegisterVariable<SharedUInt>("Behavior.SharedUInt");
    TaskRegistry::RegisterVariable<SharedBool>("Behavior.SharedBool");
    TaskRegistry::RegisterVariable<SharedFloat>("Behavior.SharedFloat");
    TaskRegistry::RegisterVariable<SharedVector2>("Behavior.SharedVector2");
    TaskRegistry::RegisterVariable<SharedVector2Int>("Behavior.SharedVector2Int");
    TaskRegistry::RegisterVariable<SharedVector3>("Behavior.SharedVector3");
}

}  // namespace behavior
