#pragma once
// A sequence: tweens, callbacks and intervals placed on one timeline and
// played as a single tween (with its own delay, loops, ease and callbacks).
// Tweens put into a sequence are driven by it alone; the manager no longer
// steps them, and they cannot be controlled on their own.
#include <memory>
#include <vector>

#include "runtime/tween/TweenChain.h"

namespace tween {

class Sequence : public TweenChain<Sequence> {
public:
    Sequence();
    ~Sequence() override;

    // Adds at the end of the timeline.
    Sequence& Append(const std::shared_ptr<Tween>& tween);
    // Adds at the start time of the last appended or inserted tween.
    Sequence& Join(const std::shared_ptr<Tween>& tween);
    // Adds at a time of the timeline (it may overlap others).
    Sequence& Insert(float atTime, const std::shared_ptr<Tween>& tween);
    // Adds at the beginning: everything else moves later by the tween's length.
    Sequence& Prepend(const std::shared_ptr<Tween>& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(Callback callback);
    Sequence& InsertCallback(float atTime, Callback callback);

    [[nodiscard]] std::size_t entryCount() const { return entries_.size(); }

protected:
    bool Startup() override;
    void Render(double time, int loopIndex) override;
    void OnRewound() override;
    void OnKilled() override;

private:
    struct Entry {
        double at = 0;
        double span = 0;  // delay + all loops of the tween; 0 for callbacks
        std::shared_ptr<Tween> tween;
        Callback callback;
    };

    bool Accept(const std::shared_ptr<Tween>& tween, const char* operation);
    static double SpanOf(const Tween& tween);
    void AddEntry(Entry entry);
    void MoveChildren(double from, double to);

    std::vector<Entry> entries_;
    double length_ = 0;
    double lastInsertAt_ = 0;
    double lastTime_ = 0;
    bool atLoopStart_ = true;  // callbacks at the very start of a loop fire on the first step
};

// A new sequence, registered with the manager.
std::shared_ptr<Sequence> CreateSequence();

}  // namespace tween
