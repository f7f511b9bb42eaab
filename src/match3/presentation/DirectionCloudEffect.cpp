#include "match3/presentation/DirectionCloudEffect.h"

#include "match3/FieldBoard.h"
#include "match3/LevelManager.h"
#include "match3/Square.h"
#include "match3/presentation/SquareGroups.h"

namespace Corvela {

void DirectionCloudEffect::SetGroupSquares(const std::vector<Square*>& squaresArray) {
    // The enter points of the field the squares belong to (the current field when they name none).
    std::size_t enterPoints = 0;
    for (Square* s : squaresArray)
        if (s && s->field) {
            enterPoints = static_cast<std::size_t>(std::max(0, s->field->enterPoints));
            break;
        }
    if (enterPoints == 0 && LevelManager::THIS && LevelManager::THIS->field())
        enterPoints = static_cast<std::size_t>(std::max(0, LevelManager::THIS->field()->enterPoints));

    // Grouping again (a rebuilt field) starts from no groups.
    for (Square* s : squaresArray)
        if (s) s->squaresGroup.clear();
    SquareGroupList groups;
    GetGroupsSquares(squaresArray, groups, true);
    std::erase_if(groups, [&](const std::vector<Square*>& g) { return g.size() < enterPoints; });
    for (const auto& g : groups)
        for (Square* s : g) s->squaresGroup = g;

    groups.clear();
    std::vector<Square*> loose;
    for (Square* s : squaresArray)
        if (s && (s->squaresGroup.empty() || s->squaresGroup.size() < enterPoints)) loose.push_back(s);
    GetGroupsSquares(loose, groups, false);
    // A square reached again in step 4 was maybe grouped already: the last group stays.
    for (const auto& g : groups)
        for (Square* s : g) s->squaresGroup = g;
}

}  // namespace Corvela
