#pragma once
// Plays a shipped level in the match-3 scene the way the launcher's autoplay
// does: the scene loads with "OpenLevel" set, its start-up component prepares
// the level, LevelAutoplay lets the hint search make every move, and the run
// ends when the result menu shows. Every few frames the board is checked
// (BoardWatch and the counters); a level still undecided after a cap on
// simulated time, or one that makes no move for a while during play, counts
// as a stall. The outcome carries a description fit for a failure message.
#include <algorithm>
#include "support/SourceTree.h"
#include <filesystem>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "match3/AI.h"
#include "match3/BoardWatch.h"
#include "match3/FieldBoard.h"
#include "match3/Item.h"
#include "match3/LevelAutoplay.h"
#include "match3/LevelManager.h"
#include "match3/LevelSceneFixture.h"
#include "match3/MenuReference.h"
#include "match3/ObjectPooler.h"
#include "match3/Square.h"
#include "match3/Targets.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/engine/Random.h"
#include "runtime/engine/SceneManager.h"

namespace match3_test {

// A board as text, one line per row: a colour digit per plain piece, a letter
// for a special one (M colour bomb, J marmalade, P package, V/H striped,
// I ingredient, S spiral, T time bomb), "." for an empty square and " " for
// no square; a piece on its way (falling or destroying) is followed by "*".
inline std::string BoardPicture(const Corvela::FieldBoard& board) {
    std::string text;
    for (int row = 0; row < board.maxRows(); ++row) {
        for (int col = 0; col < board.maxCols(); ++col) {
            Corvela::Square* s = board.GetSquare(col, row);
            if (!s || s->IsNone()) {
                text += "  ";
                continue;
            }
            Corvela::Scripts::Items::Item* piece = s->GetItem();
            if (!piece) {
                text += ". ";
                continue;
            }
            static constexpr const char* kKinds = "0MJPVHISTT";
            const int kind = static_cast<int>(piece->currentType);
            char c = kind > 0 && kind < 9 ? kKinds[kind] : static_cast<char>('0' + std::clamp(piece->color(), 0, 9));
            text += c;
            text += piece->falling || piece->needFall || piece->destroying ? '*' : ' ';
        }
        text += '\n';
    }
    return text;
}

struct AutoplayOutcome {
    bool decided = false;
    bool won = false;
    int moves = 0;
    int score = 0;
    std::string broken;  // the first broken rule, a stall, or ""
    // The board at the end, one value per square: -1 empty, the colour of a plain
    // piece, 100 + kind for any other (colourless pieces have no lasting colour).
    std::vector<int> board;
};

class AutoplayRunTest : public LevelSceneTest {
protected:
    explicit AutoplayRunTest(int seed = 7) : LevelSceneTest(seed) {}

    // Plays level `number` with `seed` until the result menu shows, at most
    // `capSeconds` simulated seconds; no counted move for `stallSeconds`
    // while the level is played is a stall.
    AutoplayOutcome PlayLevel(int number, int seed, float capSeconds = 600, float stallSeconds = 60, int checkEvery = 4) {
        using Corvela::GameState;
        AutoplayOutcome out;
        if (played_) FreshWorld();
        played_ = true;
        engine::Random::InitState(seed);
        engine::PlayerPrefs::SetInt("OpenLevel", number);
        if (!engine::SceneManager::LoadScene("Match3Game")) {
            out.broken = "the level scene \"Match3Game\" does not load";
            return out;
        }
        // Closing the result menu would leave the level for the scripts, which do not run here.
        engine::GameObject::Create("Autoplay")->AddComponent<Corvela::LevelAutoplay>()->closeAfter = 1e9f;
        constexpr float kStep = 1.0f / 60.0f;
        const int mostFrames = static_cast<int>(capSeconds / kStep);
        const int stallFrames = static_cast<int>(stallSeconds / kStep);
        BoardWatch watch;
        int lastMove = -1, sinceMove = 0;
        for (int frame = 0; frame < mostFrames; ++frame) {
            RunFrames(1, kStep);
            Corvela::LevelManager* level = Corvela::LevelManager::THIS;
            if (Shown("MenuComplete") || Shown("MenuFailed")) {
                out.decided = true;
                out.won = Shown("MenuComplete");
                break;
            }
            if (!level) continue;
            const GameState state = level->gameStatus();
            if (state == GameState::Playing && level->moveID == lastMove) {
                if (++sinceMove > stallFrames) {
                    out.broken = Describe(number, seed, fmt::format("no move for {} s of play", stallSeconds));
                    break;
                }
            } else {
                sinceMove = 0;
                lastMove = level->moveID;
            }
            if (frame % checkEvery != 0 || !level->field() || !Corvela::ObjectPooler::Instance) continue;
            std::string rule = watch.Check(*level->field(), *Corvela::ObjectPooler::Instance);
            if (rule.empty()) rule = Counters(*level);
            if (rule.empty()) rule = Strays(*level->field(), *Corvela::ObjectPooler::Instance, checkEvery);
            if (!rule.empty()) {
                out.broken = Describe(number, seed, rule);
                break;
            }
        }
        Corvela::LevelManager* level = Corvela::LevelManager::THIS;
        if (out.broken.empty() && !out.decided)
            out.broken = Describe(number, seed, fmt::format("not decided within {} simulated seconds", capSeconds));
        if (level) {
            out.moves = level->moveID;
            out.score = Corvela::LevelManager::Score;
            if (level->field())
                for (Corvela::Square* s : level->field()->squaresArray) out.board.push_back(Cell(s->GetItem()));
        }
        return out;
    }

    // A clean world for another run in the same test: the clock back at 0 (the
    // timing of a run depends on it), the scene sources and resources again.
    void FreshWorld() {
        player().Reset();
        engine::SceneManager::SetBuiltInScenesFolder((std::filesystem::path(testing_support::ContentDir()) / "scenes").string());
        Corvela::Match3Resources::Forget();
        Corvela::Match3Resources::InstallAssetResolver();
    }

private:
    static int Cell(const Corvela::Scripts::Items::Item* piece) {
        if (!piece) return -1;
        if (piece->currentType == Corvela::ItemsTypes::NONE && piece->color() >= 0 && piece->color() < 100) return piece->color();
        return 100 + static_cast<int>(piece->currentType);
    }

    bool played_ = false;

    static bool Shown(const char* name) {
        Corvela::MenuReference* menus = Corvela::MenuReference::THIS;
        if (!menus) return false;
        auto panel = menus->Panel(name);
        return panel && panel->activeInHierarchy();
    }

    // Counters of the level that may never go below zero.
    static std::string Counters(const Corvela::LevelManager& level) {
        if (level.levelData && level.levelData->limit < 0) return fmt::format("the limit is {}", level.levelData->limit);
        if (Corvela::LevelManager::Score < 0) return fmt::format("the score is {}", Corvela::LevelManager::Score);
        if (level.moveID < 0) return fmt::format("the move counter is {}", level.moveID);
        if (level.levelData)
            for (const auto& goal : level.levelData->GetTargetCounters())
                if (goal && (goal->count < 0 || goal->preCount < 0))
                    return fmt::format("a goal counter is {} (pre-count {})", goal->count, goal->preCount);
        return {};
    }

    // A piece of the board that stands in no square (lost) or stands away from
    // its square without moving there (stuck) for longer than any flight,
    // swap or fall takes.
    std::string Strays(const Corvela::FieldBoard& board, const Corvela::ObjectPooler& pool, int framesPerCheck) {
        using Corvela::Scripts::Items::Item;
        constexpr int kBound = 600;  // 10 s of frames
        for (const auto& marker : pool.pooledObjects) {
            auto piece = marker->GetComponent<Item>();
            if (!piece || !piece->gameObject()->activeSelf() || piece->field != &board) {
                if (piece) strays_.erase(piece.get());
                continue;
            }
            bool away = !piece->square;
            if (!away && !piece->falling && !piece->needFall && !piece->destroying) {
                const auto p = piece->transform()->position(), q = piece->square->worldPosition();
                away = std::abs(p.x - q.x) > 0.01f || std::abs(p.y - q.y) > 0.01f;
            }
            if (away && piece->square) {
                const auto p = piece->transform()->position(), q = piece->square->worldPosition();
                where_ = fmt::format(" (at {:.2f}, {:.2f}; the square at {:.2f}, {:.2f})", p.x, p.y, q.x, q.y);
            }
            int& frames = strays_[piece.get()];
            frames = away ? frames + framesPerCheck : 0;
            if (frames > kBound)
                return fmt::format("{} has stood {} for {} frames", piece->name(),
                                   piece->square ? "away from " + piece->square->name() + where_ : std::string("in no square"), frames);
        }
        return {};
    }

    std::map<const Corvela::Scripts::Items::Item*, int> strays_;
    std::string where_;

    static std::string Describe(int number, int seed, const std::string& what) {
        Corvela::LevelManager* level = Corvela::LevelManager::THIS;
        if (!level) return fmt::format("level {} seed {}: {} (no level controller)", number, seed, what);
        return fmt::format("level {} seed {}: {} after {} moves, state {}, limit {}, findMatchesStarted {}, dragBlocked {}\n{}", number,
                           seed, what, level->moveID, static_cast<int>(level->gameStatus()),
                           level->levelData ? level->levelData->limit : -1, level->findMatchesStarted, level->dragBlocked,
                           level->field() ? BoardPicture(*level->field()) + OnTheirWay(*level->field()) : std::string("(no field)"));
    }

    // The pieces marked "*" in the picture, with their flags.
    static std::string OnTheirWay(const Corvela::FieldBoard& board) {
        std::string text;
        for (Corvela::Square* s : board.squaresArray) {
            const Corvela::Scripts::Items::Item* p = s->GetItem();
            if (!p || !(p->falling || p->needFall || p->destroying)) continue;
            const auto at = p->transform()->position(), home = s->worldPosition();
            text += fmt::format("{} in {} at ({:.2f}, {:.2f}), the square at ({:.2f}, {:.2f}): falling {} needFall {} destroying {} "
                                "destroyNext {} fallingID {} justCreated {} previous {}\n",
                                p->name(), s->name(), at.x, at.y, home.x, home.y, p->falling, p->needFall, p->destroying,
                                p->destroyNext, p->fallingID, p->justCreatedItem(), p->previousSquare ? p->previousSquare->name() : "none");
        }
        return text;
    }
};

}  // namespace match3_test
