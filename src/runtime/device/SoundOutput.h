#pragma once
// The sound device of a desktop run: takes the mixer's output (audio::Mixer
// sink) and queues it on the default SDL audio device. With no device it logs
// one warning and the game goes on in silence; a recording (--audio-out)
// takes the same mix alongside.
//
// The mixer runs on the game's clock; the device on its own. When the game
// runs ahead (--fast, a stall) the samples past a short queue are dropped
// rather than heard late; when it falls behind the device plays silence.
#include <memory>
#include <string>

namespace device {

class SoundOutput {
public:
    // Opens the default device (and SDL's audio); null after the warning when there is none.
    [[nodiscard]] static std::unique_ptr<SoundOutput> Open();
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Seconds of sound waiting on the device.
    [[nodiscard]] double queuedSeconds() const;
    // Samples left out because the queue was full, since opening.
    [[nodiscard]] unsigned long long droppedFrames() const { return dropped_; }

    // Longest queue kept: enough to ride over a slow frame, short enough to stay in step with the picture.
    static constexpr double kMaxQueuedSeconds = 0.2;

private:
    SoundOutput() = default;

    unsigned device_ = 0;
    int sink_ = 0;
    unsigned long long dropped_ = 0;
};

}  // namespace device
