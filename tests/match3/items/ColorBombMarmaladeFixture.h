#pragma once
// Test helper for the colour bomb and the marmalade: the move-loop level with
// special pieces placed by hand, every destruction the goals hear of
// recorded (piece, kind, colour, time), the board invariant checked after
// every frame, and optionally a pool without any effect templates.
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "match3/BoardWatch.h"
#include "match3/MoveLoopFixture.h"
#include "match3/items/ItemMarmalade.h"
#include "match3/items/ItemMulticolor.h"
#include "match3/items/MarmaladeFly.h"
#include "runtime/engine/Time.h"

namespace match3_test {

class SpecialsTest : public MoveLoopTest {
protected:
    struct Destroyed {
        Corvela::Item* piece;
        Corvela::ItemsTypes kind;
        int colour;
        float time;
    };

    // The 9 x 9 level in play, repainted without lines; `effects` false leaves every effect out of the pool.
    void StartPlay(bool effects = true, int seed = 20261226) {
        if (!effects) StripEffects();
        Start(seed);
        Repaint();
        RunFrames(2);
        Record();
    }

    // Records what reaches the goals from now on.
    void Record() {
        level->moveLoopHooks().checkItems = [this](const std::vector<Corvela::Item*>& items) {
            for (auto* p : items) {
                destroyed.push_back({p, p->currentType, p->color(), engine::Time::time()});
                ++reported[p];
            }
        };
    }

    // Pool settings without the effect templates (before the scene is made).
    void StripEffects() {
        const auto path = resources.root() / "Scriptable" / "PoolSettings.asset.json";
        nlohmann::json settings = nlohmann::json::parse(std::ifstream(path));
        auto& entries = settings["itemsToPool"];
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& e : entries)
            if (e["objectToPool"].get<std::string>().find("/Effects/") == std::string::npos) kept.push_back(e);
        entries = kept;
        std::ofstream(path) << settings.dump(1);
    }

    // Replaces the piece of a square (not an enter square) by a new one of `kind`.
    Corvela::Item* Place(int col, int row, Corvela::ItemsTypes kind, int colour = -1) {
        Corvela::Square* s = At(col, row);
        if (Corvela::Item* old = s->GetItem()) {
            s->SetItem(nullptr);
            old->square = nullptr;
            pool->PutBack(old->gameObject());
        }
        // In play a new piece under resting pieces waits to be linked by its fall; a placed one is linked at once.
        const Corvela::GameState state = level->gameStatus();
        level->SetGameStatus(Corvela::GameState::Map);
        Corvela::Item* piece = s->GenItem(false, kind, colour);
        level->SetGameStatus(state);
        EXPECT_TRUE(piece) << Corvela::ItemsTypeName(kind);
        EXPECT_EQ(s->GetItem(), piece);
        return piece;
    }

    // Frames with the board invariant checked after each, until `done`.
    bool RunWatched(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            RunFrames(1);
            for (auto* piece : watched)
                if (!piece->gameObject()->activeSelf()) left.insert(piece);
            const std::string broken = watch.Check(*level->field(), *pool);
            EXPECT_EQ(broken, "");
            if (!broken.empty()) return false;
        }
        if (!done()) {
            std::string why = fmt::format("not settled: loop {} drag {} pending {} empty {}", level->findMatchesStarted, level->dragBlocked,
                                          input::Input::pointerEventsPending(), level->field()->GetEmptySquares().size());
            for (Corvela::Square* s : level->field()->squaresArray)
                if (Corvela::Item* p = s->GetItem(); p && (p->falling || p->needFall || p->destroying))
                    why += fmt::format("; {} at {} falling {} needFall {} destroying {}", p->name(), s->name(), p->falling, p->needFall, p->destroying);
            ADD_FAILURE() << why;
        }
        return done();
    }

    // Nothing moves, nothing is destroyed, the loop is over and every refillable square is full.
    [[nodiscard]] bool AllSettled() const {
        return Settled() && Match3BoardSettled() && level->field()->GetEmptySquares().empty();
    }
    [[nodiscard]] bool Match3BoardSettled() const { return BoardWatch::Settled(*level->field(), *pool); }

    // Destroyed (told to the goals) or taken off the board (seen back in the pool after a frame).
    [[nodiscard]] bool Gone(Corvela::Item* piece) const { return Reported(piece) || left.count(piece) > 0; }
    [[nodiscard]] bool Reported(const Corvela::Item* piece) const {
        for (const auto& d : destroyed)
            if (d.piece == piece) return true;
        return false;
    }
    [[nodiscard]] int ReportedOfKind(std::initializer_list<Corvela::ItemsTypes> kinds, const Corvela::Item* except = nullptr) const {
        int n = 0;
        for (const auto& d : destroyed)
            if (d.piece != except && std::find(kinds.begin(), kinds.end(), d.kind) != kinds.end()) ++n;
        return n;
    }
    [[nodiscard]] std::vector<Corvela::Item*> PiecesOfColour(int colour) const {
        std::vector<Corvela::Item*> out;
        for (Corvela::Square* s : level->field()->squaresArray)
            if (Corvela::Item* p = s->GetItem(); p && p->color() == colour) out.push_back(p);
        return out;
    }

    std::vector<Destroyed> destroyed;
    std::vector<Corvela::Item*> watched;  // pieces whose leaving the board is noted in `left`
    std::set<Corvela::Item*> left;
    BoardWatch watch;
};

}  // namespace match3_test
