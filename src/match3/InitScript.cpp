/*
 * Starts the game's services, keeps lives and gems together with their stored copies, and leads a
 * loaded level scene into play. Awake reads the stored values and publishes the object as Instance
 * and Lives::THIS. After a scene load a routine waits for the LevelManager, wires the level scene
 * and starts the level, unless a RestartLevel object exists, which then does both itself. Gem
 * changes made here are saved at once, while lives and the exit time are saved on disable, pause
 * and quit. Level code reaches this object through the callbacks of MakeLevelHooks, and stars and
 * boosts are passed to Match2Lua as asset changes.
 */
#include "match3/InitScript.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "match3/CrosssceneData.h"
#include "match3/GUIUtils.h"
#include "match3/HudLabels.h"
#include "match3/LevelManager.h"
#include "match3/LevelSceneWiring.h"
#include "match3/LoadingManager.h"
#include "match3/Match2Lua.h"
#include "match3/Match3Resources.h"
#include "match3/MenuReference.h"
#include "match3/ServerTime.h"
#include "platform/requests/MUtilities.h"
#include "resources/KestruneUtility.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/engine/Transform.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Sprite.h"

namespace Corvela {

using engine::PlayerPrefs;

InitScript* InitScript::Instance = nullptr;
int InitScript::openLevel = 0;
std::weak_ptr<ui::Camera> InitScript::gameCamera;

InitScript::~InitScript() {
    if (Instance == this) Instance = nullptr;
}

void InitScript::Awake() {
    // 1. Camera, frame rate, the access points.
    if (!camera) camera = GetComponent<ui::Camera>();
    // A camera stored earlier is kept while it is alive. The static pointer is weak, so it does
    // not hold a camera of a closed scene.
    if (!engine::Alive(gameCamera.lock()) && camera) gameCamera = camera;
    engine::Application::SetTargetFrameRate(60);
    Instance = this;
    Lives::THIS = this;
    OnLifeAdded += engine::Delegate<void(int)>(this, &InitScript::OnLivesAdded);

    // 2, 3. The stored values.
    RestLifeTimer = PlayerPrefs::GetFloat(kRestLifeTimerKey, 0.0f);
    DateOfExit = PlayerPrefs::GetString(kDateOfExitKey, "");
    // Without a usable stored date the present is taken, so no time counts as spent away.
    if (DateTime::IsNoDate(DateOfExit)) DateOfExit = ServerTimeText();
    Gems = PlayerPrefs::GetInt(kGemsKey, 0);
    lifes = PlayerPrefs::GetInt(kLivesKey, 0);

    // 4. First start.
    if (PlayerPrefs::GetInt(kFirstStartKey, 0) == 0) {
        // Lives and gems were read just above as 0 on a first start, so both the members and the
        // stored values are set here.
        lifes = CapOfLife;
        Gems = FirstGems;
        PlayerPrefs::SetInt(kLivesKey, lifes);
        PlayerPrefs::SetInt(kGemsKey, Gems);
        PlayerPrefs::SetInt(kMusicKey, kOn);
        PlayerPrefs::SetInt(kSoundKey, kOn);
        // Saved together with the values it stands for. Without this flag every start would reset
        // lives and gems to the first-start amounts.
        PlayerPrefs::SetInt(kFirstStartKey, 1);
        PlayerPrefs::Save();
    }

    // 5. The rating prompt, hidden, under the menus.
    if (auto prefab = Match3Resources::LoadPrefab(kRatePrefab)) {
        // Without the menus the prompt hangs under this object, so ShowRate still has something to
        // show.
        engine::Transform* parent = MenuReference::THIS ? MenuReference::THIS->transform() : transform();
        rate = Instantiate(prefab, parent);
        if (rate) {
            rate->SetActive(false);
            rate->transform()->SetLocalPosition(engine::Vector3());
            rate->transform()->SetLocalScale(engine::Vector3::one());
        }
    } else {
        engine::Debug::LogWarning(fmt::format("[WARNING] InitScript: the resources folder has no {}", kRatePrefab));
    }

    // 6. The reward panel initialises once.
    if (MenuReference::THIS && engine::Alive(MenuReference::THIS->Reward)) {
        MenuReference::THIS->Reward->SetActive(true);
        MenuReference::THIS->Reward->SetActive(false);
    }

    // 7, 8.
    if (CrosssceneData::totalLevels == 0) CrosssceneData::totalLevels = LoadingManager::GetLastLevelNum();
    Kestrune::Utility::SDKEventParams("LoadAsset", "Match3", "Match3_Sart", 0);
}

void InitScript::OnEnable() {
    // A handler added twice would run the level start twice for one scene load.
    if (subscribed_) return;
    engine::SceneManager::sceneLoaded() += engine::Delegate<void(engine::Scene, engine::LoadSceneMode)>(
        this, &InitScript::OnSceneLoaded);
    subscribed_ = true;
}

void InitScript::OnDisable() {
    if (subscribed_) {
        engine::SceneManager::sceneLoaded() -= engine::Delegate<void(engine::Scene, engine::LoadSceneMode)>(
            this, &InitScript::OnSceneLoaded);
        subscribed_ = false;
    }
    // Disabling counts as leaving, so lives and time are stored here as well as on pause and quit.
    StoreExit();
}

void InitScript::OnDestroy() {
    // A newer InitScript may have taken these pointers over in its Awake; clearing them just when
    // they still point here keeps that one reachable.
    if (Instance == this) Instance = nullptr;
    if (Lives::THIS == this) Lives::THIS = nullptr;
}

void InitScript::OnApplicationPause(bool paused) {
    if (paused) StoreExit();
}

void InitScript::OnApplicationQuit() { StoreExit(); }

// Stores the lives and the moment they were valid in one save. Gems are not written, because
// AddGems, SpendGems and SetGems save them themselves.
void InitScript::StoreExit() {
    PlayerPrefs::SetInt(kLivesKey, lifes);
    PlayerPrefs::SetString(kDateOfExitKey, ServerTimeText());
    PlayerPrefs::Save();
}

// Uses the device clock when the scene has no ServerTime.
std::string InitScript::ServerTimeText() {
    return ServerTime::THIS ? ServerTime::THIS->CurrentTime().ToString() : DateTime::Now().ToString();
}

void InitScript::OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
    StartCoroutine(StartLevelAfterLoad(scene.name()));
}

// The name is taken by value because the routine outlives the call that started it; a reference
// could dangle after the first wait.
engine::Routine InitScript::StartLevelAfterLoad(std::string sceneName) {
    // The load event can come before a LevelManager exists, and the lines below dereference it. In
    // a scene without one the routine goes on waiting and the banner is not requested.
    co_await engine::WaitUntil([] { return LevelManager::THIS != nullptr; });
    if (sceneName == kLevelSceneName) WireLevelScene(*LevelManager::THIS);
    // A restart marker starts the level itself (with the lives check); starting it here too would build it twice.
    if (sceneName == kLevelSceneName && !RestartLevel::Exists()) {
        // Clears the values of the last attempt before PrepareGame, so the new level starts
        // without its revive and win marks.
        SpendLife(1);
        LevelManager::THIS->SetGameStatus(GameState::PrepareGame);
    }
    co_await engine::WaitForSeconds(3.0f);
    DisplayAds(1, "bannerGmae");
}

// ----- lives, stars, boosts, gems --------------------------------------------------

void InitScript::AddLife(int count) { Lives::AddLife(count); }

void InitScript::OnLivesAdded(int count) { Match2Lua::AddUserAsset(Match2Lua::kLivesAsset, count); }

int InitScript::GetLife() { return Lives::GetLife(); }

// Leaves the life count alone and ignores its argument. It sets four stored values of the last
// attempt to 0 and passes the stored volumes to the mixer.
void InitScript::SpendLife(int) {
    PlayerPrefs::SetInt(kReviveKey, 0);
    PlayerPrefs::SetInt(kNextLevelKey, 0);
    PlayerPrefs::SetInt(kWinFlagKey, 0);
    PlayerPrefs::SetInt(kShowInterAdKey, 0);
    ApplyStoredVolumes();
    PlayerPrefs::Save();
}

void InitScript::ApplyStoredVolumes() {
    auto target = Mixer();
    // Without a mixer the stored settings stay as they are and nothing is applied.
    if (!target) return;
    target->SetFloat("SoundVolume", static_cast<float>(PlayerPrefs::GetInt(kSoundKey, kOn)));
    target->SetFloat("MusicVolume", static_cast<float>(PlayerPrefs::GetInt(kMusicKey, kOn)));
}

float InitScript::StoredMixerLevel(const char* key) {
    if (!PlayerPrefs::HasKey(key)) return static_cast<float>(kOn);
    // NaN serves as the "no float here" answer, as no real level equals it. A level stored as an
    // integer then falls through to GetInt: an integer 0 comes back as 0.0. A missing key has
    // already returned kOn.
    const float stored = PlayerPrefs::GetFloat(key, std::numeric_limits<float>::quiet_NaN());
    return std::isnan(stored) ? static_cast<float>(PlayerPrefs::GetInt(key, kOn)) : stored;
}

std::shared_ptr<audio::AudioMixer> InitScript::Mixer() {
    // Loaded on first use and kept. A failed load leaves the pointer null, so the next call tries
    // again.
    if (!mixer) mixer = Match3Resources::Load<audio::AudioMixer>(kMixerPath);
    return mixer;
}

void InitScript::AddStar(int count) { Match2Lua::AddUserAsset(Match2Lua::kStarsAsset, count); }

void InitScript::SpendBoost(BoostType type) { Match2Lua::AddUserAsset(GetBoostIndexByType(type), -1); }

void InitScript::BuyBoost(BoostType type, int count) { Match2Lua::AddUserAsset(OwnedBoostAssetId(type), count); }

void InitScript::AddGems(int n) {
    // The base class changes Gems first; the new total is then stored, so the order matters.
    Lives::AddGems(n);
    PlayerPrefs::SetInt(kGemsKey, Gems);
    PlayerPrefs::Save();
}

bool InitScript::SpendGems(int n) {
    if (IHudLevel::Current) IHudLevel::Current->PlaySound("cash");
    // A refused payment leaves the stored total untouched. Callers must hand out the goods on true
    // alone.
    if (!Lives::SpendGems(n)) return false;
    PlayerPrefs::SetInt(kGemsKey, Gems);
    PlayerPrefs::Save();
    return true;
}

void InitScript::SetGems(int n) {
    // Negative amounts are stored as 0: SetGems(-3) leaves 0 gems.
    Gems = n < 0 ? 0 : n;
    PlayerPrefs::SetInt(kGemsKey, Gems);
    PlayerPrefs::Save();
}

int InitScript::GetBoostIndexByType(BoostType type) {
    switch (type) {
        case BoostType::ExtraMoves: return 6;
        case BoostType::ExtraTime: return 5;
        case BoostType::Bomb: return 9;
        case BoostType::FreeMove: return 7;
        case BoostType::ExplodeArea: return 8;
        default: return Match2Lua::kNoAsset;  // Packages, Stripes, MulticolorCandy, Marmalade, None
    }
}

// Gives four boosts the ids 1 to 4 and leaves the others to GetBoostIndexByType: Stripes gives 4,
// while Bomb falls through to 9.
int InitScript::OwnedBoostAssetId(BoostType type) {
    switch (type) {
        case BoostType::Marmalade: return 1;
        case BoostType::Packages: return 2;
        case BoostType::MulticolorCandy: return 3;
        case BoostType::Stripes: return 4;
        default: return GetBoostIndexByType(type);
    }
}

// The reverse of GetBoostIndexByType for the ids 5 to 9. The ids 1 to 4 from OwnedBoostAssetId
// come back as None.
BoostType InitScript::GetBoostType(int id) {
    switch (id) {
        case 5: return BoostType::ExtraTime;
        case 6: return BoostType::ExtraMoves;
        case 7: return BoostType::FreeMove;
        case 8: return BoostType::ExplodeArea;
        case 9: return BoostType::Bomb;
        default: return BoostType::None;
    }
}

// ----- rewards, rating, ads ---------------------------------------------------------

void InitScript::ShowRewardIcon(int picture) {
    auto panel = MenuReference::THIS ? MenuReference::THIS->Reward : nullptr;
    if (!engine::Alive(panel)) {
        engine::Debug::LogWarning("[WARNING] InitScript: the menus have no Reward panel");
        return;
    }
    if (engine::Transform* icon = panel->transform()->Find("Image/Icon")) {
        auto sprite = icon->gameObject()->GetComponent<ui::Sprite>();
        // A picture number outside the list keeps the icon already set, and the panel opens all
        // the same.
        if (sprite && picture >= 0 && picture < static_cast<int>(rewardPictures.size()))
            sprite->SetSpriteName(rewardPictures[static_cast<std::size_t>(picture)]);
    }
    panel->SetActive(true);
}

void InitScript::ShowGemsReward(int n) {
    ShowRewardIcon(0);
    // The gems are added even when ShowRewardIcon found no panel and only logged a warning.
    AddGems(n);
}

// Pays out what currentReward names, so that must be set before the reward is due. FreeAction
// gives nothing here.
void InitScript::ShowReward() {
    switch (currentReward) {
        case RewardsType::GetLifes:
            ShowRewardIcon(1);
            // The video was watched for a life; showing the life without giving it would cheat the player.
            AddLife(1);
            if (MenuReference::THIS) MenuReference::THIS->SetPanelActive("LiveShop", false);
            break;
        case RewardsType::GetGems:
            ShowGemsReward(rewardedGems);
            if (MenuReference::THIS) MenuReference::THIS->SetPanelActive("GemsShop", false);
            break;
        case RewardsType::GetGoOn:
            // The callback is empty until a failure offer sets it, and calling an empty
            // std::function would throw.
            if (continueFailedLevel) continueFailedLevel();
            else engine::Debug::LogWarning("[WARNING] InitScript: a revive was paid but no failure offer takes it");
            break;
        case RewardsType::FreeAction: break;
    }
}

void InitScript::ShowRate() {
    // The prompt is absent when its prefab was not found at start-up, and may have been destroyed
    // since.
    if (engine::Alive(rate)) rate->SetActive(true);
}

// Works in two steps: the ad is loaded, and the load's answer starts playing it. Kind and place
// are copied into the callback, because adScene is a reference that may be gone when the answer
// comes.
void InitScript::DisplayAds(int adType, const std::string& adScene) {
    using Pellorin::MUtilities;
    // The answers may come after this scene is gone, so they hold nothing of it.
    MUtilities::GetInstance().Call_SDKLoadAds(
        MUtilities::AdCallback([adType, adScene](const GameCenterSDK::MText& error) {
            if (error && !error->empty()) return;  // no ad: nothing is shown
            MUtilities::GetInstance().Call_SDKPlayAds(
                MUtilities::AdPlayCallback([](const GameCenterSDK::MText&, int) {}), adType, adScene);
        }),
        adType);
}

void InitScript::CloseAds(int adType) {
    using Pellorin::MUtilities;
    MUtilities::GetInstance().Call_SDKCloseAds(MUtilities::AdCallback([](const GameCenterSDK::MText&) {}), adType);
}

std::shared_ptr<ui::Camera> InitScript::GetGameCamera() {
    // The camera stored at start-up comes first, then the one on the object tagged "Player". The
    // tagged one is not stored, so it is looked up again on each call.
    if (auto stored = gameCamera.lock(); engine::Alive(stored)) return stored;
    if (auto tagged = engine::GameObject::FindWithTag("Player")) return tagged->GetComponent<ui::Camera>();
    return nullptr;
}

void InitScript::delayedCall(float seconds, std::function<void()> action) {
    StartCoroutine(DelayedCall(seconds, std::move(action)));
}

// The action is held by value in the routine, so it survives the wait after the caller has
// returned. An empty action is allowed.
engine::Routine InitScript::DelayedCall(float seconds, std::function<void()> action) {
    co_await engine::WaitForSeconds(seconds);
    if (action) action();
}

// ----- boost shop ---------------------------------------------------------------------

void InitScript::BuyBoost(BoostType boostType, int, int count) { BuyBoost(boostType, count); }

// The callbacks capture nothing and look up Instance or LevelManager::THIS when they run. They can
// therefore outlive this object: without an instance they do nothing, and showRateEvery returns 0.
InitScript::LevelHooks InitScript::MakeLevelHooks() {
    LevelHooks hooks;
    hooks.spendBoost = [](BoostType type) {
        if (Instance) Instance->SpendBoost(type);
    };
    hooks.addStar = [](int count) {
        if (Instance) Instance->AddStar(count);
    };
    hooks.addLife = [](int count) {
        if (Instance) Instance->AddLife(count);
    };
    hooks.showGemsReward = [](int n) {
        if (Instance) Instance->ShowGemsReward(n);
    };
    hooks.setPreBoosts = [] {
        if (LevelManager::THIS) LevelManager::THIS->SetPreBoosts();
    };
    hooks.showRate = [] {
        if (Instance) Instance->ShowRate();
    };
    hooks.storeDateOfExit = [] {
        if (Instance) Instance->DateOfExit = ServerTimeText();
    };
    hooks.restartMarkerExists = [] { return RestartLevel::Exists(); };
    hooks.showRateEvery = [] { return Instance ? Instance->ShowRateEvery : 0; };
    return hooks;
}

// ----- restart marker ------------------------------------------------------------------

RestartLevel::~RestartLevel() = default;

std::shared_ptr<RestartLevel> RestartLevel::Create() {
    // The search includes inactive objects, so a second request reuses the marker instead of
    // adding another that would start the level again.
    if (auto existing = FindObjectOfType<RestartLevel>(true)) return existing;
    auto object = engine::GameObject::Create("RestartLevel");
    // The marker must survive the scene load it is waiting for; an ordinary object would go with
    // the old scene.
    DontDestroyOnLoad(object);
    return object->AddComponent<RestartLevel>();
}

bool RestartLevel::Exists() {
    auto marker = FindObjectOfType<RestartLevel>(true);
    // A marker that has been destroyed no longer counts, even if the search still returns it.
    return engine::Alive(marker);
}

void RestartLevel::OnEnable() {
    if (subscribed_) return;
    engine::SceneManager::sceneLoaded() += engine::Delegate<void(engine::Scene, engine::LoadSceneMode)>(
        this, &RestartLevel::OnSceneLoaded);
    subscribed_ = true;
}

void RestartLevel::OnDisable() {
    if (!subscribed_) return;
    engine::SceneManager::sceneLoaded() -= engine::Delegate<void(engine::Scene, engine::LoadSceneMode)>(
        this, &RestartLevel::OnSceneLoaded);
    subscribed_ = false;
}

void RestartLevel::OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
    // Scenes other than the level scene are passed over, so the marker waits on through them.
    // started_ keeps a second load from starting the level again.
    if (started_ || scene.name() != InitScript::kLevelSceneName) return;
    started_ = true;
    StartCoroutine(StartWhenReady());
}

engine::Routine RestartLevel::StartWhenReady() {
    co_await engine::WaitUntil([] { return LevelManager::THIS != nullptr; });
    engine::Debug::Log("restart");
    // Wiring comes before StartGame, as in InitScript's own start, so the level finds its scene
    // connected.
    WireLevelScene(*LevelManager::THIS);
    GUIUtils::StartGame();
    // Comes last: while the marker exists, InitScript leaves the start to it. Once it is gone,
    // later level loads start the usual way.
    Destroy(gameObject());
}

}  // namespace Corvela
