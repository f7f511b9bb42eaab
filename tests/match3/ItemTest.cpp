#include <gtest/gtest.h>

#include <set>

#include "match3/Match3Fixture.h"
#include "match3/items/ItemSimple.h"

using namespace Corvela;
using namespace match3_test;
using Scripts::Items::Item;
using Scripts::Items::kUniqueColorBase;

namespace {

class ItemTest : public Match3Test {
protected:
    void SetUpBoard(int colorLimit = 5) {
        Build({"EEEEE", ".....", "....."}, nullptr, colorLimit);
        ASSERT_TRUE(RunUntil([&] { return level->field()->firstFillDone; }, 200));
    }
};

// A piece without a colour component (or one that may not line up) must never
// take a value that a real colour can have, whatever its instance id.
TEST_F(ItemTest, PiecesWithoutARealColourNeverMatchARealColour) {
    SetUpBoard();
    Item* ingredient = At(2, 1)->GenItem(false, ItemsTypes::INGREDIENT);
    ASSERT_TRUE(ingredient);
    EXPECT_EQ(ingredient->colorableComponent, nullptr);
    EXPECT_EQ(ingredient->color(), kUniqueColorBase + ingredient->GetInstanceID());
    Item* bomb = At(1, 1)->GenItem(false, ItemsTypes::MULTICOLOR);
    ASSERT_TRUE(bomb);
    EXPECT_GE(bomb->color(), level->levelData->colorLimit);
    std::set<int> seen;
    for (Item* piece : level->field()->GetItems()) {
        if (piece == ingredient || piece == bomb) continue;
        EXPECT_LT(piece->color(), level->levelData->colorLimit);
        EXPECT_NE(piece->color(), ingredient->color());
        EXPECT_NE(piece->color(), bomb->color());
    }
}

TEST_F(ItemTest, SetColorIgnoresValuesThatAreNoRealColour) {
    SetUpBoard(4);
    Item* piece = At(0, 2)->GetItem();
    piece->colorableComponent->SetColor(2);
    EXPECT_EQ(piece->color(), 2);
    EXPECT_EQ(piece->colorableComponent->shownSprite, "item_03");
    EXPECT_EQ(piece->COLOR, 2);
    for (int bad : {-1, 4, 6}) {
        piece->colorableComponent->SetColor(bad);
        EXPECT_EQ(piece->color(), 2) << bad;
    }
}

TEST_F(ItemTest, GenColorSkipsBlockedColoursUntilTooManyAreBlocked) {
    Build({"EEEEE", ".....", "....."}, nullptr, 4);
    auto paint = [&](std::vector<std::pair<std::pair<int, int>, int>> cells) {
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 3; ++r) At(c, r)->GetItem()->colorableComponent->color = kUniqueColorBase;
        for (auto [cell, colour] : cells) At(cell.first, cell.second)->GetItem()->colorableComponent->color = colour;
    };
    // (2, 1): colour 0 twice to the right, colour 1 twice to the left.
    paint({{{3, 1}, 0}, {{4, 1}, 0}, {{0, 1}, 1}, {{1, 1}, 1}});
    std::set<int> drawn;
    for (int i = 0; i < 200; ++i) drawn.insert(ColorGenerator::GenColor(At(2, 1)));
    EXPECT_EQ(drawn, (std::set<int>{2, 3}));
    // Three of four colours blocked (colorLimit - 1): any colour may come.
    paint({{{3, 1}, 0}, {{4, 1}, 0}, {{0, 1}, 1}, {{1, 1}, 1}, {{2, 2}, 2}, {{2, 0}, 2}});
    EXPECT_EQ(At(2, 1)->GetMatchColorAround(2), 1);  // one step down and one up: the running count resets
    drawn.clear();
    for (int i = 0; i < 200; ++i) drawn.insert(ColorGenerator::GenColor(At(2, 1)));
    EXPECT_EQ(drawn, (std::set<int>{2, 3}));
}

TEST_F(ItemTest, ChangeTypeReplacesThePieceInItsSquareOnlyWhenAKindIsPending) {
    SetUpBoard();
    Item* piece = At(2, 2)->GetItem();
    const int colour = piece->color();
    piece->ChangeType();  // nothing pending
    EXPECT_EQ(At(2, 2)->GetItem(), piece);
    piece->SetNextType(ItemsTypes::PACKAGE);
    piece->gameObject()->SetActive(false);
    piece->ChangeType();  // switched off: nothing
    piece->gameObject()->SetActive(true);
    EXPECT_EQ(At(2, 2)->GetItem(), piece);

    Item* made = nullptr;
    piece->ChangeType([&](Item* fresh) { made = fresh; }, true, false);
    ASSERT_TRUE(made);
    EXPECT_EQ(At(2, 2)->GetItem(), made);
    EXPECT_EQ(made->currentType, ItemsTypes::PACKAGE);
    EXPECT_EQ(made->color(), colour);
    EXPECT_EQ(piece->NextType(), ItemsTypes::NONE);
    EXPECT_FALSE(piece->gameObject()->activeSelf());  // back in the pool

    // The guard of a new bonus piece lasts between 0.5 and about 0.8 seconds.
    EXPECT_TRUE(made->dontDestroyForThisCombine);
    RunFrames(30);  // 0.5 s
    EXPECT_TRUE(made->dontDestroyForThisCombine);
    RunFrames(20);  // 0.83 s
    EXPECT_FALSE(made->dontDestroyForThisCombine);
}

TEST_F(ItemTest, BonusFigurePlaysIdleAndKeepsItsTrackWhenAskedAgain) {
    SetUpBoard();
    Item* bonus = At(3, 1)->GenItem(false, ItemsTypes::HORIZONTAL_STRIPED, 1);
    ASSERT_TRUE(bonus);
    ASSERT_TRUE(bonus->spineAnimation() && bonus->spineAnimation()->valid());
    // Its colour shows as the colour's own animation first.
    ASSERT_TRUE(bonus->spineAnimation()->state()->GetCurrent(0));
    EXPECT_EQ(bonus->spineAnimation()->state()->GetCurrent(0)->animation().name, "item_02_05");
    bonus->RenewSpineAnimation();
    auto* track = bonus->spineAnimation()->state()->GetCurrent(0);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->animation().name, "state_idle");
    RunFrames(18);
    const float played = track->trackTime();
    EXPECT_GT(played, 0.25f);
    bonus->PlaySpineAnimation("state_idle", -1, 2);
    EXPECT_EQ(bonus->spineAnimation()->state()->GetCurrent(0), track);
    EXPECT_FLOAT_EQ(track->trackTime(), played);
    EXPECT_FLOAT_EQ(track->timeScale(), 2);
    // A once-played animation returns to the idle loop.
    bonus->PlaySpineAnimation("state_click", 0, 1);
    RunFrames(40);
    ASSERT_TRUE(bonus->spineAnimation()->state()->GetCurrent(0));
    EXPECT_EQ(bonus->spineAnimation()->state()->GetCurrent(0)->animation().name, "state_idle");
    bonus->PlaySpineAnimation("no_such_animation", -1, 1);
    EXPECT_EQ(bonus->spineAnimation()->state()->GetCurrent(0)->animation().name, "state_idle");
}

TEST_F(ItemTest, OneSeedGivesTheSameBoard) {
    auto colours = [&] {
        std::vector<int> out;
        for (Square* s : level->field()->squaresArray) out.push_back(s->GetItem() ? s->GetItem()->color() : -1);
        return out;
    };
    engine::Random::InitState(77);
    SetUpBoard();
    const auto first = colours();
    engine::Object::DestroyImmediate(level->gameObject());
    engine::Object::DestroyImmediate(pool->gameObject());
    level = nullptr;
    pool = nullptr;
    engine::Random::InitState(77);
    SetUpBoard();
    EXPECT_EQ(colours(), first);
}

}  // namespace

namespace {

// The first piece interface of an object is remembered; removing a component
// before it, or adding one after it, must still give the first one of the list.
TEST_F(ItemTest, TopPieceInterfaceFollowsTheComponentList) {
    using Scripts::Items::IItemInterface;
    using Scripts::Items::ItemSimple;
    auto object = engine::GameObject::Create("two kinds");
    auto first = object->AddComponent<ItemSimple>();
    auto second = object->AddComponent<ItemSimple>();
    auto iface = [](const std::shared_ptr<ItemSimple>& p) { return static_cast<IItemInterface*>(p.get()); };
    EXPECT_EQ(second->GetTopItemInterface(), iface(first));
    EXPECT_EQ(second->GetTopItemInterface(), iface(first)) << "asked again";

    engine::Object::DestroyImmediate(first);
    first.reset();
    EXPECT_EQ(second->GetTopItemInterface(), iface(second)) << "the remembered one was removed";

    auto third = object->AddComponent<ItemSimple>();
    EXPECT_EQ(third->GetTopItemInterface(), iface(second)) << "one added after it changes nothing";
    engine::Object::DestroyImmediate(second);
    second.reset();
    // A new component may take the removed one's place and even its address.
    auto fourth = object->AddComponent<ItemSimple>();
    EXPECT_EQ(fourth->GetTopItemInterface(), iface(third));
    EXPECT_EQ(third->GetTopItemInterface(), iface(third));
}

}  // namespace
