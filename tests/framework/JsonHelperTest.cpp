/*
 * Checks the reading and writing of JSON lists: text holding a bare array, or an object with an
 * "Array" field, becomes a vector, and a vector becomes the wrapper object. Two local record types
 * bring their own conversions, one strict and generated by the library's macro, one lenient and
 * written by hand. Faulty text has to surface as std::invalid_argument with a message that points
 * at the trouble.
 */
#include "framework/JsonHelper.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// An integer 2D point, as the garden's paths store them.
struct GridPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const GridPoint&, const GridPoint&) = default;
};
// The generated reader looks both fields up with at(), so a point without "x" or "y" raises an
// error instead of keeping 0.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(GridPoint, x, y)

// A record whose reader leaves missing fields at their defaults, and whose
// writer keeps the declaration order.
struct Reward {
    std::string name = "none";
    int amount = 1;
};
// Takes ordered_json because plain nlohmann::json sorts its keys, which would put "amount" before
// "name" and break the exact text expected in the writing test.
void to_json(nlohmann::ordered_json& j, const Reward& r) {
    j = nlohmann::ordered_json{{"name", r.name}, {"amount", r.amount}};
}
void from_json(const nlohmann::json& j, Reward& r) {
    // The type is tested before the assignment, so a field of the wrong type leaves the default in
    // place instead of throwing.
    if (auto it = j.find("name"); it != j.end() && it->is_string()) r.name = *it;
    if (auto it = j.find("amount"); it != j.end() && it->is_number_integer()) r.amount = *it;
}

using Pellorin::JsonHelper;

TEST(JsonHelper, WrapArrayMakesTheWrapperText) {
    EXPECT_EQ(JsonHelper::WrapArray("[1,2]"), "{ \"Array\": [1,2]}");
}

TEST(JsonHelper, FromJsonReadsABareArray) {
    EXPECT_EQ(JsonHelper::FromJson<int>("[1,2,3]"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(JsonHelper::FromJson<GridPoint>(R"([{"x":1,"y":2},{"x":-3,"y":4}])"),
              (std::vector<GridPoint>{{1, 2}, {-3, 4}}));
    EXPECT_TRUE(JsonHelper::FromJson<int>("[]").empty());
}

TEST(JsonHelper, FromJsonWrappedReadsRecordsByFieldName) {
    // The first record lacks "name" and the second lacks "amount", so each default shows up once.
    // "extra" is ignored because from_json never looks it up.
    auto rewards = JsonHelper::FromJsonWrapped<Reward>(R"({"Array":[{"amount":5},{"name":"gem","extra":true}]})");
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[0].name, "none");
    EXPECT_EQ(rewards[0].amount, 5);
    EXPECT_EQ(rewards[1].name, "gem");
    EXPECT_EQ(rewards[1].amount, 1);
}

TEST(JsonHelper, MissingOrNullArrayReadsAsNoElements) {
    EXPECT_TRUE(JsonHelper::FromJsonWrapped<int>("{}").empty());
    EXPECT_TRUE(JsonHelper::FromJsonWrapped<int>(R"({"Array":null})").empty());
    EXPECT_TRUE(JsonHelper::FromJson<int>("null").empty());
}

TEST(JsonHelper, BadInputRaisesAnArgumentErrorNamingTheProblem) {
    struct Case {
        const char* text;
        bool wrapped;
        const char* fragment;
    } cases[] = {
        {"[1,2", false, "not valid JSON"},
        {"[1,2]", true, "object type"},
        {"5", false, "\"Array\" is number"},
        {R"([1,"two",3])", false, "element 1"},
    };
    // The bare "5" is reported as the type of "Array" since that reader puts its text inside the
    // wrapper first. Element numbers in messages start at 0, so "two" is element 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            auto values = c.wrapped ? JsonHelper::FromJsonWrapped<int>(c.text) : JsonHelper::FromJson<int>(c.text);
            // Reached when nothing was thrown. An exception of another type passes the handler
            // below and fails the test as well.
            ADD_FAILURE() << "no error, " << values.size() << " values";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.fragment), std::string::npos) << error.what();
        }
    }
}

TEST(JsonHelper, ToJsonWritesTheWrapperObject) {
    EXPECT_EQ(JsonHelper::ToJson(std::vector<int>{}), R"({"Array":[]})");
    EXPECT_EQ(JsonHelper::ToJson(std::vector<int>{1, 2}), R"({"Array":[1,2]})");
    EXPECT_EQ(JsonHelper::ToJson(std::vector<Reward>{{"gem", 3}}), R"({"Array":[{"name":"gem","amount":3}]})");
    // The second argument asks for indented output, four spaces a level.
    EXPECT_EQ(JsonHelper::ToJson(std::vector<int>{7}, true), "{\n    \"Array\": [\n        7\n    ]\n}");
}

TEST(JsonHelper, ToJsonAndFromJsonWrappedRoundTrip) {
    std::vector<GridPoint> path{{0, 0}, {1, 0}, {1, 5}};
    EXPECT_EQ(JsonHelper::FromJsonWrapped<GridPoint>(JsonHelper::ToJson(path)), path);
    EXPECT_EQ(JsonHelper::FromJsonWrapped<GridPoint>(JsonHelper::ToJson(path, true)), path);
}

}  // namespace
