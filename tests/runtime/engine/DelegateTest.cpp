/*
 * Covers Delegate and the Event built from them. A delegate compares by what it calls, which is
 * what lets Event find a handler again when asked to remove an equal one. The tests also check
 * that calls pass arguments and results through, and that an event may be changed by a handler
 * while it is being invoked.
 */
#include <gtest/gtest.h>

#include "runtime/engine/Delegate.h"

using engine::Delegate;
using engine::Event;

namespace {
struct Counter {
    int count = 0;
    void Hit() { ++count; }
    void Other() { count += 100; }
};
int freeCalls = 0;
void FreeHit() { ++freeCalls; }
}  // namespace

TEST(Delegate, EqualityIsTargetAndMethod) {
    Counter a, b;
    EXPECT_EQ(Delegate<void()>(&a, &Counter::Hit), Delegate<void()>(&a, &Counter::Hit));
    EXPECT_FALSE(Delegate<void()>(&a, &Counter::Hit) == Delegate<void()>(&b, &Counter::Hit));
    EXPECT_FALSE(Delegate<void()>(&a, &Counter::Hit) == Delegate<void()>(&a, &Counter::Other));
    EXPECT_EQ(Delegate<void()>(&FreeHit), Delegate<void()>(&FreeHit));
    // Lambdas have no comparison of their own: a copy of the delegate equals it, one built from
    // another lambda does not.
    Delegate<void()> lambda([] {});
    Delegate<void()> copy = lambda;
    EXPECT_EQ(lambda, copy);
    EXPECT_FALSE(lambda == Delegate<void()>([] {}));
    EXPECT_EQ(Delegate<void()>(), nullptr);
}

namespace {
struct Shape {
    virtual ~Shape() = default;
    // Gives 0 for whatever scale, so the 8 expected from Square can only come from the override.
    virtual int Sides(int scale) { return 0 * scale; }
    int Scaled(int by) const { return base * by; }
    int base = 3;
};
struct Square : Shape {
    int Sides(int scale) override { return 4 * scale; }
};
int Twice(int x) { return 2 * x; }
}  // namespace

TEST(Delegate, MethodsAndFunctionsReachTheirTargetWithArgumentsAndResults) {
    Square square;
    const Shape constant;
    Delegate<int(int)> overridden(static_cast<Shape*>(&square), &Shape::Sides);  // virtual: the override runs
    Delegate<int(int)> constMethod(&constant, &Shape::Scaled);
    Delegate<int(int)> function(&Twice);
    EXPECT_EQ(overridden(2), 8);
    EXPECT_EQ(constMethod(5), 15);
    EXPECT_EQ(function.Invoke(21), 42);
    Delegate<int(int)> copy = overridden;
    EXPECT_EQ(copy(3), 12);
    EXPECT_TRUE(copy);
    // A null function pointer makes an empty delegate that tests false, rather than one that fails
    // when called.
    EXPECT_FALSE(Delegate<int(int)>(static_cast<int (*)(int)>(nullptr)));
}

TEST(Event, RemoveDuringInvokeStillCallsTheSnapshot) {
    Counter a;
    Event<void()> event;
    Delegate<void()> hit(&a, &Counter::Hit);
    Delegate<void()> remover([&] { event -= hit; });
    // The remover goes in ahead of hit, so hit is already off the event when its turn comes in the
    // first Invoke.
    event += remover;
    event += hit;
    event.Invoke();
    EXPECT_EQ(a.count, 1);
    // Only the remover is left now. It removes a handler that is no longer there, which must do no
    // harm, and the count stays 1.
    event.Invoke();
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, RemoveTakesTheLastEqualHandler) {
    Counter a;
    Event<void()> event;
    event += Delegate<void()>(&a, &Counter::Hit);
    event += Delegate<void()>(&a, &Counter::Hit);
    EXPECT_TRUE(event.Remove(Delegate<void()>(&a, &Counter::Hit)));
    EXPECT_EQ(event.Count(), 1u);
    // Same target but another method: nothing matches, so Remove answers false and the remaining
    // handler stays.
    EXPECT_FALSE(event.Remove(Delegate<void()>(&a, &Counter::Other)));
    event.Invoke();
    EXPECT_EQ(a.count, 1);
}
