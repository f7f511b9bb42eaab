/*
 * Advances track entries through time and turns what happens to them into notices. Changes to a
 * track go through SetCurrent or ClearTrack, and time steps through AdvanceEntry; these only queue
 * notices, and Drain then calls the listeners once the tracks are consistent. The draining_ flag
 * makes nested calls queue only, leaving delivery to the outermost loop.
 */
#include "runtime/skeleton/AnimationState.h"

#include <cmath>

#include "runtime/engine/BlockPool.h"

namespace skeleton {

float TrackEntry::animationTime() const {
    const float duration = animation_->duration;
    // Also keeps fmod from dividing by zero, which would give NaN. With a duration of 2 and a
    // track time of 5, a looping entry answers 1 and a once-played one 2.
    if (duration <= 0) return 0;
    if (loop_) return std::fmod(trackTime_, duration);
    return trackTime_ < duration ? trackTime_ : duration;
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

std::shared_ptr<TrackEntry> AnimationState::MakeEntry(int track, const Animation& animation, bool loop) {
    auto entry = std::allocate_shared<TrackEntry>(engine::PoolAllocator<TrackEntry>{});
    // Only the address is kept, so the animation must outlive the entry.
    entry->animation_ = &animation;
    entry->trackIndex_ = track;
    entry->loop_ = loop;
    return entry;
}

void AnimationState::EnsureTrack(int track) {
    // Growing can move the slots, so take references into tracks_ only after this call.
    if (track >= static_cast<int>(tracks_.size())) tracks_.resize(static_cast<std::size_t>(track) + 1);
}

// The track must already exist. Notices go out as Interrupt (only when asked for), End, then
// Start. Each one holds its own shared pointer, so the replaced entry stays alive until its
// listeners have run.
void AnimationState::SetCurrent(int track, std::shared_ptr<TrackEntry> entry, bool interrupt) {
    auto& slot = tracks_[static_cast<std::size_t>(track)];
    if (slot) {
        if (interrupt) Queue(NoticeKind::Interrupt, slot);
        Queue(NoticeKind::End, slot);
    }
    slot = std::move(entry);
    if (slot) {
        slot->started_ = true;
        Queue(NoticeKind::Start, slot);
    }
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    if (track < 0 || !data_) return nullptr;
    const Animation* animation = data_->FindAnimation(name);
    if (!animation) return nullptr;
    EnsureTrack(track);
    auto entry = MakeEntry(track, *animation, loop);
    // Queued entries of the replaced one never start.
    if (auto& current = tracks_[static_cast<std::size_t>(track)]) current->next_.reset();
    SetCurrent(track, entry, true);
    Drain();
    return entry.get();
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    if (track < 0 || !data_) return nullptr;
    const Animation* animation = data_->FindAnimation(name);
    if (!animation) return nullptr;
    EnsureTrack(track);
    auto entry = MakeEntry(track, *animation, loop);
    auto& current = tracks_[static_cast<std::size_t>(track)];
    if (!current) {
        SetCurrent(track, entry, false);
        Drain();
        return entry.get();
    }
    TrackEntry* last = current.get();
    while (last->next_) last = last->next_.get();
    // The delay is compared with the previous entry's track time. For a previous duration of 2, a
    // delay of 0 becomes 2 and -0.5 becomes 1.5, while -3 gives -1 and is held at 0. A looping
    // predecessor counts as one run.
    if (delay <= 0) delay += last->animation_->duration;
    entry->delay_ = delay < 0 ? 0 : delay;
    last->next_ = entry;
    return entry.get();
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
    return tracks_[static_cast<std::size_t>(track)].get();
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
    auto& slot = tracks_[static_cast<std::size_t>(track)];
    if (!slot) return;
    // Queued entries are dropped without any notice, since they never started.
    slot->next_.reset();
    Queue(NoticeKind::End, slot);
    slot.reset();
    Drain();
}

void AnimationState::ClearTracks() {
    // When called from a listener, draining is already on, so the flag is left alone and the
    // running Drain delivers these notices.
    const bool outer = !draining_;
    draining_ = true;  // deliver once, after every track is cleared
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) ClearTrack(i);
    tracks_.clear();
    if (outer) {
        draining_ = false;
        Drain();
    }
}

void AnimationState::AdvanceEntry(const std::shared_ptr<TrackEntry>& entry, float delta) {
    const Animation& animation = *entry->animation_;
    const float duration = animation.duration;
    const float before = entry->trackTime_;
    const float after = before + delta;
    entry->trackTime_ = after;
    // A zero or backward step moves the time but fires neither events nor completions.
    if (delta <= 0) return;

    // Timed events whose time was passed in this step, across loop turns.
    if (!animation.events.empty() && duration > 0) {
        if (entry->loop_) {
            // Starts at the turn that holds the old time. With a duration of 2 and a step from 1.5
            // to 2.5, an event at 0.25 misses in turn 0 and fires in the next, at 2.25.
            double turnStart = std::floor(before / duration) * duration;
            for (; turnStart <= after; turnStart += duration) {
                for (const auto& e : animation.events) {
                    const double at = turnStart + e.time;
                    // The range includes its start but not its end, so an event exactly on a
                    // step's border fires once, in the later step, and one at time 0 fires in the
                    // first step.
                    if (at >= before && at < after) Queue(NoticeKind::Event, entry, &e);
                }
            }
        } else {
            for (const auto& e : animation.events)
                if (e.time >= before && e.time < after && e.time <= duration) Queue(NoticeKind::Event, entry, &e);
        }
    }

    if (entry->loop_) {
        if (duration <= 0) {
            Queue(NoticeKind::Complete, entry);
        } else {
            // One notice for each turn boundary reached: a step from 1.5 to 4.5 with a duration of
            // 2 goes from turn 0 to turn 2 and completes twice.
            const long turnsBefore = static_cast<long>(std::floor(before / duration));
            const long turnsAfter = static_cast<long>(std::floor(after / duration));
            for (long i = turnsBefore; i < turnsAfter; ++i) Queue(NoticeKind::Complete, entry);
        }
    } else if (!entry->completedOnce_ && after >= duration) {
        // Track time keeps growing past the end, so without this flag every later step would
        // complete again.
        entry->completedOnce_ = true;
        Queue(NoticeKind::Complete, entry);
    }
}

void AnimationState::Update(float delta) {
    const float scaled = delta * timeScale_;
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) {
        // A shared copy, not a reference, because SetCurrent below replaces the slot while this
        // entry is still read. No listener runs before the final Drain, so tracks_ keeps its size
        // during the loop.
        auto current = tracks_[static_cast<std::size_t>(i)];
        if (!current) continue;
        AdvanceEntry(current, scaled * current->timeScale_);
        // A queued entry takes over once its predecessor played its delay;
        // the time past the switch carries over to it.
        while (current->next_ && current->trackTime_ >= current->next_->delay_) {
            auto next = current->next_;
            // If the predecessor stands at 2.3 and the delay is 2, the next entry starts with 0.3,
            // scaled by its own time scale. A large step can pass through several queued entries
            // this way.
            const float carry = current->trackTime_ - next->delay_;
            current->next_.reset();
            SetCurrent(i, next, false);
            if (carry > 0) AdvanceEntry(next, carry * next->timeScale_);
            current = next;
        }
    }
    Drain();
}

void AnimationState::Apply(Skeleton& skeleton) const {
    for (const auto& entry : tracks_) {
        if (!entry) continue;
        skeleton.SetPose(entry->animation_->name, entry->animationTime());
        return;
    }
    skeleton.SetToSetupPose();
}

void AnimationState::Queue(NoticeKind kind, const std::shared_ptr<TrackEntry>& entry, const EventData* event) {
    if (notices_.capacity() == 0) notices_.reserve(4);  // a replaced entry's end and the new one's start fit at once
    notices_.push_back(Notice{kind, entry, event});
}

void AnimationState::Drain() {
    // A listener that changes the state arrives here again. Returning at once keeps the notices in
    // order, as the outer loop reaches the new ones.
    if (draining_) return;
    draining_ = true;
    // The size is read again each round, so notices added by listeners are delivered in this same
    // pass.
    while (noticeHead_ < notices_.size()) {
        // Moved out first: a listener may queue more, which can move the list.
        Notice notice = std::move(notices_[noticeHead_++]);
        TrackEntry& entry = *notice.entry;
        switch (notice.kind) {
            case NoticeKind::Start:
                // The entry's own listeners hear each notice before the state's.
                entry.Start(entry);
                Start(entry);
                break;
            case NoticeKind::Interrupt:
                entry.Interrupt(entry);
                Interrupt(entry);
                break;
            case NoticeKind::End:
                entry.End(entry);
                End(entry);
                break;
            case NoticeKind::Complete:
                entry.Complete(entry);
                Complete(entry);
                break;
            case NoticeKind::Event:
                entry.EventFired(entry, *notice.event);
                EventFired(entry, *notice.event);
                break;
        }
    }
    notices_.clear();
    noticeHead_ = 0;
    draining_ = false;
}

}  // namespace skeleton
