#pragma once
// The garden path search as first written, kept as the reference that the
// tests compare the real search with and that the path bench measures
// against: an unsorted open list scanned in full on every dequeue (the
// earliest of equal priorities wins), maps keyed by node.
#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "framework/MultiState.h"
#include "garden/map/MapGrid.h"
#include "garden/map/Pathfinder.h"

namespace garden_reference {

inline std::optional<Pellorin::Garden::Pathfinder::Path> LinearScanSearch(
    const Pellorin::Garden::MapGrid& graph, const Pellorin::Garden::MapNode* start,
    const Pellorin::Garden::MapNode* goal, const Pellorin::MultiState* walkableAreas) {
    using Pellorin::Garden::MapGrid;
    using Pellorin::Garden::MapNode;
    using Pellorin::Garden::Pathfinder;
    using Path = Pathfinder::Path;
    std::vector<std::pair<const MapNode*, double>> elements{{start, 0.0}};
    std::map<const MapNode*, const MapNode*> cameFrom{{start, start}};
    std::map<const MapNode*, double> costSoFar{{start, 0.0}};
    while (!elements.empty()) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < elements.size(); ++i)
            if (elements[i].second < elements[best].second) best = i;
        const MapNode* current = elements[best].first;
        elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(best));
        if (current == goal) {
            Path path;
            for (const MapNode* at = current;; at = cameFrom[at]) {
                path.push_back(at);
                if (at == start) break;
            }
            return Path(path.rbegin(), path.rend());
        }
        for (const MapNode* next : graph.Neighbors(*current, walkableAreas)) {
            const double newCost = costSoFar[current] + MapGrid::Cost(*current, *next);
            auto known = costSoFar.find(next);
            if (known == costSoFar.end() || newCost < known->second) {
                costSoFar[next] = newCost;
                elements.emplace_back(next, newCost + Pathfinder::Heuristic(*next, *goal));
                cameFrom[next] = current;
            }
        }
    }
    return std::nullopt;
}

}  // namespace garden_reference
