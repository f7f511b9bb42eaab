#pragma once
// Test helpers for the audio layer: WAV bytes written by hand, clips with
// known samples, and a fixture for code that plays them.
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/Mixer.h"
#include "runtime/engine/PlayerPrefs.h"
#include "support/EngineTest.h"

namespace testing_support {

inline void PutU16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}

// A WAV file: a plain 16-byte fmt chunk (or the 40-byte extensible form) and the raw data bytes.
struct WavLayout {
    unsigned formatTag = 1;
    unsigned channels = 1;
    std::uint32_t rate = 8000;
    unsigned bits = 16;
    bool extensible = false;
    long long blockAlign = -1;        // -1: channels * bits / 8
    long long declaredDataSize = -1;  // -1: the data's size
};

inline std::vector<std::uint8_t> WavBytes(const WavLayout& shape, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> fmt;
    unsigned align = shape.blockAlign >= 0 ? static_cast<unsigned>(shape.blockAlign) : shape.channels * shape.bits / 8;
    PutU16(fmt, shape.extensible ? 0xFFFE : shape.formatTag);
    PutU16(fmt, shape.channels);
    PutU32(fmt, shape.rate);
    PutU32(fmt, shape.rate * align);
    PutU16(fmt, align);
    PutU16(fmt, shape.bits);
    if (shape.extensible) {
        PutU16(fmt, 22);
        PutU16(fmt, shape.bits);
        PutU32(fmt, 0);
        PutU16(fmt, shape.formatTag);
        const std::uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), tail, tail + 14);
    }
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
    PutU32(out, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, static_cast<std::uint32_t>(fmt.size()));
    out.insert(out.end(), fmt.begin(), fmt.end());
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, static_cast<std::uint32_t>(shape.declaredDataSize >= 0 ? shape.declaredDataSize
                                                                        : static_cast<long long>(data.size())));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A clip whose every sample is `value` (handy: the mix is then easy to predict).
inline std::shared_ptr<audio::AudioClip> ConstantClip(const std::string& name, float seconds, float value = 0.5f,
                                                      int frequency = 44100, int channels = 1) {
    audio::DecodedAudio decoded;
    decoded.channels = channels;
    decoded.frequency = frequency;
    decoded.samples.assign(static_cast<std::size_t>(std::lround(seconds * frequency)) *
                               static_cast<std::size_t>(channels),
                           value);
    return audio::AudioClip::FromDecoded(std::move(decoded), name);
}

// A mono clip counting up: sample i is i / frames (so the value tells the position).
inline std::shared_ptr<audio::AudioClip> RampClip(const std::string& name, int frames, int frequency = 44100) {
    audio::DecodedAudio decoded;
    decoded.channels = 1;
    decoded.frequency = frequency;
    for (int i = 0; i < frames; ++i) decoded.samples.push_back(static_cast<float>(i) / static_cast<float>(frames));
    return audio::AudioClip::FromDecoded(std::move(decoded), name);
}

inline std::shared_ptr<audio::AudioClip> SineClip(const std::string& name, float seconds, float hertz,
                                                  float amplitude = 0.5f, int frequency = 44100) {
    audio::DecodedAudio decoded;
    decoded.channels = 1;
    decoded.frequency = frequency;
    const int frames = static_cast<int>(std::lround(seconds * frequency));
    for (int i = 0; i < frames; ++i)
        decoded.samples.push_back(
            amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hertz * i / frequency)));
    return audio::AudioClip::FromDecoded(std::move(decoded), name);
}

// The engine fixture (a fresh Player, a temporary persistent-data folder, a
// capturing log) with a clean mixer and preference store, stepping 0.02 s frames.
class AudioTest : public EngineTest {
protected:
    AudioTest() {
        engine::PlayerPrefs::ResetForTests();
        audio::Mixer::Reset();
    }
    ~AudioTest() override {
        audio::Mixer::Reset();
        engine::PlayerPrefs::ResetForTests();
    }

    void RunFrames(int frames, float dt = 0.02f) { EngineTest::RunFrames(frames, dt); }
};

}  // namespace testing_support
