// The colour bomb's own rules: trail timing of a colour clear, the column
// sweep of two bombs, jelly spread, a bomb with nothing left to work on, the
// random colour and taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "match3/items/ColorBombMarmaladeFixture.h"

using namespace Corvela;
using namespace match3_test;
using Scripts::Items::ItemMarmalade;
using Scripts::Items::ItemMulticolor;

namespace {

// Places a bomb by hand on the level, lets the board settle, then sets the bomb off by calling
// `Check`, `DestroyItem` or the click handler directly instead of through a swipe. Timing tests
// take the clock just before that call and compare it with the times the fixture records for each
// destroyed piece. Pieces, squares or columns of interest are noted before the blast, because the
// board changes and pooled pieces come back afterwards.
constexpr float kFrame = 1.0f / 60.0f;

ItemMulticolor* AsBomb(Item* piece) { return dynamic_cast<ItemMulticolor*>(piece); }

// A piece without a "Sprite" child counts as not shown, the same as one whose sprite is inactive.
bool SpriteShown(Item* piece) {
    engine::Transform* sprite = piece->transform()->Find("Sprite");
    return sprite && sprite->gameObject()->activeSelf();
}

bool HasJelly(const Square* s) {
    return std::any_of(s->subSquares.begin(), s->subSquares.end(),
                       [](const auto& layer) { return engine::Alive(layer) && layer->type == SquareTypes::JellyBlock; });
}

class ColorBombTest : public SpecialsTest {};

// One trail per other piece of the colour, 0.2 s apart, none to the swapped
// piece; every piece of the colour goes in the same frame 0.5 s after the last trail.
TEST_F(ColorBombTest, ColourClearTrailsAreTimedAndTheSwappedPieceGetsNone) {
    StartPlay();
    ItemMulticolor* bomb = AsBomb(Place(4, 4, ItemsTypes::MULTICOLOR));
    ASSERT_TRUE(bomb);
    ASSERT_TRUE(RunWatched([&] { return AllSettled(); }, 300));
    Item* swapped = At(5, 4)->GetItem();
    const int colour = swapped->color();
    std::vector<Item*> same = PiecesOfColour(colour);
    // `same` includes the swapped piece, which gets no trail: 12 pieces of the colour make 11
    // trails.
    const int trails = static_cast<int>(same.size()) - 1;
    ASSERT_GE(trails, 5);

    const float t0 = engine::Time::time();
    bomb->Check(bomb, swapped);
    EXPECT_EQ(bomb->multicolorType, colour);
    EXPECT_TRUE(bomb->destroying);
    // Once every trail has arrived the reached pieces are hidden; nothing is destroyed before the end.
    ASSERT_TRUE(RunWatched([&] { return engine::Time::time() >= t0 + 0.2f * static_cast<float>(trails) + 0.3f; }, 2000));
    EXPECT_TRUE(destroyed.empty());
    for (Item* p : same) EXPECT_FALSE(SpriteShown(p)) << p->name();
    ASSERT_TRUE(RunWatched([&] { return AllSettled(); }));
    // Only the first report of a piece counts, since a pooled object can return as a refill and be
    // destroyed again later.
    std::map<Item*, float> when;
    for (const auto& d : destroyed)
        if (!when.count(d.piece)) when[d.piece] = d.time;
    const float expected = t0 + 0.2f * static_cast<float>(trails) + 0.5f;
    for (Item* p : same) {
        ASSERT_TRUE(when.count(p)) << p->name() << " was not destroyed";
        EXPECT_NEAR(when[p], expected, 2.5f * kFrame) << p->name();
    }
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(ColorBombTest, TwoBombsSweepTheFieldColumnByColumnAndMarmaladesDoNotFly) {
    StartPlay();
    ItemMulticolor* first = AsBomb(Place(4, 4, ItemsTypes::MULTICOLOR));
    ItemMulticolor* second = AsBomb(Place(5, 4, ItemsTypes::MULTICOLOR));
    auto* marmalade = dynamic_cast<ItemMarmalade*>(Place(1, 6, ItemsTypes::MARMALADE, 2));
    ASSERT_TRUE(first && second && marmalade);
    ASSERT_TRUE(RunWatched([&] { return AllSettled(); }, 300));
    // Columns are noted before the blast, while each piece still stands where the sweep will find
    // it.
    std::map<Item*, int> columnOf;
    for (Square* s : level->field()->squaresArray)
        if (Item* p = s->GetItem(); p && p != first && p != second) columnOf[p] = s->col;

    watched = {first, second};
    const float t0 = engine::Time::time();
    first->Check(first, second);
    EXPECT_EQ(first->multicolorType, ItemMulticolor::kDoubleBomb);
    EXPECT_EQ(second->multicolorType, ItemMulticolor::kDoubleBomb);
    // The flag is sampled before every frame and latched, so a launch is still known if the
    // marmalade's own flag has changed by the time the board settles.
    bool launched = false;
    ASSERT_TRUE(RunWatched([&] {
        launched = launched || marmalade->destroyStarted;
        return AllSettled();
    }));
    EXPECT_FALSE(launched) << "a swept marmalade is removed without its flights";

    // The start values make a column without reports pass the order checks below (1e9 is later
    // than any time, -1 earlier), so the survivor check has to catch such a column.
    std::vector<float> firstOfColumn(9, 1e9f), lastOfColumn(9, -1);
    std::map<Item*, bool> seen;
    for (const auto& d : destroyed) {
        // Skips the two bombs and refills that are not in the map, and later reports of an object
        // already counted.
        if (!columnOf.count(d.piece) || seen[d.piece]) continue;
        seen[d.piece] = true;
        const int c = columnOf[d.piece];
        firstOfColumn[static_cast<std::size_t>(c)] = std::min(firstOfColumn[static_cast<std::size_t>(c)], d.time);
        lastOfColumn[static_cast<std::size_t>(c)] = std::max(lastOfColumn[static_cast<std::size_t>(c)], d.time);
    }
    for (auto& [piece, c] : columnOf) EXPECT_TRUE(seen[piece]) << piece->name() << " in column " << c << " survived";
    EXPECT_GE(firstOfColumn[0], t0 + 2.5f - kFrame) << "the sweep starts 2.5 s after the blast";
    for (std::size_t c = 0; c + 1 < 9; ++c)
        EXPECT_LT(lastOfColumn[c], firstOfColumn[c + 1]) << "column " << c + 1 << " went before column " << c << " was done";
    EXPECT_TRUE(left.count(first) && left.count(second)) << "both bombs leave the board";
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

TEST_F(ColorBombTest, OnJellyEverySquareTheBombReachesBecomesJelly) {
    StartPlay();
    ItemMulticolor* bomb = AsBomb(Place(4, 4, ItemsTypes::MULTICOLOR));
    ASSERT_TRUE(RunWatched([&] { return AllSettled(); }, 300));
    // Puts jelly under the bomb itself first, which is what the bomb then carries to the squares
    // it reaches.
    Scripts::Items::SpreadJelly(bomb->square);
    Item* swapped = At(5, 4)->GetItem();
    // Squares are kept, not pieces, because the pieces are destroyed before the jelly is looked
    // for.
    std::vector<Square*> reached;
    for (Item* p : PiecesOfColour(swapped->color())) reached.push_back(p->square);
    bomb->Check(bomb, swapped);
    EXPECT_TRUE(bomb->jellySpread);
    ASSERT_TRUE(RunWatched([&] { return AllSettled(); }));
    for (Square* s : reached) EXPECT_TRUE(HasJelly(s)) << s->name();
    int jelly = 0;
    for (Square* s : level->field()->squaresArray) jelly += HasJelly(s) ? 1 : 0;
    // The extra one is the bomb's own square: 12 reached squares give 13 with jelly, and a higher
    // count means jelly spread too far.
    EXPECT_EQ(jelly, static_cast<int>(reached.size()) + 1);
}

// Set off by the pipeline with no plain piece on the field, the bomb has no
// colour to work on; it leaves the board instead of holding the move loop.
TEST_F(ColorBombTest, BombWithNoPlainPieceLeftIsRemovedSmoothly) {
    Build({"EEE", "...", "..."});
    level->InstallMoveLoop();
    // The first fill has to finish before pieces are replaced by hand and recording starts.
    ASSERT_TRUE(RunUntil([&] { return level->field()->firstFillDone && !level->findMatchesStarted; }, 300));
    level->SetGameStatus(GameState::Playing);
    Record();
    Item* bomb = nullptr;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // The colours give rows 0 1 2, then 2 bomb 0, then 0 1 2, so no two neighbouring
            // striped pieces share a colour and no line forms by itself.
            Item* p = Place(c, r, r == 1 && c == 1 ? ItemsTypes::MULTICOLOR : ItemsTypes::HORIZONTAL_STRIPED, (c + 2 * r) % 4);
            if (r == 1 && c == 1) bomb = p;
        }
    ASSERT_TRUE(bomb);
    watched = {bomb};
    bomb->DestroyItem(false, true, nullptr, false);
    // `left` is part of the condition because a board that has not yet reacted could already count
    // as settled.
    ASSERT_TRUE(RunWatched([&] { return left.count(bomb) && AllSettled(); }, 600)) << "the bomb stayed on the board";
    EXPECT_FALSE(log.HasErrorsOrExceptions());
}

// The random colour comes from real colours only: a piece whose value is a
// unique colour (it matches nothing) is never the answer.
TEST_F(ColorBombTest, RandomColourIsAlwaysARealColour) {
    StartPlay();
    ItemMulticolor* bomb = AsBomb(Place(4, 4, ItemsTypes::MULTICOLOR));
    int unique = Scripts::Items::kUniqueColorBase;
    // Each piece gets its own value above the base, so no two are equal and none is a real colour
    // until one is set to 2 below.
    for (Square* s : level->field()->squaresArray)
        if (Item* p = s->GetItem(); p && p != bomb) p->colorableComponent->color = ++unique;
    At(0, 8)->GetItem()->colorableComponent->color = 2;
    int found = 0;
    for (int seed = 1; seed <= 200; ++seed) {
        // Seeding before every draw makes a failing seed repeatable on its own.
        engine::Random::InitState(seed);
        const int c = bomb->GetRandomColorID();
        // -1, no colour found, is also accepted for a single draw; the count after the loop makes
        // sure that 2 does come up.
        EXPECT_TRUE(c == 2 || c == -1) << "seed " << seed << " gave " << c;
        found += c == 2 ? 1 : 0;
    }
    EXPECT_GT(found, 0);
}

TEST_F(ColorBombTest, TapsOnlySelect) {
    StartPlay();
    ItemMulticolor* bomb = AsBomb(Place(4, 4, ItemsTypes::MULTICOLOR));
    // The second tap hits a bomb that is already selected and must leave it selected, not toggle
    // it off or set it off.
    for (int tap = 0; tap < 2; ++tap) {
        bomb->clickThis = true;
        bomb->dragThis = false;
        bomb->OnClickHandler(bomb);
        EXPECT_TRUE(bomb->_isSelectedState);
    }
    // Ten frames give a delayed reaction to the taps time to show before the bomb is checked.
    RunFrames(10);
    EXPECT_FALSE(bomb->destroying);
    EXPECT_EQ(bomb->multicolorType, ItemMulticolor::kReady);
    EXPECT_EQ(At(4, 4)->GetItem(), bomb);
}

}  // namespace
