#pragma once
// The match-3 level record: a level's fields (sub-levels) of squares with
// their layers, teleports, gravity and designer-placed pieces, its limit,
// colours, star thresholds and goal. Records are read-only assets; the loader
// (LoadingManager) hands out deep copies for play.
#include <memory>
#include <string>
#include <vector>

#include "match3/ItemsTypes.h"
#include "match3/SquareTypes.h"
#include "match3/Targets.h"
#include "match3/Vector2Int.h"
#include "runtime/engine/Rect.h"
#include "runtime/engine/Vector2.h"

namespace engine {
class GameObject;
}

namespace Corvela {

namespace Scripts::Items {
class Item;
}

enum class LIMIT : int { MOVES = 0, TIME = 1 };
[[nodiscard]] const char* LimitName(LIMIT limit);  // "MOVES", "TIME"

// Identities of records made in this process, in creation order, so a run
// with a given seed and input repeats exactly.
[[nodiscard]] int NextRecordHashCode();

// One layer of a square (a value record).
struct SquareTypeLayer {
    SquareTypes squareType = SquareTypes::NONE;
    bool anotherSquare = false;  // part of a larger block anchored on another square
    Vector2Int originalPos;      // the anchor square of that block
    bool rotate = false;
    Vector2Int size;             // the block's size in squares
    friend bool operator==(const SquareTypeLayer&, const SquareTypeLayer&) = default;
};

// A piece placed by the level designer.
struct ItemForEditor {
    int Color = -1;  // colour index; -1 for a random colour
    ItemsTypes ItemType = ItemsTypes::NONE;
    std::string Texture;  // editor picture
    std::string Item;     // name of the piece template (its pool key), "" for the kind's own
    bool EnableMarmaladeTargets = false;
    std::vector<Vector2Int> TargetMarmaladePositions;
    int order = 0;

    // Stores the colour; the editor picture follows when the template's colour
    // sprites of that set (sprite names) have an entry for it.
    void SetColor(int color, const std::vector<std::string>& colorSetSprites);
};

// One square of a field.
struct SquareBlocks {
    std::vector<SquareTypeLayer> blocks;  // layers from the bottom up
    SquareTypes block = SquareTypes::NONE;  // flat form of older records
    int blockLayer = 1;
    SquareTypes obstacle = SquareTypes::NONE;
    int obstacleLayer = 1;
    Vector2Int position;       // column and row
    engine::Vector2 direction;  // gravity of pieces on this square
    bool enterSquare = false;
    bool isEnterTeleport = false;
    Vector2Int teleportCoordinatesLinked{-1, -1};
    Vector2Int teleportCoordinatesLinkedBack{-1, -1};
    engine::Rect guiRect;
    std::shared_ptr<const ItemForEditor> item;  // shared with the asset; play code only reads it

    [[nodiscard]] SquareBlocks DeepCopy() const { return *this; }
    // The kind of the top layer (flat form: the block), NONE without one.
    [[nodiscard]] SquareTypes TopType() const;
};

// One field (sub-level) of a level.
struct FieldData {
    static constexpr int kSquareSlots = 169;  // 13 x 13

    FieldData();

    int hashCode = 0;
    int subLevel = 0;
    int maxRows = 0;
    int maxCols = 0;
    bool noRegenLevel = false;
    std::vector<SquareBlocks> levelSquares;  // row by row; the first maxRows x maxCols are used
    int row = 0;
    int bombTimer = 15;
    int layers = 0;  // 0: flat squares not yet converted to layers

    [[nodiscard]] std::shared_ptr<FieldData> DeepCopy() const;
    void ConvertToLayered();
    // Appends `count` layers of `type` unless the type is NONE or EmptySquare or count < 1.
    static void AddLayers(SquareBlocks& square, SquareTypes type, int count);

    [[nodiscard]] const SquareBlocks* GetSquare(int col, int row) const;
};

class LevelData {
public:
    // Sets the defaults, the level number and name and a fresh identity
    // (isPlaying has no effect). Create also loads the goal kinds and makes the record THIS.
    LevelData(bool isPlaying, int currentLevel);
    [[nodiscard]] static std::shared_ptr<LevelData> Create(bool isPlaying, int currentLevel);
    // The record most recently constructed (through Create) or play-copied.
    static std::shared_ptr<LevelData> THIS;

    std::string Name;
    int levelNum = 0;
    int hashCode = 0;
    std::vector<std::shared_ptr<FieldData>> fields;
    std::shared_ptr<TargetContainer> target;
    std::shared_ptr<Target> targetObject;
    int targetIndex = 0;
    LIMIT limitType = LIMIT::MOVES;
    std::vector<int> ingrCountTarget = {0, 0};
    int limit = 25;
    int colorLimit = 5;
    int difficulty = 0;
    int star1 = 100, star2 = 300, star3 = 500;
    bool enableMarmalade = false;
    int selectedTutorial = 0;
    int currentSublevelIndex = 0;
    std::shared_ptr<const TargetEditorScriptable> targetEditorObject;
    std::vector<std::shared_ptr<TargetContainer>> targetEditorArray;
    std::vector<SubTargetContainer> subTargetsContainers;
    std::vector<std::shared_ptr<TargetCounter>> TargetCounters;

    // Loads "Levels/TargetEditorScriptable". False (logged) when it is missing or broken.
    bool LoadTargetObject();
    // The goal kinds of that file, parsed once per version of it; null (logged) when it is missing or broken.
    [[nodiscard]] static std::shared_ptr<const TargetEditorScriptable> GoalKinds();
    // While one lives, the goal kinds file is looked at only by the first
    // GoalKinds that finds it: the steps of one level load share that answer.
    class GoalKindsLook {
    public:
        GoalKindsLook();
        ~GoalKindsLook();
        GoalKindsLook(const GoalKindsLook&) = delete;
        GoalKindsLook& operator=(const GoalKindsLook&) = delete;
    };
    // A copy for level `level`: new identity and name, fields copied, goal kind
    // matched by name in the goal-kind list. Null (logged) when the goal kind is unknown.
    [[nodiscard]] std::shared_ptr<LevelData> DeepCopy(int level);
    // DeepCopy that also becomes THIS.
    [[nodiscard]] std::shared_ptr<LevelData> DeepCopyForPlay(int level);
    // DeepCopyForPlay of a record dropped right after (the loader's own
    // intermediate copy): its fields move into the copy instead of being
    // copied, and this record is left without fields.
    [[nodiscard]] std::shared_ptr<LevelData> TakeForPlay(int level);
    void CheckLayers();
    // With forPlay, builds the goal counters from "Levels/Targets/TargetLevel" + levelNum.
    // False (logged) when that list is missing, broken or names an unknown goal kind.
    bool InitTargetObjects(bool forPlay);

    [[nodiscard]] FieldData* GetField() const;
    [[nodiscard]] int maxRows() const;
    [[nodiscard]] int maxCols() const;

    [[nodiscard]] std::vector<std::shared_ptr<TargetCounter>> GetTargetCounters() const { return TargetCounters; }
    [[nodiscard]] std::vector<std::shared_ptr<TargetCounter>> GetTargetsByAction(CollectingTypes action) const;
    [[nodiscard]] bool IsTargetByNameExist(const std::string& name) const;
    [[nodiscard]] bool IsTargetByActionExist(CollectingTypes action) const;
    // Every counter reached (an empty list counts as reached), over all fields or on the current one.
    [[nodiscard]] bool IsTotalTargetReached() const;
    [[nodiscard]] bool IsTargetReachedSublevel() const;
    // Some counter keeps the level open while its things are on the board.
    [[nodiscard]] bool WaitForMoveOut() const;
    // The counters the interface shows: star goals left out when there are two
    // or more counters, then ordered by count (equal counts keep their order).
    [[nodiscard]] std::vector<std::shared_ptr<TargetCounter>> GetTargetContainersForUI() const;
    // The icons of GetTargetContainersForUI that name a picture.
    [[nodiscard]] std::vector<std::string> GetTargetSprites() const;
    // The goal kind of the first counter (with skipStars, of the first that is not a star goal); null for none.
    [[nodiscard]] std::shared_ptr<TargetContainer> GetFirstTarget(bool skipStars) const;
    // Marks a piece that carries the tag of a goal's template (of a goal with something left to do).
    void SetItemTarget(Scripts::Items::Item& piece) const;
    // A layer of this kind was made: the first counter whose icon is named
    // after the kind counts one more (a spread goal is measured instead) and the layer is marked.
    void SetSquareTarget(engine::GameObject& squareObject, SquareTypes type) const;
    // Once the board is built: board-counted goals with nothing on the board are
    // dropped, the others take the board's count as their start.
    void RemoveEmptyFromLevelTargets();

    // The largest colour count the piece templates carry sprites for.
    static constexpr int kMaxColorLimit = 6;

private:
    // DeepCopy; with takeFields the fields move over instead of being copied.
    [[nodiscard]] std::shared_ptr<LevelData> CopyFor(int level, bool takeFields);
};

}  // namespace Corvela
