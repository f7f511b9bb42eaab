// What a level sounds like: a shipped level plays itself while the mix is
// recorded (as the launcher's --audio-out does), and the recording must hold
// the level's music from the moment it starts and each effect clip from the
// moment the game asks for it. Clips are compared with the shipped WAV files
// by normalised correlation, so the other sounds playing over them only
// lower the match a little, while a missing or wrong clip gives none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "match3/LevelAutoplay.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/LevelSceneFixture.h"
#include "match3/MenuReference.h"
#include "match3/presentation/MusicBase.h"
#include "match3/presentation/SoundBase.h"
#include "runtime/audio/AudioDecoder.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/Mixer.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/SceneManager.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One channel of a decoded file.
std::vector<float> Channel(const audio::DecodedAudio& audio, int channel) {
    std::vector<float> out;
    for (std::size_t i = static_cast<std::size_t>(channel); i < audio.samples.size();
         i += static_cast<std::size_t>(audio.channels))
        out.push_back(audio.samples[i]);
    return out;
}

// A shipped clip of the level scene, as the mixer plays it at its own rate.
std::vector<float> ShippedClip(const std::string& name) {
    const fs::path file = fs::path(testing_support::ContentDir()) / "resources" / "Match3" / "Audio" / (name + ".wav");
    audio::DecodedAudio decoded;
    std::string error;
    if (!audio::DecodeAudio(ReadBytes(file), decoded, error)) {
        ADD_FAILURE() << file << ": " << error;
        return {};
    }
    const std::vector<float> mono = Channel(decoded, 0);
    const double step = static_cast<double>(decoded.frequency) / audio::Mixer::kSampleRate;
    std::vector<float> out;
    for (double at = 0; at + 1 < static_cast<double>(mono.size()); at += step) {
        const auto i = static_cast<std::size_t>(at);
        const double f = at - static_cast<double>(i);
        out.push_back(static_cast<float>(mono[i] * (1 - f) + mono[i + 1] * f));
    }
    return out;
}

// The normalised correlation of `clip` with the recording at frame `start`.
double CorrelationAt(const std::vector<float>& recording, const std::vector<float>& clip, std::int64_t start) {
    if (start < 0) return 0;
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const std::size_t at = static_cast<std::size_t>(start) + i;
        if (at >= recording.size()) break;
        xy += recording[at] * clip[i];
        xx += recording[at] * recording[at];
        yy += clip[i] * clip[i];
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
}

// The best correlation within a frame or two of `start` (a sound asked for
// after this frame's mix starts with the next one).
double BestCorrelationNear(const std::vector<float>& recording, const std::vector<float>& clip, std::int64_t start,
                           std::int64_t slack) {
    double best = 0;
    for (std::int64_t at = start - slack; at <= start + slack; ++at)
        best = std::max(best, CorrelationAt(recording, clip, at));
    return best;
}

struct SoundRequest {
    std::string slot;
    std::uint64_t frame = 0;  // output frames mixed when it was asked for
};

// Stands in front of the level's sound requests and notes each one.
struct RequestLog {
    std::vector<SoundRequest>* log;
    std::function<void(std::string_view, bool)> next;
    void operator()(std::string_view slot, bool limited) const {
        log->push_back({std::string(slot), audio::Mixer::framesMixed()});
        if (next) next(slot, limited);
    }
};
struct HookLog {
    std::vector<SoundRequest>* log;
    std::function<void(const std::string&)> next;
    void operator()(const std::string& slot) const {
        log->push_back({slot, audio::Mixer::framesMixed()});
        if (next) next(slot);
    }
};

class LevelSoundTest : public match3_test::LevelSceneTest {
protected:
    LevelSoundTest() : LevelSceneTest(7) {
        engine::PlayerPrefs::ResetForTests();
        audio::Mixer::Reset();
    }
    ~LevelSoundTest() override {
        audio::Mixer::Reset();
        engine::PlayerPrefs::ResetForTests();
    }

    static bool Shown(const char* panel) {
        Corvela::MenuReference* menus = Corvela::MenuReference::THIS;
        auto object = menus ? menus->Panel(panel) : nullptr;
        return object && object->activeInHierarchy();
    }
};

TEST_F(LevelSoundTest, AutoplayRecordingHoldsTheLevelMusicAndItsEffects) {
    const fs::path wav = tempDir() / "level.wav";
    ASSERT_TRUE(audio::Mixer::StartRecording(wav.string()));
    engine::Random::InitState(7);
    engine::PlayerPrefs::SetInt("OpenLevel", 1);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Match3Game"));
    engine::GameObject::Create("Autoplay")->AddComponent<Corvela::LevelAutoplay>()->closeAfter = 1e9f;

    std::vector<SoundRequest> requests;
    std::int64_t musicFrom = -1, musicUntil = -1;
    bool won = false;
    for (int frame = 0; frame < 60 * 300; ++frame) {
        const std::uint64_t before = audio::Mixer::framesMixed();
        RunFrames(1);
        if (Corvela::LevelManager* level = Corvela::LevelManager::THIS) {
            // The scene's sound player points these at itself when the level loads.
            if (level->services.playSound && !level->services.playSound.target<RequestLog>())
                level->services.playSound = RequestLog{&requests, level->services.playSound};
            auto& hook = level->moveLoopHooks().playSound;
            if (hook && !hook.target<HookLog>()) hook = HookLog{&requests, hook};
        }
        if (musicFrom < 0 && Corvela::MusicBase::Instance && Corvela::MusicBase::Instance->audioSource() &&
            Corvela::MusicBase::Instance->audioSource()->isPlaying()) {
            musicFrom = static_cast<std::int64_t>(before);
            musicUntil = static_cast<std::int64_t>(audio::Mixer::framesMixed());
        }
        if (Shown("MenuComplete") || Shown("MenuFailed")) {
            won = Shown("MenuComplete");
            RunFrames(90);  // the win sound plays out
            break;
        }
    }
    ASSERT_TRUE(won) << "level 1 with seed 7 is meant to be won";
    {
        const auto errors = log.UnexpectedErrors("Match2Lua: ");
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
    ASSERT_TRUE(audio::Mixer::StopRecording());

    audio::DecodedAudio decoded;
    std::string error;
    ASSERT_TRUE(audio::DecodeAudio(ReadBytes(wav), decoded, error)) << error;
    const std::vector<float> recording = Channel(decoded, 0);

    // The music: the level theme from where its source started, and again a loop later.
    ASSERT_GE(musicFrom, 0) << "the level music never started";
    const std::vector<float> theme = ShippedClip("match3_theme");
    const std::vector<float> themeStart(theme.begin(), theme.begin() + audio::Mixer::kSampleRate);
    const std::int64_t slack = musicUntil - musicFrom + 2;
    EXPECT_GT(BestCorrelationNear(recording, themeStart, musicFrom, slack), 0.6);
    EXPECT_GT(BestCorrelationNear(recording, themeStart, musicFrom + static_cast<std::int64_t>(theme.size()), slack + 4),
              0.6);
    // A theme that does not play correlates with nothing in particular.
    EXPECT_LT(CorrelationAt(recording, themeStart, musicFrom + audio::Mixer::kSampleRate / 3), 0.5);

    // Each effect at the first moment it was asked for; the win sound is the second "complete" clip.
    const std::map<std::string, std::string> clipOfSlot = {
        {"destroy", "match3_match"},           {"complete[1]", "match3_win"},
        {"strippedExplosion", "match3_striped"}, {"colorBombExpl", "match3_color_bomb"},
        {"explosion", "match3_explosion"},       {"wrongMatch", "match3_wrong_match"},
    };
    std::map<std::string, int> heard;
    for (const SoundRequest& request : requests) {
        auto it = clipOfSlot.find(request.slot);
        if (it == clipOfSlot.end() || heard.contains(request.slot)) continue;
        const double r = BestCorrelationNear(recording, ShippedClip(it->second), static_cast<std::int64_t>(request.frame),
                                             audio::Mixer::kSampleRate / 60 + 2);
        EXPECT_GT(r, 0.4) << request.slot << " (" << it->second << ") at output frame " << request.frame;
        heard[request.slot] = 1;
    }
    EXPECT_TRUE(heard.contains("destroy")) << "no match was heard";
    EXPECT_TRUE(heard.contains("complete[1]")) << "the win was not heard";
}

}  // namespace
