/*
 * Places a transform's children in cells by setting their local positions, at start and again at
 * an Update that finds repositionNow_ set. Children are gathered afresh for each layout, so added
 * or hidden ones count only from the next one.
 */
#include "runtime/ui/Grid.h"

#include <algorithm>
#include <vector>

#include "runtime/engine/GameObject.h"

namespace ui {

void Grid::Update() {
    if (repositionNow_) {
        repositionNow_ = false;
        Reposition();
    }
}

void Grid::Reposition() {
    std::vector<engine::Transform*> cells;
    for (engine::Transform* child : transform()->children())
        if (!hideInactive_ || child->gameObject()->activeSelf()) cells.push_back(child);
    if (sorting_ == Sorting::Alphabetic)
        std::stable_sort(cells.begin(), cells.end(),
                         [](engine::Transform* a, engine::Transform* b) { return a->name() < b->name(); });
    int x = 0, y = 0;
    for (engine::Transform* cell : cells) {
        const float z = cell->localPosition().z;
        if (arrangement_ == Arrangement::Horizontal)
            cell->SetLocalPosition({cellWidth_ * x, -cellHeight_ * y, z});
        else
            cell->SetLocalPosition({cellWidth_ * y, -cellHeight_ * x, z});
        // With maxPerLine_ 3 and horizontal cells of 200, the fourth child has x 0, y 1 and lands
        // at (0, -200); with 0 the line never breaks.
        if (++x >= maxPerLine_ && maxPerLine_ > 0) {
            x = 0;
            ++y;
        }
    }
}

}  // namespace ui
