// The win of a level: stored progress and reports (entry of PreWinAnimations),
// the finale that turns the remaining moves into striped pieces and sets off
// every bonus piece (PreWinAnimationsCor, PreWinLoop), and the results kept
// only when they are better than the stored ones.
#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "framework/Notifications.h"
#include "match3/CrosssceneData.h"
#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LevelManager.h"
#include "match3/LevelManagerFlow.h"
#include "match3/Match3Resources.h"
#include "resources/KestruneUtility.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/Time.h"
#include "runtime/engine/Transform.h"
#include "runtime/ui/Camera.h"

namespace Corvela {

using engine::PlayerPrefs;
using engine::Vector3;

namespace {

// The stored value is raised to `value`, never lowered.
void StoreIfHigher(const std::string& key, int value) {
    if (PlayerPrefs::GetInt(key) < value) PlayerPrefs::SetInt(key, value);
}

bool Present(const std::weak_ptr<Item>& weak) {
    auto piece = weak.lock();
    return piece && engine::Alive(piece) && piece->gameObject()->activeInHierarchy();
}

// One win trail: from the moves counter to the piece, then the piece turns striped.
engine::Routine TrailFlight(LevelManager* level, std::shared_ptr<engine::GameObject> trail, Vector3 from,
                            std::weak_ptr<Item> target, Vector3 to) {
    LevelFlowState& flow = FlowOf(*level);
    constexpr float kFlightSeconds = 0.5f;
    const float start = engine::Time::time();
    while (!level->skipWinAnimations) {
        const float t = std::min(1.0f, (engine::Time::time() - start) / kFlightSeconds);
        if (trail && engine::Alive(trail)) trail->transform()->SetPosition(from + (to - from) * t);
        if (t >= 1.0f) break;
        co_await engine::NextFrame();
    }
    if (trail && engine::Alive(trail)) engine::Object::Destroy(trail);
    flow.trailsInFlight -= 1;
    if (level->skipWinAnimations) co_return;
    if (level->levelData && level->levelData->limitType == LIMIT::MOVES) level->levelData->limit -= 1;
    if (Present(target)) {
        auto piece = target.lock();
        piece->SetNextType(engine::Random::Range(0, 2) == 0 ? ItemsTypes::VERTICAL_STRIPED : ItemsTypes::HORIZONTAL_STRIPED);
        piece->ChangeType();
    }
}

// Where the win trails start: the moves counter, which is usually a label on
// the UI layer, so its place on the screen is taken back through the game
// camera into the board's world; the level controller's object without one.
Vector3 TrailStart(LevelManager& level) {
    engine::Transform* moves = level.movesTransform;
    if (!moves || !engine::Alive(moves->gameObject())) return level.transform()->position();
    const auto seenBy = ui::Camera::FindCameraForLayer(moves->gameObject()->layer());
    Vector3 at = SameScreenPlace(moves->position(), seenBy.get(), GameCamera(level).get());
    at.z = 0;
    return at;
}

}  // namespace

void StartWinSequence(LevelManager& level) {
    const int number = level.currentLevel;
    PlayerPrefs::SetInt("OpenLevel", number + 1);
    PlayerPrefs::SetInt("WinFlag", 1);
    PlayerPrefs::Save();
    Report("the unlock", [number] { Kestrune::Utility::SDKUnlockLevel(std::to_string(number + 1)); });
    if (level.addStar) level.addStar(1);
    if (level.levelData) {
        const int rest = std::max(level.levelData->limit, 0);
        // The remaining limit replaces the score counted during play.
        LevelManager::Score = (level.levelData->limitType == LIMIT::MOVES ? rest : rest / 5) + 50;
    }
    SendOnAppFacade(Pellorin::Notifications::PiggySave, std::any(LevelManager::Score));
    if (level.levelLimit > 0 && level.levelData) {
        const int used = level.levelLimit - level.levelData->limit;
        const char* type = LimitName(level.levelData->limitType);
        Report("the win", [=] { Kestrune::Utility::SDKEventParams(std::string("Level_Win"), type, fmt::format("LVL_{}", number), used); });
        level.levelLimit = 0;
    }
    Report("the win", [number] {
        Kestrune::Utility::SDKEventParams(std::string("level_Analytics"), "level", fmt::format("level_{}_success_1", number), number);
    });
    level.StartCoroutine(level.PreWinAnimationsCor());
}

engine::Routine LevelManager::PreWinAnimationsCor() {
    LevelFlowState& flow = FlowOf(*this);
    if (auto prefab = Match3Resources::LoadPrefab("Prefabs/TapToSkip")) {
        auto canvas = FindSceneObject("CanvasGlobal");
        flow.tapToSkip = engine::Object::Instantiate(prefab, canvas ? canvas->transform() : nullptr);
    } else {
        WarnMissingOnce(*this, "the template \"Prefabs/TapToSkip\" is missing");
    }
    if (addLife) addLife(1);
    if (auto word = SceneObject("CompleteWord")) word->SetActive(true);
    if (!skipWinAnimations) co_await PreWinLoop(std::min(std::max(levelData ? levelData->limit : 0, 0), 5));
    if (skipWinAnimations) {
        CheckStars();
        skipWinAnimations = false;
    }
    // The skip offer has no use once the finale is over, skipped or not.
    if (flow.tapToSkip && engine::Alive(flow.tapToSkip)) engine::Object::Destroy(flow.tapToSkip);
    flow.tapToSkip.reset();

    const int number = currentLevel;
    StoreIfHigher(fmt::format("Level.{:03}.StarsCount", number), stars);
    StoreIfHigher(fmt::format("Score{}", number), Score);
    if (PlayerPrefs::GetInt("ReachedLevel") <= number) PlayerPrefs::SetInt("ReachedLevel", number + 1);
    PlayerPrefs::Save();
    CrosssceneData::win = true;
    SetGameStatus(GameState::Win);
}

engine::Routine LevelManager::PreWinLoop(int count) {
    LevelFlowState& flow = FlowOf(*this);
    FieldBoard* board = field();
    if (!board || !levelData) co_return;
    const bool timeLevel = levelData->limitType == LIMIT::TIME;
    const Vector3 from = TrailStart(*this);
    bool started = false;
    for (Item* picked : board->GetRandomItems(timeLevel ? 5 : count)) {
        auto piece = picked ? picked->gameObject()->GetComponent<Item>() : nullptr;
        if (!piece || !Present(piece)) continue;
        std::shared_ptr<engine::GameObject> trail;
        if (winTrail) trail = engine::Object::Instantiate(winTrail, from, engine::Quaternion::identity());
        else WarnMissingOnce(*this, "no win trail template is set");  // the flight runs unseen
        flow.trailsInFlight += 1;
        started = true;
        StartCoroutine(TrailFlight(this, trail, from, piece, piece->transform()->position()));
        co_await WaitUnlessSkipped(*this, 0.3f);
        if (skipWinAnimations) co_return;
    }
    if (started) {
        while (flow.trailsInFlight > 0 && !skipWinAnimations) co_await engine::NextFrame();
        // A trail object is gone at the end of the frame its flight ended in.
        co_await engine::NextFrame();
        if (skipWinAnimations) co_return;
        levelData->limit = 0;
    }

    // Pieces whose destruction was refused (not explodable, no effect) are not asked again;
    // a bonus piece just made by a group is only held for a moment and is asked again.
    std::set<Item*> refused;
    auto bonuses = [&] {
        std::vector<Item*> out;
        if (FieldBoard* f = field())
            for (Item* piece : f->GetAllExtaItems())
                if (!piece->destroying && !refused.count(piece)) out.push_back(piece);
        return out;
    };
    for (;;) {
        for (auto list = bonuses(); !list.empty() && gameStatus() != GameState::Win; list = bonuses()) {
            Item* first = list.front();
            const ItemsTypes kind = first->currentType;
            if (kind == ItemsTypes::MULTICOLOR) {
                auto others = field()->GetRandomItems(1);
                first->Check(first, others.empty() ? nullptr : others.front());
            } else {
                first->DestroyItem(true, true, nullptr, false);
            }
            if (!first->destroying && !first->dontDestroyForThisCombine && first->gameObject()->activeInHierarchy() &&
                first->currentType == kind)
                refused.insert(first);
            SetDragBlocked(true);
            co_await WaitUnlessSkipped(*this, 0.1f);
            if (skipWinAnimations) co_return;
            FindMatches();
        }
        while (findMatchesStarted && !skipWinAnimations) co_await engine::NextFrame();
        if (skipWinAnimations) co_return;
        if (!bonuses().empty() && gameStatus() != GameState::Win) continue;
        FindMatches();
        break;
    }

    while (dragBlocked && !skipWinAnimations) co_await engine::WaitForFixedUpdate();
    co_await WaitUnlessSkipped(*this, 1.0f);
    if (skipWinAnimations) co_return;
    if (auto banner = SceneObject("PreCompleteBanner")) {
        banner->SetActive(true);
        co_await WaitUnlessSkipped(*this, 3.0f);
        if (engine::Alive(banner)) banner->SetActive(false);
    }
}

}  // namespace Corvela
