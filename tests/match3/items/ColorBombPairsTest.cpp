// The pair table of the colour bomb and the marmalade, both orders of every
// pair, swapped by a finger on the move-loop level: what is cleared or
// converted and that the board settles, with and without effect templates
// in the pool (gameplay never waits on an effect).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "match3/items/ColorBombMarmaladeFixture.h"

using namespace Corvela;
using namespace match3_test;

namespace {

// Pairs a plain, striped or package piece hands over when it is the dragged
// one; that hand-over belongs to those kinds' classes.
#if __has_include("match3/items/ItemSimple.h")
constexpr bool kPlainHandsOver = true;
#else
constexpr bool kPlainHandsOver = false;
#endif
#if __has_include("match3/items/ItemStriped.h")
constexpr bool kStripedHandsOver = true;
#else
constexpr bool kStripedHandsOver = false;
#endif
#if __has_include("match3/items/ItemPackage.h")
constexpr bool kPackageHandsOver = true;
#else
constexpr bool kPackageHandsOver = false;
#endif

enum class Expect {
    Refused,    // the swap goes back, nothing happens
    Colour,     // every piece of the plain partner's colour is destroyed
    Field,      // the whole field is destroyed
    Converted,  // pieces become `made` and every piece of their colours goes
    Flights,    // the marmalade's flights hit targets (turned into `made` first unless NONE)
};

using T = ItemsTypes;

struct PairCase {
    const char* name;
    T dragged, other;
    Expect expect;
    T made = T::NONE;
    bool handedOver = true;  // false while the dragged kind cannot hand the pair over in this tree
};

std::ostream& operator<<(std::ostream& out, const PairCase& c) { return out << c.name; }

const PairCase kPairs[] = {
    {"BombPlain", T::MULTICOLOR, T::NONE, Expect::Colour},
    {"PlainBomb", T::NONE, T::MULTICOLOR, Expect::Colour, T::NONE, kPlainHandsOver},
    {"BombBomb", T::MULTICOLOR, T::MULTICOLOR, Expect::Field},
    {"BombStriped", T::MULTICOLOR, T::HORIZONTAL_STRIPED, Expect::Converted, T::HORIZONTAL_STRIPED},
    {"StripedBomb", T::VERTICAL_STRIPED, T::MULTICOLOR, Expect::Converted, T::VERTICAL_STRIPED, kStripedHandsOver},
    {"BombPackage", T::MULTICOLOR, T::PACKAGE, Expect::Converted, T::PACKAGE},
    {"PackageBomb", T::PACKAGE, T::MULTICOLOR, Expect::Converted, T::PACKAGE, kPackageHandsOver},
    {"BombMarmalade", T::MULTICOLOR, T::MARMALADE, Expect::Converted, T::MARMALADE},
    {"MarmaladeBomb", T::MARMALADE, T::MULTICOLOR, Expect::Converted, T::MARMALADE},
    {"BombIngredient", T::MULTICOLOR, T::INGREDIENT, Expect::Refused},
    {"IngredientBomb", T::INGREDIENT, T::MULTICOLOR, Expect::Refused},
    {"BombSpiral", T::MULTICOLOR, T::SPIRAL, Expect::Refused},
    {"SpiralBomb", T::SPIRAL, T::MULTICOLOR, Expect::Refused},
    {"BombTimeBomb", T::MULTICOLOR, T::TimeBomb, Expect::Refused},
    {"TimeBombBomb", T::TimeBomb, T::MULTICOLOR, Expect::Refused},
    {"MarmaladePlain", T::MARMALADE, T::NONE, Expect::Flights},
    {"PlainMarmalade", T::NONE, T::MARMALADE, Expect::Flights, T::NONE, kPlainHandsOver},
    {"MarmaladeMarmalade", T::MARMALADE, T::MARMALADE, Expect::Flights},
    {"MarmaladeStriped", T::MARMALADE, T::HORIZONTAL_STRIPED, Expect::Flights, T::HORIZONTAL_STRIPED},
    {"StripedMarmalade", T::HORIZONTAL_STRIPED, T::MARMALADE, Expect::Flights, T::HORIZONTAL_STRIPED, kStripedHandsOver},
    {"MarmaladePackage", T::MARMALADE, T::PACKAGE, Expect::Flights, T::PACKAGE},
    {"PackageMarmalade", T::PACKAGE, T::MARMALADE, Expect::Flights, T::PACKAGE, kPackageHandsOver},
};

bool IsStriped(T t) { return t == T::HORIZONTAL_STRIPED || t == T::VERTICAL_STRIPED; }

class BombMarmaladePairTest : public SpecialsTest, public testing::WithParamInterface<std::tuple<PairCase, bool>> {};

TEST_P(BombMarmaladePairTest, ClearsWhatTheTableSaysAndSettles) {
    const auto& [pair, effects] = GetParam();
    if (!pair.handedOver) GTEST_SKIP() << "the dragged kind's hand-over is not in this tree";
    StartPlay(effects);
    constexpr int kCol = 4, kRow = 4;
    // Partners of the bomb get colour 4, which no painted piece has, so their own colour is theirs alone.
    auto place = [&](int col, T kind) { return kind == T::NONE ? At(col, kRow)->GetItem() : Place(col, kRow, kind, 4); };
    Item* dragged = place(kCol, pair.dragged);
    Item* other = place(kCol + 1, pair.other);
    ASSERT_TRUE(dragged && other);
    ASSERT_TRUE(RunWatched([&] { return AllSettled(); }, 300));
    Item* plain = pair.dragged == T::NONE ? dragged : pair.other == T::NONE ? other : nullptr;
    const int plainColour = plain ? plain->color() : -1;
    std::vector<Item*> before;
    std::map<Item*, int> colourBefore;
    for (Square* s : level->field()->squaresArray)
        if (Item* p = s->GetItem()) {
            before.push_back(p);
            colourBefore[p] = p->color();
        }
    watched = before;
    const int limit = level->levelData->limit;

    Swipe(kCol, kRow, 1, 0);
    ASSERT_TRUE(RunWatched([&] { return !input::Input::pointerEventsPending() && level->dragBlocked; }, 60));
    ASSERT_TRUE(RunWatched([&] { return AllSettled(); })) << "the board never settled";
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << (log.Errors().empty() ? "" : log.Errors().front());

    if (pair.expect == Expect::Refused) {
        EXPECT_EQ(At(kCol, kRow)->GetItem(), dragged);
        EXPECT_EQ(At(kCol + 1, kRow)->GetItem(), other);
        EXPECT_EQ(level->levelData->limit, limit);
        EXPECT_TRUE(destroyed.empty());
        return;
    }
    EXPECT_EQ(level->levelData->limit, limit - 1);
    // A plain partner of a marmalade stays unless a flight picks it.
    const bool plainStays = pair.expect == Expect::Flights && plain;
    if (pair.dragged != T::NONE || !plainStays) {
        EXPECT_TRUE(Gone(dragged)) << "the dragged piece is still on the board";
    }
    if (pair.other != T::NONE || !plainStays) {
        EXPECT_TRUE(Gone(other)) << "the other piece is still on the board";
    }
    // Reports after the pair's own: pooled objects come back, so a later report may name the same object.
    std::vector<Destroyed> after;
    {
        bool draggedSeen = false, otherSeen = false;
        for (const auto& d : destroyed) {
            if (d.piece == dragged && !draggedSeen) draggedSeen = true;
            else if (d.piece == other && !otherSeen) otherSeen = true;
            else after.push_back(d);
        }
    }

    // Which pieces had to go.
    std::set<int> goneColours;
    if (pair.expect == Expect::Colour) goneColours.insert(plainColour);
    if (pair.expect == Expect::Converted) {
        int converted = 0;
        for (const auto& d : after) {
            const bool made = IsStriped(pair.made) ? IsStriped(d.kind) : d.kind == pair.made;
            if (made && d.colour != 4) {
                ++converted;
                goneColours.insert(d.colour);
            }
        }
        EXPECT_GE(converted, 2) << "a share of the plain pieces is converted and set off";
    }
    for (Item* p : before) {
        if (p == dragged || p == other) continue;
        const bool mustGo = pair.expect == Expect::Field || goneColours.count(colourBefore[p]);
        if (mustGo) {
            EXPECT_TRUE(Gone(p)) << p->name() << " of colour " << colourBefore[p] << " is still on the board";
        }
    }
    if (pair.expect == Expect::Flights) {
        std::set<Item*> hit;
        for (const auto& d : after) hit.insert(d.piece);
        const int flights = pair.other == T::MARMALADE && pair.dragged == T::MARMALADE ? 6 : 3;
        EXPECT_GE(static_cast<int>(hit.size()), flights) << "every flight hits a target";
        if (pair.made != T::NONE) {
            int made = 0;
            for (const auto& d : after)
                if (IsStriped(pair.made) ? IsStriped(d.kind) : d.kind == pair.made) ++made;
            EXPECT_GE(made, 3) << "each flight turns its target into the partner's kind";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ColorBombMarmalade, BombMarmaladePairTest, testing::Combine(testing::ValuesIn(kPairs), testing::Bool()),
                         [](const testing::TestParamInfo<BombMarmaladePairTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "" : "_NoEffects");
                         });

}  // namespace
