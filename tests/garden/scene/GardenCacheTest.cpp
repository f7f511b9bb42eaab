// The garden's saved-state document: its exact JSON form (field order,
// enumerations as integers), the lenient read rules stored documents need,
// and the one-entry-per-key rule of its lists.
#include "garden/scene/GardenCache.h"

#include <gtest/gtest.h>

#include "support/CapturedLog.h"

namespace {

using namespace Pellorin::Garden;

class GardenCacheTest : public ::testing::Test {
protected:
    testing_support::CapturedLog log;
};

TEST_F(GardenCacheTest, WritesFieldsInOrderWithEnumerationsAsIntegersAndReadsItBack) {
    Cache cache;
    cache.questGroup = "3";
    cache.majorWalkableAreas = 259;
    // Written as a subtraction because 2147483648 does not fit an int and the minus sign would be
    // applied only afterwards.
    cache.minorWalkableAreas = -2147483647 - 1;  // bit 31
    cache.characters.push_back(std::make_shared<CharacterCache>(CharacterCache{"Ann", true, {4, 7}, 12}));
    cache.buildings.push_back(std::make_shared<BuildingCache>(BuildingCache{12, BuildingState::StyleTwo}));
    cache.spines.push_back(std::make_shared<SpineCache>(SpineCache{"bird", "roof", "fly", {1, 2}, false}));

    const std::string text = CacheToText(cache);
    // The whole text is compared, so a renamed key, a changed order or an enumeration written as a
    // name fails here. StyleTwo appears as 4.
    EXPECT_EQ(text,
              R"({"questGroup":"3","majorWalkableAreas":259,"minorWalkableAreas":-2147483648,)"
              R"("characters":[{"name":"Ann","unlock":true,"location":{"x":4,"y":7},"exp":12}],)"
              R"("buildings":[{"id":12,"state":4}],)"
              R"("spines":[{"name":"bird","tag":"roof","idle":"fly","location":{"x":1,"y":2},"state":false}]})");

    const Cache back = CacheFromText(text);
    // Writing the cache again compares all its fields at once, including those inside the lists.
    EXPECT_EQ(CacheToText(back), text);
    EXPECT_TRUE(log.Errors().empty());

    // Empty lists are written as [] and not left out.
    EXPECT_EQ(CacheToText(Cache{}),
              R"({"questGroup":"","majorWalkableAreas":0,"minorWalkableAreas":0,"characters":[],"buildings":[],"spines":[]})");
}

TEST_F(GardenCacheTest, MissingKeysKeepInitialValuesAndUnknownKeysAreDropped) {
    const Cache cache = CacheFromText(
        R"({"questGroup":"2","future":{"a":1},)"
        R"("characters":[{"name":"Bo","unlock":true,"mood":"glad"}],)"
        R"("spines":[{"name":"cat"}]})");
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(cache.questGroup, "2");
    EXPECT_EQ(cache.majorWalkableAreas, 0);
    EXPECT_TRUE(cache.buildings.empty());
    ASSERT_EQ(cache.characters.size(), 1u);
    // A key missing inside a list entry works like one missing at the top: only that field keeps
    // its initial value and the rest of the entry is read.
    EXPECT_EQ(cache.characters[0]->location, Vector2Int(0, 0));
    EXPECT_EQ(cache.characters[0]->exp, 0);
    ASSERT_EQ(cache.spines.size(), 1u);
    EXPECT_EQ(cache.spines[0]->tag, "");
    const std::string saved = CacheToText(cache);
    // Unknown keys are not carried along, so reading a document and saving it again loses them.
    EXPECT_EQ(saved.find("future"), std::string::npos);
    EXPECT_EQ(saved.find("mood"), std::string::npos);
    EXPECT_NE(saved.find(R"("buildings":[])"), std::string::npos);
}

TEST_F(GardenCacheTest, ValuesOfTheWrongKindAreLoggedAndLeftAtTheirInitialValue) {
    struct Case {
        const char* text;
        int errors;
    };
    // 4294967296 is 2^32 and would wrap to 0, the initial value, so only the error count shows
    // that it was refused. The mixed building list gives two errors, one for the 5 and one for the
    // state given as a name. A location has to be an object here; the list form is an error.
    const std::vector<Case> cases{
        {R"({"majorWalkableAreas":"259"})", 1},
        {R"({"majorWalkableAreas":4294967296})", 1},
        {R"({"buildings":{"id":1}})", 1},
        {R"({"buildings":[5,{"id":2,"state":"StyleOne"}]})", 2},
        {R"({"characters":[{"name":"A","location":[1,2]}]})", 1},
        {R"([1,2])", 1},
        {R"(not json)", 1},
    };
    for (const auto& c : cases) {
        log.Clear();
        // Even text that is not JSON, or whose top level is a list, yields a usable cache with its
        // initial values.
        const Cache cache = CacheFromText(c.text);
        EXPECT_EQ(static_cast<int>(log.Errors().size()), c.errors) << c.text;
        EXPECT_EQ(cache.majorWalkableAreas, 0) << c.text;
        // A bad field does not spoil its neighbours: an entry that is kept has the initial value
        // only where the text was wrong.
        for (const auto& building : cache.buildings) EXPECT_EQ(building->state, BuildingState::None) << c.text;
        for (const auto& character : cache.characters) EXPECT_EQ(character->location, Vector2Int(0, 0)) << c.text;
    }
}

TEST_F(GardenCacheTest, RepeatedNamesIdsAndPairsKeepTheFirstAndLogTheRest) {
    const Cache cache = CacheFromText(
        R"({"characters":[{"name":"Ann","exp":1},{"name":"Bo"},{"name":"Ann","exp":2}],)"
        R"("buildings":[{"id":12,"state":2},{"id":12,"state":5},{"id":13,"state":1}],)"
        R"("spines":[{"name":"bird","tag":"a","idle":"one"},{"name":"bird","tag":"b"},)"
        R"({"name":"bird","tag":"a","idle":"two"}]})");
    ASSERT_EQ(cache.characters.size(), 2u);
    // The first Ann, with exp 1, wins over the later one with exp 2.
    EXPECT_EQ(cache.characters[0]->exp, 1);
    ASSERT_EQ(cache.buildings.size(), 2u);
    EXPECT_EQ(cache.buildings[0]->state, BuildingState::Ordinary);
    // A spine's key is its name together with its tag: bird with a and bird with b are two
    // entries, and only the second bird with a is dropped.
    ASSERT_EQ(cache.spines.size(), 2u);
    EXPECT_EQ(cache.spines[0]->idle, "one");
    EXPECT_EQ(cache.spines[1]->tag, "b");
    // One for each repeated entry, and each of the three lists has one.
    EXPECT_EQ(log.Errors().size(), 3u);
}

}  // namespace
