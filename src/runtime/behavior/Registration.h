#pragma once
// Registers the behaviour-tree runtime's types: the tree component
// ("Behavior.Tree") and the tree asset ("Behavior.TreeAsset") with the engine's
// component registry, and with the task registry the runtime's tasks and
// shared-variable kinds:
//   composites  Behavior.Sequence, Behavior.Selector (field abortType),
//               Behavior.RandomSelector, Behavior.Parallel
//   decorators  Behavior.Inverter, Behavior.Repeater (count, repeatForever, endOnFailure)
//   actions     Behavior.Wait (waitTime, randomWait, randomWaitMin, randomWaitMax)
//   variables   Behavior.SharedString, Behavior.SharedInt, Behavior.SharedUInt,
//               Behavior.SharedBool, Behavior.SharedFloat, Behavior.SharedVector2,
//               Behavior.SharedVector2Int, Behavior.SharedVector3
namespace behavior {

// Safe to call more than once.
void RegisterBehaviorTypes();

}  // namespace behavior
