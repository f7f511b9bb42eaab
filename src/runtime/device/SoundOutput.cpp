/*
 * Opens the default SDL audio device in queue mode and registers a mixer sink that copies each
 * block of samples into its queue. The sink keeps a raw pointer to the object, so the object must
 * outlive the registration; the destructor therefore removes the sink before it closes the device.
 */
#include "runtime/device/SoundOutput.h"

#include <SDL.h>

#include "runtime/audio/Mixer.h"
#include "runtime/engine/Debug.h"

namespace device {

namespace {

constexpr int kBytesPerFrame = audio::Mixer::kChannels * static_cast<int>(sizeof(float));

}  // namespace

std::unique_ptr<SoundOutput> SoundOutput::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Debug::LogWarning(std::string("no sound device (") + SDL_GetError() + "): the game plays in silence");
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = audio::Mixer::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(audio::Mixer::kChannels);
    wanted.samples = 1024;
    wanted.callback = nullptr;  // queued from the game's frame
    SDL_AudioSpec got{};
    // No changes allowed: SDL converts, so the mix stays 44100 Hz stereo float.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device == 0) {
        engine::Debug::LogWarning(std::string("no sound device (") + SDL_GetError() + "): the game plays in silence");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SoundOutput> self(new SoundOutput());
    self->device_ = device;
    SoundOutput* raw = self.get();
    self->sink_ = audio::Mixer::AddSink([raw](std::span<const float> samples) {
        // At 44100 Hz stereo float the limit is 8820 frames of 8 bytes, 70560 bytes. A block that
        // would pass it is left out whole, never cut, and counted in frames rather than single
        // floats.
        const auto maxBytes = static_cast<Uint32>(kMaxQueuedSeconds * audio::Mixer::kSampleRate) * kBytesPerFrame;
        const auto bytes = static_cast<Uint32>(samples.size_bytes());
        if (SDL_GetQueuedAudioSize(raw->device_) + bytes > maxBytes) {
            raw->dropped_ += samples.size() / audio::Mixer::kChannels;
            return;
        }
        SDL_QueueAudio(raw->device_, samples.data(), bytes);
    });
    // SDL opens a device paused; without this call the queue would fill and nothing would be
    // heard.
    SDL_PauseAudioDevice(device, 0);
    return self;
}

SoundOutput::~SoundOutput() {
    audio::Mixer::RemoveSink(sink_);
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

double SoundOutput::queuedSeconds() const {
    return static_cast<double>(SDL_GetQueuedAudioSize(device_)) / kBytesPerFrame / audio::Mixer::kSampleRate;
}

}  // namespace device
