/*
 * Passes values between C++ and Lua in both directions and checks what survives: text bytes,
 * integer ranges, containers, optionals, nested data, std::any and table handles. Most tests bind
 * a small lambda whose parameter or return type selects the conversion, call it from Lua, and
 * compare the result or the error text. Others set a global from C++ and read it back. Failures
 * inside a bound call are caught with ErrorOf, while failed Eval and Get calls made on the state
 * or a handle return an empty result and leave their message in the log.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/lua/LuaTestFixture.h"

namespace {

using lua::Value;
using lua_test::LuaTest;

class Conversions : public LuaTest {};

TEST_F(Conversions, TextsKeepEveryByte) {
    // The explicit length is needed because the text holds a zero byte, at which the plain
    // constructor would stop after one character.
    const std::string bytes("a\0b\xff", 4);
    lua.SetGlobal("bytes", bytes);
    EXPECT_EQ(Eval<int>("return #bytes"), 4);
    EXPECT_EQ(Eval<std::string>("return bytes"), bytes);
    lua.Module("Test").Function("Length", [](const std::string& s) { return s.size(); });
    EXPECT_EQ(Eval<int>("return Test.Length('x\\0y')"), 3);
    // A number stands for its text; nil for the empty text.
    EXPECT_EQ(Eval<std::string>("return tostring(Test.Length(12.5)) .. ',' .. Test.Length(nil)"), "4,0");
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The limits are tried from both
// sides: 255 fits a byte and 256 does not, and 2^31 is one more than the largest 32-bit int. 0/0
// is NaN, which no integer can hold. Results are compared as doubles so that one table can serve
// the wider values too.
TEST_F(Conversions, IntegersRoundToNearestEvenAndMustFit) {
    lua.Module("Test").Function("Int", [](int v) { return v; });
    lua.Module("Test").Function("Byte", [](std::uint8_t v) { return v; });
    lua.Module("Test").Function("Long", [](std::int64_t v) { return v; });
    struct Case {
        const char* call;
        double expected;
    } cases[] = {
        {"Test.Int(2.5)", 2},   {"Test.Int(3.5)", 4},  {"Test.Int(-2.5)", -2},
        {"Test.Int(2.4)", 2},   {"Test.Byte(255)", 255}, {"Test.Long(5000000000)", 5000000000.0},
        {"Test.Long(-9007199254740992)", -9007199254740992.0},
    };
    for (const auto& c : cases) EXPECT_EQ(Eval<double>(std::string("return ") + c.call), c.expected) << c.call;
    EXPECT_NE(ErrorOf("Test.Byte(256)").find("number 256 does not fit byte"), std::string::npos);
    EXPECT_NE(ErrorOf("Test.Int(0/0)").find("does not fit int"), std::string::npos);
    EXPECT_NE(ErrorOf("Test.Int(2^31)").find("does not fit int"), std::string::npos);
    EXPECT_NE(ErrorOf("Test.Int('x')").find("number expected, got string"), std::string::npos);
    EXPECT_EQ(Eval<int>("return Test.Int('3')"), 3);  // a numeric string, as Lua's arithmetic takes it
}

TEST_F(Conversions, ContainersRoundTrip) {
    lua.Module("Test").Function("Reverse", [](std::vector<std::string> v) {
        return std::vector<std::string>(v.rbegin(), v.rend());
    });
    lua.Module("Test").Function("Sum", [](const std::map<std::string, double>& m) {
        double sum = 0;
        for (auto& [k, v] : m) sum += v;
        return sum;
    });
    EXPECT_EQ(Eval<std::string>("return table.concat(Test.Reverse({'a', 'b', 'c'}), '')"), "cba");
    // The numeric key 3 is read as text to suit the map, so its value counts as well: 1 + 2 + 4 =
    // 7.
    EXPECT_EQ(Eval<double>("return Test.Sum({x = 1, y = 2, [3] = 4})"), 7);
    // The message counts elements from 1, as Lua does, so the inner table is element 2.
    EXPECT_NE(ErrorOf("Test.Reverse({'a', {}})").find("element 2: string expected, got table"), std::string::npos);

    lua.SetGlobal("m", std::map<std::string, std::vector<int>>{{"odd", {1, 3}}, {"even", {2}}});
    EXPECT_EQ(Eval<int>("return m.odd[2] + m.even[1]"), 5);
}

// A trailing optional parameter may be nil or missing with the same effect, although other
// parameters count towards the required number of arguments. As a return value, an empty optional
// becomes nil.
TEST_F(Conversions, OptionalMeansNilOrLeftOut) {
    lua.Module("Test").Function("Greet", [](const std::string& who, std::optional<std::string> title) {
        return title ? *title + " " + who : who;
    });
    lua.Module("Test").Function("Maybe", [](bool give) { return give ? std::optional<int>(4) : std::nullopt; });
    EXPECT_EQ(Eval<std::string>("return Test.Greet('Ada')"), "Ada");
    EXPECT_EQ(Eval<std::string>("return Test.Greet('Ada', 'Dr')"), "Dr Ada");
    EXPECT_EQ(Eval<std::string>("return Test.Greet('Ada', nil)"), "Ada");
    EXPECT_TRUE(Eval<bool>("return Test.Maybe(false) == nil and Test.Maybe(true) == 4"));
}

TEST_F(Conversions, ValuesCopyNestedData) {
    Value record = Value::Table{{"name", "box"},
                                {"sizes", Value::Array{1, 2.5, true}},
                                {"empty", Value::Table{}},
                                {"big", std::int64_t{1} << 40}};
    lua.SetGlobal("record", record);
    EXPECT_EQ(Eval<std::string>("return record.name .. #record.sizes .. tostring(record.sizes[3])"), "box3true");
    EXPECT_EQ(Eval<double>("return record.big"), 1099511627776.0);

    auto back = lua.GetGlobal<Value>("record");
    // Stops the test here on failure, since the lines below dereference the result.
    ASSERT_TRUE(back);
    EXPECT_EQ(*back->Find("name"), Value("box"));
    ASSERT_NE(back->Find("sizes")->AsArray(), nullptr);
    EXPECT_EQ(back->Find("sizes")->AsArray()->size(), 3u);
    EXPECT_EQ(*back->Find("big")->AsNumber(), 1099511627776.0);

    // Mixed keys read as a table with text keys; functions are not data; cycles end.
    auto mixed = lua.Eval<Value>("return {1, 2, x = 3}");
    ASSERT_TRUE(mixed && mixed->AsTable());
    // The table has both positions and a text key, so it cannot be read as an array, and position
    // 1 is found under "1".
    EXPECT_EQ(*mixed->Find("1")->AsNumber(), 1);
    log.Clear();
    EXPECT_FALSE(lua.Eval<Value>("return {f = print}"));
    EXPECT_NE(LastError().find("f: a Lua function is not data"), std::string::npos) << LastError();
    // A table that contains itself has no end to copy, so the depth limit is what stops the
    // conversion and turns it into an error.
    EXPECT_FALSE(lua.Eval<Value>("local t = {} t.self = t return t"));
    EXPECT_NE(LastError().find("nested deeper than 100 levels"), std::string::npos) << LastError();
}

TEST_F(Conversions, AnyCarriesDataTablesAndObjects) {
    struct Thing {
        int n = 5;
    };
    lua.Module("Test").Class<Thing>("Thing").Property("n", &Thing::n);
    std::any seen;
    auto thing = std::make_shared<Thing>();
    lua.Module("Test").Function("Take", [&seen](std::any body) { seen = std::move(body); });
    // The lambda keeps its own copy of the shared_ptr, so the object lives as long as the bound
    // function does.
    lua.Module("Test").Function("Give", [thing](int which) -> std::any {
        switch (which) {
            case 0: return {};
            case 1: return 42;
            case 2: return std::string("text");
            default: return thing;
        }
    });
    EXPECT_TRUE(Eval<bool>("return Test.Give(0) == nil and Test.Give(1) == 42 and Test.Give(2) == 'text'"));
    EXPECT_EQ(Eval<int>("return Test.Give(3).n"), 5);

    Run("Test.Take(1.5)");
    // any_cast needs the exact stored type and throws otherwise, so these lines also fix which
    // type each Lua value becomes: double for a number, std::string for text, LuaTable for a table
    // and shared_ptr for an object.
    EXPECT_EQ(std::any_cast<double>(seen), 1.5);
    Run("Test.Take('s')");
    EXPECT_EQ(std::any_cast<std::string>(seen), "s");
    Run("body = {x = 1} Test.Take(body)");
    auto table = std::any_cast<lua::LuaTable>(seen);
    EXPECT_EQ(table.Get<int>("x"), 1);
    EXPECT_TRUE(table == *lua.GetGlobal<lua::LuaTable>("body"));  // the same table, not a copy
    Run("Test.Take(Test.Give(3))");
    EXPECT_EQ(std::any_cast<std::shared_ptr<Thing>>(seen)->n, 5);
    Run("Test.Take(nil)");
    EXPECT_FALSE(seen.has_value());
}

TEST_F(Conversions, TableHandlesReadAndWriteThroughMetamethods) {
    Run("base = {inherited = 'yes'} t = setmetatable({3, 4, own = 1}, {__index = base})");
    auto t = lua.GetTable("t");
    ASSERT_TRUE(t);
    // Created after the handle t and so destroyed before it, this guard checks the stack over the
    // handle's operations alone.
    testing_support::LuaStackGuard check(lua.L());
    EXPECT_EQ(t.Get<std::string>("inherited"), "yes");
    EXPECT_EQ(t.Get<int>(1), 3);
    EXPECT_EQ(t.Get<int>("missing"), std::nullopt);
    EXPECT_EQ(t.Get<int>("inherited"), std::nullopt);  // another kind
    EXPECT_EQ(t.TypeOf("own"), lua::Type::Number);
    EXPECT_TRUE(t.Set("added", std::vector<int>{1, 2}));
    EXPECT_EQ(t.Length(), 2u);
    EXPECT_EQ(Eval<int>("return #t.added"), 2);
    int sum = 0;
    // Entries whose key or value is of another kind are passed over: own has a text key, and so
    // has added. Only 3 and 4 remain, giving 1*3 + 2*4 = 11.
    t.ForEach<int, int>([&](int key, int value) { sum += key * value; });
    EXPECT_EQ(sum, 1 * 3 + 2 * 4);
    EXPECT_EQ(t.As<std::vector<int>>(), (std::vector<int>{3, 4}));

    Run("strict = setmetatable({}, {__index = function(_, k) error('no field ' .. k) end})");
    // An error raised by __index must not escape from Get; it ends in the log and the result is
    // empty.
    EXPECT_EQ(lua.GetTable("strict").Get<int>("x"), std::nullopt);
    EXPECT_NE(LastError().find("no field x"), std::string::npos);
}

}  // namespace
