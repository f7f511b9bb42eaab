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
    Delegate<void()> lambda([] {});
    Delegate<void()> copy = lambda;
    EXPECT_EQ(lambda, copy);
    EXPECT_FALSE(lambda == Delegate<void()>([] {}));
    EXPECT_EQ(Delegate<void()>(), nullptr);
}

TEST(Event, RemoveDuringInvokeStillCallsTheSnapshot) {
    Counter a;
    Event<void()> event;
    Delegate<void()> hit(&a, &Counter::Hit);
    Delegate<void()> remover([&] { event -= hit; });
    event += remover;
    event += hit;
    event.Invoke();
    EXPECT_EQ(a.count, 1);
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
    EXPECT_FALSE(event.Remove(Delegate<void()>(&a, &Counter::Other)));
    event.Invoke();
    EXPECT_EQ(a.count, 1);
}
