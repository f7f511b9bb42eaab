#pragma once
// The match-3 scene's start-up component (InitScript::Instance): the lives and
// gems the match-3 keeps (it is the scene's Lives store), the first-start
// defaults, the per-level reset of stored keys, the level start once the
// scene has loaded, asset changes sent to the scripts through Match2Lua, the
// rewarded-video payouts and the ads shown in the level.
//
// RestartLevel is the persistent marker that starts the level again after
// the next load of the level scene (through GUIUtils::StartGame, so the lives
// are checked).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match3/BoostType.h"
#include "match3/Lives.h"
#include "match3/RewardsType.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Routine.h"
#include "runtime/engine/Scene.h"

namespace audio {
class AudioMixer;
}
namespace ui {
class Camera;
}
namespace engine {
class GameObject;
}

namespace Corvela {

class InitScript final : public engine::Behaviour, public Lives {
public:
    ~InitScript() override;
    static InitScript* Instance;

    // Stored preference keys of the match-3.
    static constexpr const char* kOpenLevelKey = "OpenLevel";
    static constexpr const char* kOpenLevelTestKey = "OpenLevelTest";
    static constexpr const char* kWinFlagKey = "WinFlag";
    static constexpr const char* kNextLevelKey = "NextLevel";
    static constexpr const char* kReachedLevelKey = "ReachedLevel";
    static constexpr const char* kReviveKey = "G7Z19N3RF5OTW2UD";
    static constexpr const char* kFirstStartKey = "S83FHNK2I06G1VU7";
    static constexpr const char* kMusicKey = "Match3_Music";
    static constexpr const char* kSoundKey = "Match3_Sound";
    static constexpr const char* kRatedKey = "Rated";
    static constexpr const char* kShowInterAdKey = "ShowInterAd";
    static constexpr const char* kLevelSceneName = "Match3Game";
    static constexpr const char* kRatePrefab = "Prefabs/Rate";
    static constexpr const char* kMixerPath = "Match3/Mixer";
    // The mixer values of a switched-on and a switched-off sound or music.
    static constexpr int kOn = 1;
    static constexpr int kOff = -80;

    static int openLevel;  // level chosen on the level map
    // The game camera; the component's own camera when none is stored.
    static std::weak_ptr<ui::Camera> gameCamera;

    // Scene fields (the lives and gems fields are those of Lives).
    int FirstGems = 20;
    int rewardedGems = 5;
    RewardsType currentReward = RewardsType::GetLifes;
    int ShowRateEvery = 0;
    std::string RateURL;
    std::shared_ptr<engine::GameObject> rate;     // the rating prompt, made on waking
    std::shared_ptr<audio::AudioMixer> mixer;     // "SoundVolume" / "MusicVolume"; "Match3/Mixer" when unset
    std::shared_ptr<ui::Camera> camera;           // the component's own camera
    std::vector<std::string> rewardPictures = {"RewardGems", "RewardLife"};  // sprite names of the reward icon
    // The revive paid by a rewarded video (GetGoOn); the failure offer sets it.
    std::function<void()> continueFailedLevel;

    // lifes += count (capped); the scripts' lives asset (14) grows by count.
    void AddLife(int count);
    // Caps lifes at CapOfLife and answers it.
    int GetLife();
    // The start-of-level reset: the per-level keys to 0 and the stored sound
    // and music levels applied to the mixer. The lives are not changed.
    void SpendLife(int count);
    // The scripts' stars asset (13) grows by count.
    void AddStar(int count);
    // The boost's asset goes down by one / up by count.
    void SpendBoost(BoostType type);
    void BuyBoost(BoostType type, int count);
    // Gems, stored at once. SpendGems plays "cash" and answers false (nothing
    // spent) when there are too few.
    void AddGems(int n);
    bool SpendGems(int n);
    void SetGems(int n);
    // Shows the reward panel with the gems picture and adds n gems.
    void ShowGemsReward(int n);
    // Pays the rewarded video just watched, by currentReward.
    void ShowReward();
    // Shows the rating prompt.
    void ShowRate();
    // Loads an ad of the kind and plays it when it loaded; answers are ignored.
    void DisplayAds(int adType, const std::string& adScene);
    void CloseAds(int adType);
    [[nodiscard]] static std::shared_ptr<ui::Camera> GetGameCamera();
    // Runs the action after the given seconds (a routine of this component).
    void delayedCall(float seconds, std::function<void()> action);

    // Boost type -> asset id (0: no asset) and back.
    [[nodiscard]] static int GetBoostIndexByType(BoostType type);
    [[nodiscard]] static BoostType GetBoostType(int id);
    // The asset that holds the owned boosts of the kind: the pre-boost assets
    // 1-4 (marmalade, package, colour bomb, striped) for the pre-level kinds,
    // which GetBoostIndexByType maps to 0; GetBoostIndexByType for the others.
    [[nodiscard]] static int OwnedBoostAssetId(BoostType type);
    // The server time's text (the device's time before the time service answered).
    [[nodiscard]] static std::string ServerTimeText();
    // Puts the stored "Match3_Sound" / "Match3_Music" levels on the mixer.
    void ApplyStoredVolumes();
    // A stored sound or music level for the mixer: the switches store whole
    // numbers, a float is taken as it is, and a level never stored is on.
    [[nodiscard]] static float StoredMixerLevel(const char* key);
    // The mixer of the scene (null without one).
    [[nodiscard]] std::shared_ptr<audio::AudioMixer> Mixer();

    // What the level flow asks of the start-up component, for the level
    // controller's hooks of the same names. Each acts on the component of the
    // scene at the time of the call (nothing, or 0 / false, without one).
    struct LevelHooks {
        std::function<void(BoostType)> spendBoost;
        std::function<void(int)> addStar, addLife, showGemsReward;
        std::function<void()> setPreBoosts, showRate, storeDateOfExit;
        std::function<bool()> restartMarkerExists;
        std::function<int()> showRateEvery;
    };
    [[nodiscard]] static LevelHooks MakeLevelHooks();
    // --- boost shop ---
    // A purchase of `count` boosts (the gems, `price`, are spent by the shop's
    // controller): the asset holding the kind's owned boosts grows by count.
    void BuyBoost(BoostType boostType, int price, int count);

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
    void OnLivesAdded(int count);
    void StoreExit();
    void ShowRewardIcon(int picture);
    engine::Routine StartLevelAfterLoad(std::string sceneName);
    engine::Routine DelayedCall(float seconds, std::function<void()> action);
    bool subscribed_ = false;
};

// The restart marker: kept across scene loads; on the next load of the level
// scene it waits for the level controller, logs "restart", starts the game
// and goes.
class RestartLevel final : public engine::Behaviour {
public:
    ~RestartLevel() override;
    // A persistent object "RestartLevel" carrying the marker (the one there is, when one exists).
    static std::shared_ptr<RestartLevel> Create();
    [[nodiscard]] static bool Exists();

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
    engine::Routine StartWhenReady();
    bool subscribed_ = false;
    bool started_ = false;
};

}  // namespace Corvela
