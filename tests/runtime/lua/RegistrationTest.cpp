/*
 * Binds a small family of C++ types and free functions to a fresh Lua state before each test, then
 * drives them from Lua snippets and checks results, error texts and object lifetimes. SetUp
 * registers them under Test.Shapes; a test then pushes its own objects as globals or constructs
 * some from Lua, runs code through Run, Eval or ErrorOf, and looks at the C++ side for the effect.
 * Objects made in C++ stay owned by the test's shared_ptr, while those constructed from Lua live
 * until the collector frees them. The instance counter and the global level outlive a single test,
 * so they are reset before a test relies on them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "runtime/lua/LuaTestFixture.h"

namespace bindtest {

struct Shape : std::enable_shared_from_this<Shape> {
    virtual ~Shape() = default;
    virtual double Area() const { return 0; }
    // Area is called virtually, so a Square described through this base method reports its own
    // area. The cast drops the fraction: a side of 1.5 has area 2.25 and prints as 2.
    std::string Describe() const { return name + " of area " + std::to_string(static_cast<int>(Area())); }
    std::string name = "shape";
    // Const on purpose of the read-only case: assigning it from Lua must raise an error, while
    // name beside it can be written.
    const int corners = 0;
};

struct Square : Shape {
    double side = 2;
    double Area() const override { return side * side; }
    void Grow(double by) { side += by; }
};

struct Label {
    std::string text = "label";
};

// Shape sits behind Label, so a Shape pointer differs from the object's address.
struct Badge : Label, Shape {
    double Area() const override { return 1; }
};

// An engine-like object that can be destroyed while still held.
struct Actor {
    std::string name = "actor";
    bool destroyed = false;
    int Hp() const { return 10; }
};
// Reports an Actor as gone once its flag is set, even while a shared_ptr still holds it. It stays
// in Actor's namespace, where argument-dependent lookup can find it.
bool IsAliveForLua(const Actor& actor) { return !actor.destroyed; }

// Counts its living instances. The copy constructor counts too, and since declaring it suppresses
// the implicit move, moves also go through it; without that, a copied object would lower alive
// twice for one increment.
struct Counted {
    Counted() { ++alive; }
    Counted(const Counted&) { ++alive; }
    ~Counted() { --alive; }
    int value = 7;
    static inline int alive = 0;
};

// A plain global bound as a static property of Counted, to show that such a property need not be a
// member of the class.
int level = 3;

// These overloads share one Lua name. Each returns a text naming the parameters it takes, so a
// test can read from the result which one was chosen.
std::string Pick(double) { return "number"; }
std::string PickText(const std::string&) { return "string"; }
std::string PickTwo(double, double) { return "two numbers"; }
std::string PickShape(const std::shared_ptr<Shape>&) { return "shape"; }
std::string PickFlag(bool) { return "boolean"; }

}  // namespace bindtest

namespace {

using bindtest::Actor;
using bindtest::Badge;
using bindtest::Shape;
using bindtest::Square;
using lua_test::LuaTest;

class Registration : public LuaTest {
protected:
    // Runs before each test because the Lua state is a member of the fixture and starts without
    // these bindings. Base classes are registered ahead of the classes that name them in Base.
    void SetUp() override {
        bindtest::level = 3;  // a test writes it through Lua
        auto module = lua.Module("Test.Shapes");
        module.Class<Shape>("Shape")
            .Method("Area", &Shape::Area)
            .Method("Describe", &Shape::Describe)
            .Property("name", &Shape::name)
            .Property("corners", &Shape::corners);
        module.Class<Square>("Square")
            .Base<Shape>()
            .Constructor<>()
            .Method("Grow", &Square::Grow)
            .Property("side", &Square::side);
        module.Class<bindtest::Label>("Label").Property("text", &bindtest::Label::text);
        module.Class<Badge>("Badge").Base<bindtest::Label>().Base<Shape>();
        // name goes through a getter and a setter here, where Shape binds the member pointer
        // directly, so both ways of declaring a property are covered.
        module.Class<Actor>("Actor")
            .Method("Hp", &Actor::Hp)
            .Property("name", [](const Actor& a) { return a.name; }, [](Actor& a, std::string n) { a.name = n; });
        module.Class<bindtest::Counted>("Counted")
            .Constructor<>()
            .Property("value", &bindtest::Counted::value)
            .StaticProperty("alive", &bindtest::Counted::alive)
            .StaticProperty("level", &bindtest::level)
            .Constant("Kind", std::string("counted"));
        module.Function("Pick", &bindtest::Pick, &bindtest::PickText, &bindtest::PickTwo, &bindtest::PickShape,
                        &bindtest::PickFlag);
        module.Function("Sum", [](double a, double b) { return a + b; });
        // Takes a reference, which cannot be null, so nil must be refused as a bad argument.
        // IsNullPointer takes a pointer instead and must accept a null.
        module.Function("AreaOf", [](const Shape& s) { return s.Area(); });
        module.Function("IsNullPointer", [](Shape* s) { return s == nullptr; });
        // The return type is spelled out because a body that only throws would be deduced as void.
        module.Function("Throw", [](const std::string& what) -> int { throw std::runtime_error(what); });
        module.Function("Echo", [](std::shared_ptr<Shape> s) { return s; });
    }

    // Hands the object over as a Shape pointer whatever its real class, so a test can check that
    // Lua still sees the derived type.
    void Push(const char* name, const std::shared_ptr<Shape>& shape) { lua.SetGlobal(name, shape); }
};

TEST_F(Registration, NamespacesBecomeNestedModuleTables) {
    EXPECT_EQ(Eval<std::string>("return type(Test.Shapes.Square)"), "table");
    EXPECT_EQ(Eval<std::string>("return type(Test.Shapes.Pick)"), "function");
    // Asking for a module that exists must extend its table, not replace it. Later gives 1 and the
    // surviving Sum adds 1, hence 2; with a replaced table the sum would be 1.
    lua.Module("Test.Shapes").Function("Later", [] { return 1; });
    EXPECT_EQ(Eval<int>("return Test.Shapes.Later() + (Test.Shapes.Sum and 1 or 0)"), 2);
}

// Several calls could suit more than one overload, so the table also fixes the preferences: nil
// goes to the string overload although a shared_ptr could be null, and '3' stays a string although
// it converts to a number. The local shape must outlive the loop, since a global in Lua does not
// keep an object made in C++ alive.
TEST_F(Registration, OverloadIsChosenByCountAndKinds) {
    auto shape = std::make_shared<Square>();
    Push("shape", shape);
    struct Case {
        const char* call;
        const char* expected;
    } cases[] = {
        {"Test.Shapes.Pick(1)", "number"},          {"Test.Shapes.Pick('x')", "string"},
        {"Test.Shapes.Pick(1, 2)", "two numbers"},  {"Test.Shapes.Pick(shape)", "shape"},
        {"Test.Shapes.Pick(true)", "boolean"},      {"Test.Shapes.Pick(nil)", "string"},
        {"Test.Shapes.Pick('3')", "string"},  // the exact kind wins over a numeric string
    };
    for (const auto& c : cases) EXPECT_EQ(Eval<std::string>(std::string("return ") + c.call), c.expected) << c.call;
}

// Matches fragments rather than whole messages, because Lua may put a position in front. In
// shape.Grow(1) the dot passes 1 where the object belongs, which gives the hint about the colon. A
// member is named after the class that declares it: corners appears under Shape and side under
// Square, though both are reached through a Square.
TEST_F(Registration, WrongArgumentsRaiseErrorsNamingTheFunction) {
    Push("shape", std::make_shared<Square>());
    struct Case {
        const char* code;
        const char* fragment;
    } cases[] = {
        {"Test.Shapes.Sum('a', 1)", "bad argument #1 to 'Test.Shapes.Sum' (number expected, got string)"},
        {"Test.Shapes.Sum(1)", "wrong arguments to 'Test.Shapes.Sum': it takes (number, number), got (number)"},
        {"Test.Shapes.Sum(1, 2, 3)", "it takes (number, number), got (number, number, number)"},
        {"Test.Shapes.Pick({})", "no overload of 'Test.Shapes.Pick' takes (table); it takes (number) or (string)"},
        {"shape.Grow(1)", "'Test.Shapes.Square.Grow' needs its object first (call it as object:Grow(...)), got (number)"},
        {"Test.Shapes.AreaOf(nil)", "bad argument #1 to 'Test.Shapes.AreaOf' (Test.Shapes.Shape expected, got nil)"},
        {"Test.Shapes.Throw('boom')", "Test.Shapes.Throw: boom"},
        {"shape.corners = 4", "'Test.Shapes.Shape.corners' is read-only"},
        {"shape.side = 'wide'", "bad value for 'Test.Shapes.Square.side' (number expected, got string)"},
        {"shape.nothing = 1", "Test.Shapes.Square has no settable member 'nothing'"},
    };
    for (const auto& c : cases) EXPECT_NE(ErrorOf(c.code).find(c.fragment), std::string::npos) << c.code << " -> " << ErrorOf(c.code);
}

TEST_F(Registration, ErrorsCarryTheCallingLine) {
    EXPECT_FALSE(lua.DoString("\n\nTest.Shapes.Sum(1)", "@caller.lua"));
    EXPECT_NE(LastError().find("caller.lua:3: wrong arguments to 'Test.Shapes.Sum'"), std::string::npos) << LastError();
}

TEST_F(Registration, DerivedObjectsAnswerTheirBasesMembers) {
    auto square = std::make_shared<Square>();
    lua.SetGlobal("square", square);
    // Grow belongs to Square and name to its base, so one object reaches both classes. The side
    // goes from 2 to 3, which gives the area of 9 expected below.
    Run("square:Grow(1) square.name = 'sq'");
    EXPECT_EQ(square->side, 3);
    EXPECT_EQ(square->name, "sq");
    EXPECT_EQ(Eval<double>("return square:Area()"), 9);  // the virtual override runs
    EXPECT_EQ(Eval<std::string>("return square:Describe()"), "sq of area 9");
    EXPECT_EQ(Eval<double>("return Test.Shapes.AreaOf(square)"), 9);

    // A base whose address differs from the object's: the pointer is adjusted.
    auto badge = std::make_shared<Badge>();
    badge->name = "badge";
    lua.SetGlobal("badge", badge);
    EXPECT_EQ(Eval<std::string>("return badge.text .. '/' .. badge.name .. '/' .. badge:Describe()"),
              "label/badge/badge of area 1");
}

// The pointer's static type is Shape, yet Lua must see a Square, otherwise Grow would be missing.
// The pattern takes the leading letters, digits and dots of tostring, which is the type name
// before the colon. Grow(2) turns the side of 2 into 4.
TEST_F(Registration, ObjectsArePushedAsTheirMostDerivedRegisteredType) {
    std::shared_ptr<Shape> shape = std::make_shared<Square>();
    Push("shape", shape);
    EXPECT_EQ(Eval<std::string>("return tostring(shape):match('^[%w.]+')"), "Test.Shapes.Square");
    Run("shape:Grow(2)");
    EXPECT_EQ(std::static_pointer_cast<Square>(shape)->side, 4);
    // Handed back, it reads as the same object.
    Run("echoed = Test.Shapes.Echo(shape)");
    // rawequal ignores any __eq metamethod, so this passes only if Echo gives back the very same
    // userdata and not a new wrapper of the same object.
    EXPECT_TRUE(Eval<bool>("return rawequal(echoed, shape)"));
}

TEST_F(Registration, TheSameObjectIsTheSameUserdata) {
    auto square = std::make_shared<Square>();
    lua.SetGlobal("a", square);
    lua.SetGlobal("b", square);
    // Table keys are compared by identity, without metamethods. If each push made a new userdata,
    // t[b] would not find the entry stored under a.
    EXPECT_TRUE(Eval<bool>("local t = {} t[a] = 1 return rawequal(a, b) and t[b] == 1"));
}

// Resetting the test's pointer drops the last owner, though the Lua global still refers to the
// object. Methods and properties must then raise an error with the member's name, while IsNull,
// tostring and pointer parameters must treat the object as null without failing.
TEST_F(Registration, ReleasedObjectIsNullAndCannotBeUsed) {
    auto square = std::make_shared<Square>();
    lua.SetGlobal("square", square);
    EXPECT_FALSE(Eval<bool>("return IsNull(square)"));
    square.reset();
    EXPECT_TRUE(Eval<bool>("return IsNull(square)"));
    EXPECT_TRUE(Eval<bool>("return IsNull(nil)"));
    EXPECT_EQ(Eval<std::string>("return tostring(square)"), "Test.Shapes.Square: null");
    EXPECT_NE(ErrorOf("square:Grow(1)").find("'Test.Shapes.Square.Grow' called on a destroyed object"),
              std::string::npos)
        << ErrorOf("square:Grow(1)");
    EXPECT_NE(ErrorOf("return square.side").find("'Test.Shapes.Square.side' used on a destroyed object"),
              std::string::npos);
    // A pointer parameter receives null for a gone object.
    EXPECT_TRUE(Eval<bool>("return Test.Shapes.IsNullPointer(square)"));
}

// Unlike the released case, the shared_ptr is still held here, so only the flag read by
// IsAliveForLua can tell that the object is gone.
TEST_F(Registration, DestroyedButHeldObjectReadsAsNull) {
    auto actor = std::make_shared<Actor>();
    lua.SetGlobal("actor", actor);
    EXPECT_EQ(Eval<int>("return actor:Hp()"), 10);
    actor->destroyed = true;
    EXPECT_TRUE(Eval<bool>("return IsNull(actor)"));
    EXPECT_NE(ErrorOf("actor:Hp()").find("'Test.Shapes.Actor.Hp' called on a destroyed object"), std::string::npos);
    // Pushing a destroyed object gives nil.
    lua.SetGlobal("again", actor);
    EXPECT_TRUE(Eval<bool>("return again == nil"));
}

TEST_F(Registration, PropertiesAndStaticMembers) {
    auto actor = std::make_shared<Actor>();
    lua.SetGlobal("actor", actor);
    Run("actor.name = actor.name .. '!'");
    EXPECT_EQ(actor->name, "actor!");

    EXPECT_EQ(Eval<int>("return Test.Shapes.Counted.level"), 3);
    // Writes the C++ global itself, and the 5 would leak into later tests if SetUp did not put
    // back 3.
    Run("Test.Shapes.Counted.level = 5");
    EXPECT_EQ(bindtest::level, 5);
    EXPECT_EQ(Eval<std::string>("return Test.Shapes.Counted.Kind"), "counted");
    Run("Test.Shapes.Counted.extension = function() return 'added' end");  // class tables stay open
    EXPECT_EQ(Eval<std::string>("return Test.Shapes.Counted.extension()"), "added");
}

// Calling the class table and calling New must both construct an object. With two alive and a
// value of 7, the sum is 9. Setting the globals to nil only drops the references; the destructors
// run when Collect does, so the count is read after it.
TEST_F(Registration, ConstructedObjectsLiveWhileLuaHoldsThem) {
    bindtest::Counted::alive = 0;
    Run("made = Test.Shapes.Counted() other = Test.Shapes.Counted.New()");
    EXPECT_EQ(bindtest::Counted::alive, 2);
    EXPECT_EQ(Eval<int>("return made.value + Test.Shapes.Counted.alive"), 9);
    Run("made = nil other = nil");
    lua.Collect();
    EXPECT_EQ(bindtest::Counted::alive, 0);
}

// Checks that an error does not skip destructors. In Hold the first argument may already have been
// converted to a shared_ptr when the second is refused; in HoldThenThrow a parameter and a local
// are both live at the throw. A use count of 1 and no living Counted show that nothing was left
// behind.
TEST_F(Registration, ErrorInsideABoundCallReleasesWhatTheCallHeld) {
    auto square = std::make_shared<Square>();
    lua.SetGlobal("square", square);
    lua.Module("Test").Function("Hold", [](std::shared_ptr<Shape>, double) { return 0; });
    lua.Module("Test").Function("HoldThenThrow", [](std::shared_ptr<Shape>) -> int {
        bindtest::Counted local;
        throw std::runtime_error("failed while holding");
    });
    bindtest::Counted::alive = 0;
    EXPECT_NE(ErrorOf("Test.Hold(square, 'x')").find("bad argument #2 to 'Test.Hold'"), std::string::npos);
    EXPECT_NE(ErrorOf("Test.HoldThenThrow(square)").find("Test.HoldThenThrow: failed while holding"),
              std::string::npos);
    EXPECT_EQ(square.use_count(), 1);
    EXPECT_EQ(bindtest::Counted::alive, 0);
}

// Registering a function that returns an unknown type is accepted, and the error comes when it is
// called. Registering a known class under a second name throws at once, in C++.
TEST_F(Registration, UnregisteredTypesAreAClearError) {
    struct Stranger {};
    lua.Module("Test").Function("Stranger", [] { return std::make_shared<Stranger>(); });
    EXPECT_NE(ErrorOf("Test.Stranger()").find("is not registered with Lua"), std::string::npos);
    EXPECT_THROW(lua.Module("Test").Class<Badge>("Other"), std::logic_error);  // already known as Badge
}

// Plain signatures with one overload take the short call path; it must keep
// the checks, the error names and the calling thread of the full one.
TEST_F(Registration, SingleOverloadCallsKeepChecksErrorsAndTheCallingThread) {
    // Holds a function of the Lua state, and as a local of the test body it is destroyed before
    // the fixture's state is.
    lua::LuaFunction held;
    auto module = lua.Module("Test.Fast");
    module.Function("Hold", [&held](lua::LuaFunction f) { held = std::move(f); });
    module.Function("Relay", [&held](int x) { return held.Call<int>(x).value_or(0); });
    module.Function("Fail", [](int x) -> int { throw std::runtime_error("fail " + std::to_string(x)); });
    module.Function("Late", [](double) { return std::string("number"); });
    // The sign of the result tells which thread ran the function: x on a coroutine, -x on the main
    // thread, where coroutine.running() is expected to give nil. early keeps Late as it was with
    // one overload.
    Run("Test.Fast.Hold(function(x) if coroutine.running() then return x end return -x end) "
        "early = Test.Fast.Late");

    // Calls the bound function makes back into Lua run on the coroutine that called it, and the
    // main thread is current again after it returns or fails.
    EXPECT_EQ(Eval<int>("local co = coroutine.wrap(function() "
                        "  local r = Test.Fast.Relay(2) "
                        "  pcall(Test.Fast.Fail, 1) "
                        "  coroutine.yield(r + Test.Fast.Relay(3)) "
                        "end) return co()"),
              5);
    // The coroutine above is still suspended at its yield, having returned 2 + 3 = 5. The negative
    // result shows that calls run on the main thread again, and the next line checks the same
    // after a failed call.
    EXPECT_EQ(Eval<int>("return Test.Fast.Relay(4)"), -4);
    EXPECT_EQ(Eval<int>("pcall(Test.Fast.Fail, 1) return Test.Fast.Relay(4)"), -4);

    struct Case {
        const char* code;
        const char* fragment;
    } cases[] = {
        {"Test.Fast.Relay(2^40)", "bad argument #1 to 'Test.Fast.Relay' (number 1099511627776 does not fit int)"},
        {"Test.Fast.Relay({})", "bad argument #1 to 'Test.Fast.Relay' (number expected, got table)"},
        {"Test.Fast.Relay()", "wrong arguments to 'Test.Fast.Relay': it takes (number), got ()"},
        {"Test.Fast.Fail(7)", "Test.Fast.Fail: fail 7"},
    };
    for (const auto& c : cases) EXPECT_NE(ErrorOf(c.code).find(c.fragment), std::string::npos) << c.code << " -> " << ErrorOf(c.code);

    // A function fetched while it had one overload answers the ones added later.
    module.Function("Late", [](const std::string&) { return std::string("string"); });
    // Had early been tied to the single overload it was fetched with, the call with 'x' would fail
    // as a bad number.
    EXPECT_EQ(Eval<std::string>("return early(1) .. ' ' .. early('x')"), "number string");
}

}  // namespace
