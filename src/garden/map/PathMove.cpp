/*
 * Turns a requested walk into a background grid search and then into a path tween, and keeps node,
 * direction and drawing depth current while the object moves. SetPath queues the search; its
 * result or failure comes back through the main-thread queue and counts if its generation number
 * still matches. A result passes through StartMove, Initialize and CreateTween, and the tween's
 * callbacks then drive OnWaypointChange and ReachedEnd, which may build the next tween. Stop
 * raises the generation, so it cancels a pending search as well as a running walk. Update reads
 * the current and next node to blend the depth between them.
 */
#include "garden/map/PathMove.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "framework/MainThread.h"
#include "framework/Task.h"
#include "garden/map/MapGrid.h"
#include "garden/map/Pathfinder.h"
#include "garden/scene/Global.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/Transform.h"
#include "runtime/ui/Renderer.h"

namespace Pellorin::Garden {

namespace {

std::string LocationText(engine::Vector2 at) {
    return "(" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
}

// The search of one SetPath, run on a worker: the nodes from start to end, or
// an exception saying why there are none.
std::vector<const MapNode*> SearchPath(const MapGrid& grid, engine::Vector2 start, engine::Vector2 end,
                                       const MultiState* walkableAreas) {
    const MapNode* from = grid.GetNode(start.x, start.y);
    if (!from) throw std::out_of_range("start location " + LocationText(start) + " is outside the grid");
    const MapNode* to = grid.GetNode(end.x, end.y);
    if (!to) throw std::out_of_range("end location " + LocationText(end) + " is outside the grid");
    auto path = Pathfinder::AStarSearch(grid, from, to, walkableAreas);
    if (!path || path->empty())
        throw std::runtime_error("no path from " + LocationText(start) + " to " + LocationText(end));
    // The move is needed because `*path` names the optional's own list; returning it plainly would
    // copy the nodes.
    return std::move(*path);
}

}  // namespace

void PathMove::Awake() {
    hasPath_ = false;
    // Drawn from the engine's seeded generator, so seeded runs shuffle alike.
    rand_.seed(static_cast<std::uint32_t>(engine::Random::Range(INT_MIN, INT_MAX)));
    (void)GetWalkableAreasState();
    CollectRenderers();
}

// Figures add their renderers when they wake, which may be after this component.
void PathMove::Start() { CollectRenderers(); }

// The component can still be reachable when a search result arrives, so raising the generation
// drops it. The tween's callbacks hold a bare `this`, so the tween is killed here before the
// component goes.
void PathMove::OnDestroy() {
    ++searchGeneration_;
    if (tween) tween->Kill(false);
    tween.reset();
}

// Replaces the whole list, so calling it from both Awake and Start leaves no renderer listed
// twice.
void PathMove::CollectRenderers() {
    auto object = gameObject();
    if (!engine::Alive(object)) return;
    renderers = object->GetComponentsInChildren<ui::Renderer>(true);
}

// Builds the set on first use and then answers the cached one. Later direct edits of
// `walkableAreas` or `actorType` do not reach it; areas have to change through AddWalkableArea and
// RemoveWalkableArea.
MultiState& PathMove::GetWalkableAreasState() {
    if (!walkableStateMade_) {
        walkableStateMade_ = true;
        if (walkableAreas.empty()) {
            MultiState& shared = actorType == ActorType::Minor ? Global::minorWalkableAreas : Global::majorWalkableAreas;
            // An aliasing pointer with an empty owner: it points at the shared set but never
            // deletes it, and changes to that set show through at once.
            walkableState_ = std::shared_ptr<MultiState>(std::shared_ptr<MultiState>(), &shared);
        } else {
            walkableState_ = std::make_shared<MultiState>();
            for (MapArea area : walkableAreas) walkableState_->Add(area);
        }
    }
    return *walkableState_;
}

// The first area of its own takes the actor off the shared set. A new set is made for that, since
// adding to the current one would change the areas of every actor sharing it. References answered
// earlier then no longer name this actor's set.
MultiState& PathMove::AddWalkableArea(MapArea area) {
    (void)GetWalkableAreasState();
    const bool wasEmpty = walkableAreas.empty();
    walkableAreas.push_back(area);
    if (wasEmpty) {
        walkableState_ = std::make_shared<MultiState>();
        for (MapArea own : walkableAreas) walkableState_->Add(own);
    } else {
        walkableState_->Add(area);
    }
    return *walkableState_;
}

// An area the actor does not list changes nothing, so an actor on the shared set cannot take areas
// from it. When the last own area goes, clearing the made flag lets GetWalkableAreasState fall
// back to the shared set.
MultiState& PathMove::RemoveWalkableArea(MapArea area) {
    (void)GetWalkableAreasState();
    auto found = std::find(walkableAreas.begin(), walkableAreas.end(), area);
    if (found != walkableAreas.end()) {
        walkableAreas.erase(found);
        walkableState_->Remove(area);
        if (walkableAreas.empty()) {
            walkableStateMade_ = false;
            return GetWalkableAreasState();
        }
    }
    return *walkableState_;
}

void PathMove::SetPath(engine::Vector2 start, engine::Vector2 end, const MultiState* overrideWalkableAreasState) {
    Stop();
    // Set after Stop, which clears it: HasPath answers true from the request on, while the search
    // is still running.
    hasPath_ = true;
    const std::uint64_t generation = ++searchGeneration_;
    // A weak pointer, so a queued search does not keep a destroyed component alive.
    std::weak_ptr<PathMove> self = std::static_pointer_cast<PathMove>(shared_from_this());
    auto object = gameObject();
    // Copied here on the main thread, so the failure message needs nothing from the object while
    // the worker runs.
    const std::string objectName = object ? object->name() : std::string();

    // The set the worker reads: a copy of the override, or the component's own
    // (kept alive by the job) or shared set, which the main thread may change meanwhile.
    MultiState& own = GetWalkableAreasState();
    std::shared_ptr<const MultiState> areas = overrideWalkableAreasState
                                                  ? std::make_shared<MultiState>(*overrideWalkableAreasState)
                                                  : std::shared_ptr<const MultiState>(walkableState_, &own);
    // The job's own reference keeps the grid, and with it the nodes the result points to, alive
    // even if the global map is replaced during the search.
    std::shared_ptr<const MapGrid> grid = Global::grid();

    // Failure touches the component and its listeners, so it is carried to the main thread. The
    // generation is tested before logging, which keeps a superseded search from reporting an
    // illegal location.
    auto fail = [self, generation, objectName] {
        MainThread::Run(
            [self, generation, objectName] {
                auto mover = self.lock();
                if (!engine::Alive(mover)) return;
                if (mover->searchGeneration_ != generation) return;
                engine::Debug::LogError(objectName + " find path error! Illegal location!");
                mover->ApplyFailure(generation);
            },
            UpdateType::FixedUpdate);
    };

    Task::Queue([self, generation, grid, areas, start, end, fail] {
        try {
            // A missing map takes the same route as an illegal location or a cut-off goal: the
            // exception ends in the catch below, and onStart reports false.
            if (!grid) throw std::runtime_error("the garden map is not loaded");
            auto path = SearchPath(*grid, start, end, areas.get());
            // The grid travels with the path because the nodes are bare pointers into it. The
            // lambda is mutable so that the path can be moved out again.
            MainThread::Run(
                [self, generation, grid, path = std::move(path)]() mutable {
                    auto mover = self.lock();
                    if (!engine::Alive(mover)) return;
                    mover->ApplyResult(generation, grid, std::move(path));
                },
                UpdateType::FixedUpdate);
        } catch (const std::exception& error) {
            fail();
            engine::Debug::LogError(error.what());
        }
    });
}

void PathMove::ApplyResult(std::uint64_t generation, std::shared_ptr<const MapGrid> grid,
                           std::vector<const MapNode*> path) {
    if (generation != searchGeneration_) return;  // a newer SetPath or a Stop came since
    pathGrid_ = std::move(grid);
    nodes = std::move(path);
    waypoints.clear();
    waypoints.reserve(nodes.size());
    for (const MapNode* node : nodes) waypoints.emplace_back(node->point.x, node->point.y, 0.0f);
    // Runs before onStart, so listeners find the walk already set up and may call Stop or SetPath
    // themselves. The Stop inside StartMove raises the generation, so this result's number is
    // spent from here on.
    StartMove();
    onStart.Invoke(true);
}

void PathMove::ApplyFailure(std::uint64_t generation) {
    if (generation != searchGeneration_) return;
    hasPath_ = false;
    onStart.Invoke(false);
}

// Leaves nodes, waypoints and currentPoint as they are, so Reverse and ResetToStart still have a
// path to work with afterwards.
void PathMove::Stop() {
    ++searchGeneration_;
    StopAllCoroutines();
    waitRoutine_ = {};
    if (tween) tween->Kill(false);
    tween.reset();
    hasPath_ = false;
}

// A new pause replaces the timer of an earlier one: Pause(5) followed by Pause(0) stays paused
// until Resume, instead of continuing after five seconds.
void PathMove::Pause(float seconds) {
    if (waitRoutine_.running()) StopCoroutine(waitRoutine_);
    waitRoutine_ = {};
    if (tween) tween->Pause();
    if (seconds > 0) waitRoutine_ = StartCoroutine(ResumeAfter(seconds));
}

engine::Routine PathMove::ResumeAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    waitRoutine_ = {};
    if (tween) tween->Play();
}

// The timer is stopped too; left running, it would later restart a walk that had been paused again
// in the meantime.
void PathMove::Resume() {
    if (waitRoutine_.running()) StopCoroutine(waitRoutine_);
    waitRoutine_ = {};
    if (tween) tween->Play();
}

void PathMove::Reverse() {
    if (waypoints.empty()) return;  // nothing to walk back along
    reverse = !reverse;
    // Read before StartMove, whose Stop drops the tween. With 25% walked, 0.75 remains, and 0.75
    // of the reversed path is the same spot. Without a tween the value is 0, the beginning of the
    // reversed list.
    const float remaining = tween ? 1.0f - tween->ElapsedPercentage(false) : 0.0f;
    std::reverse(waypoints.begin(), waypoints.end());  // nodes stay in path order; `reverse` maps them
    const int last = static_cast<int>(waypoints.size()) - 1;
    // Mirrors the index: with five waypoints and currentPoint 1, the reversed list starts at 4 - 1
    // = 3.
    startPoint = last - std::clamp(currentPoint, 0, last);
    StartMove();
    if (!tween) return;
    tween->ForceInit();
    tween->Goto(remaining * tween->Duration(false), tween->IsPlaying());
}

void PathMove::ResetToStart() {
    Stop();
    currentPoint = 0;
    if (waypoints.size() > 1)
        if (auto* place = transform()) place->SetPosition(waypoints.front());
}

void PathMove::ChangeSpeed(float value) {
    speed = value;
    ApplyTimeScale();
}

// Scales the running tween instead of rebuilding it. In Speed mode, going from 200 to 300 gives
// 1.5; in Time mode, going from 2 to 4 seconds gives 2 / 4 = 0.5, half the pace. A zero divisor
// leaves the scale as it was.
void PathMove::ApplyTimeScale() {
    if (!tween) return;
    if (timeValue == TimeValue::Speed) {
        if (originSpeed != 0) tween->SetTimeScale(speed / originSpeed);
    } else if (speed != 0) {
        tween->SetTimeScale(originSpeed / speed);
    }
}

void PathMove::SetDepth(int value) {
    if (!depthInterpolation) return;
    depth = value;
    for (const auto& renderer : renderers)
        if (engine::Alive(renderer)) renderer->SetSortingOrder(value);
}

void PathMove::StartMove() {
    direction = MoveDirection::None;
    originSpeed = speed;
    // A start point set for a longer path is pulled into range: 7 on a path of four waypoints
    // becomes 3, and an empty path gives 0.
    startPoint = std::clamp(startPoint, 0, std::max(0, static_cast<int>(waypoints.size()) - 1));
    Initialize(startPoint);
    // Has to come before CreateTween, because Stop clears hasPath_ and drops the tween that
    // CreateTween sets.
    Stop();
    CreateTween();
}

// The start index counts only while moveToPath is on: six waypoints with start 2 leave the last
// four. In other cases the full list is used.
void PathMove::Initialize(int startAt) {
    if (moveToPath && startAt > 0 && startAt < static_cast<int>(waypoints.size()))
        wpPos.assign(waypoints.begin() + startAt, waypoints.end());
    else
        wpPos = waypoints;
}

void PathMove::CreateTween() {
    hasPath_ = true;
    auto* place = transform();
    if (!place || wpPos.empty()) return;
    if (moveToPath) {
        // From where the object stands to the start waypoint, then the whole path.
    } else {
        // Shuffled before the object is placed, since the shuffle decides which waypoint comes
        // first.
        if (loopType == LoopType::Random) RandomizeWaypoints();
        place->SetPosition(wpPos.front());
    }
    if (tween) tween->Kill(false);
    // originSpeed is passed as one number; SetSpeedBased then decides whether it is read as a
    // speed or a duration.
    tween = tween::MovePath(place, wpPos, originSpeed, pathType, pathMode, 10);
    tween->SetSpeedBased(timeValue == TimeValue::Speed);
    if (loopType == LoopType::Yoyo) tween->SetLoops(-1, tween::LoopType::Yoyo);
    tween->SetEase(easeType);
    tween->SetOptions(closeLoop, lockPosition, lockRotation);
    if (lookAhead > 0) tween::OrientToPath(*tween, place, lookAhead);
    if (moveToPath) {
        tween->OnWaypointChange([this](int index) { OnWaypointReached(index); });
    } else {
        tween->OnWaypointChange([this](int index) { OnWaypointChange(index); });
        // A yoyo tween loops without end, so each leg is reported by the step callback; the other
        // types finish once and ReachedEnd decides what follows.
        if (loopType == LoopType::Yoyo)
            tween->OnStepComplete([this] { ReachedEnd(); });
        else
            tween->OnComplete([this] { ReachedEnd(); });
    }
    // Tweens rebuilt for another round start from originSpeed, so a ChangeSpeed made during the
    // walk is applied again here.
    if (speed != originSpeed) ApplyTimeScale();
}

// Translates the tween's index into one for `nodes`, which stays in path order. Reversed with five
// nodes, tween index 1 becomes node 3 and the next node is 2. A yoyo index is taken as it is, and
// `reverse` merely picks the neighbour. At either end the next node clamps to the current one.
void PathMove::OnWaypointChange(int index) {
    if (index < 0) return;
    const int count = static_cast<int>(nodes.size());
    if (count == 0) return;
    if (loopType != LoopType::Yoyo) {
        if (reverse) index = count - 1 - index;
        if (loopType == LoopType::Random && index >= 0 && index < static_cast<int>(rndArray.size()))
            index = rndArray[static_cast<std::size_t>(index)];
    }
    index = std::clamp(index, 0, count - 1);
    currentPoint = index;
    const int next = std::clamp(reverse ? index - 1 : index + 1, 0, count - 1);
    curNode = nodes[static_cast<std::size_t>(currentPoint)];
    nextNode = nodes[static_cast<std::size_t>(next)];
    direction = MapGrid::GetDirection(*curNode, *nextNode);
    onWaypointChange.Invoke(curNode, nextNode, direction);
}

// Ends the approach to the path at the first index above 0. Clearing moveToPath makes CreateTween
// take its ordinary branch over the full list, and later walks have no approach unless the flag is
// set again.
void PathMove::OnWaypointReached(int index) {
    if (index <= 0) return;
    Stop();
    moveToPath = false;
    Initialize(0);
    CreateTween();
}

void PathMove::ReachedEnd() {
    switch (loopType) {
        case LoopType::None:
            hasPath_ = false;
            break;
        case LoopType::Loop:
            currentPoint = 0;
            CreateTween();
            break;
        case LoopType::PingPong:
            // The list is turned round for a new tween, whereas Yoyo below flips just the flag
            // because its tween runs back by itself.
            reverse = !reverse;
            std::reverse(waypoints.begin(), waypoints.end());
            Initialize(0);
            CreateTween();
            break;
        case LoopType::Random:
            RandomizeWaypoints();
            CreateTween();
            break;
        case LoopType::Yoyo:
            reverse = !reverse;
            break;
    }
    // Comes last, so a listener that calls SetPath starts a walk whose state nothing here
    // overwrites.
    onComplete.Invoke();
}

void PathMove::RandomizeWaypoints() {
    Initialize(0);
    const int n = static_cast<int>(wpPos.size());
    rndArray.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) rndArray[static_cast<std::size_t>(i)] = i;
    // Each position from the end swaps with a random one at or before it. Both arrays get the same
    // swaps, so rndArray still tells which waypoint stands at each place.
    for (int last = n - 1; last >= 1; --last) {
        const int a = std::uniform_int_distribution<int>(0, last)(rand_);
        std::swap(wpPos[static_cast<std::size_t>(a)], wpPos[static_cast<std::size_t>(last)]);
        std::swap(rndArray[static_cast<std::size_t>(a)], rndArray[static_cast<std::size_t>(last)]);
    }
    if (n == 0) return;
    // Start the shuffled run at the waypoint last reached (the first one when
    // that index belongs to an older, longer path).
    const int start = std::clamp(currentPoint, 0, n - 1);
    const auto found = std::find(rndArray.begin(), rndArray.end(), start);
    // Brings the start waypoint to the front in both arrays: with order 2, 0, 3, 1 and start 3, i
    // is 2 and the order becomes 3, 0, 2, 1.
    const auto i = static_cast<std::size_t>(found - rndArray.begin());
    std::swap(wpPos[i], wpPos[0]);
    rndArray[i] = rndArray[0];
    rndArray[0] = start;
}

void PathMove::Update() { InterpolateDepth(); }

// Blends the depth by progress along the axis of travel. Between x 100 at depth 10 and x 200 at
// depth 20, an object at 125 has t = 0.25 and gets 12.5, cut to 12. At the path's end both nodes
// are the same and the last depth stays.
void PathMove::InterpolateDepth() {
    if (!hasPath_ || !depthInterpolation || renderers.empty() || !curNode || !nextNode || curNode == nextNode) return;
    const int step = static_cast<int>(direction);
    if (step < 1 || step > 4) return;
    auto* place = transform();
    if (!place) return;
    const engine::Vector3 at = place->position();
    const bool horizontal = direction == MoveDirection::Right || direction == MoveDirection::Left;
    const float position = horizontal ? at.x : at.y;
    const float current = horizontal ? curNode->point.x : curNode->point.y;
    const float next = horizontal ? nextNode->point.x : nextNode->point.y;
    const float span = std::fabs(current - next);
    // Nodes level on the axis give no measure of progress: keep the current node's depth.
    const float t = span > 0 ? std::clamp(1.0f - std::fabs(position - next) / span, 0.0f, 1.0f) : 0.0f;
    const auto value = static_cast<int>(static_cast<float>(curNode->depth) +
                                        static_cast<float>(nextNode->depth - curNode->depth) * t);
    // The renderers are touched only when the whole number changes, not on every frame.
    if (value != depth) SetDepth(value);
}

// Registers the template's settings under text names that are separate from the member names. The
// nodes, waypoints and tween of a walk are left out, as SetPath builds them anew.
void RegisterPathMoveType() {
    engine::ComponentRegistry::Register<PathMove>("Pellorin.Garden.PathMove")
        .Field("moveToPath", &PathMove::moveToPath)
        .Field("reverse", &PathMove::reverse)
        .Field("startPoint", &PathMove::startPoint)
        .Field("currentPoint", &PathMove::currentPoint)
        .Field("closeLoop", &PathMove::closeLoop)
        .Field("lookAhead", &PathMove::lookAhead)
        .Field("timeValue", &PathMove::timeValue)
        .Field("speed", &PathMove::speed)
        .Field("loopType", &PathMove::loopType)
        .Field("pathType", &PathMove::pathType)
        .Field("pathMode", &PathMove::pathMode)
        .Field("easeType", &PathMove::easeType)
        .Field("lockPosition", &PathMove::lockPosition)
        .Field("lockRotation", &PathMove::lockRotation)
        .Field("actorType", &PathMove::actorType)
        .Field("walkableAreas", &PathMove::walkableAreas)
        .Field("depthInterpolation", &PathMove::depthInterpolation);
}

}  // namespace Pellorin::Garden
