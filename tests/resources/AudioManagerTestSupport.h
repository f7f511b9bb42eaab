/*
 * Clips go in as samples, are kept as encoded WAV bytes and are decoded anew on every lookup, so
 * the manager under test gets real clips and real decoding failures. A synchronous load returns
 * the lookup's result directly; an asynchronous one is queued and looked up only when delivered.
 */
#pragma once
// A clip source for audio manager tests: WAV bytes by bundle and clip name,
// asynchronous loads held until the test delivers them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/AudioManager.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/WavWriter.h"

namespace testing_support {

using Kestrune::AudioClipCallback;

class FakeClipSource : public Kestrune::IAudioClipSource {
public:
    void AddClip(const std::string& zip, const std::string& clip, float seconds, float value = 0.5f) {
        audio::DecodedAudio decoded;
        decoded.channels = 1;
        decoded.frequency = 44100;
        // One channel at 44100 Hz: 0.1 s gives 4410 samples, all of the same value.
        decoded.samples.assign(static_cast<std::size_t>(seconds * 44100), value);
        files[zip + "/" + clip] = audio::EncodeWav(decoded);
    }
    std::shared_ptr<audio::AudioClip> LoadAudioClip(const std::string& zip, const std::string& clip) override {
        ++syncLoads;
        asked.push_back(zip + "/" + clip);
        return Find(zip, clip);
    }
    void LoadAudioClipAsync(const std::string& zip, const std::string& clip, bool autoUnload,
                            AudioClipCallback done) override {
        // A manager that asks for automatic unloading fails the running test here.
        EXPECT_FALSE(autoUnload);
        asked.push_back(zip + "/" + clip);
        pending.push_back({zip, clip, std::move(done)});
    }
    void Deliver() {
        // The queue is moved out first because a callback may request another load; that one waits
        // for the next Deliver() and does not disturb this loop.
        auto now = std::move(pending);
        pending.clear();
        for (auto& request : now) request.done(Find(request.zip, request.clip));
    }
    std::shared_ptr<audio::AudioClip> Find(const std::string& zip, const std::string& clip) const {
        auto it = files.find(zip + "/" + clip);
        // Null means either no such entry or bytes that do not decode.
        return it == files.end() ? nullptr : audio::AudioClip::Decode(it->second, clip);
    }

    struct Request {
        std::string zip, clip;
        AudioClipCallback done;
    };
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::vector<Request> pending;
    int syncLoads = 0;
    // "zip/clip" of every load asked for, synchronous or not, in order.
    std::vector<std::string> asked;
};

}  // namespace testing_support
