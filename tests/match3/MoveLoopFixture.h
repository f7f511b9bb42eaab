#pragma once
// Test helper for the move loop: a 9 x 9 level (enter squares on top, a
// moves limit) with the move loop installed, a game camera over the field,
// the board repainted in a pattern without lines, a check of the board's
// links after every frame, and swaps played as a finger would through
// injected pointer events.
#include <map>
#include <string>
#include <vector>

#include "match3/CombineManager.h"
#include "match3/DestroyingPipeline.h"
#include "match3/LevelManagerMoveLoop.h"
#include "match3/Match3Fixture.h"
#include "match3/SwapInput.h"
#include "runtime/engine/Application.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Camera.h"

namespace match3_test {

class MoveLoopTest : public Match3Test {
protected:
    ~MoveLoopTest() override { input::Input::Reset(); }

    // Builds, installs the loop, waits for the first fill and starts play.
    void Start(int seed = 20261226) {
        input::Input::Reset();
        engine::Random::InitState(seed);
        std::vector<std::string> rows(9, ".........");
        rows[0] = "EEEEEEEEE";
        Build(rows);
        level->InstallMoveLoop();
        ASSERT_TRUE(RunUntil([&] { return level->field()->firstFillDone; }, 300));
        ASSERT_TRUE(RunUntil([&] { return !level->findMatchesStarted; }, 300));
        level->SetGameStatus(Corvela::GameState::Playing);
        engine::Application::SetScreenSize(900, 900);
        auto cameraObject = engine::GameObject::Create("GameCamera");
        camera = cameraObject->AddComponent<ui::Camera>();
        camera->orthographicSize_ = 6;
        const auto centre = At(4, 4)->worldPosition();
        cameraObject->transform()->SetPosition(engine::Vector3(centre.x, centre.y, -10));
        level->GetComponent<Corvela::SwapInput>()->gameCamera = camera;
        level->moveLoopHooks().checkItems = [this](const std::vector<Corvela::Item*>& items) {
            for (auto* p : items) ++reported[p];
        };
        turnEnds = 0;
        Corvela::LevelManager::OnTurnEnd.Add(engine::Delegate<void()>(this, &MoveLoopTest::CountTurn));
    }

    void TearDown() override { Corvela::LevelManager::OnTurnEnd.Remove(engine::Delegate<void()>(this, &MoveLoopTest::CountTurn)); }

    void CountTurn() { ++turnEnds; }

    // Colours (col + 2 * row) % 4: no three in a line anywhere; colour 4 is free for the test's lines.
    void Repaint() {
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) Paint(c, r, (c + 2 * r) % 4);
    }
    void Paint(int col, int row, int colour) { At(col, row)->GetItem()->colorableComponent->SetColor(colour); }

    // Presses on a piece, drags one square the given way (dCol, dRow in grid steps) and releases.
    void Swipe(int col, int row, int dCol, int dRow) {
        const auto from = camera->WorldToScreenPoint(At(col, row)->worldPosition());
        const float step = camera->WorldToScreenPoint(At(1, 0)->worldPosition()).x - camera->WorldToScreenPoint(At(0, 0)->worldPosition()).x;
        // Grid rows grow downward, screen y grows upward.
        const float dx = static_cast<float>(dCol) * step * 0.6f, dy = -static_cast<float>(dRow) * step * 0.6f;
        input::Input::PointerDown(from.x, from.y);
        input::Input::PointerMove(from.x + dx * 0.5f, from.y + dy * 0.5f);
        input::Input::PointerMove(from.x + dx, from.y + dy);
        input::Input::PointerUp(from.x + dx, from.y + dy);
    }

    // A square holds at most one piece, which names it back; no piece falls for ever.
    void CheckBoard() {
        std::map<Corvela::Item*, int> holders;
        for (Corvela::Square* s : level->field()->squaresArray) {
            Corvela::Item* piece = s->GetItem();
            if (!piece) continue;
            ++holders[piece];
            EXPECT_EQ(piece->square, s) << s->name();
            EXPECT_TRUE(piece->gameObject()->activeSelf()) << s->name();
        }
        for (auto& [piece, count] : holders) EXPECT_EQ(count, 1) << piece->name();
    }

    // Runs checked frames until the condition holds.
    bool RunChecked(const std::function<bool()>& done, int maxFrames = 1200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            RunFrames(1);
            CheckBoard();
            if (HasFailure()) return false;
        }
        return done();
    }

    [[nodiscard]] bool Settled() const {
        if (level->findMatchesStarted || level->dragBlocked || input::Input::pointerEventsPending()) return false;
        for (Corvela::Square* s : level->field()->squaresArray) {
            Corvela::Item* piece = s->GetItem();
            if (!piece || piece->falling || piece->needFall || piece->destroying) return false;
        }
        return true;
    }

    [[nodiscard]] std::vector<int> Colours() const {
        std::vector<int> out;
        for (Corvela::Square* s : level->field()->squaresArray) out.push_back(s->GetItem() ? s->GetItem()->color() : -1);
        return out;
    }

    std::shared_ptr<ui::Camera> camera;
    std::map<Corvela::Item*, int> reported;
    int turnEnds = 0;
};

}  // namespace match3_test
