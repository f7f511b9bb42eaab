/*
 * Runs the menu panels of a level with one component that picks its behaviour by the panel's name.
 * Showing a panel runs OnOpened, which sets up its children and buttons; the end of its animation,
 * or the next frame for a panel without one, leads to OnFinished, which does the panel's real
 * work. Buttons and the back key mostly end in CloseMenu, which either hides the panel or leaves
 * the level through ExitGame and a notification to the Lua side. The panels share the game state
 * of LevelManager, the stored PlayerPrefs and the gems of InitScript, so the order of state
 * changes and closing matters.
 */
#include "match3/AnimationEventManager.h"

#include <charconv>
#include <stdexcept>

#include <fmt/format.h>

#include "framework/commands/CommandSupport.h"
#include "match3/BoostIcon.h"
#include "match3/CrosssceneData.h"
#include "match3/DebugSettings.h"
#include "match3/GUIUtils.h"
#include "match3/HudLabels.h"
#include "match3/InitScript.h"
#include "match3/LevelManager.h"
#include "match3/Match2Lua.h"
#include "match3/Match3Resources.h"
#include "match3/MenuReference.h"
#include "platform/requests/MUtilities.h"
#include "match3/PreFailed.h"
#include "match3/ReviveOffer.h"
#include "match3/RewardsType.h"
#include "platform/util/MUtils.h"
#include "resources/KestruneUtility.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/engine/Animator.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/SceneManager.h"
#include "runtime/engine/Time.h"
#include "runtime/engine/Transform.h"
#include "runtime/host/HostBridge.h"
#include "runtime/input/Keys.h"
#include "runtime/lua/LuaTable.h"
#include "runtime/mvc/Facade.h"
#include "runtime/ui/BoxCollider.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Sprite.h"

namespace Corvela {

using engine::PlayerPrefs;

namespace {

GameState State() { return LevelManager::GetGameStatus(); }

// Does nothing without a level manager, so the panels can also be used where no level runs.
void SetState(GameState state) {
    if (LevelManager::THIS) LevelManager::THIS->SetGameStatus(state);
}

// The level number as text for the event reports; "0" when there is no level manager.
std::string LevelText() { return std::to_string(LevelManager::THIS ? LevelManager::THIS->currentLevel : 0); }

void Analytics(const char* event) { Kestrune::Utility::SDKEventParams(event, "Match3", LevelText(), 0); }

void PlaySound(std::string_view slot) {
    if (IHudLevel::Current) IHudLevel::Current->PlaySound(slot);
}

// Looks up a child by its path below the panel. Null for a path that isn't there, which lets the
// helpers below pass over parts a panel lacks.
std::shared_ptr<engine::GameObject> Child(const engine::GameObject& panel, std::string_view path) {
    engine::Transform* found = panel.transform()->Find(path);
    return found ? found->gameObject() : nullptr;
}

void SetChildActive(const engine::GameObject& panel, std::string_view path, bool active) {
    if (auto child = Child(panel, path)) child->SetActive(active);
}

// The image of a switch (a sprite on the object), switched on or off.
void SetImageEnabled(const engine::GameObject& panel, std::string_view path, bool enabled) {
    auto object = Child(panel, path);
    if (!object) return;
    if (auto sprite = object->GetComponent<ui::Sprite>()) sprite->SetEnabled(enabled);
}

// A whole number shown on a label ("12"); empty for any other text.
std::optional<int> LabelNumber(const std::shared_ptr<engine::GameObject>& object) {
    auto label = object ? object->GetComponent<ui::Label>() : nullptr;
    if (!label) return std::nullopt;
    const std::string& text = label->text();
    int value = 0;
    // The whole text has to be consumed: "12" gives 12, while "12 gems" stops at the space and
    // "1,200" at the comma, and both count as no number. An empty text or one too large for an int
    // comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// --- the failure panel ------------------------------------------------------------------------

// The panel carries the failure banner's animation, which reports its own end.
bool PlaysFailureBanner(const AnimationEventManager& panel) {
    // Needs both the name and a banner: a failure panel without a banner falls through to the
    // ordinary end report in OnEnable, so OnFinished can still come.
    if (panel.name() != PreFailed::kPanelName) return false;
    auto failed = panel.GetComponent<PreFailed>();
    return failed && failed->Banner();
}

// An animated object starts its animation again each time it is shown, so its
// end is reported every time (a word shown a second time would stay otherwise).
void RestartAnimation(const AnimationEventManager& panel) {
    auto animator = panel.GetComponent<engine::Animator>();
    const engine::AnimatorState* start =
        animator && animator->runtimeAnimatorController ? animator->runtimeAnimatorController->DefaultState() : nullptr;
    // Play with time 0 rewinds even when this state is already the current one. An object without
    // an animator, controller or default state is left alone.
    if (start) animator->Play(start->name, -1, 0);
}

// Joins a handler to the button at a path, and makes the button able to take taps. A missing path
// or button is passed over.
void WireButton(AnimationEventManager& panel, std::string_view path, engine::Delegate<void()> handler) {
    engine::Transform* found = panel.transform()->Find(path);
    auto button = found ? found->gameObject()->GetComponent<ui::Button>() : nullptr;
    if (!button) return;
    // Taps reach a button only through a collider; the scene's buttons have none, so the button's picture is its area.
    if (!button->GetComponent<ui::BoxCollider>()) button->gameObject()->AddComponent<ui::BoxCollider>();
    button->SetIsEnabled(true);
    // Panels are wired again at each opening. Without this test the handler would be joined a
    // second time, and one tap would then run it twice.
    if (!button->onClick.Contains(handler)) button->onClick.Add(std::move(handler));
}

// The banner's buttons reach the controller, and the banner plays from its start.
void OpenFailureBanner(AnimationEventManager& panel) {
    WireButton(panel, "Banner/Buttons/Video", engine::Delegate<void()>(&panel, &AnimationEventManager::ShowAds));
    WireButton(panel, "Banner/Buttons/Buy", engine::Delegate<void()>(&panel, &AnimationEventManager::BuyFailed));
    WireButton(panel, "Banner/Buttons/Close", engine::Delegate<void()>(&panel, &AnimationEventManager::GiveUp));
    auto failed = panel.GetComponent<PreFailed>();
    if (auto banner = failed ? failed->Banner() : nullptr) {
        // WaitForGiveUp may have stopped the banner at speed 0 during an earlier showing, so the
        // speed is set back before it plays again.
        banner->speed = 1;
        banner->Play(PreFailed::kBannerClip, -1, 0);
    }
}

}  // namespace

// Sets the panel up first and arranges its end report second. The failure banner is started inside
// OnOpened, which is why the method can return right after it for that panel.
void AnimationEventManager::OnEnable() {
    // A press closes the panel as long as it is still up when the key is heard
    // (an earlier listener of the same press may have closed it).
    std::weak_ptr<AnimationEventManager> self = std::static_pointer_cast<AnimationEventManager>(shared_from_this());
    // 0 stands for "no listener", so a panel keeps a single registration however often this runs
    // before OnDisable.
    if (!_backKeyListener)
        _backKeyListener = input::Keys::OnBackKey([self] {
            if (auto panel = self.lock(); panel && engine::Alive(panel) && panel->isActiveAndEnabled())
                panel->OnBackKey();
        });
    OnOpened();
    if (PlaysFailureBanner(*this)) return;
    // The report waits a frame because OnFinished may hide the panel, which would otherwise switch
    // the object off while it is still being switched on.
    if (endWithoutAnimation) StartCoroutine(ReportEndNextFrame());
    else RestartAnimation(*this);
}

void AnimationEventManager::OnDisable() {
    // Also drops an end report still waiting for its frame and a score still counting, so a panel
    // hidden early does not act afterwards.
    StopAllCoroutines();
    if (_backKeyListener) input::Keys::RemoveListener(_backKeyListener);
    // Back to "no listener", so the next OnEnable registers again.
    _backKeyListener = 0;
}

engine::Routine AnimationEventManager::ReportEndNextFrame() {
    co_await engine::NextFrame();
    OnFinished();
}

// Prepares the panel's children before its animation runs. Panels not named here need no
// preparation.
void AnimationEventManager::OnOpened() {
    const std::string& panel = name();
    const engine::GameObject& self = *gameObject();
    if (panel == "PreFailed") {
        // The gem purchase is hidden at every opening, although OpenFailureBanner still wires its
        // button.
        SetChildActive(self, "Banner/Buttons/Buy", false);
        OpenFailureBanner(*this);
    } else if (panel == "Settings" || panel == "MenuPause") {
        ShowSwitch(InitScript::kSoundKey, "Sound/Sound/SoundOff", "Sound/Sound");
        ShowSwitch(InitScript::kMusicKey, "Music/Music/MusicOff", "Music/Music");
    } else if (panel == "MenuComplete") {
        for (const char* star : {"Image/Star1", "Image/Star2", "Image/Star3"}) SetChildActive(self, star, false);
        // The scene format joins no handler to these: a tap leaves the level (Next also asks for the next one).
        WireButton(*this, "Image/Next", engine::Delegate<void()>(this, &AnimationEventManager::Next));
        WireButton(*this, "Image/Close", engine::Delegate<void()>(this, &AnimationEventManager::CloseMenu));
    } else if (panel == "MenuFailed") {
        WireButton(*this, "Image/Close", engine::Delegate<void()>(this, &AnimationEventManager::CloseMenu));
    }
}

void AnimationEventManager::ShowSwitch(const char* key, const char* offPath, const char* imagePath) {
    // A switch that was never stored counts as on. The off mark and the image are set to opposite
    // states, and Switch later reads the mark to learn which way a tap goes.
    const bool on = PlayerPrefs::GetInt(key, InitScript::kOn) > 0;
    SetChildActive(*gameObject(), offPath, !on);
    SetImageEnabled(*gameObject(), imagePath, on);
}

// The work that has to wait until the panel is fully shown. It is reached by the message
// "OnFinished" or from ReportEndNextFrame.
void AnimationEventManager::OnFinished() {
    const std::string& panel = name();
    if (panel == "MenuComplete") {
        StartCoroutine(MenuCompleteScoring());
        PlayerPrefs::SetInt(InitScript::kOpenLevelTestKey, 0);
        PlayerPrefs::Save();
        Analytics("SceneMediator_Succeed");
    } else if (panel == "MenuPlay") {
        InitBoostIcons();
    } else if (panel == "MenuPause") {
        // The game pauses once the panel has finished opening, and just from Playing. A menu
        // closed before that finds no Pause state, so CloseMenu then hides it without going
        // through WaitAfterClose.
        if (State() == GameState::Playing) SetState(GameState::Pause);
    } else if (panel == "MenuFailed") {
        PlayerPrefs::SetInt(InitScript::kOpenLevelTestKey, 0);
        PlayerPrefs::Save();
        Analytics("SceneMediator_Fail");
    } else if (panel == "PrePlay") {
        Hide();
        SetState(GameState::Tutorial);
        if (LevelManager::THIS && LevelManager::THIS->levelData &&
            LevelManager::THIS->levelData->limitType == LIMIT::TIME)
            PlaySound("timeOut");
        Analytics("SceneMediator_Start");
    } else if (panel == "PreFailed") {
        Analytics("SceneRevive");
        SetChildActive(*gameObject(), "Banner/Buttons/Video", false);
        // With the state at GameOver this leaves the level; in another state it hides the panel.
        CloseMenu();
        // What the banner's button chose (play on, or the end) follows the close.
        if (auto failed = GetComponent<PreFailed>()) failed->FinishAction();
    } else if (panel.find("gratzWord") != std::string::npos || panel == "NoMoreMatches") {
        Hide();
    } else if (panel == "failed") {
        // Switches the parent off, which takes this object off the screen with it.
        if (engine::Transform* parent = transform()->parent()) parent->gameObject()->SetActive(false);
    }
}

engine::Routine AnimationEventManager::MenuCompleteScoring() {
    auto object = Child(*gameObject(), "Image/Score");
    auto label = object ? object->GetComponent<ui::Label>() : nullptr;
    if (!label) co_return;
    const int score = LevelManager::Score;
    // Counts up in steps of 500, one step a frame, and ends on the exact score.
    for (int shown = 0; shown + 500 <= score; shown += 500) {
        label->SetText(std::to_string(shown));
        co_await engine::WaitForSeconds(0.00001f);
    }
    label->SetText(std::to_string(score));
}

// The common way out of a panel. The state is read once at the start, so the tests below judge the
// state the panel was closed in.
void AnimationEventManager::CloseMenu() {
    const std::string& panel = name();
    const GameState state = State();
    if (panel == "PreFailed" && state == GameState::GameOver) Analytics("SceneRevive_Cancel");
    // Set by both buttons of the panel. The stored key kNextLevelKey, which goes to the Lua side,
    // is written by Next alone.
    if (panel == "MenuComplete") CrosssceneData::openNextLevel = true;
    if ((panel == "MenuPlay" && state == GameState::Map) || (panel == "PreFailed" && state == GameState::GameOver) ||
        panel == "MenuPreGameOver" || panel == "MenuComplete" || panel == "MenuFailed") {
        // Leaving the level does not hide the panel: it stays up until the scene goes.
        ExitGame();
        return;
    }
    // Closing over a paused level goes to WaitAfterClose rather than straight to Playing; Play
    // sets Playing itself afterwards.
    if (engine::SceneManager::GetActiveScene().name() == InitScript::kLevelSceneName && state == GameState::Pause)
        SetState(GameState::WaitAfterClose);
    // Closing the settings during play counts as giving the level up: it is reported, and the
    // level is left. In other states the panel is simply hidden.
    if (panel == "Settings" && state == GameState::Playing) {
        Kestrune::Utility::SDKLevelGiveUp(LevelText());
        ExitGame();
    }
    Hide();
}

void AnimationEventManager::ExitGame() {
    try {
        if (InitScript::Instance) {
            InitScript::Instance->CloseAds(1);
            InitScript::Instance->CloseAds(2);
        }
        // Throws when the scripts can't be told; the catch below relies on that to start its
        // fallback.
        SendExitLuaModule();
    } catch (const std::exception& error) {
        // The menu is closed already: without the scripts the player would be stuck, so the level starts over.
        engine::Debug::LogError(fmt::format("[ERROR] ExitGame: {}; the scene is loaded again", error.what()));
        engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
    }
}

// Tells the Lua side that the level is over, with the win flag and the wish for the next level
// taken from PlayerPrefs. Both keys must be stored before this runs. Each step that fails throws,
// so a half-filled table is never sent.
void AnimationEventManager::SendExitLuaModule() {
    lua::LuaTable table = Kestrune::Utility::CreateLuaTable();
    if (!table) throw std::runtime_error("the Lua host cannot make the table for \"ExitLuaModule\"");
    const bool filled = table.Set("id", 4) && table.Set("name", std::string("Match3")) &&
                        table.Set("state", PlayerPrefs::GetInt(InitScript::kWinFlagKey, 0)) &&
                        table.Set("nextLevel", PlayerPrefs::GetInt(InitScript::kNextLevelKey, 0));
    if (!filled) throw std::runtime_error("the table for \"ExitLuaModule\" cannot be filled");
    auto facade = Pellorin::AppFacade();
    if (!facade) throw std::runtime_error("there is no facade \"AppFacade\" to send \"ExitLuaModule\" through");
    facade->SendNotification("ExitLuaModule", table);
}

void AnimationEventManager::Next() {
    // Stored before CloseMenu, because that call reaches SendExitLuaModule, which reads the key.
    PlayerPrefs::SetInt(InitScript::kNextLevelKey, 1);
    PlayerPrefs::Save();
    Click();
    CloseMenu();
}

void AnimationEventManager::Play() {
    Click();
    const std::string& panel = name();
    if (panel == "MenuPreGameOver") {
        // Playing on costs 12 gems: with 12 the level goes on, with 11 the gem shop opens and this
        // panel stays.
        if (InitScript::Instance && InitScript::Instance->Gems >= 12) {
            InitScript::Instance->SpendGems(12);
            SetState(GameState::WaitAfterClose);
            Hide();
        } else {
            OpenPanel("GemsShop");
        }
    } else if (panel == "MenuFailed") {
        SetState(GameState::Map);
    } else if (panel == "MenuPlay") {
        // Must come before CloseMenu, which reads the state StartGame leaves behind: if that were
        // still Map, closing "MenuPlay" would exit the game.
        GUIUtils::StartGame();
        CloseMenu();
    } else if (panel == "MenuPause") {
        // CloseMenu can turn Pause into WaitAfterClose; setting Playing after it makes Playing the
        // final state.
        CloseMenu();
        SetState(GameState::Playing);
    }
}

void AnimationEventManager::PlayTutorial() { SetState(GameState::Playing); }

void AnimationEventManager::BackToMap() {
    // The time scale belongs to the whole engine, not to the scene, so it is put back to normal
    // before the map loads.
    engine::Time::SetTimeScale(1.0f);
    Hide();
    SetState(GameState::Map);
    auto switcher = Match3Resources::Load<MapSwitcher>("Scriptable/MapSwitcher");
    // Without the asset, a default-made MapSwitcher supplies the scene name.
    engine::SceneManager::LoadScene(switcher ? switcher->GetSceneName() : MapSwitcher().GetSceneName());
}

// Flips one switch. The off mark on the panel decides the direction: mark visible means the tap
// turns it on. ShowSwitch must therefore have set the mark when the panel opened.
void AnimationEventManager::Switch(const char* key, const char* parameter, const char* offPath,
                                   const char* imagePath) {
    auto off = Child(*gameObject(), offPath);
    const bool turnOn = off && off->activeSelf();
    const int value = turnOn ? InitScript::kOn : InitScript::kOff;
    if (off) off->SetActive(!turnOn);
    SetImageEnabled(*gameObject(), imagePath, turnOn);
    // The mixer takes the value at once, and the stored copy below lets ShowSwitch show the same
    // setting at the next opening.
    if (InitScript::Instance)
        if (auto mixer = InitScript::Instance->Mixer()) mixer->SetFloat(parameter, static_cast<float>(value));
    PlayerPrefs::SetInt(key, value);
    PlayerPrefs::Save();
}

void AnimationEventManager::SoundOff() {
    Switch(InitScript::kSoundKey, "SoundVolume", "Sound/Sound/SoundOff", "Sound/Sound");
}

void AnimationEventManager::MusicOff() {
    Switch(InitScript::kMusicKey, "MusicVolume", "Music/Music/MusicOff", "Music/Music");
}

void AnimationEventManager::Rate() {
    if (InitScript::Instance && !InitScript::Instance->RateURL.empty())
        engine::HostBridge::OpenURL(InitScript::Instance->RateURL);
    PlayerPrefs::SetInt(InitScript::kRatedKey, 1);
    PlayerPrefs::Save();
    CloseMenu();
}

void AnimationEventManager::Info() {
    Hide();
    if (auto canvas = engine::GameObject::Find("CanvasGlobal"))
        if (engine::Transform* info = canvas->transform()->Find("BoostInfo")) info->gameObject()->SetActive(true);
}

void AnimationEventManager::BuyGems() {
    Click();
    OpenPanel("GemsShop");
}

void AnimationEventManager::BuyLife() {
    InitScript* init = InitScript::Instance;
    // The price is read from the label, so the player pays the number shown. A label that is
    // missing or not a plain number leads to the shop, as too few gems do.
    const std::optional<int> price = LabelNumber(Child(*gameObject(), "Image/Buttons/BuyLife/Price"));
    if (init && price && init->Gems >= *price && init->SpendGems(*price)) {
        init->RestoreLifes();
        CloseMenu();
    } else {
        OpenPanel("GemsShop");
    }
}

// Closes the panels named here; others, such as "MenuPause", ignore the key. As it goes through
// CloseMenu, the key on "Settings" during play leaves the level.
void AnimationEventManager::OnBackKey() {
    const std::string& panel = name();
    for (const char* closable : {"MenuPlay", "Settings", "BoostInfo", "GemsShop", "LiveShop", "BoostShop", "Reward"})
        if (panel == closable) {
            CloseMenu();
            return;
        }
}

// --- boost shop -----------------------------------------------------------------------------

void AnimationEventManager::BuyBoost(BoostType boostType, int price, int count, std::function<void()> callback,
                                     bool isVideoAds) {
    Click();
    if (isVideoAds) {
        using Pellorin::MUtilities;
        // The video's answers come frames later: the panel may be gone by then, the purchase is made all the same.
        std::weak_ptr<AnimationEventManager> self = std::static_pointer_cast<AnimationEventManager>(shared_from_this());
        // Handles the end of the video: a null or empty error means it was watched. The boost then
        // costs 0 gems, and without InitScript it is added straight to the user's assets.
        auto played = [self, boostType, count, callback](const GameCenterSDK::MText& error, int) {
            if (!error || error->empty()) {
                if (InitScript::Instance) InitScript::Instance->BuyBoost(boostType, 0, count);
                else Match2Lua::AddUserAsset(InitScript::OwnedBoostAssetId(boostType), count);
            }
            if (callback) callback();
            if (auto panel = self.lock(); panel && engine::Alive(panel)) panel->CloseMenu();
        };
        // Two steps: the video is loaded, then played from the load's answer. A load error ends
        // the chain there, so the callback isn't run and the panel stays open.
        MUtilities::GetInstance().Call_SDKLoadAds(
            MUtilities::AdCallback([played](const GameCenterSDK::MText& error) {
                if (error && !error->empty()) return;
                MUtilities::GetInstance().Call_SDKPlayAds(MUtilities::AdPlayCallback(played), 0, "rewardPlay");
            }),
            0);
        return;
    }
    InitScript* init = InitScript::Instance;
    // The boost is granted after SpendGems has succeeded; too few gems or a refused payment opens
    // the gem shop instead.
    if (init && init->Gems >= price && init->SpendGems(price)) {
        init->BuyBoost(boostType, price, count);
        if (callback) callback();
        CloseMenu();
    } else {
        BuyGems();
    }
}

void AnimationEventManager::InitBoostIcons() {
    for (const char* path : {"Image/Boosters/Boost1", "Image/Boosters/Boost2", "Image/Boosters/Boost3",
                             "Image/Boosters/Boost4"})
        if (auto object = Child(*gameObject(), path))
            if (auto icon = object->GetComponent<BoostIcon>()) icon->InitBoost();
}

void AnimationEventManager::Click() { PlaySound("click"); }

void AnimationEventManager::Hide() { gameObject()->SetActive(false); }

// Opens another panel by name and leaves this one as it is. An unknown name or missing menus give
// a warning, not an error.
void AnimationEventManager::OpenPanel(const char* panelName) {
    if (!MenuReference::THIS || !MenuReference::THIS->SetPanelActive(panelName, true))
        engine::Debug::LogWarning(fmt::format("[WARNING] {}: the menus have no {}", name(), panelName));
}

// --- the failure panel "PreFailed" and its revive offer --------------------------------------------

AnimationEventManager::AnimationEventManager() {
    // Messages arrive by these exact strings, so they must match the names the senders use.
    RegisterMessage("OnFinished", [this] { OnFinished(); });
    RegisterMessage("WaitForGiveUp", [this] { WaitForGiveUp(); });
}

void AnimationEventManager::ShowAds() {
    const std::string& panel = name();
    if (panel == PreFailed::kPanelName) {
        if (!GameCenterSDK::MUtils::IsRepeatedlyClick()) return;
        ReviveOffer::WatchVideo(*this);
    } else if (panel == "GemsShop") {
        ReviveOffer::WatchShopVideo(*this, RewardsType::GetGems);
    } else if (panel == "LiveShop") {
        ReviveOffer::WatchShopVideo(*this, RewardsType::GetLifes);
    }
}

void AnimationEventManager::GoOnFailed() {
    // The banner's choices are handed to PreFailed; what was chosen is carried out by FinishAction
    // once OnFinished has closed the panel.
    if (auto failed = GetComponent<PreFailed>()) failed->Continue();
}

void AnimationEventManager::GiveUp() {
    if (auto failed = GetComponent<PreFailed>()) failed->Close();
}

void AnimationEventManager::BuyFailed() { ReviveOffer::BuyWithGems(*this); }

void AnimationEventManager::WaitForGiveUp() {
    // While the state is Playing the banner may run on to its end.
    if (name() != PreFailed::kPanelName || State() == GameState::Playing) return;
    auto failed = GetComponent<PreFailed>();
    // Speed 0 holds the banner at its current frame, so its end isn't reached while the player
    // decides.
    if (auto banner = failed ? failed->Banner() : nullptr) banner->speed = 0;
}

}  // namespace Corvela
