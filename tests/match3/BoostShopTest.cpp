// The boost icons of the level scene and the boost shop, on the scene as the
// game ships it with the scripts' user assets behind the counts: activating
// and ticking, the shop's gem and video purchases, its click guard, and that
// the shop's numbers come from its products, never from its labels.
#include <gtest/gtest.h>

#include <algorithm>

#include "match3/AnimationEventManager.h"
#include "match3/BoostIcon.h"
#include "match3/BoostShop.h"
#include "match3/BridgeFixture.h"
#include "platform/util/MUtils.h"
#include "runtime/skeleton/SkeletonAnimation.h"
#include "runtime/ui/Label.h"

using namespace Corvela;

namespace {

// Drives the shipped level scene end to end: a test loads it, taps by calling the icon and shop
// methods directly, and reads the effect back from the user assets, the gem count, the level's
// fields and the labels. Tests that need a running level go through Play, while the pre-level ones
// stop at the scene load and switch the state to Map. An icon tap or SetBoost fixes the shop's
// offer and its callback, and BuyWithGems or BuyWithVideo then acts on that offer. Both wait out
// the click guard first, because a purchase made too soon after another is dropped.
class BoostShopTest : public bridge_test::BridgeTest {
protected:
    // The click guard keeps its last time across tests: forget this test's clicks.
    ~BoostShopTest() override { GameCenterSDK::MUtils::ResetClickGuard(); }
    // The level scene in play (the level-start banner has ended).
    void Play() {
        // The ASSERT macros below need a void function, and a failing one leaves only Play: the
        // calling test still runs its next lines.
        LoadLevelScene();
        Menu("PrePlay")->SetActive(true);
        // The banner stays up while its animation plays, then leads on to play.
        ASSERT_TRUE(RunUntil([&] { return !Menu("PrePlay")->activeSelf(); }, 600));
        ASSERT_EQ(LevelManager::GetGameStatus(), GameState::Playing);
        // The level's banner ad is asked for 3 s after the scene load; the device has none to show,
        // so the shop's own asks come after an answered one.
        ASSERT_TRUE(RunUntil([&] { return host->CountOf("CallShowAds") > 0; }, 300));
        // Platform has to come before Answer, since it lets the host's answers reach the game; the
        // frames after it leave time for the answer to be handled.
        Platform();
        host->Answer("code=52&msg=Ad Error: no ad");
        RunFrames(2);
    }
    void Open(const std::string& panel) {
        Menu(panel)->SetActive(true);
        RunFrames(1);  // the panel's end is reported a frame later
    }
    // A reference has to be returned even when the kind is missing, so the failure is recorded and
    // the level's empty icon stands in. Null entries of the list are skipped.
    static BoostIcon& InGame(BoostType type) {
        for (const auto& icon : LevelManager::THIS->InGameBoosts)
            if (icon && icon->type == type) return *icon;
        ADD_FAILURE() << "no in-level icon of kind " << BoostTypeName(type);
        return *LevelManager::THIS->emptyBoostIcon;
    }
    // The component is looked up through the panel on each call, which also works while the panel
    // is hidden: the figure test changes idleAnim in that state.
    BoostShop& Shop() {
        auto shop = Menu("BoostShop")->GetComponent<BoostShop>();
        EXPECT_TRUE(shop);
        return *shop;
    }
    // A missing object or label records a failure with its path and yields an empty string, so the
    // caller's comparison runs without touching a null pointer.
    std::string Text(const std::string& path) {
        auto object = Menu(path);
        auto label = object ? object->GetComponent<ui::Label>() : nullptr;
        EXPECT_TRUE(label) << path;
        return label ? label->text() : "";
    }
    // Lets the shop's click guard (0.5 s of real time since its last call) pass. The guard
    // outlives a test while the clock starts again, so it is called here first.
    void WaitOutClickGuard() {
        (void)GameCenterSDK::MUtils::IsRepeatedlyClick();
        // At 60 frames a second, 40 frames are about 0.67 s, past the 0.5 s window; 30 frames
        // would land right on its edge.
        RunFrames(40);
    }
    // Buys whatever the shop offers at the moment, so an icon tap or SetBoost must have set the
    // offer before.
    void BuyWithGems() {
        WaitOutClickGuard();
        Shop().BuyBoost(Menu("BoostShop/Image/BuyBoost").get());
    }
    // Only asks for the video. The count is given, and the shop closed, after the test answers
    // through the host and runs frames.
    void BuyWithVideo() {
        WaitOutClickGuard();
        Shop().VideoBoost(Menu("BoostShop/Image/Video").get());
    }
    // Goes through the kind's asset index, because asset ids are not the kind numbers: the bomb,
    // for one, is counted as asset 9.
    static int Owned(BoostType type) { return Match2Lua::GetUserAsset(InitScript::GetBoostIndexByType(type)); }
};

TEST_F(BoostShopTest, TheSceneJoinsEveryBoostIconAndTheShopSellsEveryKind) {
    LoadLevelScene();
    LevelManager& level = *LevelManager::THIS;
    std::vector<int> kinds;
    for (const auto& icon : level.InGameBoosts) {
        ASSERT_TRUE(icon);
        kinds.push_back(static_cast<int>(icon->type));
        EXPECT_TRUE(icon->plus && icon->counter && icon->check && icon->boostCount) << icon->name();
        EXPECT_EQ(icon->boostProduct.boostType, icon->type) << "the icon took its product from the shop";
    }
    // Vector equality also checks the order of the icons. These five kinds and the four pre-level
    // ones below (1, 2, 5, 8) do not overlap and together make up the kinds 0 to 8 that the shop
    // is asked for.
    EXPECT_EQ(kinds, (std::vector<int>{0, 3, 4, 6, 7}));
    ASSERT_TRUE(level.emptyBoostIcon);
    // This icon stands for "no boost activated": ActivatedBoost gives it back instead of null, and
    // the other tests compare against it.
    EXPECT_EQ(level.emptyBoostIcon->type, BoostType::None);
    kinds.clear();
    for (const char* path : {"MenuPlay/Image/Boosters/Boost1", "MenuPlay/Image/Boosters/Boost2",
                             "MenuPlay/Image/Boosters/Boost3", "MenuPlay/Image/Boosters/Boost4"}) {
        auto object = Menu(path);
        auto icon = object ? object->GetComponent<BoostIcon>() : nullptr;
        ASSERT_TRUE(icon) << path;
        kinds.push_back(static_cast<int>(icon->type));
    }
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 5, 8}));
    for (int kind = 0; kind < 9; ++kind) {
        const BoostProduct* product = Shop().Product(static_cast<BoostType>(kind));
        ASSERT_TRUE(product) << kind;
        // Comparing addresses shows that Product hands out the shop's own entry, not a copy, and
        // that the list is ordered by kind.
        EXPECT_EQ(product, &Shop().boostProducts[static_cast<std::size_t>(kind)]) << "entry i sells kind i";
        EXPECT_GT(product->GemPrices, 0);
        EXPECT_GT(product->GetCount(), 0);
        EXPECT_FALSE(product->GetName().empty());
        EXPECT_TRUE(product->boostIconObject) << kind;
    }
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(BoostShopTest, ExtraMovesAndExtraTimeActAtOnceAndTakeOneOwned) {
    // The level's limit type decides what ExtraMoves adds: 3 + 5 = 8 in a level counted in moves,
    // but 40 + 30 = 70 in a timed one, the same as ExtraTime.
    struct Case {
        BoostType boost;
        LIMIT limit;
        int before, after;
    } const cases[] = {
        {BoostType::ExtraMoves, LIMIT::MOVES, 3, 8},
        {BoostType::ExtraTime, LIMIT::TIME, 40, 70},
        {BoostType::ExtraMoves, LIMIT::TIME, 40, 70},
    };
    Play();
    // A reference to the level's own record, so the limits written in the loop are the ones the
    // boost changes.
    LevelData& record = *LevelManager::THIS->levelData;
    for (const Case& c : cases) {
        SCOPED_TRACE(BoostTypeName(c.boost));
        // Adds the difference to two, whatever an earlier case left. The third case starts with
        // one ExtraMoves still owned from the first, so it adds 2 - 1 = 1.
        Match2Lua::AddUserAsset(InitScript::GetBoostIndexByType(c.boost), 2 - Owned(c.boost));
        record.limitType = c.limit;
        record.limit = c.before;
        BoostIcon& icon = InGame(c.boost);
        icon.ActivateBoost();
        EXPECT_EQ(record.limit, c.after);
        EXPECT_EQ(Owned(c.boost), 1);
        EXPECT_EQ(icon.boostCount->text(), "1");
        EXPECT_FALSE(icon.checkOn);
        // These boosts do not wait as the bomb does: straight after the tap no boost is active and
        // the other icons are unlocked.
        EXPECT_EQ(LevelManager::THIS->ActivatedBoost(), LevelManager::THIS->emptyBoostIcon.get());
        EXPECT_FALSE(InGame(BoostType::Bomb).IsLocked());
    }
}

// Activating the bomb makes it the level's active boost and locks the other icon, but spends
// nothing yet, so the owned count is still 1 after the second tap.
TEST_F(BoostShopTest, ASecondTapTakesAWaitingBoostBackWithoutSpendingIt) {
    Play();
    Match2Lua::AddUserAsset(9, 1);
    BoostIcon& bomb = InGame(BoostType::Bomb);
    bomb.ActivateBoost();
    EXPECT_EQ(LevelManager::THIS->ActivatedBoost(), &bomb);
    EXPECT_TRUE(InGame(BoostType::FreeMove).IsLocked());
    InGame(BoostType::FreeMove).ActivateBoost();  // locked: nothing
    EXPECT_EQ(LevelManager::THIS->ActivatedBoost(), &bomb);
    bomb.ActivateBoost();
    EXPECT_EQ(LevelManager::THIS->ActivatedBoost(), LevelManager::THIS->emptyBoostIcon.get());
    EXPECT_EQ(Owned(BoostType::Bomb), 1);
    EXPECT_FALSE(InGame(BoostType::FreeMove).IsLocked());
}

TEST_F(BoostShopTest, PreLevelIconsTickTheirAmountsAndCountTheirPreBoostAssets) {
    LoadLevelScene();
    LevelManager& level = *LevelManager::THIS;
    level.SetGameStatus(GameState::Map);
    // The pre-level kinds are owned as the pre-boost assets 1-4 that the level start spends.
    for (int id : {1, 2, 3, 4}) Match2Lua::AddUserAsset(id, 2);
    Open("MenuPlay");
    auto icon = [&](const char* name) { return Menu(std::string("MenuPlay/Image/Boosters/") + name)->GetComponent<BoostIcon>(); };
    for (const char* name : {"Boost1", "Boost2", "Boost3", "Boost4"}) {
        EXPECT_EQ(icon(name)->boostCount->text(), "2") << name;
        EXPECT_FALSE(icon(name)->plus->activeSelf()) << name;
        icon(name)->ActivateBoost();
        EXPECT_TRUE(icon(name)->checkOn) << name;
        EXPECT_TRUE(icon(name)->check->activeSelf()) << name;
    }
    // A tick sets a fixed amount per kind, not the owned count: two of each asset are owned, yet
    // the colour bomb and the marmalade come to 1.
    EXPECT_EQ(level.BoostPackage, 2);
    EXPECT_EQ(level.BoostStriped, 2);
    EXPECT_EQ(level.BoostColorfullBomb, 1);
    EXPECT_EQ(level.BoostMarmalade, 1);
    icon("Boost1")->ActivateBoost();  // a second tap unticks
    EXPECT_FALSE(icon("Boost1")->checkOn);
    EXPECT_EQ(level.BoostPackage, 0);
    // Recording starts only here, so the assets added as set-up above are not among the calls. The
    // next two taps tick Boost1 and untick it again.
    RecordAddAsset();
    icon("Boost1")->ActivateBoost();
    icon("Boost1")->ActivateBoost();
    EXPECT_TRUE(AddAssetCalls().empty()) << "ticking spends nothing";

    // Opening the menu again starts from nothing ticked.
    Menu("MenuPlay")->SetActive(false);
    Open("MenuPlay");
    // Boost1 is left out because its last tap already unticked it; only these three were still
    // ticked when the menu closed, so only they can show the reset.
    for (const char* name : {"Boost2", "Boost3", "Boost4"}) {
        EXPECT_FALSE(icon(name)->checkOn) << name;
        EXPECT_FALSE(icon(name)->check->activeSelf()) << name;
    }
    EXPECT_EQ(level.BoostStriped + level.BoostColorfullBomb + level.BoostMarmalade, 0);
}

TEST_F(BoostShopTest, NoneOwnedOpensTheShopAndAGemPurchaseActivatesTheIcon) {
    Play();
    InitScript& init = *InitScript::Instance;
    init.SetGems(100);
    BoostIcon& bomb = InGame(BoostType::Bomb);
    // With none owned, the tap opens the shop instead of activating the icon; one left over would
    // send the test down the other path.
    ASSERT_EQ(Owned(BoostType::Bomb), 0);
    bomb.ActivateBoost();
    ASSERT_TRUE(Menu("BoostShop")->activeSelf());
    const BoostProduct& product = *Shop().Product(BoostType::Bomb);
    EXPECT_EQ(Shop().boostType, BoostType::Bomb);
    EXPECT_EQ(Text("BoostShop/Image/BuyBoost/Count"), "x" + std::to_string(product.count));
    EXPECT_EQ(Text("BoostShop/Image/Video/Count"), "x" + std::to_string(product.count));
    EXPECT_EQ(Text("BoostShop/Image/BuyBoost/Price"), std::to_string(product.GemPrices));
    EXPECT_EQ(Text("BoostShop/Image/Name"), product.GetName());
    EXPECT_TRUE(product.boostIconObject->activeSelf());
    EXPECT_FALSE(Shop().Product(BoostType::FreeMove)->boostIconObject->activeSelf());
    Shop().SetBoost(*Shop().Product(BoostType::FreeMove), nullptr);  // another offer while open
    EXPECT_FALSE(product.boostIconObject->activeSelf());
    EXPECT_TRUE(Shop().Product(BoostType::FreeMove)->boostIconObject->activeSelf());
    // The offer set just above replaced the bomb's and carried no callback. Tapping the icon again
    // brings back both the bomb offer and the callback that activates it after the purchase.
    bomb.ActivateBoost();

    BuyWithGems();
    EXPECT_EQ(init.Gems, 100 - product.GemPrices);
    EXPECT_EQ(Owned(BoostType::Bomb), product.count);
    EXPECT_EQ(LevelManager::THIS->ActivatedBoost(), &bomb) << "the purchase's callback activated the icon";
    EXPECT_FALSE(Menu("BoostShop")->activeSelf());
    EXPECT_EQ(bomb.boostCount->text(), std::to_string(product.count));
}

TEST_F(BoostShopTest, APreLevelKindBoughtWithGemsIsKeptAsItsPreBoostAsset) {
    LoadLevelScene();
    LevelManager& level = *LevelManager::THIS;
    level.SetGameStatus(GameState::Map);
    InitScript& init = *InitScript::Instance;
    init.SetGems(100);
    Open("MenuPlay");
    BoostIcon& packages = *Menu("MenuPlay/Image/Boosters/Boost1")->GetComponent<BoostIcon>();
    ASSERT_EQ(packages.type, BoostType::Packages);
    // Packages is kind 1 but asset 2, so casting the kind to an asset id would read the wrong
    // count.
    ASSERT_EQ(Match2Lua::GetUserAsset(2), 0);
    packages.ActivateBoost();  // none owned: the shop opens
    const BoostProduct& product = *Shop().Product(BoostType::Packages);
    BuyWithGems();
    EXPECT_EQ(init.Gems, 100 - product.GemPrices);
    // Asset 2 is what the level start places and spends for packages.
    EXPECT_EQ(Match2Lua::GetUserAsset(2), product.count);
    EXPECT_EQ(packages.boostCount->text(), std::to_string(product.count));
    EXPECT_TRUE(packages.checkOn) << "the purchase's callback ticked the icon";
    // This is the amount one tick places, whatever count the product sells.
    EXPECT_EQ(level.BoostPackage, 2);
}

TEST_F(BoostShopTest, TooFewGemsOpenTheGemShopAndBuyNothing) {
    Play();
    InitScript& init = *InitScript::Instance;
    const BoostProduct& product = *Shop().Product(BoostType::ExplodeArea);
    // One gem short is the closest case that must still be refused.
    init.SetGems(product.GemPrices - 1);
    InGame(BoostType::ExplodeArea).ActivateBoost();
    BuyWithGems();
    EXPECT_EQ(init.Gems, product.GemPrices - 1);
    EXPECT_EQ(Owned(BoostType::ExplodeArea), 0);
    EXPECT_TRUE(Menu("GemsShop")->activeSelf());
    EXPECT_TRUE(Menu("BoostShop")->activeSelf());
    // The refused purchase does not run the icon's callback, so nothing becomes active.
    EXPECT_EQ(LevelManager::THIS->ActivatedBoost(), LevelManager::THIS->emptyBoostIcon.get());
}

TEST_F(BoostShopTest, AVideoGivesTheCountOnlyWhenItPlayedAndAlwaysClosesTheShop) {
    Play();
    Platform();  // the host's answers reach the game
    const int gems = InitScript::Instance->Gems;
    const BoostProduct& product = *Shop().Product(BoostType::FreeMove);
    // The order matters, as the owned count is not reset between cases: the failed video must
    // leave 0 before the played one adds the product's count.
    struct Case {
        const char* answer;
        int owned;
    } const cases[] = {{"code=52&msg=Ad Error: closed", 0}, {"code=51&msg=ok", product.count}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        int called = 0;
        // Offers the product afresh, since the previous case closed the shop. The callback is
        // expected once in both cases, also when the video gave nothing.
        Shop().SetBoost(product, [&] { ++called; });
        BuyWithVideo();
        EXPECT_TRUE(Menu("BoostShop")->activeSelf()) << "waits for the video";
        host->Answer(c.answer);
        RunFrames(2);
        EXPECT_EQ(called, 1);
        EXPECT_FALSE(Menu("BoostShop")->activeSelf());
        EXPECT_EQ(Owned(BoostType::FreeMove), c.owned);
        EXPECT_EQ(InitScript::Instance->Gems, gems) << "a video costs no gems";
        EXPECT_TRUE(log.Has(engine::LogType::Log, "[PellorinSDK]BoostShop VideoBoost() BoostType:FreeMove Price:0 Count:" +
                                                      std::to_string(product.count)));
    }
    // Besides the level's banner ad (kind 1), the shop asked for two rewarded videos (kind 0).
    const auto shows = host->CallsOf("CallShowAds");
    // The ad kind is the first argument; the empty check comes first so that front() is valid.
    const auto videos = std::count_if(shows.begin(), shows.end(), [](const auto& call) {
        return !call.args.empty() && call.args.front() == engine::HostValue(0);
    });
    EXPECT_EQ(videos, 2) << shows.size() << " asks";
}

TEST_F(BoostShopTest, ShopTapsWithinHalfASecondOfTheLastAreIgnored) {
    Play();
    // Taken after Play, which has already waited for the banner, so any later increase would come
    // from the shop.
    const int adsBefore = host->CountOf("CallShowAds");  // the level's own banner ad
    InitScript& init = *InitScript::Instance;
    init.SetGems(100);
    const BoostProduct& product = *Shop().Product(BoostType::Bomb);
    Shop().SetBoost(product, nullptr);
    BuyWithGems();
    // The purchase closed the shop, so the offer is set again; the taps below are then refused by
    // the guard and not for lack of an offer.
    Shop().SetBoost(product, nullptr);
    Shop().BuyBoost(Menu("BoostShop/Image/BuyBoost").get());  // at once: ignored
    Shop().VideoBoost(Menu("BoostShop/Image/Video").get());   // ignored too
    EXPECT_EQ(init.Gems, 100 - product.GemPrices);
    EXPECT_EQ(Owned(BoostType::Bomb), product.count);
    EXPECT_EQ(host->CountOf("CallShowAds"), adsBefore);
    // The same offer sells once the guard has passed, giving two purchases in total; the 100 gems
    // have to cover both.
    BuyWithGems();
    EXPECT_EQ(Owned(BoostType::Bomb), 2 * product.count);
}

TEST_F(BoostShopTest, ShopLabelsEditedToOtherNumbersChangeNothing) {
    Play();
    InitScript& init = *InitScript::Instance;
    init.SetGems(100);
    const BoostProduct& product = *Shop().Product(BoostType::Bomb);
    Shop().SetBoost(product, nullptr);
    // The labels are edited after SetBoost, which writes them itself and would overwrite the edit.
    Menu("BoostShop/Image/BuyBoost/Price")->GetComponent<ui::Label>()->SetText("1");
    Menu("BoostShop/Image/BuyBoost/Count")->GetComponent<ui::Label>()->SetText("x99");
    BuyWithGems();
    EXPECT_EQ(init.Gems, 100 - product.GemPrices);
    EXPECT_EQ(Owned(BoostType::Bomb), product.count);

    // An offer handed in with other numbers is sold at the shop's own.
    BoostProduct forged = product;
    // Only the copy's price and count change. Its kind stays the bomb, and the shop shows and
    // charges its own entry for that kind.
    forged.GemPrices = 0;
    forged.count = 50;
    Shop().SetBoost(forged, nullptr);
    EXPECT_EQ(Text("BoostShop/Image/BuyBoost/Price"), std::to_string(product.GemPrices));
    BuyWithGems();
    // Two full prices are gone, so the second sale was not free, and the count below grew by the
    // product's own number instead of 50.
    EXPECT_EQ(init.Gems, 100 - 2 * product.GemPrices);
    EXPECT_EQ(Owned(BoostType::Bomb), 2 * product.count);
}

TEST_F(BoostShopTest, TheShopFigurePlaysIdleSeriesEndedByTheStopAnimation) {
    LoadLevelScene();
    auto figure = Menu("BoostShop/Image/SpineAnim")->GetComponent<skeleton::SkeletonAnimation>();
    ASSERT_TRUE(figure);
    std::vector<std::string> played;
    Shop().SetBoost(*Shop().Product(BoostType::Bomb), nullptr);
    ASSERT_TRUE(figure->state());
    figure->state()->Start.Add(engine::Delegate<void(skeleton::TrackEntry&)>(
        [&](skeleton::TrackEntry& entry) { played.push_back(entry.animation().name); }));
    // The length varies, so the test reads it instead of fixing it. For a series of 3 the run is
    // (3 + 0.8 + 0.5) * 60, about 258 frames: the stop starts at 3.0 s, the next idle at 3.8 s,
    // and the run ends at 4.3 s.
    const int series = Shop().animLoopCount;
    EXPECT_TRUE(series == 3 || series == 4) << series;
    // One second an idle, 0.8 s the stop; run through the series and into the next one.
    RunFrames(static_cast<int>((series * 1.0f + 0.8f + 0.5f) * 60));
    ASSERT_GE(played.size(), static_cast<std::size_t>(series));
    const std::size_t stop = std::find(played.begin(), played.end(), "2_4") - played.begin();
    // For a series of 3 the listener hears 2_0, 2_0, 2_4, 2_0, which puts the stop at index 2.
    // Were it never played, find would give the size of the list and the later size check would
    // fail.
    EXPECT_EQ(stop, static_cast<std::size_t>(series - 1)) << "the first idle started before the listener";
    for (std::size_t i = 0; i < stop; ++i) EXPECT_EQ(played[i], "2_0");
    ASSERT_GT(played.size(), stop + 1);
    EXPECT_EQ(played[stop + 1], "2_0") << "a new idle series follows the stop";

    // An animation the figure does not have is not played, and nothing breaks.
    Menu("BoostShop")->SetActive(false);
    Shop().idleAnim = "missing";
    // The listener stays attached, so the list is emptied before the new offer; anything in it
    // afterwards was started under the missing name.
    played.clear();
    Shop().SetBoost(*Shop().Product(BoostType::Bomb), nullptr);
    RunFrames(120);
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
