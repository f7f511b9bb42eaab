// In-level boosts applied on the board: a bomb on one piece, an explosion of
// the 3 x 3 block around a piece, and a free move, played through the touch
// intake as a finger would.
#include <gtest/gtest.h>
#include "support/SourceTree.h"

#include <filesystem>

#include "match3/BoostAnimation.h"
#include "match3/BoostIcon.h"
#include "match3/GoalFixture.h"
#include "match3/MoveLoopFixture.h"
#include "runtime/engine/Object.h"
#include "runtime/engine/ParticleSystem.h"
#include "runtime/ui/Renderer.h"

using namespace Corvela;
using match3_test::MoveLoopTest;

namespace {

namespace fs = std::filesystem;

// The tests run on real boost templates and read the result through `spent`, `reported` and the
// log. Each touch only places an event, so frames have to run before its effect can be checked.
class BoostsTest : public MoveLoopTest {
protected:
    // Copies the effect templates and prefabs into the fixture's own resource root. A test can
    // therefore delete a template from the copy and leave the sample content as it is.
    BoostsTest() {
        const fs::path content = fs::path(testing_support::ContentDir()) / "resources";
        for (const char* folder : {"Boosts", "Prefabs"})
            fs::copy(content / folder, resources.root() / folder, fs::copy_options::recursive);
    }

    // The icons are added after Start, and their order matters: index 0 is ExtraMoves, which the
    // bomb test reads as one of the other boosts. The callback records each spent boost in place
    // of any inventory.
    void StartWithIcons() {
        Start();
        level->spendBoost = [this](BoostType type) { spent.push_back(type); };
        for (BoostType type : {BoostType::ExtraMoves, BoostType::Bomb, BoostType::FreeMove, BoostType::ExplodeArea})
            level->InGameBoosts.push_back(Icon(type));
    }
    // The "Lock" child is attached and switched off before BoostIcon is added, so the component
    // never sits on an object without it.
    std::shared_ptr<BoostIcon> Icon(BoostType type) {
        auto object = engine::GameObject::Create(BoostTypeName(type));
        auto lock = engine::GameObject::Create("Lock");
        lock->transform()->SetParent(object->transform());
        lock->SetActive(false);
        auto icon = object->AddComponent<BoostIcon>();
        icon->type = type;
        return icon;
    }
    // Picks the first icon of the type and hands back a plain pointer, which the shared pointer in
    // InGameBoosts keeps alive. Without such an icon it returns null and leaves the activated
    // boost unchanged.
    BoostIcon* Activate(BoostType type) {
        for (const auto& icon : level->InGameBoosts)
            if (icon->type == type) {
                level->SetActivatedBoost(icon.get());
                return icon.get();
            }
        return nullptr;
    }

    // Replaces the piece of a square by a new one of `kind`.
    Item* Place(int col, int row, ItemsTypes kind) {
        Square* s = At(col, row);
        // The link is cut on both sides before the old piece goes back to the pool, so neither the
        // square nor the pooled piece still points at the other.
        if (Item* old = s->GetItem()) {
            s->SetItem(nullptr);
            old->square = nullptr;
            pool->PutBack(old->gameObject());
        }
        // The level is in the Map state only while GenItem runs. The saved state is restored
        // before returning, so the test goes on in the state it had before.
        const GameState state = level->gameStatus();
        level->SetGameStatus(GameState::Map);
        Item* piece = s->GenItem(false, kind);
        level->SetGameStatus(state);
        EXPECT_TRUE(piece);
        return piece;
    }

    // Goes from square to world to screen position, so a touch has to find its way back to the
    // square through the same camera.
    void Press(int col, int row) {
        const auto at = camera->WorldToScreenPoint(At(col, row)->worldPosition());
        input::Input::PointerDown(at.x, at.y);
    }
    void Release(int col, int row) {
        const auto at = camera->WorldToScreenPoint(At(col, row)->worldPosition());
        input::Input::PointerUp(at.x, at.y);
    }
    // No frame runs between the two events. A test that needs to look at the board while the
    // finger is down calls Press and Release itself.
    void Tap(int col, int row) {
        Press(col, row);
        Release(col, row);
    }

    // Gives null once the effect object is gone, which the tests use as the sign that the
    // animation has ended.
    std::shared_ptr<BoostAnimation> Effect() { return engine::Object::FindObjectOfType<BoostAnimation>(); }
    // The particles of the effects shown by a boost, by template name.
    static std::shared_ptr<engine::ParticleSystem> Particles(const std::string& templateName) {
        // Matches part of the name, since an object made from a template need not be called
        // exactly like it.
        for (const auto& p : engine::Object::FindObjectsOfType<engine::ParticleSystem>())
            if (p->gameObject()->name().find(templateName) != std::string::npos) return p;
        return nullptr;
    }

    // Errors of the boost effects (the icons' count lookups have no scripts to ask here).
    int EffectErrors() const {
        int n = 0;
        for (const std::string& line : log.Errors()) n += line.find("BoostAnimation") != std::string::npos;
        return n;
    }

    // Boosts in the order they were spent; comparing the whole list also catches one that is spent
    // twice.
    std::vector<BoostType> spent;
};

TEST_F(BoostsTest, BombOnAPieceDestroysItAndIsSpent) {
    StartWithIcons();
    Repaint();
    Activate(BoostType::Bomb);
    EXPECT_TRUE(level->InGameBoosts[0]->IsLocked()) << "the other boosts wait";
    // Taken before the tap, because the square will hold another piece by the time `reported` is
    // looked up.
    Item* target = At(4, 4)->GetItem();
    Tap(4, 4);
    RunFrames(2);
    auto effect = Effect();
    ASSERT_TRUE(effect) << "the bomb's effect object was made";
    EXPECT_NE(effect->name().find("simple_explosion"), std::string::npos);
    EXPECT_EQ(effect->square, At(4, 4));
    EXPECT_EQ(effect->GetComponent<ui::Renderer>()->sortingOrder(), 6);
    EXPECT_EQ(spent, std::vector<BoostType>{BoostType::Bomb});
    EXPECT_EQ(level->ActivatedBoost(), nullptr);
    EXPECT_FALSE(level->InGameBoosts[0]->IsLocked());
    ASSERT_TRUE(RunChecked([&] { return Particles("Firework") != nullptr; }, 60));
    // A single bomb tints its sparks, so their start colour must differ from white; the area
    // explosion keeps white.
    EXPECT_NE(Particles("Firework")->startColor, engine::Color(1, 1, 1, 1));
    EXPECT_FALSE(Particles("CircleExpl"));
    // Both conditions are needed: the board may still be falling when the effect object has gone,
    // and the count is read only after that.
    ASSERT_TRUE(RunChecked([&] { return !Effect() && Settled(); }));
    EXPECT_EQ(reported[target], 1);
    EXPECT_EQ(EffectErrors(), 0);
}

// A bomb cannot be used on these two kinds: the press is handled as an ordinary drag, nothing is
// spent and the piece survives.
TEST_F(BoostsTest, BombOnAColourBombOrAnIngredientStartsADragAndStaysActivated) {
    StartWithIcons();
    for (ItemsTypes kind : {ItemsTypes::MULTICOLOR, ItemsTypes::INGREDIENT}) {
        SCOPED_TRACE(ItemsTypeName(kind));
        Item* piece = Place(4, 4, kind);
        BoostIcon* bomb = Activate(BoostType::Bomb);
        Press(4, 4);
        // One frame with the finger still down, since the drag flag is checked before the release.
        RunFrames(1);
        EXPECT_TRUE(piece->dragThis);
        EXPECT_EQ(level->lastTouchedItem, piece);
        EXPECT_FALSE(Effect());
        EXPECT_EQ(level->ActivatedBoost(), bomb);
        Release(4, 4);
        ASSERT_TRUE(RunChecked([&] { return Settled(); }));
        EXPECT_EQ(level->ActivatedBoost(), bomb);
        EXPECT_TRUE(spent.empty());
        EXPECT_EQ(reported.count(piece), 0u);
        // Takes the bomb off again, so the second kind starts without a boost left over from the
        // first.
        level->ClearActivatedBoost();
    }
}

// Around (0, 0) the 3 x 3 block keeps only columns 0 to 1 and rows 0 to 1. Of these four squares,
// three hold ordinary pieces and (1, 1) holds the colour bomb, which must stay.
TEST_F(BoostsTest, ExplodeAreaOnACornerDestroysTheFourPiecesButNeverAColourBomb) {
    StartWithIcons();
    Repaint();
    Item* bomb = Place(1, 1, ItemsTypes::MULTICOLOR);
    const std::vector<Item*> corner = {At(0, 0)->GetItem(), At(1, 0)->GetItem(), At(0, 1)->GetItem()};
    Activate(BoostType::ExplodeArea);
    Tap(0, 0);
    RunFrames(2);
    auto effect = Effect();
    ASSERT_TRUE(effect);
    EXPECT_NE(effect->name().find("area_explosion"), std::string::npos);
    EXPECT_EQ(effect->square, At(0, 0));
    ASSERT_TRUE(RunChecked([&] { return Particles("Firework") != nullptr; }, 60));
    EXPECT_EQ(Particles("Firework")->startColor, engine::Color(1, 1, 1, 1)) << "an area explosion's sparks are white";
    EXPECT_TRUE(Particles("CircleExpl"));
    ASSERT_TRUE(RunChecked([&] { return !Effect() && Settled(); }));
    // The particles may outlive the effect object, so more frames run before their removal is
    // checked.
    RunFrames(60);
    EXPECT_FALSE(Particles("Firework")) << "removed after a second";
    EXPECT_FALSE(Particles("CircleExpl"));
    for (Item* piece : corner) EXPECT_EQ(reported[piece], 1) << piece->name();
    EXPECT_EQ(reported.count(bomb), 0u);
    EXPECT_EQ(At(1, 1)->GetItem(), bomb);
    EXPECT_EQ(bomb->currentType, ItemsTypes::MULTICOLOR);
    EXPECT_EQ(spent, std::vector<BoostType>{BoostType::ExplodeArea});
}

TEST_F(BoostsTest, FreeMoveSwapWithoutAMatchCostsNoMoveAndIsSpent) {
    StartWithIcons();
    Repaint();
    level->levelData->limit = 10;
    const int moves = level->moveID;
    Item* left = At(4, 4)->GetItem();
    Item* right = At(5, 4)->GetItem();
    Activate(BoostType::FreeMove);
    Swipe(4, 4, 1, 0);
    // Waiting for `spent` as well shows that the swap was really handled, not just that the board
    // is at rest.
    ASSERT_TRUE(RunChecked([&] { return Settled() && !spent.empty(); }));
    EXPECT_EQ(At(5, 4)->GetItem(), left) << "the swap stands without a match";
    EXPECT_EQ(At(4, 4)->GetItem(), right);
    EXPECT_EQ(level->levelData->limit, 10);
    EXPECT_EQ(level->moveID, moves);
    EXPECT_EQ(spent, std::vector<BoostType>{BoostType::FreeMove});
    EXPECT_EQ(level->ActivatedBoost(), nullptr);

    // The next swap without a match goes back as usual.
    Swipe(4, 4, 1, 0);
    ASSERT_TRUE(RunChecked([&] { return Settled(); }));
    EXPECT_EQ(At(4, 4)->GetItem(), right);
    EXPECT_EQ(level->levelData->limit, 10);
}

TEST_F(BoostsTest, AnEffectTemplateMissingStillAppliesTheBoost) {
    // Removed before the level starts, so the template is already absent when the boost asks for
    // it.
    fs::remove(resources.root() / "Boosts" / "simple_explosion.prefab.json");
    StartWithIcons();
    Repaint();
    Item* target = At(4, 4)->GetItem();
    Activate(BoostType::Bomb);
    Tap(4, 4);
    ASSERT_TRUE(RunChecked([&] { return !spent.empty() && Settled(); }));
    EXPECT_EQ(reported[target], 1);
    EXPECT_EQ(EffectErrors(), 1) << "the missing template is named once";
}

}  // namespace

namespace {

// Alive is tested first, so the type of a destroyed layer is never read.
bool HasJelly(const Square* s) {
    return std::any_of(s->subSquares.begin(), s->subSquares.end(),
                       [](const auto& layer) { return engine::Alive(layer) && layer->type == SquareTypes::JellyBlock; });
}

// Calls the end of the animation directly, without touches or waiting, to check only what a
// finished boost does to the squares and the goal.
class BoostSpreadTest : public match3_test::GoalTest {
protected:
    // The end of a boost's effect aimed at a square, as its animation reports it.
    void Finish(BoostType boost, int col, int row) {
        auto object = engine::GameObject::Create(boost == BoostType::Bomb ? "simple_explosion" : "area_explosion");
        auto effect = object->AddComponent<BoostAnimation>();
        // The square has to be set before OnFinished, which works on the squares around it.
        effect->square = At(col, row);
        effect->OnFinished(boost);
    }
};

// 40 usable squares, 10 under jelly (rows 1 and 2 of the picture's left).
TEST_F(BoostSpreadTest, OnAJellyLevelTheBombLaysJellyAndTheAreaSpreadsItFromAJellySquare) {
    // The goal starts at 30 because 10 of the 40 squares already have jelly: eight in row 1 and
    // two in row 2.
    BuildGoals({"EEEEEEEE", "JJJJJJJJ", "JJ......", "........", "........"}, {{match3_test::kJelly, {"JellyBlock"}, 0}});
    TargetCounter& goal = Goal();
    ASSERT_EQ(goal.count, 30);
    Finish(BoostType::Bomb, 5, 3);
    EXPECT_TRUE(HasJelly(At(5, 3)));
    EXPECT_EQ(goal.count, 29);

    // The block covers columns 0 to 2 and rows 2 to 4, nine squares. Two of them, (0, 2) and (1,
    // 2), already have jelly, so seven are new and the goal drops from 29 to 22.
    Finish(BoostType::ExplodeArea, 1, 3);
    for (int col = 0; col <= 2; ++col)
        for (int row = 2; row <= 4; ++row) EXPECT_TRUE(HasJelly(At(col, row))) << col << "," << row;
    EXPECT_EQ(goal.count, 22);
    EXPECT_FALSE(HasJelly(At(3, 3))) << "outside the block";
}

}  // namespace
