#pragma once
// A path tween: moves a point (any vector type V with float x, y, z members,
// + - and * float) through waypoints at an even speed, along straight
// segments or a Catmull-Rom curve through the points. It reports each
// waypoint as it passes it and can hand the direction of travel to an
// orientation callback.
//
// The path starts where the value is when the tween starts; when that is
// already the first waypoint (within 0.001), the waypoints are the path and
// waypoint i is reported as i; otherwise the start is point 0 and waypoint i
// of the list is reported as i + 1.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/engine/Debug.h"
#include "runtime/tween/TweenChain.h"
#include "runtime/tween/TweenManager.h"

namespace tween {

enum class PathType { Linear, CatmullRom };
// 3D: orientation faces the direction of travel; Sideways2D: the path lies in
// the x-y plane and the orientation is a turn about z.
enum class PathMode { Full3D, TopDown2D, Sideways2D };

// Axes, combinable, that a path tween leaves alone.
enum AxisConstraint : unsigned { AxisNone = 0, AxisX = 1, AxisY = 2, AxisZ = 4, AxisW = 8 };

template <typename V>
class PathTween : public TweenChain<PathTween<V>> {
public:
    using Getter = std::function<V()>;
    using Setter = std::function<void(const V&)>;
    using Orienter = std::function<void(const V& direction)>;
    using WaypointCallback = std::function<void(int index)>;

    PathTween(Getter getter, Setter setter, std::vector<V> waypoints, float durationOrSpeed,
              PathType type = PathType::Linear, PathMode mode = PathMode::Full3D, int resolution = 10)
        : getter_(std::move(getter)), setter_(std::move(setter)), waypoints_(std::move(waypoints)),
          type_(type), mode_(mode), resolution_(std::max(1, resolution)) {
        this->SetDurationArgument(durationOrSpeed);
    }

    PathTween& SetOptions(bool closePath, unsigned lockPosition = AxisNone, unsigned lockRotation = AxisNone) {
        closePath_ = closePath;
        lockPosition_ = lockPosition;
        lockRotation_ = lockRotation;
        return *this;
    }
    // Calls `orient` with the direction towards the point `lookAhead` (a
    // fraction of the path, 0 = the tangent) ahead of the current one.
    PathTween& SetLookAt(float lookAhead, Orienter orient) {
        lookAhead_ = lookAhead < 0 ? 0 : lookAhead;
        orient_ = std::move(orient);
        return *this;
    }
    PathTween& OnWaypointChange(WaypointCallback callback) {
        onWaypoint_ = std::move(callback);
        return *this;
    }

    [[nodiscard]] PathType pathType() const { return type_; }
    [[nodiscard]] PathMode pathMode() const { return mode_; }
    [[nodiscard]] unsigned lockRotation() const { return lockRotation_; }
    // The path's length (known once the tween has started).
    [[nodiscard]] float PathLength() const { return static_cast<float>(length_); }
    // The points the tween runs through, start included (known once started).
    [[nodiscard]] const std::vector<V>& PathPoints() const { return points_; }
    // The point at a fraction 0..1 of the path's length.
    [[nodiscard]] V PointAt(float fraction) const { return PointAtDistance(fraction * length_); }

protected:
    bool Startup() override {
        if (!getter_ || !setter_) {
            engine::Debug::LogError("[ERROR] Path tween has no getter or setter, it is killed.");
            return false;
        }
        if (waypoints_.empty()) {
            engine::Debug::LogError("[ERROR] Path tween has no waypoints, it is killed.");
            return false;
        }
        start_ = getter_();
        points_.clear();
        if (Distance(start_, waypoints_.front()) > 0.001f) points_.push_back(start_);
        points_.insert(points_.end(), waypoints_.begin(), waypoints_.end());
        if (closePath_ && points_.size() > 1) points_.push_back(points_.front());
        BuildLengths();
        if (this->isSpeedBased()) {
            const float speed = this->durationArgument();
            this->SetDuration(speed > 0 ? static_cast<float>(length_) / speed : 0.0f);
        }
        nextForward_ = 0;
        lastDistance_ = 0;
        return true;
    }

    void Render(double time, int /*loopIndex*/) override {
        const float length = this->Duration(false);
        const float fraction = length > 0 ? static_cast<float>(time / length) : 1.0f;
        const double distance = static_cast<double>(this->EaseAt(fraction)) * length_;
        V position = PointAtDistance(distance);
        if (lockPosition_ & AxisX) position.x = start_.x;
        if (lockPosition_ & AxisY) position.y = start_.y;
        if (lockPosition_ & AxisZ) position.z = start_.z;
        setter_(position);
        if (orient_) Orient(distance, position);
        ReportWaypoints(distance);
        lastDistance_ = distance;
    }

    void OnRewound() override {
        nextForward_ = 0;
        lastDistance_ = 0;
    }

private:
    static float Distance(const V& a, const V& b) {
        const V d = b - a;
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }

    // The curve point of segment `i` (points i to i+1) at t in 0..1.
    V SegmentPoint(std::size_t i, float t) const {
        const V& p1 = points_[i];
        const V& p2 = points_[i + 1];
        if (type_ == PathType::Linear) return p1 + (p2 - p1) * t;
        const std::size_t n = points_.size();
        const bool closed = closePath_ && n > 2;
        const V p0 = i > 0 ? points_[i - 1] : (closed ? points_[n - 2] : p1 + (p1 - p2));
        const V p3 = i + 2 < n ? points_[i + 2] : (closed ? points_[1] : p2 + (p2 - p1));
        const float t2 = t * t;
        const float t3 = t2 * t;
        return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
               0.5f;
    }

    void BuildLengths() {
        samples_.clear();
        waypointDistance_.assign(points_.size(), 0.0);
        double total = 0;
        samples_.push_back({0, 0, 0});
        const int steps = type_ == PathType::Linear ? 1 : resolution_;
        for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
            V previous = points_[i];
            for (int s = 1; s <= steps; ++s) {
                const float t = static_cast<float>(s) / steps;
                const V p = SegmentPoint(i, t);
                total += Distance(previous, p);
                samples_.push_back({total, i, t});
                previous = p;
            }
            waypointDistance_[i + 1] = total;
        }
        length_ = total;
    }

    V PointAtDistance(double distance) const {
        if (points_.size() == 1 || length_ <= 0) return points_.back();
        if (distance <= 0) return points_.front();
        if (distance >= length_) return points_.back();
        auto it = std::lower_bound(samples_.begin(), samples_.end(), distance,
                                   [](const Sample& s, double d) { return s.distance < d; });
        const Sample& b = *it;
        const Sample& a = *(it - 1);
        const double span = b.distance - a.distance;
        const float along = span > 0 ? static_cast<float>((distance - a.distance) / span) : 0.0f;
        const float ta = a.segment == b.segment ? a.t : 0.0f;
        return SegmentPoint(b.segment, ta + (b.t - ta) * along);
    }

    void Orient(double distance, const V& position) {
        const double ahead = lookAhead_ > 0 ? lookAhead_ * length_ : std::max(length_ * 0.001, 1e-4);
        double probe = distance + ahead;
        V direction;
        if (probe <= length_) {
            direction = PointAtDistance(probe) - position;
        } else {
            // At the end the direction of the last stretch stays.
            direction = position - PointAtDistance(std::max(0.0, distance - ahead));
        }
        if (Distance(V{}, direction) > 1e-6f) orient_(direction);
    }

    // Reports every point passed since the last step: going forwards each
    // point once in order (the first at the start), going backwards (a yoyo)
    // each point passed on the way back.
    void ReportWaypoints(double distance) {
        const int count = static_cast<int>(points_.size());
        // A point within the time tolerance of being reached counts as reached.
        const double length = this->Duration(false);
        const double eps = 1e-5 + (length > 0 ? length_ * (Tween::kTimeEpsilon / length) : 0.0);
        if (distance >= lastDistance_) {
            while (nextForward_ < count && waypointDistance_[nextForward_] <= distance + eps && this->IsActive()) {
                const int index = nextForward_++;
                Report(index);
            }
            return;
        }
        for (int i = count - 1; i >= 0 && this->IsActive(); --i) {
            const double at = waypointDistance_[i];
            if (at < lastDistance_ - eps && at >= distance - eps) Report(i);
        }
        nextForward_ = 0;
        while (nextForward_ < count && waypointDistance_[nextForward_] <= distance + eps) ++nextForward_;
    }

    void Report(int pathIndex) {
        if (!onWaypoint_) return;
        // A closed path's return to its first point is that point again.
        const bool closingPoint = closePath_ && pathIndex == static_cast<int>(points_.size()) - 1 && pathIndex > 0;
        auto callback = onWaypoint_;  // the callback may replace itself
        callback(closingPoint ? 0 : pathIndex);
    }

    struct Sample {
        double distance;
        std::size_t segment;
        float t;
    };

    Getter getter_;
    Setter setter_;
    std::vector<V> waypoints_;
    PathType type_;
    PathMode mode_;
    int resolution_;
    bool closePath_ = false;
    unsigned lockPosition_ = AxisNone;
    unsigned lockRotation_ = AxisNone;
    float lookAhead_ = 0;
    Orienter orient_;
    WaypointCallback onWaypoint_;

    V start_{};
    std::vector<V> points_;
    std::vector<double> waypointDistance_;
    std::vector<Sample> samples_;
    double length_ = 0;
    double lastDistance_ = 0;
    int nextForward_ = 0;
};

// A path tween of a value through `waypoints`, registered with the manager.
template <typename V, typename G, typename S>
std::shared_ptr<PathTween<V>> Path(G getter, S setter, std::vector<V> waypoints, float durationOrSpeed,
                                   PathType type = PathType::Linear, PathMode mode = PathMode::Full3D,
                                   int resolution = 10) {
    auto tween = std::make_shared<PathTween<V>>(typename PathTween<V>::Getter(std::move(getter)),
                                                typename PathTween<V>::Setter(std::move(setter)),
                                                std::move(waypoints), durationOrSpeed, type, mode, resolution);
    TweenManager::Register(tween);
    return tween;
}

}  // namespace tween
