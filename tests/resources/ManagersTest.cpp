// Managers: the persistent "Managers" object with the Lua host, the
// per-module resource and audio managers on its children, and LuaHelper as
// the way to them for native code and Lua.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "resources/LuaHelper.h"
#include "resources/LuaHostFixture.h"
#include "resources/LuaManager.h"
#include "resources/Managers.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioTypes.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Scene.h"

namespace {

using namespace lua_host_test;
using Kestrune::LuaHelper;
using Kestrune::LuaManager;
using Kestrune::Managers;

// A one-channel 16-bit PCM WAV file of `samples` silent samples at 8 kHz.
std::string SilentWav(std::uint32_t samples) {
    std::string wav;
    const auto u32 = [&wav](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const auto u16 = [&wav](std::uint16_t v) {
        wav.push_back(static_cast<char>(v & 0xff));
        wav.push_back(static_cast<char>(v >> 8));
    };
    wav += "RIFF";
    u32(36 + samples * 2);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    wav += "data";
    u32(samples * 2);
    wav.append(samples * 2, '\0');
    return wav;
}

class ManagersTest : public testing_support::EngineTest {
protected:
    ~ManagersTest() override {
        if (LuaHelper::managers()) {
            if (auto host = LuaHelper::managers()->GetLuaManager()) host->Close();
        }
        LuaHelper::SetManagers(nullptr);
    }
    Managers& Make() {
        LuaHelper::SetManagers(std::make_shared<Managers>());
        return *LuaHelper::managers();
    }
    bool WaitForWorker() {
        auto host = LuaHelper::GetLuaManager();
        return RunUntil(
            [&] {
                if (host->initState() != LuaManager::InitState::Running) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return false;
            },
            5000);
    }
};

TEST_F(ManagersTest, MakesThePersistentManagersObjectWithTheLuaHost) {
    Managers& managers = Make();
    auto object = engine::GameObject::Find("Managers");
    ASSERT_TRUE(object);
    EXPECT_EQ(object, managers.gameObject());
    EXPECT_EQ(object->scene().name(), "DontDestroyOnLoad");
    auto host = LuaHelper::GetLuaManager();
    ASSERT_TRUE(host);
    EXPECT_EQ(object->GetComponent<LuaManager>(), host);
    EXPECT_TRUE(WaitForWorker());
    EXPECT_TRUE(host->isInitCompleted());

    auto child = managers.AddChild("Extra");
    EXPECT_EQ(child->transform()->parent(), object->transform());
    EXPECT_EQ(child->transform()->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(child->transform()->localScale(), engine::Vector3(1, 1, 1));

    managers.Dispose();
    RunFrames(1);
    EXPECT_FALSE(engine::GameObject::Find("Managers"));
    EXPECT_EQ(host->GetLuaStatePtr(), nullptr) << "destroying the object closes the Lua state";
}

TEST_F(ManagersTest, PerModuleManagersLiveOnNamedChildren) {
    Make();
    auto garden = LuaHelper::AddResourceManager("Garden");
    ASSERT_TRUE(garden);
    EXPECT_EQ(LuaHelper::AddResourceManager("Garden"), garden) << "one manager per module";
    EXPECT_EQ(LuaHelper::GetResourceManager("Garden"), garden);
    EXPECT_EQ(garden->GetGameName(), "Garden");
    EXPECT_EQ(engine::GameObject::Find("Managers/ResourceManager(Garden)"), garden->gameObject());
    EXPECT_EQ(LuaHelper::GetResourceManager("Match3"), nullptr);

    // An audio manager for a module without resources brings its resource manager along.
    auto audio = LuaHelper::AddAudioManager("Match3");
    ASSERT_TRUE(audio);
    EXPECT_TRUE(audio->isInitialize());
    EXPECT_EQ(LuaHelper::AddAudioManager("Match3"), audio);
    EXPECT_TRUE(LuaHelper::GetResourceManager("Match3"));
    EXPECT_TRUE(engine::GameObject::Find("Managers/AudioManager(Match3)"));

    // Removing the resources leaves the audio manager.
    EXPECT_TRUE(LuaHelper::RemoveResourceManager("Match3"));
    EXPECT_FALSE(LuaHelper::RemoveResourceManager("Match3"));
    RunFrames(1);
    EXPECT_FALSE(engine::GameObject::Find("Managers/ResourceManager(Match3)"));
    EXPECT_EQ(LuaHelper::GetAudioManager("Match3"), audio);
    EXPECT_TRUE(LuaHelper::RemoveAudioManager("Match3"));
    EXPECT_FALSE(LuaHelper::RemoveAudioManager("Match3"));
    EXPECT_EQ(LuaHelper::GetAudioManager("Match3"), nullptr);

    // An object destroyed elsewhere no longer counts as the module's manager.
    engine::Object::Destroy(garden->gameObject());
    RunFrames(1);
    EXPECT_EQ(LuaHelper::GetResourceManager("Garden"), nullptr);
    EXPECT_NE(LuaHelper::AddResourceManager("Garden"), garden);
}

TEST_F(ManagersTest, ScriptsReachTheManagersThroughLuaHelper) {
    Make();
    ASSERT_TRUE(WaitForWorker());
    Kestrune::LuaEnv* env = LuaHelper::GetLuaManager()->GetLuaEnv();
    ASSERT_TRUE(env);
    testing_support::LuaStackGuard guard(env->L());
    EXPECT_EQ(env->Eval<std::string>("return tostring(Kestrune.LuaHelper.GetLuaManager()):match('^[%w.]+')"),
              "Kestrune.LuaManager");
    EXPECT_EQ(env->Eval<std::string>("return tostring(Kestrune.LuaHelper.AddResourceManager('Garden')):match('^[%w.]+')"),
              "Kestrune.ResourceManager");
    EXPECT_TRUE(LuaHelper::GetResourceManager("Garden"));
    EXPECT_EQ(env->Eval<std::string>("return tostring(Kestrune.LuaHelper.AddAudioManager('Garden')):match('^[%w.]+')"),
              "Kestrune.AudioManager");
    EXPECT_EQ(env->Eval<bool>("return Kestrune.LuaHelper.GetResourceManager('Nothing') == nil"), true);
    EXPECT_EQ(env->Eval<bool>("return Kestrune.LuaHelper.RemoveResourceManager('Garden')"), true);
    RunFrames(1);
    EXPECT_EQ(env->Eval<bool>("return IsNull(Kestrune.LuaHelper.GetResourceManager('Garden'))"), true);
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << log.Errors().front();
}

TEST_F(ManagersTest, LuaHelperWithoutManagersAnswersNullAndSaysWhy) {
    EXPECT_EQ(LuaHelper::GetLuaManager(), nullptr);
    EXPECT_EQ(LuaHelper::AddResourceManager("Garden"), nullptr);
    EXPECT_FALSE(LuaHelper::RemoveAudioManager("Garden"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[ERROR] LuaHelper.GetLuaManager: the Managers are not created yet"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[ERROR] LuaHelper.AddResourceManager: the Managers are not created yet"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[ERROR] LuaHelper.RemoveAudioManager: the Managers are not created yet"));
}

// The whole road of a first module: an installed device copy, its resource
// manager naming the code bundle, Lua started from it, clips loaded from its bundles.
TEST_F(ManagersTest, AModuleStartsLuaFromTheBundleItsResourceManagerNames) {
    audio::RegisterAudioTypes();
    static const fs::path packed = PackModules(
        {{"Garden", {{"Main.lua", "function Main(id, name) started = name end\nfunction createTable() return {} end\n"}}}},
        {{"Garden",
          {{"module.json", R"({"bundles": [{"name": "sounds", "mainAsset": "Sounds", "files": ["sounds/"]}]})"},
           {"sounds/click.wav", SilentWav(800)},
           {"sounds/bell.wav", SilentWav(400)}}}});
    Make();
    auto resources = LuaHelper::AddResourceManager("Garden");
    // A real update run from the packed server tree: it verifies and installs the bundles, code bundle included.
    bool ended = false;
    resources->OnEnd += [&] { ended = true; };
    resources->Validation((packed / "server").string(), "Garden", std::int64_t{1} << 40, 8);
    ASSERT_TRUE(RunUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return ended;
        },
        10000));

    auto host = LuaHelper::GetLuaManager();
    host->AddLuaPath("Garden");
    host->AddLuaBundle("Garden");
    ASSERT_TRUE(host->GetLoader()->HasBundle("Garden"));
    std::optional<bool> answer;
    host->StartLua(1, "Garden", 0, [&answer](bool started) { answer = started; });
    WaitForWorker();
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, true);
    testing_support::LuaStackGuard guard(host->GetLuaEnv()->L());
    EXPECT_EQ(host->GetLuaEnv()->Eval<std::string>("return started"), "Garden");

    auto sounds = LuaHelper::AddAudioManager("Garden");
    auto click = sounds->LoadAudioClip("Sounds", "click");
    ASSERT_TRUE(click) << (log.Errors().empty() ? "" : log.Errors().back());
    EXPECT_EQ(click->samples(), 800);
    std::shared_ptr<audio::AudioClip> bell;
    sounds->LoadAudioClipAsync("Sounds", "bell", [&bell](std::shared_ptr<audio::AudioClip> clip) { bell = clip; });
    EXPECT_TRUE(RunUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return bell != nullptr;
        },
        5000));
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << log.Errors().front();
}

}  // namespace
