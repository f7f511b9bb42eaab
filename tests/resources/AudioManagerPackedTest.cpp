// A module's audio manager on content packed by pellorin-pack: the sample
// game's own clips load from the module's bundles through the resource
// manager that Managers gives the module, play, and reach a recording of the
// mix; a clip that does not decode plays nothing.

#include <chrono>
#include "support/SourceTree.h"
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "resources/AudioManager.h"
#include "resources/AudioManagerLua.h"
#include "resources/LuaBindings.h"
#include "resources/LuaEnv.h"
#include "resources/LuaHelper.h"
#include "resources/LuaHostTypes.h"
#include "resources/LuaManager.h"
#include "resources/Managers.h"
#include "resources/ResourceManager.h"
#include "runtime/audio/AudioDecoder.h"
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/audio/Mixer.h"
#include "runtime/lua/LuaState.h"
#include "support/LuaStackGuard.h"
#include "support/Packer.h"

namespace {

namespace fs = std::filesystem;
using Kestrune::AudioManager;
using Kestrune::LuaHelper;

// Source folder of the real clips; SetUp copies two of them into the content it packs.
const fs::path kSampleClips = fs::path(testing_support::ContentDir()) / "modules" / "Garden" / "audio";

// Reads the file byte for byte, without newline translation. A file that cannot be opened gives an
// empty vector, so the failure shows only when the caller decodes it.
std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates missing parent folders first. The temporary stream closes at the end of the statement,
// so the file is complete on return.
void WriteText(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Root mean square of one channel. Both first and count are in frames, and stride is the number of
// interleaved channels: with first 100 and stride 2, i = 3 reads samples[206], on the left side.
// The caller must pass a count above zero and keep first + count within the buffer.
double Rms(const std::vector<float>& samples, std::size_t first, std::size_t count, std::size_t stride) {
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double s = samples[(first + i) * stride];
        sum += s * s;
    }
    return std::sqrt(sum / static_cast<double>(count));
}

// Runs the whole path from source files to a playing module: SetUp packs a small Garden module,
// copies the packed result to where the device keeps it, installs the managers and waits until the
// resource manager is prepared. The tests then start clips through audio and step frames until the
// loads finish.
class AudioManagerPackedTest : public testing_support::AudioTest {
protected:
    void SetUp() override {
        const fs::path garden = tempDir() / "content" / "Garden";
        // Each bundle holds one file and has the name of its main asset, which is what lets
        // PlayMusic("garden_theme") find both by a single name.
        WriteText(garden / "module.json", R"({
  "bundles": [
    {"name": "garden_theme", "mainAsset": "garden_theme", "files": ["audio/garden_theme.wav"]},
    {"name": "garden_click", "mainAsset": "garden_click", "files": ["audio/garden_click.wav"]},
    {"name": "broken", "mainAsset": "broken", "files": ["audio/broken.wav"]}
  ]
})");
        WriteText(garden / "lua" / "Main.lua", "function Main() end\n");
        // Plain text under a .wav name: it gets through packing and fails only when the clip is
        // decoded.
        WriteText(garden / "audio" / "broken.wav", "this is no sound");
        for (const char* clip : {"garden_theme.wav", "garden_click.wav"})
            fs::copy_file(kSampleClips / clip, garden / "audio" / clip);
        // A fatal failure inside Pack returns only from Pack; this wrapper makes SetUp stop too,
        // before it copies output that may not exist.
        ASSERT_NO_FATAL_FAILURE(Pack(tempDir() / "content", tempDir() / "server"));
        // The device copy of a finished update.
        fs::copy(tempDir() / "server" / "garden" / "pe2026" / "android", tempDir() / "garden",
                 fs::copy_options::recursive);

        // As the game adds it at start-up; the Lua host's worker runs it.
        Kestrune::LuaBindings::Add(kBinding, &Kestrune::RegisterAudioManagerLua);
        // The LuaHelper calls below go through these managers, so they have to be set first.
        LuaHelper::SetManagers(std::make_shared<Kestrune::Managers>());
        audio = LuaHelper::AddAudioManager("Garden");
        ASSERT_TRUE(audio);
        resources = LuaHelper::GetResourceManager("Garden");
        ASSERT_TRUE(resources);
        // The preparation is a coroutine and moves on only as frames are stepped; its callback
        // sets this flag, which the wait below polls.
        bool prepared = false;
        resources->StartCoroutine(
            resources->ManualSetEnvironment("Garden", engine::Delegate<void()>([&] { prepared = true; })));
        ASSERT_TRUE(RunUntilReal([&] { return prepared; }));
    }
    // Runs even when SetUp stopped early, hence the check for a host. The host closes while the
    // managers are still set, and the binding goes last so that it does not carry over into other
    // tests.
    void TearDown() override {
        if (auto host = LuaHelper::GetLuaManager()) host->Close();
        LuaHelper::SetManagers(nullptr);
        Kestrune::LuaBindings::Remove(kBinding);
    }
    // Add and Remove must use the same key, or the binding would outlive the test.
    static constexpr const char* kBinding = "AudioManagerPackedTest";

    void Pack(const fs::path& content, const fs::path& out) {
        const auto result =
            testing_support::RunPellorinPack({"--content", content.string(), "--out", out.string()}, tempDir() / "pack.log");
        ASSERT_TRUE(result) << result.output;
    }

    // Frames of 0.02 s with a little real time for the loader's file workers.
    bool RunUntilReal(const std::function<bool()>& done) {
        // The limit is ten seconds of real time, and a timeout returns false. The condition is
        // tested before the first step, so one that already holds costs no frame. Each pass moves
        // game time by 0.02 s but sleeps only about 1 ms, so a short clip can end during a wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            player().Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::shared_ptr<AudioManager> audio;
    std::shared_ptr<AssetBundles::ResourceManager> resources;
};

TEST_F(AudioManagerPackedTest, ModuleMusicAndSoundsPlayFromItsBundlesIntoTheRecording) {
    const std::string recording = (tempDir() / "session.wav").string();
    // Recording starts before the music is asked for, so the file opens with the silence of the
    // loading frames.
    ASSERT_TRUE(audio::Mixer::StartRecording(recording));
    const int music = audio->PlayMusic("garden_theme");
    EXPECT_EQ(audio->GetState(music), AudioManager::kStateLoading);
    ASSERT_TRUE(RunUntilReal([&] { return audio->GetState(music) == AudioManager::kStatePlaying; }));
    EXPECT_EQ(audio->GetMusicID(), music);
    auto theme = audio->Get("garden_theme");
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->channels(), 1);
    EXPECT_EQ(theme->frequency(), 22050);
    EXPECT_NEAR(theme->length(), 4.0f, 0.01f);
    RunFrames(50);  // one second of music
    // The recording is closed before the file is read back below.
    ASSERT_TRUE(audio::Mixer::StopRecording());

    // The recording holds the music at its own level once it started.
    audio::DecodedAudio mixed;
    std::string error;
    ASSERT_TRUE(audio::DecodeWav(ReadBytes(recording), mixed, error)) << error;
    EXPECT_EQ(mixed.channels, 2);
    EXPECT_EQ(mixed.frequency, 44100);
    // Finds the first frame whose left sample is not zero; samples are interleaved in pairs, so
    // frame n starts at n * 2. In an all-silent recording the bound ends the scan, and the length
    // check below fails.
    std::size_t start = 0;
    while (start < static_cast<std::size_t>(mixed.frames()) && mixed.samples[start * 2] == 0.0f) ++start;
    ASSERT_GE(static_cast<std::size_t>(mixed.frames()), start + 44100 / 2) << "half a second of music or more";
    // Half a second of the clip is 11025 samples at 22050 Hz, and half a second of the recording
    // is 22050 frames at 44100 Hz. Both levels cover the same stretch of music, so they compare
    // despite the different rates.
    const double clipLevel = Rms(theme->data(), 0, 22050 / 2, 1);
    // Rules out a silent clip, which would make the ratio below meaningless.
    EXPECT_GT(clipLevel, 0.05);
    EXPECT_NEAR(Rms(mixed.samples, start, 44100 / 2, 2) / clipLevel, 1.0, 0.05);
    EXPECT_EQ(mixed.samples[start * 2], mixed.samples[start * 2 + 1]) << "a mono clip sounds on both sides";

    // A sound loaded at once from its bundle plays beside the music, and goes back to the pool when done.
    audio->SetAudioLoadingMode(false);
    // Its state is checked before another frame runs, because the clip lasts only 0.08 s.
    const int click = audio->PlaySound("garden_click", "garden_click");
    EXPECT_EQ(audio->GetState(click), AudioManager::kStatePlaying);
    EXPECT_NE(click, music);
    RunFrames(40);  // it ends after 0.08 s; a sweep follows within 31 frames
    EXPECT_EQ(audio->GetState(click), AudioManager::kStateStopped);
    // Only the click's source is free; the music still holds its own.
    EXPECT_EQ(audio->unusedSourceCount(), 1u);
    EXPECT_EQ(audio->GetState(music), AudioManager::kStatePlaying);
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << (log.Errors().empty() ? "" : log.Errors().front());
}

TEST_F(AudioManagerPackedTest, AClipThatDoesNotDecodePlaysNothing) {
    const int id = audio->PlaySound("broken", "broken");
    // Waits for the load to end in whatever state, so that the next line can show which one it
    // was.
    ASSERT_TRUE(RunUntilReal([&] { return audio->GetState(id) != AudioManager::kStateLoading; }));
    EXPECT_EQ(audio->GetState(id), AudioManager::kStateStopped);
    // The resource layer names a loaded clip asset by a hash of its bundle and clip names.
    EXPECT_TRUE(log.HasContaining(": not a WAV or Ogg Vorbis file")) << (log.Errors().empty() ? "" : log.Errors().front());
    // The failed clip is not kept under its name.
    EXPECT_EQ(audio->Get("broken"), nullptr);
    RunFrames(31);
    EXPECT_EQ(audio->unusedSourceCount(), 1u) << "its source goes back to the pool";
}

TEST_F(AudioManagerPackedTest, ModuleScriptsPlayMusicAndSoundsByName) {
    auto host = LuaHelper::GetLuaManager();
    // Waits for the host's start to end, not for its success; the check on the environment below
    // catches a start that left none.
    ASSERT_TRUE(RunUntilReal([&] { return host->initState() != Kestrune::LuaManager::InitState::Running; }));
    Kestrune::LuaEnv* env = host->GetLuaEnv();
    ASSERT_TRUE(env);
    // Stays -1 when the script fails as well as when the play is refused, so one check covers
    // both.
    int music = -1, sound = -1;
    {
        // The block ends this guard before the waiting loop steps frames.
        testing_support::LuaStackGuard guard(env->L());
        music = env->Eval<int>("return Kestrune.LuaHelper.GetAudioManager('Garden'):PlayMusic('garden_theme')")
                    .value_or(-1);
        // Looping, so it still plays whenever the music arrives.
        sound = env->Eval<int>("return Kestrune.LuaHelper.GetAudioManager('Garden'):PlaySound('garden_click', nil, 1, 1, "
                               "true)")
                    .value_or(-1);
    }
    ASSERT_NE(music, -1) << (log.Errors().empty() ? "" : log.Errors().back());
    // The two loads may finish in either order, so both states are tested in the same pass.
    ASSERT_TRUE(RunUntilReal([&] {
        return audio->GetState(music) == AudioManager::kStatePlaying &&
               audio->GetState(sound) == AudioManager::kStatePlaying;
    }));
    EXPECT_EQ(audio->GetMusicID(), music);
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << (log.Errors().empty() ? "" : log.Errors().front());
}

// Uses a Lua state of its own, registered by hand, and a manager made outside the module, which
// has no resource manager until the script passes one in.
TEST_F(AudioManagerPackedTest, AScriptInitialisesAManagerWithTheModulesResourceManager) {
    lua::LuaState lua;
    Kestrune::RegisterHostLuaTypes(lua);
    Kestrune::RegisterAudioManagerLua(lua);
    auto other = engine::GameObject::Create("AudioManager(Test)")->AddComponent<AudioManager>();
    lua.SetGlobal("audio", other);
    lua.SetGlobal("resources", resources);
    {
        testing_support::LuaStackGuard guard(lua.L());
        // Loading is switched to immediate before the play, so the state can be checked without
        // running frames. The false turns off the looping that music has by default.
        ASSERT_TRUE(lua.DoString("audio:Initialize(resources) audio:SetAudioLoadingMode(false) "
                                 "id = audio:PlayMusic('garden_theme', false)"))
            << (log.Errors().empty() ? "" : log.Errors().back());
    }
    const int id = lua.GetGlobal<int>("id").value_or(-1);
    EXPECT_EQ(other->GetState(id), AudioManager::kStatePlaying);
    // Both must be the same clip object: the manager keeps what it loaded and plays it from there.
    EXPECT_EQ(other->GetMusicAudioSource()->clip(), other->Get("garden_theme"));
    EXPECT_FALSE(other->GetMusicAudioSource()->loop());

    // The resource manager gone, loads answer null and say why.
    engine::Object::Destroy(resources->gameObject());
    // Gives the destruction a frame to take effect. The fixture still holds a pointer to the
    // resource manager, so the manager has to notice the destroyed object, not a freed one.
    RunFrames(1);
    // This manager has not loaded garden_click before, so the request cannot be met from a clip it
    // already keeps.
    EXPECT_EQ(other->LoadAudioClip("garden_click"), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[ERROR] audio clip garden_click: its resource manager is gone"));
}

}  // namespace

namespace {

// The sample game's own clips: every one decodes to a short, audible mono clip.
TEST(AudioManagerSampleClips, EveryModuleClipDecodes) {
    // There is no fixture here, so the test captures the log itself, before the first decode, to
    // see the errors of each clip.
    testing_support::CapturedLog log;
    int clips = 0;
    for (const auto& module : fs::directory_iterator(fs::path(testing_support::ContentDir()) / "modules")) {
        const fs::path folder = module.path() / "audio";
        // A module without an audio folder is allowed and skipped.
        if (!fs::is_directory(folder)) continue;
        for (const auto& file : fs::directory_iterator(folder)) {
            SCOPED_TRACE(file.path().string());
            ++clips;
            auto clip = audio::AudioClip::Decode(ReadBytes(file.path()), file.path().stem().string());
            // The checks below dereference the clip, so one that does not decode ends the test;
            // the trace above names its file.
            ASSERT_TRUE(clip);
            EXPECT_EQ(clip->channels(), 1);
            EXPECT_GT(clip->length(), 0.05f);
            EXPECT_LE(clip->length(), 5.0f);
            EXPECT_GT(Rms(clip->data(), 0, static_cast<std::size_t>(clip->samples()), 1), 0.05);
        }
    }
    // Without a minimum, an empty or misplaced content folder would pass with no clip checked.
    EXPECT_GE(clips, 2);
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
