#include "match3/presentation/SquareGroups.h"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "match3/FieldBoard.h"
#include "match3/Square.h"

namespace Corvela {

namespace {

bool SameDirection(const Square& a, const Square& b) { return a.direction.x == b.direction.x && a.direction.y == b.direction.y; }

// Which groups hold each square, so that "is it in this group" and "the first
// group that holds it" need no scan of the groups: a field is grouped square
// by square, and each square asks both for its neighbours. The squares of the
// field being grouped are found by their grid slot; any other square by a map.
class GroupIndex {
public:
    GroupIndex(const SquareGroupList& groups, const FieldBoard* field) : field_(field) {
        if (field_) bySlot_.resize(field_->squaresArray.size());
        for (std::size_t i = 0; i < groups.size(); ++i)
            for (const Square* s : groups[i]) Note(s, i);
    }

    // The square's candidates along its line (forPair), found once per square of the field:
    // most squares are reached twice, once from the walk over the field and once from a neighbour.
    struct Candidates {
        Square* list[4] = {};
        std::size_t count = 0;
    };
    [[nodiscard]] const Candidates* PairCandidates(const Square& square) const {
        const std::size_t slot = SlotOf(&square);
        if (slot >= bySlot_.size()) return nullptr;
        return pairCandidates_.empty() || !pairKnown_[slot] ? nullptr : &pairCandidates_[slot];
    }
    void KeepPairCandidates(const Square& square, const Candidates& candidates) {
        const std::size_t slot = SlotOf(&square);
        if (slot >= bySlot_.size()) return;
        if (pairCandidates_.empty()) {
            pairCandidates_.resize(bySlot_.size());
            pairKnown_.assign(bySlot_.size(), 0);
        }
        pairCandidates_[slot] = candidates;
        pairKnown_[slot] = 1;
    }

    [[nodiscard]] bool Holds(std::size_t group, const Square* square) const {
        const Entry* e = Find(square);
        return e && (e->first == group || std::find(e->others.begin(), e->others.end(), group) != e->others.end());
    }
    // kNoGroup when no group holds it.
    [[nodiscard]] std::size_t FirstOf(const Square* square) const {
        const Entry* e = Find(square);
        return e ? e->first : kNoGroup;
    }
    void Note(const Square* square, std::size_t group) {
        const std::size_t slot = SlotOf(square);
        Entry& e = slot < bySlot_.size() ? bySlot_[slot] : others_[square];
        if (e.first == kNoGroup) {
            e.first = group;
        } else if (group < e.first) {
            e.others.push_back(e.first);
            e.first = group;
        } else if (group != e.first) {
            e.others.push_back(group);
        }
    }

private:
    struct Entry {
        std::size_t first = kNoGroup;    // the lowest group that holds the square
        std::vector<std::size_t> others;  // the other groups that hold it (few squares are in two)
    };
    // The square's grid slot in the grouped field, or past the end.
    [[nodiscard]] std::size_t SlotOf(const Square* square) const {
        if (!field_ || square->field != field_ || square->col < 0 || square->row < 0 || square->col >= field_->maxCols())
            return bySlot_.size();
        const std::size_t slot = static_cast<std::size_t>(square->row * field_->maxCols() + square->col);
        return slot < bySlot_.size() && field_->squaresArray[slot] == square ? slot : bySlot_.size();
    }
    [[nodiscard]] const Entry* Find(const Square* square) const {
        const std::size_t slot = SlotOf(square);
        if (slot < bySlot_.size()) return bySlot_[slot].first == kNoGroup ? nullptr : &bySlot_[slot];
        auto it = others_.find(square);
        return it == others_.end() ? nullptr : &it->second;
    }
    const FieldBoard* field_;
    std::vector<Entry> bySlot_;
    std::vector<Candidates> pairCandidates_;
    std::vector<char> pairKnown_;
    std::unordered_map<const Square*, Entry> others_;
};

// The field of the first square that has one.
const FieldBoard* FieldOf(std::span<Square* const> squares) {
    for (const Square* s : squares)
        if (s && s->field) return s->field;
    return nullptr;
}

void Follow(Square& square, SquareGroupList& groups, GroupIndex& index, std::size_t group, bool forPair) {
    // The cross neighbours as GetAllNeghborsCross lists them (below, above,
    // left, right; restrictions honoured; no NONE squares), held on the stack.
    GroupIndex::Candidates found;
    if (const GroupIndex::Candidates* known = forPair ? index.PairCandidates(square) : nullptr) {
        found = *known;
    } else {
        Square* const around[] = {square.GetNeighborBottom(true), square.GetNeighborTop(true), square.GetNeighborLeft(true),
                                  square.GetNeighborRight(true)};
        for (Square* n : around) {
            if (!n || n->IsNone() || !SameDirection(*n, square)) continue;
            if (forPair && (square.direction.y == 0 ? n->col != square.col : n->row != square.row)) continue;
            found.list[found.count++] = n;
        }
        if (forPair) index.KeepPairCandidates(square, found);
    }
    std::span<Square*> candidates(found.list, found.count);
    const std::size_t count = found.count;
    if (group == kNoGroup) {
        // The last candidate decides: the first group that holds it, else a new group.
        if (count > 0) group = index.FirstOf(candidates.back());
        if (group == kNoGroup) {
            groups.emplace_back();
            groups.back().reserve(16);  // a line across a field of up to 13 squares, in one allocation
            group = groups.size() - 1;
        }
    }
    // An index, not a reference: groups may grow while the neighbours are followed.
    if (!index.Holds(group, &square)) {
        groups[group].push_back(&square);
        index.Note(&square, group);
    }
    const auto kept = std::remove_if(candidates.begin(), candidates.end(), [&](Square* c) { return index.Holds(group, c); });
    for (auto it = candidates.begin(); it != kept; ++it) Follow(**it, groups, index, group, true);
}

}  // namespace

SquareGroupList& GetGroupsSquare(Square& square, SquareGroupList& groups, std::size_t group, bool forPair) {
    GroupIndex index(groups, square.field);
    Follow(square, groups, index, group, forPair);
    return groups;
}

SquareGroupList& GetGroupsSquares(const std::vector<Square*>& squares, SquareGroupList& groups, bool forPair) {
    GroupIndex index(groups, FieldOf(squares));
    for (Square* s : squares)
        if (s) Follow(*s, groups, index, kNoGroup, forPair);
    return groups;
}

}  // namespace Corvela
