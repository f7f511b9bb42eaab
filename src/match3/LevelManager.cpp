#include "match3/LevelManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "match3/FieldBoard.h"
#include "match3/LoadingManager.h"
#include "match3/Match3Resources.h"
#include "match3/Square.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"

namespace Corvela {

LevelManager* LevelManager::THIS = nullptr;
GameStateEvents LevelManager::OnMapState, LevelManager::OnEnterGame, LevelManager::OnLevelLoaded,
    LevelManager::OnWaitForTutorial, LevelManager::OnMenuPlay, LevelManager::OnSublevelChanged, LevelManager::OnMenuComplete,
    LevelManager::OnStartPlay, LevelManager::OnWin, LevelManager::OnLose, LevelManager::OnTurnEnd, LevelManager::OnCombo;

void LevelManager::Awake() {
    THIS = this;
    if (!debugSettings) debugSettings = Match3Resources::Load<DebugSettings>("Scriptable/DebugSettings");
    if (!fieldsParent) fieldsParent = transform();
}

LevelManager::~LevelManager() {
    if (THIS == this) THIS = nullptr;
}

void LevelManager::OnDestroy() {
    if (THIS == this) THIS = nullptr;
}

GameState LevelManager::GetGameStatus() { return THIS ? THIS->gameStatus() : GameState::Map; }

void LevelManager::SetCurrentSubLevel(int subLevel) {
    currentSubLevel_ = subLevel;
    if (levelData) levelData->currentSublevelIndex = subLevel - 1;
}

FieldBoard* LevelManager::field() const {
    const int index = currentSubLevel_ - 1;
    if (index < 0 || index >= static_cast<int>(fieldBoards.size())) return nullptr;
    return fieldBoards[static_cast<std::size_t>(index)].get();
}

bool LevelManager::LoadLevel() {
    levelData = LoadingManager::LoadForPlay(currentLevel);
    return levelData != nullptr;
}

bool LevelManager::GenerateLevel() {
    if (!levelData) {
        engine::Debug::LogError(fmt::format("level {}: nothing loaded to build", currentLevel));
        return false;
    }
    if (!fieldBoardPrefab) fieldBoardPrefab = Match3Resources::LoadPrefab("Match3/FieldBoard");
    if (!fieldBoardPrefab) {
        engine::Debug::LogError("level controller: the field template Match3/FieldBoard is missing");
        return false;
    }
    for (auto& board : fieldBoards)
        if (board) engine::Object::DestroyImmediate(board->gameObject());
    fieldBoards.clear();
    float x = 0;
    for (std::size_t i = 0; i < levelData->fields.size(); ++i) {
        auto object = engine::Object::Instantiate(fieldBoardPrefab, fieldsParent ? fieldsParent : transform());
        auto board = object ? object->GetComponent<FieldBoard>() : nullptr;
        if (!board) {
            engine::Debug::LogError("level controller: the field template has no Corvela.FieldBoard component");
            if (object) engine::Object::DestroyImmediate(object);
            break;
        }
        object->SetName(fmt::format("FieldBoard{}", i + 1));
        // Sub-levels lie side by side; the camera moves from one to the next.
        object->transform()->SetPosition(engine::Vector3(x, 0, 0));
        board->fieldData = levelData->fields[i];
        board->level = levelData;
        fieldBoards.push_back(board);
        x += static_cast<float>(board->fieldData->maxCols + 2) * board->squareWidth;
    }
    bool built = fieldBoards.size() == levelData->fields.size();
    // Boards are registered before any is built, so pieces of one know which board is current.
    for (std::size_t i = 0; built && i < fieldBoards.size(); ++i) built = fieldBoards[i]->CreateField();
    if (!built) {
        for (auto& board : fieldBoards)
            if (board) engine::Object::DestroyImmediate(board->gameObject());
        fieldBoards.clear();
        return false;
    }
    SetCurrentSubLevel(levelData->currentSublevelIndex + 1);
    return true;
}

bool LevelManager::LoadAndBuild(int level) {
    currentLevel = level;
    levelLoaded = false;
    if (!LoadLevel() || !GenerateLevel()) return false;
    levelLoaded = true;
    OnLevelLoaded();
    return true;
}

bool LevelManager::StopFall() {
    std::erase_if(stopFall_, [](GameBlocker* b) { return !engine::Alive(b); });
    return !stopFall_.empty();
}

void LevelManager::AddFallBlocker(GameBlocker* blocker) {
    if (std::find(stopFall_.begin(), stopFall_.end(), blocker) == stopFall_.end()) stopFall_.push_back(blocker);
}

void LevelManager::RemoveFallBlocker(GameBlocker* blocker) { std::erase(stopFall_, blocker); }

void LevelManager::FindMatches() {
    if (services.findMatches) services.findMatches();
}

Square* LevelManager::GetSquare(int col, int row, bool safe) const {
    FieldBoard* board = field();
    return board ? board->GetSquare(col, row, safe) : nullptr;
}

GameBlocker::~GameBlocker() {
    if (added_ && LevelManager::THIS) LevelManager::THIS->RemoveFallBlocker(this);
}

void GameBlocker::Start() {
    if (LevelManager::THIS) {
        LevelManager::THIS->AddFallBlocker(this);
        added_ = true;
    }
}

void GameBlocker::OnDisable() {
    if (added_ && LevelManager::THIS) LevelManager::THIS->RemoveFallBlocker(this);
    added_ = false;
}

void GameBlocker::OnDestroy() {
    if (added_ && LevelManager::THIS) LevelManager::THIS->RemoveFallBlocker(this);
    added_ = false;
}

}  // namespace Corvela
