#pragma once
// Watches a field frame by frame while its pieces fall: each square holds at
// most one piece and that piece names the square back, no active piece
// stands in two squares, and no piece stays falling for more than a bound of
// frames. Settled() tells when every refillable square holds a piece at rest.
#include <cmath>
#include <map>
#include <string>

#include <fmt/format.h>

#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/ObjectPooler.h"
#include "match3/Square.h"
#include "runtime/engine/GameObject.h"

namespace match3_test {

class BoardWatch {
public:
    explicit BoardWatch(int fallBound = 300) : fallBound_(fallBound) {}

    // The first broken rule after this frame, or "".
    std::string Check(const Corvela::FieldBoard& board, const Corvela::ObjectPooler& pool) {
        using Corvela::Scripts::Items::Item;
        std::map<const Item*, int> holders;
        for (Corvela::Square* s : board.squaresArray) {
            Item* piece = s->GetItem();
            if (!piece) continue;
            if (piece->square != s) return fmt::format("{} holds {}, which names {}", s->name(), piece->name(), Where(piece));
            if (!piece->gameObject()->activeSelf()) return fmt::format("{} holds {}, which is back in the pool", s->name(), piece->name());
            if (++holders[piece] > 1) return fmt::format("{} stands in two squares", piece->name());
        }
        for (const auto& marker : pool.pooledObjects) {
            auto piece = marker->GetComponent<Item>();
            if (!piece || !piece->gameObject()->activeSelf() || piece->field != &board) continue;
            int& frames = fallingFrames_[piece.get()];
            frames = piece->falling ? frames + 1 : 0;
            if (frames > fallBound_)
                return fmt::format("{} has been falling for {} frames towards {} (fallingID {}, needFall {})", piece->name(), frames,
                                   Where(piece.get()), piece->fallingID, piece->needFall);
        }
        return {};
    }

    // Every square that can be refilled holds a piece resting on it, and no piece of the board moves.
    [[nodiscard]] static bool Settled(const Corvela::FieldBoard& board, const Corvela::ObjectPooler& pool) {
        using Corvela::Scripts::Items::Item;
        for (Corvela::Square* s : board.squaresArray) {
            Item* piece = s->GetItem();
            const bool refillable = s->IsFree() && !s->IsHaveSolidAbove() && s->linkedEnterSquare;
            if (!piece) {
                if (refillable) return false;
                continue;
            }
            if (piece->falling || piece->needFall) return false;
            const auto p = piece->transform()->position(), q = s->worldPosition();
            if (std::abs(p.x - q.x) > 0.01f || std::abs(p.y - q.y) > 0.01f) return false;
        }
        for (const auto& marker : pool.pooledObjects) {
            auto piece = marker->GetComponent<Item>();
            if (piece && piece->field == &board && piece->gameObject()->activeSelf() && (piece->falling || piece->needFall)) return false;
        }
        return true;
    }

private:
    static std::string Where(const Corvela::Scripts::Items::Item* piece) {
        return piece->square ? piece->square->name() : std::string("no square");
    }

    int fallBound_;
    std::map<const Corvela::Scripts::Items::Item*, int> fallingFrames_;
};

}  // namespace match3_test
