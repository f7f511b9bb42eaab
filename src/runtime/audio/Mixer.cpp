/*
 * Moves the playing sources on by the elapsed time and produces the stereo mix for the recorder,
 * the sinks and the output history. Advance turns seconds into a frame target and calls MixChunk
 * until it is reached. With a recorder or sink present a chunk is mixed at once; otherwise
 * TapeChunk stores the voices' state, and MixTaped renders it into the history when that is read
 * or when direct mixing resumes. All of this shares the one MixerState, without locking, so calls
 * have to come from one thread at a time. Sources enter through Register and leave once they have
 * no voices.
 */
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
    using TapedVoice = AudioSource::TapedVoice;
    static void Mix(AudioSource& source, float* out, int frames) { source.Mix(out, frames); }
    // With no output buffer the source only moves on, adding to the tape what MixTaped needs to
    // render the same frames later.
    static void Skip(AudioSource& source, int frames, std::vector<TapedVoice>& taped) {
        source.Mix(nullptr, frames, &taped);
    }
    static void MixTaped(TapedVoice& taped, float* out, int frames) {
        AudioSource::MixVoice(taped.voice, taped.gain, taped.loop, out, frames);
    }
    static bool HasVoices(const AudioSource& source) { return source.HasVoices(); }
    static void SetRegistered(AudioSource& source, bool registered) { source.registered_ = registered; }
    static bool Registered(const AudioSource& source) { return source.registered_; }
};

namespace {

constexpr int kChunkFrames = 4096;

// A chunk that was not mixed when it played because nothing took the
// samples: the voices as they stood before it, mixed only if the output
// history is read while the chunk is still part of it.
struct TapedChunk {
    int frames = 0;
    bool paused = false;
    // The mixer volume when the chunk played; a later SetVolume doesn't alter chunks already
    // taped.
    float volume = 1.0f;
    std::vector<MixerAccess::TapedVoice> voices;
};

struct MixerState {
    // Weak, so being in the list doesn't keep a source alive. The source's registered flag has to
    // be cleared whenever its entry is removed.
    std::vector<std::weak_ptr<AudioSource>> sources;
    double clock = 0;  // seconds asked for so far
    std::uint64_t mixed = 0;
    // Interleaved left and right samples used as a ring, so an index is the frame times 2 plus the
    // channel.
    std::vector<float> history = std::vector<float>(static_cast<std::size_t>(Mixer::kHistoryFrames) * Mixer::kChannels);
    std::size_t historyAt = 0;  // next frame to write in the ring
    // Scratch for one chunk, shared by MixChunk and MixTaped; each use overwrites the last.
    std::vector<float> buffer;
    // Chunks not mixed yet, oldest first, covering at most the history's length.
    std::vector<TapedChunk> taped;
    std::size_t tapedFrames = 0;
    std::vector<std::vector<MixerAccess::TapedVoice>> spareVoices;  // kept to avoid allocating each frame
    WavFileWriter recorder;
    std::vector<std::pair<int, Mixer::Sink>> sinks;
    int nextSinkId = 1;
    float volume = 1.0f;
    bool paused = false;
    engine::Player* player = nullptr;
    std::weak_ptr<void> hookToken;  // expires when the Player forgets the hook
};

MixerState& State() {
    // Built on first use and destroyed at exit, where the recorder's destructor completes a
    // recording that is still open.
    static MixerState state;
    return state;
}

// Runs after the loops over the sources, since erasing inside them would upset the iteration.
// Clearing the flag lets a source that ended register again; with the flag left set, Register
// would turn it away and it would stay silent.
void DropEndedSources(MixerState& s) {
    std::erase_if(s.sources, [](const std::weak_ptr<AudioSource>& weak) {
        auto source = weak.lock();
        if (source && !source->destroyed() && MixerAccess::HasVoices(*source)) return false;
        if (source) MixerAccess::SetRegistered(*source, false);
        return true;
    });
}

void WriteHistory(MixerState& s, int frames) {
    const std::size_t ring = static_cast<std::size_t>(Mixer::kHistoryFrames);
    for (int i = 0; i < frames; ++i) {
        s.history[s.historyAt * 2] = s.buffer[static_cast<std::size_t>(i) * 2];
        s.history[s.historyAt * 2 + 1] = s.buffer[static_cast<std::size_t>(i) * 2 + 1];
        s.historyAt = (s.historyAt + 1) % ring;
    }
}

// Clearing keeps the vector's capacity, which is what makes it worth storing. The chunk is left
// without its voices, so the caller must take it off the tape.
void RecycleTaped(MixerState& s, TapedChunk& chunk) {
    chunk.voices.clear();
    s.spareVoices.push_back(std::move(chunk.voices));
}

// Mixes the taped chunks into the history, as they would have been mixed when they played.
void MixTaped(MixerState& s) {
    for (auto& chunk : s.taped) {
        s.buffer.assign(static_cast<std::size_t>(chunk.frames) * Mixer::kChannels, 0.0f);
        if (!chunk.paused) {
            for (auto& voice : chunk.voices) MixerAccess::MixTaped(voice, s.buffer.data(), chunk.frames);
            // The multiplication is skipped at full volume, where it would change nothing.
            if (chunk.volume != 1.0f)
                for (float& v : s.buffer) v *= chunk.volume;
        }
        WriteHistory(s, chunk.frames);
        RecycleTaped(s, chunk);
    }
    s.taped.clear();
    s.tapedFrames = 0;
}

// Moves every source on by a chunk without mixing it, keeping what is needed to mix it later.
void TapeChunk(MixerState& s, int frames) {
    TapedChunk chunk;
    chunk.frames = frames;
    chunk.paused = s.paused;
    chunk.volume = s.volume;
    if (!s.spareVoices.empty()) {
        chunk.voices = std::move(s.spareVoices.back());
        s.spareVoices.pop_back();
    }
    // A paused chunk stores no voices but still goes on the tape, so the silence takes up its time
    // in the history.
    if (!s.paused) {
        for (auto& weak : s.sources) {
            auto source = weak.lock();
            if (!source || source->destroyed()) continue;
            MixerAccess::Skip(*source, frames, chunk.voices);
        }
        DropEndedSources(s);
    }
    s.taped.push_back(std::move(chunk));
    s.tapedFrames += static_cast<std::size_t>(frames);
    // Chunks wholly older than the history are never needed.
    std::size_t drop = 0;
    // Drops the oldest chunk only if the rest still fill the history. With chunks of 735 frames,
    // 45 stay: 33075 frames, while 44 would be just 32340. The 307 frames too many are overwritten
    // when the ring wraps. The newest chunk is never dropped, as taking its own frames from the
    // total would leave 0, so the index stays in range.
    while (s.tapedFrames - static_cast<std::size_t>(s.taped[drop].frames) >= static_cast<std::size_t>(Mixer::kHistoryFrames)) {
        s.tapedFrames -= static_cast<std::size_t>(s.taped[drop].frames);
        RecycleTaped(s, s.taped[drop]);
        ++drop;
    }
    if (drop) s.taped.erase(s.taped.begin(), s.taped.begin() + static_cast<std::ptrdiff_t>(drop));
    s.mixed += static_cast<std::uint64_t>(frames);
}

void MixChunk(MixerState& s, int frames) {
    // Only a recording or a sink (a sound device) takes every sample as it is
    // made; the history is read rarely, so without them the chunk is taped.
    if (!s.recorder.isOpen() && s.sinks.empty()) {
        TapeChunk(s, frames);
        return;
    }
    // Taped chunks are older than this one and must enter the ring first, or the history would be
    // out of order. It also has to happen before the buffer is filled, because MixTaped uses the
    // same buffer. These older chunks go only to the history, not to the recorder or the sinks.
    MixTaped(s);
    s.buffer.assign(static_cast<std::size_t>(frames) * Mixer::kChannels, 0.0f);
    if (!s.paused) {
        for (auto& weak : s.sources) {
            auto source = weak.lock();
            if (!source || source->destroyed()) continue;
            MixerAccess::Mix(*source, s.buffer.data(), frames);
        }
        DropEndedSources(s);
        if (s.volume != 1.0f)
            for (float& v : s.buffer) v *= s.volume;
    }
    WriteHistory(s, frames);
    // Write refuses a chunk both when the file is full and after a disk error. Close tells them
    // apart: a full file is still completed and gives true, a failed one gives false with the
    // reason. Either way the recorder is closed, so the message appears once.
    if (s.recorder.isOpen() && !s.recorder.Write(s.buffer)) {
        std::string error;
        std::string path = s.recorder.path();
        bool closed = s.recorder.Close(error);
        engine::Debug::LogError(closed ? fmt::format("audio recording {}: the file is full (4 GB); recording stopped", path)
                                       : fmt::format("audio recording {}: {}; recording stopped", path, error));
    }
    // The buffer is reused for the next chunk, so a sink must copy what it wants to keep. It must
    // not add or remove sinks during the call, as the list is being walked.
    for (auto& [id, sink] : s.sinks) sink(s.buffer);
    s.mixed += static_cast<std::uint64_t>(frames);
}

}  // namespace

void Mixer::Advance(double seconds) {
    // Written as a negated comparison so that NaN is turned away too.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    auto& s = State();
    s.clock += seconds;
    // Rounding the running total keeps errors from adding up. Steps of 0.0167 s are 736.47 frames
    // each: the first mixes 736, and the second 737, since the total is then 1472.94. One full
    // second is split into ten chunks of 4096 frames and one of 3140.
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
    // Without the hook, a recording started before any source plays would get no frames from the
    // Player.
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
    // Brings the ring up to date before it is read. After this the tape is empty, so a second read
    // in the same frame costs only the copy.
    MixTaped(s);
    const std::size_t ring = static_cast<std::size_t>(kHistoryFrames);
    const std::size_t count = std::min(samples.size(), ring);
    // A request longer than the history keeps zeros at the front: for 40000 samples the first 7232
    // stay silent.
    const std::size_t offset = samples.size() - count;
    for (std::size_t j = 0; j < count; ++j) {
        // historyAt is the oldest frame, and adding ring first keeps the unsigned subtraction from
        // going below zero. With historyAt at 100 and 1024 samples wanted, reading starts at frame
        // 31844, wraps, and ends at frame 99.
        std::size_t frame = (s.historyAt + ring - count + j) % ring;
        samples[offset + j] = s.history[frame * 2 + static_cast<std::size_t>(channel)];
    }
}

void Mixer::GetSpectrumData(std::span<float> samples, int channel, FFTWindow window) {
    std::fill(samples.begin(), samples.end(), 0.0f);
    if (samples.empty()) return;
    // The largest input size, 32768, equals kHistoryFrames, so even the longest spectrum can be
    // filled from the history.
    std::vector<float> input(static_cast<std::size_t>(SpectrumInputSize(static_cast<int>(samples.size()))));
    GetOutputData(input, channel);
    // For a bad channel GetOutputData has already logged, and the samples stay at 0.
    if (channel == 0 || channel == 1) ComputeSpectrum(input, samples, window);
}

float Mixer::volume() { return State().volume; }

void Mixer::SetVolume(float volume) {
    // clamp would let NaN through, and it would then spoil every sample it multiplies.
    if (std::isnan(volume)) return;
    State().volume = std::clamp(volume, 0.0f, 1.0f);
}

bool Mixer::paused() { return State().paused; }

void Mixer::SetPaused(bool paused) { State().paused = paused; }

void Mixer::Reset() {
    auto& s = State();
    // Sources may outlive the reset, and one whose flag stayed set could not register again.
    for (auto& weak : s.sources)
        if (auto source = weak.lock()) MixerAccess::SetRegistered(*source, false);
    s.sources.clear();
    s.clock = 0;
    s.mixed = 0;
    std::fill(s.history.begin(), s.history.end(), 0.0f);
    s.historyAt = 0;
    for (auto& chunk : s.taped) RecycleTaped(s, chunk);
    s.taped.clear();
    s.tapedFrames = 0;
    if (s.recorder.isOpen()) {
        std::string ignored;
        s.recorder.Close(ignored);
    }
    // nextSinkId isn't reset, so an id from before can't remove a sink added later. The Player
    // hook is kept as well, which stops EnsureAttached from adding a second one that would advance
    // the clock twice per frame.
    s.sinks.clear();
    s.volume = 1.0f;
    s.paused = false;
}

void Mixer::EnsureAttached() {
    auto& s = State();
    engine::Player* player = engine::Player::Current();
    // The address alone doesn't prove the hook is there, since a new Player may sit where an old
    // one was. The token settles it: once this function returns, only the hook holds it, so it
    // expires when the hook is dropped.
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
    // A source not owned by a shared_ptr gives null here and is left out, as the list can hold
    // only weak pointers to shared objects.
    auto self = std::static_pointer_cast<AudioSource>(source.weak_from_this().lock());
    if (!self) return;
    // Set together with the list entry; a source listed twice would be mixed twice and play at
    // double speed.
    MixerAccess::SetRegistered(source, true);
    State().sources.push_back(self);
}

}  // namespace audio
