/*
 * Keeps the match-3 HUD texts current while their objects are enabled. A Counter_ refreshes every
 * half second and picks its value by its object's name from the level record, the stored
 * preferences, the lives or IHudLevel. The "Limit" label runs a second loop beside it that takes
 * seconds off a timed level and asks for the win or lose check. Both loops first rebind to
 * LevelManager's record, so the text and the countdown work on the same data. MovesLabel writes
 * its word at once or waits for the level-loaded event, and LifeTimerDouble copies another label
 * on every update.
 */
#include "match3/HudLabels.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "match3/LevelData.h"
#include "match3/LevelManager.h"
#include "match3/Lives.h"
#include "match3/LocalizationManager.h"
#include "match3/TimeLimit.h"
#include "resources/KestruneUtility.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/Time.h"
#include "runtime/engine/Transform.h"
#include "runtime/tween/Sequence.h"
#include "runtime/tween/ShakeTween.h"
#include "runtime/tween/TransformTweens.h"
#include "runtime/ui/Label.h"

namespace Corvela {

IHudLevel* IHudLevel::Current = nullptr;

namespace {

GameState State() { return LevelManager::GetGameStatus(); }

}  // namespace

// Returned as a shared pointer, so the caller's copy keeps the record alive while it is read. It
// is null when neither source has a record, which UpdateText and TimeTick test for.
std::shared_ptr<LevelData> Counter_::ThisLevelData() const { return _thisLevelData ? _thisLevelData : LevelData::THIS; }

// Keeps a bare pointer without ownership. It stays null on an object without a label, and SetText
// then does nothing.
void Counter_::Awake() { txt = GetComponent<ui::Label>().get(); }

void Counter_::OnEnable() {
    // With 0 here the first warning sound needs a game time above 5, because UpdateLimit compares
    // the time passed since lastTime.
    lastTime = 0;
    isStatistics = false;
    mStarted = false;
    StartCoroutine(UpdateRare());
    if (name() == "Limit") StartCoroutine(TimeTick());
    // UpdateText has no branch for "Score", so the refresh loop does not overwrite this count-up.
    // The score is read once, at enabling.
    if (name() == "Score") StartCoroutine(DigitalAnimation(1.0f, kScoreStart, IHudLevel::Current ? IHudLevel::Current->Score() : 0));
}

void Counter_::Start() {
    // Must be set before the call, since BindLevelData returns at once without it. Until then the
    // label reads LevelData::THIS.
    startedBinding_ = true;
    BindLevelData();
}

void Counter_::BindLevelData() {
    if (!startedBinding_) return;  // bound first at start
    // When the controller has no record the earlier binding stays, so the label goes on showing
    // the last level's values.
    if (LevelManager::THIS && LevelManager::THIS->levelData) _thisLevelData = LevelManager::THIS->levelData;
}

void Counter_::OnDisable() {
    // The sequence runs apart from the routine that built it and writes to the label's transform,
    // so it has to be killed here and not just released.
    if (textSequence) textSequence->Kill();
    textSequence.reset();
}

void Counter_::SetText(const std::string& text) {
    if (txt) txt->SetText(text);
}

// Updates before it waits, so the text does not come half a second late after enabling.
engine::Routine Counter_::UpdateRare() {
    while (true) {
        if (txt) UpdateText();
        co_await engine::WaitForSeconds(kRefreshSeconds);
    }
}

void Counter_::UpdateText() {
    using engine::PlayerPrefs;
    if (!txt) return;
    BindLevelData();
    const std::string& label = name();
    const auto record = ThisLevelData();
    IHudLevel* level = IHudLevel::Current;
    if (label == "Limit") {
        if (record) UpdateLimit(*record);
        else SetText("");
    } else if (label == "BestScore") {
        const int openLevel = PlayerPrefs::GetInt("OpenLevel");
        // The best score is stored per level: with OpenLevel 7 the key is "Score7".
        SetText("Best score: " + std::to_string(PlayerPrefs::GetInt("Score" + std::to_string(openLevel))));
    } else if (label == "Lifes") {
        SetText(Lives::THIS ? std::to_string(Lives::THIS->GetLife()) : "");
    } else if (label == "Gems") {
        SetText(Lives::THIS ? std::to_string(Lives::THIS->Gems) : "");
    } else if (label == "FailedCount") {
        if (level && record)
            SetText(fmt::format("+{}", record->limitType == LIMIT::TIME ? level->ExtraFailedSecs()
                                                                        : level->ExtraFailedMoves()));
        else SetText("");
    } else if (label == "FailedPrice") {
        SetText(level ? std::to_string(level->FailedCost()) : "");
    } else if (label == "FailedDescription") {
        SetText(level ? level->FailedDescription() : "");
    } else if (label == "TargetScore") {
        SetText(record ? std::to_string(record->star1) : "");
    } else if (label == "Level") {
        // A win stores the next level to open while its result is still on
        // the screen; the label keeps the level being played until it is left.
        LevelManager* playing = LevelManager::THIS;
        if (playing && playing->levelData) {
            SetText(std::to_string(playing->currentLevel));
        } else {
            // No level is loaded here, so the stored number is shown; a stored 0 reads as level 1.
            const int openLevel = PlayerPrefs::GetInt("OpenLevel");
            SetText(std::to_string(openLevel == 0 ? 1 : openLevel));
        }
    }
}

void Counter_::UpdateLimit(const LevelData& record) {
    // Relies on txt being set; UpdateText has already returned when it is null.
    auto* transform = txt->transform();
    if (record.limitType == LIMIT::MOVES) {
        SetText(std::to_string(std::max(0, record.limit)));
        if (transform) transform->SetLocalScale(engine::Vector3::one());
        if (record.limit < 6) {
            txt->SetEffectColor(engine::Color::white());
            // Refreshes keep coming while the limit is 0, and mStarted keeps them from restarting
            // the punch. It is cleared at the next enabling.
            if (record.limit == 0 && !mStarted) {
                mStarted = true;
                StopCoroutine(punch_);
                punch_ = StartCoroutine(TxtPunchScale());
            }
        } else {
            txt->SetColor(engine::Color::white());
        }
        // Sent at most once per enabling, when a refresh finds exactly 5 moves left and the value
        // under kReviveKey is 0.
        if (!isStatistics && engine::PlayerPrefs::GetInt(kReviveKey) == 0 && record.limit == 5) {
            isStatistics = true;
            Kestrune::Utility::SDKEventParams(std::string("Steps_Alert"), "Match3", record.Name, 0);
        }
        return;
    }
    // A negative limit shows as 00:00. A limit of 125 gives 2 minutes and 125 - 120 = 5 seconds,
    // shown as 02:05.
    const int limit = std::max(0, record.limit);
    const int minutes = limit / 60;
    const int seconds = limit - 60 * minutes;
    SetText(fmt::format("{:02}:{:02}", minutes, seconds));
    if (transform) transform->SetLocalScale(engine::Vector3(0.68f, 0.68f, 0.68f));
    txt->SetFontSize(80);
    if (record.limit < 6 && State() == GameState::Playing) {
        const float now = engine::Time::time();
        // Spaces out the warning, as this runs on every refresh: after a sound at game time 100
        // the next one needs a time above 105.
        if (now - lastTime > 5.0f) {
            lastTime = now;
            if (IHudLevel::Current) IHudLevel::Current->PlaySound("timeOut");
        }
    } else {
        txt->SetColor(engine::Color::white());
        txt->SetEffectColor(engine::Color::FromBytes(148, 61, 95, 255));
    }
}

engine::Routine Counter_::TimeTick() {
    while (true) {
        BindLevelData();
        const auto record = ThisLevelData();
        // In other states, or without a timed record, the pass takes nothing but the loop goes on,
        // so a label enabled before its level is ready starts counting later.
        if (State() == GameState::Playing && record && record->limitType == LIMIT::TIME) {
            if (TimeLimit::TakeSecond(record, engine::Time::time())) {
                if (LevelManager::THIS && !LevelManager::THIS->dragBlocked && IHudLevel::Current)
                    IHudLevel::Current->CheckWinLose();
            }
        }
        // Ends the countdown for good; the next enabling starts a new one.
        if (State() == GameState::Map) co_return;
        co_await engine::WaitForSeconds(1.0f);
    }
}

engine::Routine Counter_::TxtPunchScale() {
    co_await engine::WaitForSeconds(0.2f);
    // An earlier sequence could still be moving the same transform, and the two would write over
    // each other.
    if (textSequence) textSequence->Kill();
    engine::Transform* transform = txt ? txt->transform() : nullptr;
    if (!transform) co_return;
    // The scale goes 0.35, 1, 1.35, 1 in four steps of 0.16 seconds, then come a pause of 0.16 and
    // a shake of 0.24, 1.04 seconds in all after the delay.
    auto sequence = tween::CreateSequence();
    sequence->Append(tween::Scale(transform, engine::Vector3(0.35f, 0.35f, 1), 0.16f));
    sequence->Append(tween::Scale(transform, engine::Vector3(1, 1, 1), 0.16f));
    sequence->Append(tween::Scale(transform, engine::Vector3(1.35f, 1.35f, 1), 0.16f));
    sequence->Append(tween::Scale(transform, engine::Vector3(1, 1, 1), 0.16f));
    sequence->AppendInterval(0.16f);
    sequence->Append(tween::Shake(
        [transform] { return transform->localPosition(); },
        [transform](const engine::Vector3& position) { transform->SetLocalPosition(position); }, 0.24f,
        engine::Vector3(30, 30, 30), 30, 90.0f, true));
    sequence->SetDelay(0.1f);
    sequence->SetEase(tween::Ease::Linear);
    // Kept in the member so that OnDisable or the next punch can kill it; its shake callbacks hold
    // the bare transform pointer.
    textSequence = sequence;
    // The routine ends here; the sequence runs on its own.
}

engine::Routine Counter_::DigitalAnimation(float duration, int from, int to) {
    float elapsed = 0;
    while (true) {
        // A duration of 0 or less jumps to the end value. From 25 to 125 over 1 second, 0.5
        // seconds in gives 75; a score below 25 counts down. The cap at 1 makes the last text
        // exactly the target.
        const float t = duration > 0 ? std::min(1.0f, elapsed / duration) : 1.0f;
        SetText(std::to_string(static_cast<int>(std::floor(from + (to - from) * t))));
        if (t >= 1.0f) break;
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    OnAniComplete();
}

void Counter_::OnAniComplete() {
    if (!IHudLevel::Current) return;
    const int level = LevelManager::THIS ? LevelManager::THIS->currentLevel : 0;
    // With this settings line the ad comes after levels divisible by 3: level 6 shows it, level 7
    // does not. Without a LevelManager the level counts as 0 and passes.
    if (Kestrune::Utility::GetSettingsLine() == "1803" && level % 3 != 0) return;
    IHudLevel::Current->DisplayAds(2, "interstitialPass");
}

void MovesLabel::OnEnable() {
    auto* manager = LevelManager::THIS;
    if (manager && manager->levelLoaded && manager->levelData) {
        Reset();
        return;
    }
    // The handler stays until the label is disabled, so later level loads rewrite the word too.
    // The flag prevents adding it twice.
    if (!subscribed_) LevelManager::OnLevelLoaded += engine::Delegate<void()>(this, &MovesLabel::Reset);
    subscribed_ = true;
}

// A world torn down without disabling its objects still leaves no handler behind.
MovesLabel::~MovesLabel() { Unsubscribe(); }
void MovesLabel::OnDisable() { Unsubscribe(); }
void MovesLabel::OnDestroy() { Unsubscribe(); }

// Reached from disabling, destruction and the destructor; the flag turns the repeated calls into
// no-ops.
void MovesLabel::Unsubscribe() {
    if (subscribed_) LevelManager::OnLevelLoaded -= engine::Delegate<void()>(this, &MovesLabel::Reset);
    subscribed_ = false;
}

void MovesLabel::Reset() {
    auto label = GetComponent<ui::Label>();
    // LevelData::THIS is used just when there is no LevelManager. A manager without a record
    // leaves the text unchanged.
    const auto record = LevelManager::THIS ? LevelManager::THIS->levelData : LevelData::THIS;
    if (!label || !record) return;
    label->SetText(LocalizationManager::GetText(record->limitType == LIMIT::TIME ? 77 : 41, label->text()));
}

void LifeTimerDouble::Update() {
    if (!textSource || !textDest) return;
    textDest->SetText("+1" + LocalizationManager::GetText(0, "life after") + textSource->text());
}

}  // namespace Corvela
