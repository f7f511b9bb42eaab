#include "runtime/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "runtime/audio/AudioSource.h"
#include "runtime/audio/WavWriter.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/Player.h"
#include "runtime/engine/Time.h"

namespace audio {

// The mixer's view of a source's voices.
struct MixerAccess {
    static void Mix(AudioSource& source, float* out, int frames) { source.Mix(out, frames); }
    static bool HasVoices(const AudioSource& source) { return source.HasVoices(); }
    static void SetRegistered(AudioSource& source, bool registered) { source.registered_ = registered; }
    static bool Registered(const AudioSource& source) { return source.registered_; }
};

namespace {

constexpr int kChunkFrames = 4096;

struct MixerState {
    std::vector<std::weak_ptr<AudioSource>> sources;
    double clock = 0;  // seconds asked for so far
    std::uint64_t mixed = 0;
    std::vector<float> history = std::vector<float>(static_cast<std::size_t>(Mixer::kHistoryFrames) * Mixer::kChannels);
    std::size_t historyAt = 0;  // next frame to write in the ring
    std::vector<float> buffer;
    WavFileWriter recorder;
    std::vector<std::pair<int, Mixer::Sink>> sinks;
    int nextSinkId = 1;
    float volume = 1.0f;
    bool paused = false;
    engine::Player* player = nullptr;
    std::weak_ptr<void> hookToken;  // expires when the Player forgets the hook
};

MixerState& State() {
    static MixerState state;
    return state;
}

void MixChunk(MixerState& s, int frames) {
    s.buffer.assign(static_cast<std::size_t>(frames) * Mixer::kChannels, 0.0f);
    if (!s.paused) {
        for (auto& weak : s.sources) {
            auto source = weak.lock();
            if (!source || source->destroyed()) continue;
            MixerAccess::Mix(*source, s.buffer.data(), frames);
        }
        std::erase_if(s.sources, [](const std::weak_ptr<AudioSource>& weak) {
            auto source = weak.lock();
            if (source && !source->destroyed() && MixerAccess::HasVoices(*source)) return false;
            if (source) MixerAccess::SetRegistered(*source, false);
            return true;
        });
        if (s.volume != 1.0f)
            for (float& v : s.buffer) v *= s.volume;
    }
    const std::size_t ring = static_cast<std::size_t>(Mixer::kHistoryFrames);
    for (int i = 0; i < frames; ++i) {
        s.history[s.historyAt * 2] = s.buffer[static_cast<std::size_t>(i) * 2];
        s.history[s.historyAt * 2 + 1] = s.buffer[static_cast<std::size_t>(i) * 2 + 1];
        s.historyAt = (s.historyAt + 1) % ring;
    }
    if (s.recorder.isOpen() && !s.recorder.Write(s.buffer)) {
        std::string error;
        std::string path = s.recorder.path();
        bool closed = s.recorder.Close(error);
        engine::Debug::LogError(closed ? fmt::format("audio recording {}: the file is full (4 GB); recording stopped", path)
                                       : fmt::format("audio recording {}: {}; recording stopped", path, error));
    }
    for (auto& [id, sink] : s.sinks) sink(s.buffer);
    s.mixed += static_cast<std::uint64_t>(frames);
}

}  // namespace

void Mixer::Advance(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    auto& s = State();
    s.clock += seconds;
    const auto target = static_cast<std::uint64_t>(std::llround(s.clock * kSampleRate));
    while (s.mixed < target) MixChunk(s, static_cast<int>(std::min<std::uint64_t>(target - s.mixed, kChunkFrames)));
}

bool Mixer::StartRecording(const std::string& path) {
    auto& s = State();
    if (s.recorder.isOpen()) {
        engine::Debug::LogError(
            fmt::format("audio recording {}: already recording to {}", path, s.recorder.path()));
        return false;
    }
    std::string error;
    if (!s.recorder.Open(path, kChannels, kSampleRate, WavSampleFormat::Pcm16, error)) {
        engine::Debug::LogError(fmt::format("audio recording {}: {}", path, error));
        return false;
    }
    EnsureAttached();
    return true;
}

bool Mixer::StopRecording() {
    auto& s = State();
    if (!s.recorder.isOpen()) {
        engine::Debug::LogError("audio recording: nothing is being recorded");
        return false;
    }
    std::string path = s.recorder.path();
    std::string error;
    if (!s.recorder.Close(error)) {
        engine::Debug::LogError(fmt::format("audio recording {}: {}", path, error));
        return false;
    }
    return true;
}

bool Mixer::isRecording() { return State().recorder.isOpen(); }

int Mixer::AddSink(Sink sink) {
    auto& s = State();
    EnsureAttached();
    s.sinks.emplace_back(s.nextSinkId, std::move(sink));
    return s.nextSinkId++;
}

bool Mixer::RemoveSink(int id) {
    return std::erase_if(State().sinks, [id](const auto& entry) { return entry.first == id; }) > 0;
}

std::uint64_t Mixer::framesMixed() { return State().mixed; }

int Mixer::playingSourceCount() {
    int count = 0;
    for (auto& weak : State().sources) {
        auto source = weak.lock();
        if (source && !source->destroyed() && source->isPlaying()) ++count;
    }
    return count;
}

void Mixer::GetOutputData(std::span<float> samples, int channel) {
    std::fill(samples.begin(), samples.end(), 0.0f);
    if (channel != 0 && channel != 1) {
        engine::Debug::LogError(
            fmt::format("audio mixer: GetOutputData of channel {}, expected 0 (left) or 1 (right)", channel));
        return;
    }
    auto& s = State();
    const std::size_t ring = static_cast<std::size_t>(kHistoryFrames);
    const std::size_t count = std::min(samples.size(), ring);
    const std::size_t offset = samples.size() - count;
    for (std::size_t j = 0; j < count; ++j) {
        std::size_t frame = (s.historyAt + ring - count + j) % ring;
        samples[offset + j] = s.history[frame * 2 + static_cast<std::size_t>(channel)];
    }
}

void Mixer::GetSpectrumData(std::span<float> samples, int channel, FFTWindow window) {
    std::fill(samples.begin(), samples.end(), 0.0f);
    if (samples.empty()) return;
    std::vector<float> input(static_cast<std::size_t>(SpectrumInputSize(static_cast<int>(samples.size()))));
    GetOutputData(input, channel);
    if (channel == 0 || channel == 1) ComputeSpectrum(input, samples, window);
}

float Mixer::volume() { return State().volume; }

void Mixer::SetVolume(float volume) {
    if (std::isnan(volume)) return;
    State().volume = std::clamp(volume, 0.0f, 1.0f);
}

bool Mixer::paused() { return State().paused; }

void Mixer::SetPaused(bool paused) { State().paused = paused; }

void Mixer::Reset() {
    auto& s = State();
    for (auto& weak : s.sources)
        if (auto source = weak.lock()) MixerAccess::SetRegistered(*source, false);
    s.sources.clear();
    s.clock = 0;
    s.mixed = 0;
    std::fill(s.history.begin(), s.history.end(), 0.0f);
    s.historyAt = 0;
    if (s.recorder.isOpen()) {
        std::string ignored;
        s.recorder.Close(ignored);
    }
    s.sinks.clear();
    s.volume = 1.0f;
    s.paused = false;
}

void Mixer::EnsureAttached() {
    auto& s = State();
    engine::Player* player = engine::Player::Current();
    if (!player || (player == s.player && !s.hookToken.expired())) return;
    auto token = std::make_shared<int>(0);
    s.player = player;
    s.hookToken = token;
    player->AddHook(engine::PlayerHook::AfterLateUpdate,
                    [token] { Mixer::Advance(engine::Time::unscaledDeltaTime()); });
}

void Mixer::Register(AudioSource& source) {
    EnsureAttached();
    if (MixerAccess::Registered(source)) return;
    auto self = std::static_pointer_cast<AudioSource>(source.weak_from_this().lock());
    if (!self) return;
    MixerAccess::SetRegistered(source, true);
    State().sources.push_back(self);
}

}  // namespace audio
