/*
 * Plays tweens and callbacks as one tween: entries lie on a timeline by start time and span, and
 * each step moves the children from the last position to the new one. The timeline is built first
 * and takes no more entries once the sequence has started. Startup then sorts the entries, and
 * Render eases the time and hands the stretch since lastTime_ to MoveChildren, which runs forwards
 * or backwards. The duration argument must follow every change of length_, because Render reads
 * the duration and not length_.
 */
#include "runtime/tween/Sequence.h"

#include <algorithm>

#include "runtime/engine/Debug.h"
#include "runtime/tween/TweenManager.h"

namespace tween {

Sequence::Sequence() {
    // A sequence's own ease shapes its whole timeline; linear keeps each tween's own timing.
    SetEase(Ease::Linear);
}

Sequence::~Sequence() = default;

// The delay is part of the span: a delay of 0.5 and two loops of 1 second take 2.5 seconds of the
// timeline.
double Sequence::SpanOf(const Tween& tween) {
    return static_cast<double>(tween.Delay()) + tween.totalDuration();
}

// On true the tween already carries the nested mark, so the caller must go on to add it. Callers
// read SpanOf only after this returns, because the speed and loop settings changed here decide the
// span.
bool Sequence::Accept(const std::shared_ptr<Tween>& tween, const char* operation) {
    if (!tween) {
        engine::Debug::LogError(fmt::format("[ERROR] Sequence.{0}: the tween is null.", operation));
        return false;
    }
    if (tween.get() == this) {
        engine::Debug::LogError(fmt::format("[ERROR] Sequence.{0}: a sequence cannot hold itself.", operation));
        return false;
    }
    if (IsInitialized()) {
        engine::Debug::LogError(
            fmt::format("[ERROR] Sequence.{0}: the sequence has already started, nothing can be added.", operation));
        return false;
    }
    if (!tween->IsActive() || tween->IsNested() || tween->IsInitialized()) {
        engine::Debug::LogError(fmt::format(
            "[ERROR] Sequence.{0}: the tween was killed, has started or is in another sequence already.", operation));
        return false;
    }
    if (tween->isSpeedBased()) {
        engine::Debug::LogWarning(
            fmt::format("[WARNING] Sequence.{0}: a speed-based tween has no length yet; its speed is used as its duration.",
                        operation));
        tween->speedBased_ = false;
    }
    if (tween->Loops() < 0) {
        engine::Debug::LogWarning(
            fmt::format("[WARNING] Sequence.{0}: endless loops inside a sequence run once.", operation));
        tween->loops_ = 1;
    }
    tween->nested_ = true;
    return true;
}

// An entry that ends inside the timeline leaves the length alone: at length 3, a 1-second entry at
// 1 ends at 2 and the length stays 3.
void Sequence::AddEntry(Entry entry) {
    length_ = std::max(length_, entry.at + entry.span);
    entries_.push_back(std::move(entry));
    SetDurationArgument(static_cast<float>(length_));
}

Sequence& Sequence::Append(const std::shared_ptr<Tween>& tween) {
    if (!Accept(tween, "Append")) return *this;
    // Taken before AddEntry lengthens the timeline, so that a Join starts beside this tween. After
    // an Append of 2 seconds and a Join of 3, the next Append starts at 3.
    lastInsertAt_ = length_;
    AddEntry({length_, SpanOf(*tween), tween, nullptr});
    return *this;
}

Sequence& Sequence::Join(const std::shared_ptr<Tween>& tween) {
    if (!Accept(tween, "Join")) return *this;
    AddEntry({lastInsertAt_, SpanOf(*tween), tween, nullptr});
    return *this;
}

Sequence& Sequence::Insert(float atTime, const std::shared_ptr<Tween>& tween) {
    if (!Accept(tween, "Insert")) return *this;
    lastInsertAt_ = atTime > 0 ? atTime : 0;
    AddEntry({lastInsertAt_, SpanOf(*tween), tween, nullptr});
    return *this;
}

Sequence& Sequence::Prepend(const std::shared_ptr<Tween>& tween) {
    if (!Accept(tween, "Prepend")) return *this;
    const double span = SpanOf(*tween);
    for (auto& e : entries_) e.at += span;
    length_ += span;
    // A following Join goes beside the prepended tween. Its place at the front of the list lets
    // the stable sort keep it ahead of entries with the same time.
    lastInsertAt_ = 0;
    entries_.insert(entries_.begin(), Entry{0, span, tween, nullptr});
    SetDurationArgument(static_cast<float>(length_));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (IsInitialized() || seconds <= 0) return *this;
    // A gap is length without an entry. lastInsertAt_ stays, so a Join after it still starts with
    // the tween before the gap.
    length_ += seconds;
    SetDurationArgument(static_cast<float>(length_));
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (IsInitialized() || seconds <= 0) return *this;
    for (auto& e : entries_) e.at += seconds;
    length_ += seconds;
    lastInsertAt_ += seconds;
    SetDurationArgument(static_cast<float>(length_));
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
    if (IsInitialized() || !callback) return *this;
    AddEntry({length_, 0, nullptr, std::move(callback)});
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, Callback callback) {
    if (IsInitialized() || !callback) return *this;
    AddEntry({atTime > 0 ? atTime : 0, 0, nullptr, std::move(callback)});
    return *this;
}

bool Sequence::Startup() {
    // Earlier entries first, so that a later tween of the same value takes its
    // start from where the earlier one left it, even within one step.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.at < b.at; });
    lastTime_ = 0;
    atLoopStart_ = true;
    return true;
}

void Sequence::Render(double time, int /*loopIndex*/) {
    const double length = Duration(false);
    double to = time;
    if (length > 0) to = static_cast<double>(EaseAt(static_cast<float>(time / length))) * length;
    MoveChildren(lastTime_, to);
    lastTime_ = to;
    atLoopStart_ = false;
}

void Sequence::MoveChildren(double from, double to) {
    constexpr double eps = kTimeEpsilon;
    if (to >= from) {
        for (std::size_t i = 0; i < entries_.size() && IsActive(); ++i) {
            Entry& e = entries_[i];
            if (e.callback) {
                // The window excludes `from` and includes `to`, so a callback at 1.0 fires on the
                // step 0.9 to 1.0 and not again on 1.0 to 1.1. The first step of a loop has no
                // earlier step to cover its start, hence the atLoopStart_ case.
                const bool crossed = (e.at > from + eps || (atLoopStart_ && e.at <= from + eps)) && e.at <= to + eps;
                if (crossed) {
                    auto callback = e.callback;  // the callback may kill the sequence
                    callback();
                }
                continue;
            }
            if (!e.tween || !e.tween->IsActive()) continue;
            if (to + eps < e.at) continue;
            // Clamping to the span brings a child exactly to its end even when the step jumps past
            // it.
            const double local = std::min(to - e.at, e.span);
            if (e.tween->IsComplete() && local >= e.span - eps) continue;
            e.tween->NestedMoveTo(local < 0 ? 0 : local);
        }
    } else {
        for (std::size_t n = entries_.size(); n-- > 0 && IsActive();) {
            Entry& e = entries_[n];
            if (e.callback) {
                // The mirrored window: a callback at the position being left is not repeated, one
                // at the position reached fires.
                if (e.at < from - eps && e.at >= to - eps) {
                    auto callback = e.callback;
                    callback();
                }
                continue;
            }
            if (!e.tween || !e.tween->IsActive()) continue;
            if (from <= e.at) continue;
            const double local = std::max(to - e.at, 0.0);
            e.tween->NestedMoveTo(std::min(local, e.span));
        }
    }
}

void Sequence::OnRewound() {
    // A new loop starts from the beginning: children go back to their starts, latest first.
    for (std::size_t n = entries_.size(); n-- > 0;) {
        Entry& e = entries_[n];
        // Going back latest first lets the earliest tween of a shared value write its start last,
        // which is the value from before the loop.
        if (e.tween && e.tween->IsActive() && e.tween->IsInitialized()) e.tween->NestedMoveTo(-1);
    }
    lastTime_ = 0;
    atLoopStart_ = true;
}

// Children are not stepped by the manager, so they end with their sequence. The entries stay in
// the list, as a callback may kill the sequence while MoveChildren is still walking it.
void Sequence::OnKilled() {
    for (auto& e : entries_)
        if (e.tween) e.tween->KillSilently();
}

std::shared_ptr<Sequence> CreateSequence() {
    auto sequence = std::make_shared<Sequence>();
    TweenManager::Register(sequence);
    return sequence;
}

}  // namespace tween
