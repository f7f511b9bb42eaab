#pragma once
// The level controller of the match-3 scene (one per scene, LevelManager::THIS):
// the play copy of the level, its field boards, the game state and what the
// board consults while pieces move: the falling curve, the settle time, the
// fall blockers and the move loop. The state machine, score and menus build
// on this component.
//
// The move loop, the match search around a landed piece and the destruction
// of pieces plug in through `services`: the board calls them at the points
// where it starts the loop, checks a landing and destroys a piece.
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "match3/BoostType.h"
#include "match3/DebugSettings.h"
#include "match3/GameState.h"
#include "match3/LevelData.h"
#include "runtime/engine/AnimationCurve.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Color.h"
#include "runtime/engine/Delegate.h"
#include "runtime/engine/Prefab.h"
#include "runtime/engine/Routine.h"

namespace ui {
class Camera;
}

namespace Corvela {

class FieldBoard;
class Square;
class GameBlocker;
class CombineManager;
class AnimateItems;
struct MoveLoopHooks;
class CreeperBlock;
class BoostIcon;
struct LevelFlowState;
namespace Scripts::Items {
class Item;
}

// One group of pieces found by a match search, with the special piece it makes.
struct MatchGroup {
    std::vector<Scripts::Items::Item*> items;
    ItemsTypes nextType = ItemsTypes::NONE;
};

struct BoardServices {
    // Starts the move loop, or asks a running one for another pass.
    std::function<void()> findMatches;
    // The groups through a piece that has just landed.
    std::function<std::vector<MatchGroup>(Scripts::Items::Item&)> matchesAround;
    // A request to destroy a piece (the destruction road).
    std::function<void(Scripts::Items::Item&, bool showScore, bool particles, Scripts::Items::Item* explodedItem,
                       bool explEffect)>
        destroyItem;
    // The groups on a whole field; when unset the board's own line search serves the first fill.
    std::function<std::vector<MatchGroup>(FieldBoard&)> fieldGroups;
    // Plays a slot of the scene's sound player ("drop" when a piece lands); with
    // `limited` a clip started less than 0.2 s before is not started again.
    std::function<void(std::string_view slot, bool limited)> playSound;
};

using GameStateEvents = engine::Event<void()>;

class LevelManager final : public engine::Behaviour {
public:
    ~LevelManager() override;
    static LevelManager* THIS;

    // Events raised at fixed points of a level.
    static GameStateEvents OnMapState, OnEnterGame, OnLevelLoaded, OnWaitForTutorial, OnMenuPlay, OnSublevelChanged,
        OnMenuComplete, OnStartPlay, OnWin, OnLose, OnTurnEnd, OnCombo;

    // Template values (scene).
    std::shared_ptr<engine::Prefab> fieldBoardPrefab;  // the field template ("Corvela.FieldBoard" on its root)
    engine::Transform* fieldsParent = nullptr;         // parent of the fields (this object when unset)
    float squareWidth = 1.2f;
    // Speed factor over seconds since a fall began, and the pause after a fall.
    engine::AnimationCurve fallingCurve = engine::AnimationCurve::Linear(0, 2, 0.6f, 4);
    float waitAfterFall = 0.02f;

    int currentLevel = 1;
    static int Score;  // score of the level
    int stars = 0;     // stars earned, 0..3
    std::shared_ptr<LevelData> levelData;
    std::vector<std::shared_ptr<FieldBoard>> fieldBoards;
    std::shared_ptr<DebugSettings> debugSettings;
    bool levelLoaded = false;
    bool tutorialTime = false;

    // Move-loop state the pieces and squares read.
    bool findMatchesStarted = false;
    bool checkMatchesAgain = false;
    int destLoopIterations = 0;
    int combo = 0;
    int moveID = 0;
    bool onlyFalling = false;
    bool dragBlocked = false;
    BoardServices services;

    [[nodiscard]] GameState gameStatus() const { return gameStatus_; }
    // Stores the state and runs its entry actions (also when unchanged); an
    // assignment made by an entry action runs once the current one has finished.
    void SetGameStatus(GameState state);
    [[nodiscard]] static GameState GetGameStatus();

    [[nodiscard]] int currentSubLevel() const { return currentSubLevel_; }
    // 1-based; also moves the record's sub-level index.
    void SetCurrentSubLevel(int subLevel);
    // The board of the current sub-level, or null.
    [[nodiscard]] FieldBoard* field() const;
    [[nodiscard]] int GetLastSubLevel() const { return static_cast<int>(fieldBoards.size()); }
    [[nodiscard]] bool enableMarmalade() const { return levelData && levelData->enableMarmalade; }

    // currentLevel = the stored "OpenLevel" (1 for 0) and its play copy; false
    // (logged by the loader) when it cannot be played.
    bool LoadLevel();
    // Builds and fills one board per field of the loaded level, side by side;
    // only the current board's pieces move (the level flow switches boards).
    // False when nothing is loaded or a board cannot be built (nothing
    // half-built is kept then).
    bool GenerateLevel();
    // Loads `level` and runs GenerateLevel, then levelLoaded and OnLevelLoaded
    // (building a level without the state machine: tools, tests, benchmarks).
    bool LoadAndBuild(int level);

    // True while any fall blocker exists.
    [[nodiscard]] bool StopFall();
    void AddFallBlocker(GameBlocker* blocker);
    void RemoveFallBlocker(GameBlocker* blocker);

    // Starts the move loop through the services, or asks the running one for another pass.
    void FindMatches();

    // Queries on the current field (empty without one).
    [[nodiscard]] Square* GetSquare(int col, int row, bool safe = false) const;
    // The squares of a row or column that are not NONE, and their pieces.
    [[nodiscard]] std::vector<Square*> GetRowSquare(int row) const;
    [[nodiscard]] std::vector<Square*> GetColumnSquare(int col) const;
    [[nodiscard]] std::vector<Scripts::Items::Item*> GetRow(int row) const;
    [[nodiscard]] std::vector<Scripts::Items::Item*> GetColumn(int col) const;
    // The 3 x 3 and 5 x 5 squares around a square (centre included), and the centre with its four neighbours.
    [[nodiscard]] std::vector<Square*> GetSquaresAroundSquare(Square* square) const;
    [[nodiscard]] std::vector<Square*> GetSquaresAroundSquare25(Square* square) const;
    [[nodiscard]] std::vector<Square*> GetSquaresCrossSquare(Square* square) const;
    // Pieces around a square found by line casts from it over the pieces' layer,
    // so pieces still on their way are found too; the 9 and 25 forms add the
    // centre's own piece.
    [[nodiscard]] std::vector<Scripts::Items::Item*> GetItemsAround8(Square* square) const;
    [[nodiscard]] std::vector<Scripts::Items::Item*> GetItemsAround9(Square* square) const;
    [[nodiscard]] std::vector<Scripts::Items::Item*> GetItemsAround24(Square* square) const;
    [[nodiscard]] std::vector<Scripts::Items::Item*> GetItemsAround25(Square* square) const;

    // --- the move loop (LevelManagerMoveLoop.cpp) ------------------------------------
    // Serves `services` with the move loop, the match searches and the
    // destruction road, and adds the destroying pipeline and the swap input
    // to the scene when they are missing. The level start calls it.
    void InstallMoveLoop();
    // The loop: destroy, wait for destructions, blockers, falls and goal
    // flights, search the field, and end the turn once nothing moves.
    engine::Routine FallingDown();
    // Waits 0.2 s, then FindMatches on the current level controller.
    engine::Routine FindMatchDelay();
    [[nodiscard]] bool DragBlocked() const { return dragBlocked; }
    // Stores the value; 3 s later input is released if no move was counted meanwhile.
    void SetDragBlocked(bool value);
    // Every plain piece disappears (with the "disappear" trigger) or is destroyed without score.
    void DestroyItems(bool withoutEffects);
    [[nodiscard]] CombineManager& combineManager();
    [[nodiscard]] MoveLoopHooks& moveLoopHooks();

    bool thrivingBlockDestroyed = false;
    std::vector<std::weak_ptr<AnimateItems>> animateItems;  // fly-to-goal and block-break animations
    std::vector<std::weak_ptr<engine::GameObject>> gratzWords;  // praise words, one shown for a combo
    Scripts::Items::Item* lastTouchedItem = nullptr;
    Scripts::Items::Item* lastDraggedItem = nullptr;
    Scripts::Items::Item* lastSwitchedItem = nullptr;
    int noMoreMatchesCount = 0;  // the no-more-matches counter, cleared by a counted move
    bool skipWinAnimations = false;  // a press during the win finale

    // --- possible moves and regeneration (LevelManagerRegen.cpp), creeper chain (CreeperRegistry.cpp) ---
    [[nodiscard]] int NoMoreMatchesCount() const { return noMoreMatchesCount; }
    std::weak_ptr<engine::GameObject> NoMoreMatches;  // the "no more matches" object; found by name when unset
    // No move is left: regenerates (unless the field is marked noRegenLevel; then see NoMovesWithoutRegen).
    void NoMatches();
    engine::Routine NoMatchesCor();
    // Counts a regeneration; the fourth of a level loses it.
    void ReGenLevel();
    // Recolours (or, with onlyFalling, lets fall) until no group stands, then play goes on.
    engine::Routine RegenMatches(bool onlyFalling);
    // A board that may not regenerate has no move: a moves level without
    // special pieces could never end, so it fails; a time level runs out.
    void NoMovesWithoutRegen();
    // Shows the gravity directions of a board with several, group by group, every few seconds.
    engine::Routine IdleItemsDirection();
    // Creeper links in registration order (a link is its own key).
    std::vector<std::weak_ptr<CreeperBlock>> mSquares;
    int _creeperIndex = -1;     // mIndex of the newest link
    int creeperDirection = -1;  // 0 none, 1 down, 2 up, 3 left, 4 right
    [[nodiscard]] int CreeperIndex() const { return _creeperIndex; }
    [[nodiscard]] int CreeperDirection() const { return creeperDirection; }
    void AddSquare(CreeperBlock* block);
    void RemoveSquare(CreeperBlock* block);
    // The neighbour in a creeper direction (1 below, 2 above, 3 left, anything else right), as at most one square.
    [[nodiscard]] std::vector<Square*> GetCreeperDirection(Square* square, int direction) const;
    [[nodiscard]] bool CheckDirection(int direction) const;
    [[nodiscard]] int GetRandomDirection() const;
    // Backs a blocked chain off link by link; the first link stays.
    void CheckField(int currentIndex);
    [[nodiscard]] CreeperBlock* GetCurrentSquare(int index) const;
    [[nodiscard]] Square* GetCurrentSquareID(int index) const;
    [[nodiscard]] bool IsContainsSquare(int index) const;
    void SetSquare(CreeperBlock* key, CreeperBlock* block);
    void ClearSquare();
    // Striped pieces (items/ItemStriped.cpp): a stripe effect from the pool at `obj`, turned upright
    // unless `horrizontal`; `callback` runs on this controller's clock at half the effect's length
    // (nominalLength when the pool has no effect), so a clear never waits on a missing effect.
    void StripedShow(engine::GameObject* obj, int indexed, bool horrizontal, std::function<void()> callback,
                     float nominalLength = 0.6f);
    // --- pre-boosts placed on the board at level start (LevelManagerPreBoosts.cpp) ---
    // Turns random plain pieces of the current field into the chosen and owned pre-boosts.
    void SetPreBoosts();
    // --- level state machine and win sequence (LevelManagerStates.cpp, LevelManagerWin.cpp) ---
    int levelLimit = 0;           // the limit at level start, for the win analytics
    int winRewardAmount = 0;      // gems shown on a win ("Scriptable/WinReward")
    bool testByPlay = false;      // started from the level editor's play button
    bool animStarted = false;     // a field move animation runs
    int FailedCost = 0;           // gem price of the revive offer
    int ExtraFailedMoves = 5;     // moves given by a revive
    int ExtraFailedSecs = 30;     // seconds given by a revive
    bool enableInApps = false, FacebookEnable = false;
    // Scene references; a missing one is skipped (logged once).
    std::shared_ptr<BoostIcon> emptyBoostIcon;                // stands for "no boost"
    std::vector<std::shared_ptr<BoostIcon>> InGameBoosts;     // the in-level boost buttons
    std::shared_ptr<engine::Prefab> winTrail;                 // flies from the moves counter to a piece on a win
    std::shared_ptr<engine::Prefab> popupScore;               // score popup with a label
    bool showPopupScores = false;
    std::vector<engine::Color> scoresColors, scoresColorsOutline;
    engine::Transform* movesTransform = nullptr;              // where the win trails start (this object when unset)
    std::shared_ptr<ui::Camera> gameCamera;                   // the game camera (found by name "Main Camera" when unset)
    engine::Vector3 cameraCenterOffset;                       // camera handler: offset of the field centre
    engine::Vector3 cameraFieldOffset;                        // camera handler: offset of the fields
    float cameraFieldSize = 5.3f;                             // camera handler: orthographic size over a field
    // Where the start-up component, the revive offer and the hints plug in; each may be left empty.
    std::function<void(BoostType)> spendBoost;                // the start-up component's SpendBoost
    std::function<void()> reviveDecision;                     // PreFailed's decision; unset: GameOver
    std::function<void(int)> addStar, addLife, showGemsReward;
    std::function<void()> setPreBoosts;                       // pre-boosts placed at level start
    std::function<bool()> restartMarkerExists;                // a restart marker waits for the scene
    std::function<int()> showRateEvery;                       // the start-up component's ShowRateEvery
    std::function<void()> showRate;                           // the rating prompt
    std::function<void()> storeDateOfExit;                    // the server time as the date of exit
    std::function<void()> regenLevel;                         // the no-match regeneration (debug key)
    std::function<void()> idleItemsDirection;                 // (re)starts the idle direction routine of the hints
    std::function<bool()> timeBombExpired;                    // a time bomb of the field reached 0
    std::function<void()> showBombFailed;                     // the failure panel of a time bomb; unset: "PreFailed"
    // The scene's camera handler: where the camera goes over the current field and at which size.
    std::function<void(engine::Vector3& position, float& size)> cameraFit;
    // The camera's destination over a field: the field's position plus the centre offset at the
    // field size, or what the camera handler computes when the scene has one.
    [[nodiscard]] std::pair<engine::Vector3, float> CameraTargetFor(FieldBoard& board) const;
    // What the HUD asks of the level flow beyond this component (IHudLevel, served from Start when no other serves it).
    std::function<std::string()> failedDescription;
    std::function<void(int, const std::string&)> displayAds;
    std::function<void()> showSettings;
    // Debug keys by name (DebugSettings): pressed and released this frame. Unset: no keys.
    std::function<bool(const std::string&)> keyDown, keyUp;

    // After a turn: go on, switch the sub-level, win, lose or fail by a time bomb.
    void CheckWinLose();
    // The field animation ended: the pre-play banner on the first field, play on later ones.
    void GameStart();
    void ChangeSubLevel();
    // Reloads the active scene by name.
    void RestartLevel();
    // Raises OnMenuPlay (a level opened from the map).
    void MenuPlayEvent();
    // Raises the stars from the score; they never go down.
    void CheckStars();
    void ShowPopupScore(int value, engine::Vector3 position, int colorIndex);
    // The activated in-level boost, or emptyBoostIcon when none.
    [[nodiscard]] BoostIcon* ActivatedBoost() const;
    void SetActivatedBoost(BoostIcon* boost);
    void LockBoosts();
    void UnLockBoosts();
    // The steps of the PrepareGame entry action.
    void PrepareGame();
    void EnableMap(bool enable);
    engine::Routine AnimateField(engine::Vector3 destination, float cameraSize);
    engine::Routine PreWinAnimationsCor();
    engine::Routine PreWinLoop(int count);
    // The pre-play banner has ended: assigns Tutorial.
    void PrePlayFinished();
    // Fills the move loop's win/lose check and the swap input's boost hooks (InstallMoveLoop calls it).
    void InstallLevelFlow();
    // A scene object by name, inactive ones too; null (a warning, once per name) when absent.
    [[nodiscard]] std::shared_ptr<engine::GameObject> SceneObject(const std::string& name);
    std::shared_ptr<LevelFlowState> levelFlow_;  // internal: queued assignments, logged names, tweens
    void Start() override;
    void Update() override;
    // --- boosts (BoostIcon.cpp, LevelManagerStates.cpp) ---
    // Pre-boost amounts ticked on the level-start menu.
    int BoostPackage = 0, BoostStriped = 0, BoostColorfullBomb = 0, BoostMarmalade = 0;
    // Forgets the activated boost without spending it (the player took it back).
    void ClearActivatedBoost();

private:
    void Awake() override;
    void OnDestroy() override;
    [[nodiscard]] std::vector<Square*> Block(Square* square, int radius) const;
    [[nodiscard]] std::vector<Scripts::Items::Item*> CastAround(Square* square, int radius, bool withCentre) const;
    GameState gameStatus_ = GameState::Map;
    int currentSubLevel_ = 1;
    // Weak: a blocker that goes without telling this controller (it was added to another) counts no more.
    std::vector<std::weak_ptr<engine::Object>> stopFall_;
    engine::Routine ResetBlock(int move);
    std::shared_ptr<CombineManager> combineManager_;
    std::shared_ptr<MoveLoopHooks> moveLoopHooks_;
};

// A marker on effects that must finish before anything falls.
class GameBlocker final : public engine::Behaviour {
public:
    ~GameBlocker() override;

private:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool added_ = false;
};

}  // namespace Corvela
