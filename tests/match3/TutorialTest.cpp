// The level tutorial: levels without a tutorial go on to play at once; a
// tutorial move found on the board shows the overlay with its pieces lifted
// and the hand on the moving piece; the first press closes it.
#include <gtest/gtest.h>

#include "match3/BonusItemPrediction.h"
#include "match3/ColorableComponent.h"
#include "match3/HandTutorial.h"
#include "match3/LevelStateFixture.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Renderer.h"

namespace {

using match3_test::json;
using Corvela::GameState;
using Corvela::Item;

class TutorialTest : public match3_test::LevelStateTest {
protected:
    // The overlay with its text and the hand, and the manager's references to them.
    void MakeOverlay() {
        overlay = engine::GameObject::Create("TutorialOverlay");
        text = engine::GameObject::Create("Text");
        text->transform()->SetParent(overlay->transform());
        text->AddComponent<ui::Label>();
        auto handObject = engine::GameObject::Create("Hand");
        handObject->transform()->SetParent(overlay->transform());
        hand = handObject->AddComponent<Corvela::HandTutorial>().get();
        hand->tutorialManager = tutorialManager;
        tutorialManager->tutorial = overlay;
        tutorialManager->text = text;
        overlay->SetActive(false);
    }
    Item* At(int col, int row) const { return level->field()->GetSquare(col, row)->GetItem(); }
    // A board without lines (colours (col + 2 * row) % 4), so only the painted move exists.
    void Repaint() {
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) At(c, r)->colorableComponent->SetColor((c + 2 * r) % 4);
    }
    // Every sprite of the piece has this layer and order.
    static void ExpectLayer(Item* piece, const std::string& layer, int order) {
        auto renderer = piece->gameObject()->GetComponent<ui::Renderer>();
        ASSERT_TRUE(renderer);
        EXPECT_EQ(renderer->sortingLayerName(), layer);
        EXPECT_EQ(renderer->sortingOrder(), order);
    }

    std::shared_ptr<engine::GameObject> overlay, text;
    Corvela::HandTutorial* hand = nullptr;
};

TEST_F(TutorialTest, LevelsWithoutATutorialKindPlayAtOnce) {
    for (const int kind : {0, 4}) {
        SCOPED_TRACE(kind);
        WriteBoardLevel(1, [kind](json& r) { r["selectedTutorial"] = kind; });
        StartLevel(1, [&] { MakeOverlay(); });
        EXPECT_EQ(level->gameStatus(), GameState::Playing) << "in the same call that assigned Tutorial";
        EXPECT_FALSE(overlay->activeSelf());
        EXPECT_TRUE(tutorialManager->checkStarted);
        engine::Object::DestroyImmediate(level->gameObject());
        engine::Object::DestroyImmediate(tutorialManager->gameObject());
        engine::Object::DestroyImmediate(Corvela::FindSceneObject("ObjectPooler"));
        engine::Object::DestroyImmediate(overlay);
        level = nullptr;
        Corvela::FindSceneObject("PrePlay")->SetActive(false);
        RunFrames(1);
    }
}

TEST_F(TutorialTest, PlainMatchTutorialShowsTheHintAndTheFirstPressClosesIt) {
    WriteBoardLevel(1, [](json& r) { r["selectedTutorial"] = 1; });
    std::vector<Item*> hint;
    int searches = 0;
    StartLevel(1, [&] {
        MakeOverlay();
        // Colour 4 at (0,5), (1,5) and (2,6): moving (2,6) up makes a line.
        Repaint();
        for (auto [c, r] : {std::pair{0, 5}, {1, 5}, {2, 6}}) At(c, r)->colorableComponent->SetColor(4);
        hint = {At(2, 6), At(0, 5), At(1, 5)};
        for (Item* piece : hint) piece->gameObject()->AddComponent<ui::Renderer>();
        auto& hooks = level->moveLoopHooks();
        hooks.checkPossibleCombines = [&] { ++searches; };
        hooks.currentPreCombine = [&] { return hint; };
        hooks.tipItem = [&] { return hint.front(); };
        hooks.tipDirection = [] { return engine::Vector3(0, 1, 0); };
    });
    EXPECT_EQ(level->gameStatus(), GameState::Tutorial);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_TRUE(tutorialManager->showed);
    EXPECT_GE(searches, 1);
    for (Item* piece : hint) ExpectLayer(piece, "Layer 8", 8);
    EXPECT_EQ(hand->tipItem, hint.front());
    EXPECT_TRUE(hint.front()->tutorialUsableItem);
    EXPECT_TRUE(level->tutorialTime) << "only the usable piece reacts to presses";
    RunFrames(20);
    const auto p = hand->transform()->position(), start = hint.front()->transform()->position();
    EXPECT_NEAR(p.x, start.x + 0.5f, 1e-3f);
    EXPECT_GT(p.y, start.y - 0.5f) << "the hand moves along the move's direction";

    Corvela::LevelManager::OnStartPlay();  // what a press on a piece raises
    EXPECT_FALSE(overlay->activeSelf());
    for (Item* piece : hint) ExpectLayer(piece, "Default", 4);
    EXPECT_EQ(level->gameStatus(), GameState::Playing);
    // Later presses no longer reach the tutorial manager.
    level->SetGameStatus(GameState::Pause);
    Corvela::LevelManager::OnStartPlay();
    EXPECT_EQ(level->gameStatus(), GameState::Pause);
}

TEST_F(TutorialTest, StripedTutorialShowsTheBonusMoveWithItsText) {
    WriteBoardLevel(1, [](json& r) { r["selectedTutorial"] = 2; });
    StartLevel(1, [&] {
        MakeOverlay();
        tutorialManager->tutorials.resize(3);  // level 1 is below the list's length
        Repaint();
        // Colour 4 at (0..1,5), (3,5) and (2,6): moving (2,6) up makes four in a row.
        for (auto [c, r] : {std::pair{0, 5}, {1, 5}, {3, 5}, {2, 6}}) At(c, r)->colorableComponent->SetColor(4);
        ASSERT_FALSE(Corvela::BonusItemPrediction::IsItemPredicted(Corvela::ItemsTypes::HORIZONTAL_STRIPED).empty());
    });
    EXPECT_EQ(level->gameStatus(), GameState::Tutorial);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(text->GetComponent<ui::Label>()->text(), "Combine candies this way to get bonus item!");
    const auto pieces = tutorialManager->Items();
    ASSERT_FALSE(pieces.empty());
    // The four of the line, with the piece it swaps with.
    EXPECT_EQ(std::count_if(pieces.begin(), pieces.end(), [](Item* p) { return p->color() == 4; }), 4);
    EXPECT_EQ(hand->tipItem, Corvela::BonusItemPrediction::tipItem);
}

TEST_F(TutorialTest, TutorialMoveMissingKeepsTheOverlayHiddenUntilATurnBringsOne) {
    WriteBoardLevel(1, [](json& r) { r["selectedTutorial"] = 2; });
    StartLevel(1, [&] {
        MakeOverlay();
        tutorialManager->tutorials.resize(3);
        Repaint();
    });
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(level->gameStatus(), GameState::Tutorial) << "plays on in Tutorial until the first press";
    Corvela::LevelManager::OnStartPlay();
    EXPECT_EQ(level->gameStatus(), GameState::Playing);
    for (auto [c, r] : {std::pair{0, 5}, {1, 5}, {3, 5}, {2, 6}}) At(c, r)->colorableComponent->SetColor(4);
    Corvela::LevelManager::OnTurnEnd();
    RunFrames(1);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(level->gameStatus(), GameState::Tutorial);
}

}  // namespace
