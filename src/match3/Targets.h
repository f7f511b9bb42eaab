#pragma once
// Goal records as the level loader needs them: the goal kinds (the list
// "Levels/TargetEditorScriptable"), a level's goal list
// ("Levels/Targets/TargetLevel" + number), the sub-goals a level record
// carries, the goal counters built at load, and the level's goal object.
// Pictures and templates are held by their resource names. A counter counts
// a thing when one of the thing's pictures (TargetPictures.h) is one of the
// goal's pictures.
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace Corvela {

class LevelData;
class Square;
class TargetGUI;
namespace Scripts::Items {
class Item;
}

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
    // The localised goal and failure texts (the record's text when the localisation has none).
    [[nodiscard]] std::string GetDescription() const;
    [[nodiscard]] std::string GetFailedDescription() const;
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
class TargetCounter : public std::enable_shared_from_this<TargetCounter> {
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
    std::weak_ptr<TargetGUI> TargetGui;
    std::shared_ptr<TargetContainer> targetLevel;
    CollectingTypes collectingAction = CollectingTypes::Destroy;
    bool NotFinishUntilMoveOut = false;
    bool showScores = false;
    mutable int countALlsquares = 0;  // Spread: usable squares of the level, refreshed by every measurement
    int showCount = 0;

    // What is still to do. Board-counted (FromLevel) kinds measure the board
    // of the running level: Destroy and Clear the goal pictures on marked
    // things, Spread the usable squares not yet covered; everything else is `count`.
    [[nodiscard]] int GetCountForSquares(bool currentFieldOnly) const;
    // The number a goal icon shows in game, or the board's number before it.
    [[nodiscard]] int GetCount(bool inGame) const;
    // As GetCount; before the game a board-counted goal shows the designer's `showCount`.
    [[nodiscard]] int GetShowCount(bool inGame) const;
    [[nodiscard]] bool IsTargetStars() const;
    [[nodiscard]] const std::string& GetTargetName() const;
    [[nodiscard]] bool IsFromLevel() const;
    // count := max(0, count + delta), preCount likewise; reaching 0 while
    // touches are free asks the level flow for its win/lose check.
    void changeCount(int delta);
    // Nothing left to do over all fields / on the current field.
    [[nodiscard]] virtual bool IsTotalTargetReached() const;
    [[nodiscard]] virtual bool IsTargetReachedSublevel() const;
    virtual ~TargetCounter() = default;

    // --- reports from the destruction road ---------------------------------------
    // Destroyed pieces; bonus pieces (kinds 1 to 5) never count, the pieces they destroy do.
    void CheckTarget(const std::vector<Scripts::Items::Item*>& items);
    // Squares of a destruction: Spread spreads the goal's layer over them when
    // one of them shows it under a piece; Clear counts cleared marked layers
    // (not right after a destruction); the other kinds count each square.
    void CheckTarget(const std::vector<Square*>& squares, bool afterDestroy);
    // Collects the goal's pieces resting on the current field's bottom row.
    void CheckBottom();
    // Counts one thing: a flight to the goal icon lowers the count on arrival
    // (one flight per square at a time); star goals follow the score or the stars.
    void OnCheckTarget(engine::GameObject& object);
    // Board-counted kinds take the measured count, star goals the stars or score left.
    void Recount();
    void BindGUI(const std::shared_ptr<TargetGUI>& gui);

private:
    void UpdateStars();
    void Arrived();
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

    // Routing of reports to every goal counter of the running level.
    void CheckItems(const std::vector<Scripts::Items::Item*>& items);
    void CheckSquare(Square& square);
    void CheckSquares(const std::vector<Square*>& squares, bool afterDestroy = false);

    int amount = 0;
    int destAmount = 0;
    std::vector<SubTargetContainer> subTargetContainers;
    std::string description;

protected:
    [[nodiscard]] virtual std::shared_ptr<Target> CloneImpl() const = 0;
};

}  // namespace Corvela
