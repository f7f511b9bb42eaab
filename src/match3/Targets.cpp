#include "match3/Targets.h"

#include <algorithm>

#include "match3/LevelData.h"

namespace Corvela {

TargetCounter::TargetCounter(std::string targetPrefab_, int count_, std::vector<std::string> pictures, int color_,
                             std::shared_ptr<TargetContainer> kind, bool notFinishUntilMoveOut, const TargetObject& entry,
                             const LevelData& level)
    : targetPrefab(std::move(targetPrefab_)), count(count_), extraObjects(std::move(pictures)), color(color_),
      targetLevel(std::move(kind)) {
    if (targetLevel && targetLevel->name == "Stars" && entry.ShowTheScoreForStar.ShowTheScore) {
        showScores = true;
        if (count == 1) count = level.star1;
        else if (count == 2) count = level.star2;
        else if (count == 3) count = level.star3;
    }
    for (const auto& s : entry.sprites) {
        if (s.uiSprite) {
            extraObject = s.icon;
            break;
        }
    }
    if (extraObject.empty() && !extraObjects.empty()) extraObject = extraObjects.front();
    count = Savecount = preCount = GetCountForSquares(false);
    NotFinishUntilMoveOut = notFinishUntilMoveOut;
    if (targetLevel) collectingAction = targetLevel->collectAction;
    showCount = entry.showCount;
}

int TargetCounter::GetCountForSquares(bool /*currentFieldOnly*/) const { return count; }

bool TargetCounter::IsTargetStars() const { return targetLevel && targetLevel->name == "Stars"; }

const std::string& TargetCounter::GetTargetName() const {
    static const std::string none;
    return targetLevel ? targetLevel->name : none;
}

void TargetCounter::changeCount(int delta) {
    count = std::max(0, count + delta);
    preCount = count;
}

bool TargetCounter::IsTotalTargetReached() const { return GetCountForSquares(false) <= 0; }

bool TargetCounter::IsTargetReachedSublevel() const {
    if (targetLevel && targetLevel->CanSwithSublevel) return true;
    return GetCountForSquares(true) <= 0;
}

namespace {

template <typename Derived>
class TargetOf : public Target {
protected:
    [[nodiscard]] std::shared_ptr<Target> CloneImpl() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
};

// Counts the layers of one kind over every square in use of every field.
int CountLayers(const LevelData& level, SquareTypes type) {
    int total = 0;
    for (const auto& f : level.fields) {
        const int used = f->maxRows * f->maxCols;
        for (int i = 0; i < used && i < static_cast<int>(f->levelSquares.size()); ++i)
            for (const auto& layer : f->levelSquares[static_cast<std::size_t>(i)].blocks)
                if (layer.squareType == type) ++total;
    }
    return total;
}

class Stars final : public TargetOf<Stars> {
public:
    [[nodiscard]] std::string className() const override { return "Stars"; }
};

template <SquareTypes Kind>
class SquareGoal : public TargetOf<SquareGoal<Kind>> {
public:
    [[nodiscard]] std::string className() const override { return SquareTypeName(Kind); }
    void InitTarget(const LevelData& level) override {
        if (!this->subTargetContainers.empty()) this->subTargetContainers.front().count = CountLayers(level, Kind);
    }
};

template <bool Ingredients>
class ItemGoal : public TargetOf<ItemGoal<Ingredients>> {
public:
    [[nodiscard]] std::string className() const override { return Ingredients ? "Ingredients" : "CollectItems"; }
    void InitTarget(const LevelData&) override {
        int sum = 0;
        for (const auto& s : this->subTargetContainers) sum += s.count;
        this->amount = sum;
        if (Ingredients) this->destAmount = sum;
    }
};

}  // namespace

std::shared_ptr<Target> Target::Create(const std::string& kindName) {
    if (kindName == "Stars") return std::make_shared<Stars>();
    if (kindName == "SugarSquare") return std::make_shared<SquareGoal<SquareTypes::SugarSquare>>();
    if (kindName == "SolidBlock") return std::make_shared<SquareGoal<SquareTypes::SolidBlock>>();
    if (kindName == "JellyBlock") return std::make_shared<SquareGoal<SquareTypes::JellyBlock>>();
    if (kindName == "Ingredients") return std::make_shared<ItemGoal<true>>();
    if (kindName == "CollectItems") return std::make_shared<ItemGoal<false>>();
    return nullptr;
}

}  // namespace Corvela
