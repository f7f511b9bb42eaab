#pragma once
// Playback of a figure's animations on numbered tracks. Each track plays one
// entry at a time (looping or once, with its own time scale) and may hold
// queued entries that follow it. Listeners hear when an entry starts, is
// interrupted, ends (is replaced or cleared), completes a run (every loop for
// looping entries, once otherwise) and when a timed event of its animation
// passes. Listeners may change the state while they are called: notices are
// queued and delivered after each change, in order.
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/engine/BlockPool.h"
#include "runtime/engine/Delegate.h"
#include "runtime/skeleton/Skeleton.h"
#include "runtime/skeleton/SkeletonData.h"

namespace skeleton {

class AnimationState;

class TrackEntry {
public:
    [[nodiscard]] const Animation& animation() const { return *animation_; }
    [[nodiscard]] int trackIndex() const { return trackIndex_; }
    [[nodiscard]] bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    [[nodiscard]] float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    // Seconds played since the entry started (grows past the duration).
    [[nodiscard]] float trackTime() const { return trackTime_; }
    void SetTrackTime(float seconds) { trackTime_ = seconds; }
    // The time inside the animation: wrapped for looping entries, held at the end otherwise.
    [[nodiscard]] float animationTime() const;
    // A once-played entry that has reached its end.
    [[nodiscard]] bool IsComplete() const { return !loop_ && trackTime_ >= animation_->duration; }
    // Seconds the previous entry plays before a queued entry takes over.
    [[nodiscard]] float delay() const { return delay_; }
    // The entry queued after this one, or null.
    [[nodiscard]] const std::shared_ptr<TrackEntry>& next() const { return next_; }

    engine::Event<void(TrackEntry&)> Start;
    engine::Event<void(TrackEntry&)> Interrupt;
    engine::Event<void(TrackEntry&)> End;
    engine::Event<void(TrackEntry&)> Complete;
    engine::Event<void(TrackEntry&, const EventData&)> EventFired;

private:
    friend class AnimationState;
    const Animation* animation_ = nullptr;
    int trackIndex_ = 0;
    bool loop_ = false;
    float timeScale_ = 1;
    float trackTime_ = 0;
    float delay_ = 0;
    bool completedOnce_ = false;  // once-played entries complete a single time
    bool started_ = false;
    std::shared_ptr<TrackEntry> next_;
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    [[nodiscard]] const std::shared_ptr<const SkeletonData>& data() const { return data_; }
    // Scales the time of every track.
    [[nodiscard]] float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }

    // Replaces what the track plays (its queue too). Null when the figure has
    // no animation of that name; the track is left as it was then.
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
    // Queues an entry after the track's last one. With delay <= 0 it starts
    // when the entry before it has played its duration (plus the delay);
    // on an empty track it starts at once.
    TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay);
    // The entry now playing on the track, or null.
    [[nodiscard]] TrackEntry* GetCurrent(int track) const;
    [[nodiscard]] int trackCount() const { return static_cast<int>(tracks_.size()); }
    void ClearTrack(int track);
    void ClearTracks();

    // Advances every track by `delta` seconds (scaled) and delivers notices.
    void Update(float delta);
    // Poses the skeleton by the lowest track that plays something; the setup
    // pose when none does.
    void Apply(Skeleton& skeleton) const;

    // Notices for every entry of this state.
    engine::Event<void(TrackEntry&)> Start;
    engine::Event<void(TrackEntry&)> Interrupt;
    engine::Event<void(TrackEntry&)> End;
    engine::Event<void(TrackEntry&)> Complete;
    engine::Event<void(TrackEntry&, const EventData&)> EventFired;

private:
    enum class NoticeKind { Start, Interrupt, End, Complete, Event };
    struct Notice {
        NoticeKind kind;
        std::shared_ptr<TrackEntry> entry;
        const EventData* event = nullptr;
    };

    std::shared_ptr<TrackEntry> MakeEntry(int track, const Animation& animation, bool loop);
    void EnsureTrack(int track);
    void SetCurrent(int track, std::shared_ptr<TrackEntry> entry, bool interrupt);
    void AdvanceEntry(const std::shared_ptr<TrackEntry>& entry, float delta);
    void Queue(NoticeKind kind, const std::shared_ptr<TrackEntry>& entry, const EventData* event = nullptr);
    void Drain();

    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::shared_ptr<TrackEntry>, engine::PoolAllocator<std::shared_ptr<TrackEntry>>> tracks_;
    // Notices in order; delivered from noticeHead_ on, emptied once all are delivered.
    std::vector<Notice, engine::PoolAllocator<Notice>> notices_;
    std::size_t noticeHead_ = 0;
    float timeScale_ = 1;
    bool draining_ = false;
};

}  // namespace skeleton
