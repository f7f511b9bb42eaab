#pragma once
// Goal records as the level loader needs them: the goal kinds (the list
// "Levels/TargetEditorScriptable"), a level's goal list
// ("Levels/Targets/TargetLevel" + number), the sub-goals a level record
// carries, the goal counters built at load, and the level's goal object.
// Pictures and templates are held by their resource names.
#include <memory>
#include <string>
#include <vector>

namespace Corvela {

class LevelData;

enum class CollectingTypes : int { Destroy = 0, ReachBottom = 1, Spread = 2, Clear = 3 };
enum class SetCount : int { Manually = 0, FromLevel = 1 };

struct LocalizationIndex {
    std::string text;  // fallback when the localisation has no entry
    int index = 0;
};
struct LocalizationIndexFolder {
    LocalizationIndex description;
    LocalizationIndex failed;
};

// A goal kind.
struct TargetContainer {
    std::string name;  // "Stars" is the star-score goal; also the goal object's class name
    LocalizationIndexFolder localization;
    CollectingTypes collectAction = CollectingTypes::Destroy;
    SetCount setCount = SetCount::Manually;
    bool CanSwithSublevel = false;  // never holds back a sub-level switch
    std::vector<std::vector<std::string>> defaultSprites;
    std::vector<std::string> prefabs;  // templates of the goal's things; the first is used

    [[nodiscard]] std::shared_ptr<TargetContainer> DeepCopy() const { return std::make_shared<TargetContainer>(*this); }
};

struct TargetEditorScriptable {
    std::vector<std::shared_ptr<TargetContainer>> targets;
};

struct TargetType {
    int type = 0;  // index into the goal-kind list
};
struct SpriteObject {
    std::string icon;
    bool uiSprite = false;  // the picture shown in the interface
};
struct Count {
    int count = 0;
};
struct BoolScoreShow {
    bool ShowTheScore = false;
};

// One entry of a level's goal list.
struct TargetObject {
    TargetType targetType;
    std::vector<SpriteObject> sprites;
    Count CountDrawer;
    int showCount = 0;
    bool NotFinishUntilMoveOut = false;
    BoolScoreShow ShowTheScoreForStar;
};

struct TargetLevel {
    std::vector<TargetObject> targets;
    std::string targetsEditor = "Levels/TargetEditorScriptable";
};

// A sub-goal of the level's goal object.
struct SubTargetContainer {
    std::string targetPrefab;
    int count = 0;
    int Savecount = 0;
    int preCount = 0;
    std::string extraObject;
    std::vector<std::string> extraObjects;
    int color = -1;
    std::shared_ptr<TargetContainer> targetLevel;
    CollectingTypes collectingAction = CollectingTypes::Destroy;

    void changeCount(int i) {
        count += i;
        preCount = count;
    }
};

// One goal in play.
class TargetCounter {
public:
    TargetCounter(std::string targetPrefab, int count, std::vector<std::string> pictures, int color,
                  std::shared_ptr<TargetContainer> kind, bool notFinishUntilMoveOut, const TargetObject& entry,
                  const LevelData& level);

    std::string targetPrefab;
    int count = 0;
    int Savecount = 0;
    int preCount = 0;
    std::string extraObject;  // the icon
    std::vector<std::string> extraObjects;
    int color = -1;
    std::shared_ptr<TargetContainer> targetLevel;
    CollectingTypes collectingAction = CollectingTypes::Destroy;
    bool NotFinishUntilMoveOut = false;
    bool showScores = false;
    int countALlsquares = 0;
    int showCount = 0;

    // The count of things still to do as the goal kind counts it; board
    // measurements of board-counted kinds are made by the goal tracking in play.
    [[nodiscard]] int GetCountForSquares(bool currentFieldOnly) const;
    [[nodiscard]] bool IsTargetStars() const;
    [[nodiscard]] const std::string& GetTargetName() const;
    // count := max(0, count + delta), preCount likewise.
    void changeCount(int delta);
    // Nothing left to do over all fields / on the current field.
    [[nodiscard]] virtual bool IsTotalTargetReached() const;
    [[nodiscard]] virtual bool IsTargetReachedSublevel() const;
    virtual ~TargetCounter() = default;
};

// The level's goal object; one class per goal-kind name.
class Target {
public:
    virtual ~Target() = default;
    // "Stars", "SugarSquare", "SolidBlock", "JellyBlock", "Ingredients", "CollectItems"; null for other names.
    [[nodiscard]] static std::shared_ptr<Target> Create(const std::string& kindName);
    [[nodiscard]] std::shared_ptr<Target> Clone() const { return CloneImpl(); }

    [[nodiscard]] virtual std::string className() const = 0;
    // Fills the sub-goal counts from the level record.
    virtual void InitTarget(const LevelData& level) { (void)level; }

    int amount = 0;
    int destAmount = 0;
    std::vector<SubTargetContainer> subTargetContainers;
    std::string description;

protected:
    [[nodiscard]] virtual std::shared_ptr<Target> CloneImpl() const = 0;
};

}  // namespace Corvela
