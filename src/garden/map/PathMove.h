#pragma once
// Walks a garden object (as a rule a character) along a path of grid nodes.
// SetPath searches the path on a worker thread and hands the result back to
// the main thread in the physics step, where the node list becomes waypoints
// and a path tween moves the object through them. While it walks the
// component reports each waypoint with the step's nodes and direction, keeps
// its renderers' drawing order in step with the node depths, and reports the
// start (or failure) and the end of the walk. It also holds the actor's
// walkable-area set the search uses.
//
// Only the newest search's result is applied; a result that arrives after
// Stop, a newer SetPath or the component's end is dropped.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "framework/MultiState.h"
#include "garden/actors/ActorTypes.h"
#include "garden/map/MapNode.h"
#include "garden/map/MapTypes.h"
#include "garden/map/TimeValue.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Routine.h"
#include "runtime/engine/Vector2.h"
#include "runtime/engine/Vector3.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/TransformTweens.h"

namespace ui {
class Renderer;
}

namespace Pellorin::Garden {

class MapGrid;

class PathMove final : public engine::Behaviour {
public:
    enum class LoopType { None = 0, Loop = 1, PingPong = 2, Random = 3, Yoyo = 4 };

    // Authored on the object template.
    bool moveToPath = false;  // first walk from where the object stands to the start waypoint
    bool reverse = false;     // the waypoint order is currently reversed
    int startPoint = 0;       // waypoint a move starts at (with moveToPath)
    int currentPoint = 0;     // the last waypoint reached, in path order
    bool closeLoop = false;
    float lookAhead = 0;  // above 0 the object turns along the path; 0 leaves its rotation alone
    TimeValue timeValue = TimeValue::Speed;
    float speed = 200;
    LoopType loopType = LoopType::None;
    tween::PathType pathType = tween::PathType::Linear;
    tween::PathMode pathMode = tween::PathMode::Sideways2D;
    tween::Ease easeType = tween::Ease::Linear;
    unsigned lockPosition = tween::AxisNone;
    unsigned lockRotation = tween::AxisNone;
    ActorType actorType = ActorType::Major;
    std::vector<MapArea> walkableAreas;
    bool depthInterpolation = true;

    // The current walk.
    std::vector<const MapNode*> nodes;       // the path's nodes, start first
    std::vector<engine::Vector3> waypoints;  // their points with z = 0
    std::vector<engine::Vector3> wpPos;      // what the current tween runs through
    std::vector<int> rndArray;               // random loop: shuffled position -> waypoint index
    std::shared_ptr<tween::Vector3Path> tween;
    float originSpeed = 200;
    MoveDirection direction = MoveDirection::None;
    int depth = 0;  // the sorting order last given to the renderers
    const MapNode* curNode = nullptr;
    const MapNode* nextNode = nullptr;
    std::vector<std::shared_ptr<ui::Renderer>> renderers;  // all under the object, inactive ones too

    // true: the walk started; false: the search failed.
    engine::Event<void(bool)> onStart;
    engine::Event<void(const MapNode* current, const MapNode* next, MoveDirection direction)> onWaypointChange;
    engine::Event<void()> onComplete;

    // Searches from `start` to `end` (grid locations, truncated) under the
    // override set when given, else the component's set, and walks the path.
    // A walk in progress stops at once.
    void SetPath(engine::Vector2 start, engine::Vector2 end, const MultiState* overrideWalkableAreasState = nullptr);
    // Ends the walk, a timed pause and a pending search (its result is dropped).
    void Stop();
    // Pauses the walk; above 0 seconds it resumes by itself after that long.
    void Pause(float seconds);
    void Resume();
    // Walks the rest of the path backwards from where the object is.
    void Reverse();
    // Stop, back to waypoint 0, and the object on the first waypoint (paths of two or more).
    void ResetToStart();
    void ChangeSpeed(float value);
    void SetEase(tween::Ease ease) { easeType = ease; }
    // Gives every renderer the sorting order (when depthInterpolation is on).
    void SetDepth(int value);

    // The actor's own set when it has areas of its own, else the registry's
    // shared set of its actor type (so changes to that apply at once).
    MultiState& GetWalkableAreasState();
    MultiState& AddWalkableArea(MapArea area);
    MultiState& RemoveWalkableArea(MapArea area);
    [[nodiscard]] ActorType GetActorType() const { return actorType; }
    [[nodiscard]] bool HasPath() const { return hasPath_; }

private:
    struct SearchResult;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void CollectRenderers();
    void ApplyResult(std::uint64_t generation, std::shared_ptr<const MapGrid> grid,
                     std::vector<const MapNode*> path);
    void ApplyFailure(std::uint64_t generation);
    void StartMove();
    void Initialize(int startAt);
    void CreateTween();
    void ApplyTimeScale();
    void OnWaypointChange(int index);
    void OnWaypointReached(int index);
    void ReachedEnd();
    void RandomizeWaypoints();
    void InterpolateDepth();
    engine::Routine ResumeAfter(float seconds);

    bool hasPath_ = false;
    std::uint64_t searchGeneration_ = 0;
    std::shared_ptr<const MapGrid> pathGrid_;    // keeps the nodes of the current path alive
    std::shared_ptr<MultiState> walkableState_;  // own set, or an unowned alias of the shared one
    bool walkableStateMade_ = false;
    std::mt19937 rand_;
    engine::RoutineHandle waitRoutine_;
};

void RegisterPathMoveType();

}  // namespace Pellorin::Garden
