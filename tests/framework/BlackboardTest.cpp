/*
 * Checks the Blackboard, a static store of values of any type, kept by key within named scopes.
 * Reads go through a typed Get that answers an empty value when the key is absent or the type does
 * not fit, and object pointers can also be found through their public bases. SetDirty queues a
 * write that lands only when Update has advanced far enough. Because the store is static, the
 * fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/Blackboard.h"

using Pellorin::Blackboard;

namespace {

struct Base {
    virtual ~Base() = default;
    int id = 1;
};
struct Other {
    virtual ~Other() = default;
    int tag = 7;
};
// Other sits at a non-zero offset, so finding it needs a real pointer adjustment.
struct Derived : Base, Other {};
struct Unrelated {
    int x = 0;
};
// Private inheritance makes the conversion to Base inaccessible outside the class, so a lookup
// through Base has to fail.
struct Hidden : private Base {};

class BlackboardTest : public ::testing::Test {
protected:
    void SetUp() override { Blackboard::ResetForTests(); }
    void TearDown() override { Blackboard::ResetForTests(); }
};

TEST_F(BlackboardTest, MissingKeyAnswersTheEmptyValueOfEachType) {
    EXPECT_FALSE(Blackboard::Get("absent").has_value());
    // False is the answer for a missing key as well as for a stored false; the untyped Get above
    // tells the two apart.
    EXPECT_FALSE(Blackboard::Get<bool>("absent"));
    EXPECT_EQ(Blackboard::Get<int>("absent"), 0);
    EXPECT_EQ(Blackboard::Get<std::string>("absent"), "");
    EXPECT_EQ(Blackboard::Get<std::shared_ptr<Base>>("absent"), nullptr);
}

TEST_F(BlackboardTest, ValueOfAnotherTypeAnswersEmptyWithoutError) {
    Blackboard::Set("number", 5);
    Blackboard::Set("object", std::make_shared<Base>());
    EXPECT_EQ(Blackboard::Get<std::string>("number"), "");
    EXPECT_FALSE(Blackboard::Get<bool>("number"));
    // No numeric conversion takes place: a stored int 5 read as float gives 0, not 5.
    EXPECT_EQ(Blackboard::Get<float>("number"), 0.0f);
    EXPECT_EQ(Blackboard::Get<std::shared_ptr<Unrelated>>("object"), nullptr);
    EXPECT_EQ(Blackboard::Get<std::shared_ptr<Derived>>("object"), nullptr);  // a base is not a derived
    EXPECT_EQ(Blackboard::Get<int>("number"), 5);
}

TEST_F(BlackboardTest, DerivedObjectIsFoundThroughEachPublicBase) {
    auto derived = std::make_shared<Derived>();
    Blackboard::Set("AppMain", derived);

    auto asBase = Blackboard::Get<std::shared_ptr<Base>>("AppMain");
    auto asOther = Blackboard::Get<std::shared_ptr<Other>>("AppMain");
    auto asConst = Blackboard::Get<std::shared_ptr<const Base>>("AppMain");
    ASSERT_NE(asBase, nullptr);
    ASSERT_NE(asOther, nullptr);
    ASSERT_NE(asConst, nullptr);
    EXPECT_EQ(asBase.get(), static_cast<Base*>(derived.get()));
    // The static_cast adds the offset of Other inside Derived. Equal addresses prove that the
    // store made the same adjustment and did not hand back the start of the object.
    EXPECT_EQ(asOther.get(), static_cast<Other*>(derived.get()));
    EXPECT_EQ(asOther->tag, 7);
    EXPECT_EQ(Blackboard::Get<std::shared_ptr<Derived>>("AppMain"), derived);

    // The answers share ownership: the object outlives the store and the caller's pointer.
    Blackboard::Remove("AppMain");
    // A weak pointer does not own the object. Once derived is reset, the three base pointers are
    // its only owners, and it must die with the last of them.
    std::weak_ptr<Derived> watch = derived;
    derived.reset();
    EXPECT_FALSE(watch.expired());
    asBase.reset();
    asConst.reset();
    asOther.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(BlackboardTest, PrivateBaseAndDroppedConstAreNotFound) {
    Blackboard::Set("hidden", std::make_shared<Hidden>());
    EXPECT_EQ(Blackboard::Get<std::shared_ptr<Base>>("hidden"), nullptr);
    // The object itself is not const, but the pointer type stored is. The lookup must respect that
    // and answer only a pointer to const.
    Blackboard::Set("frozen", std::shared_ptr<const Derived>(std::make_shared<Derived>()));
    EXPECT_EQ(Blackboard::Get<std::shared_ptr<Base>>("frozen"), nullptr);
    EXPECT_NE(Blackboard::Get<std::shared_ptr<const Base>>("frozen"), nullptr);
}

TEST_F(BlackboardTest, TextIsStoredAsString) {
    // A literal would otherwise be kept as a const char pointer, and reading it as std::string
    // would give the empty value.
    Blackboard::Set("literal", "text");
    Blackboard::Set("view", std::string_view("view"));
    EXPECT_EQ(Blackboard::Get<std::string>("literal"), "text");
    EXPECT_EQ(Blackboard::Get<std::string>("view"), "view");
}

TEST_F(BlackboardTest, SetReplacesAndRemoveOfAbsentKeyChangesNothing) {
    Blackboard::Set("flag", true);
    Blackboard::Set("flag", false);
    EXPECT_FALSE(Blackboard::Get<bool>("flag"));
    Blackboard::Set("keep", 3);
    Blackboard::Remove("never-written");
    // The key exists, but in another scope than the one named, so the value 3 must stay.
    Blackboard::Remove("keep", "OtherScope");
    EXPECT_EQ(Blackboard::Get<int>("keep"), 3);
    // "flag" and "keep" are left. A stored false still counts as an entry.
    EXPECT_EQ(Blackboard::GetMemory().size(), 2u);
    Blackboard::Remove("keep");
    EXPECT_FALSE(Blackboard::GetMemory().contains("keep"));
}

TEST_F(BlackboardTest, NullValueKeepsTheKey) {
    // Writing null is not a removal: the key stays with an empty value. Get answers the same as
    // for a missing key, so only the memory itself shows the difference.
    Blackboard::Set("nothing", nullptr);
    EXPECT_TRUE(Blackboard::GetMemory().contains("nothing"));
    EXPECT_FALSE(Blackboard::Get("nothing").has_value());
}

TEST_F(BlackboardTest, ScopesAreSeparateAndCreatedByAnyUse) {
    Blackboard::Set("step", 1);
    Blackboard::Set("step", 2, "Garden");
    EXPECT_EQ(Blackboard::Get<int>("step"), 1);
    EXPECT_EQ(Blackboard::Get<int>("step", ""), 1);
    EXPECT_EQ(Blackboard::Get<int>("step", "Garden"), 2);
    EXPECT_EQ(&Blackboard::GetMemory(""), &Blackboard::GetMemory());
    EXPECT_EQ(&Blackboard::GetScopeMemory(""), &Blackboard::GetMemory());

    // Even a read creates the scope. The reference taken next must stay valid across the later
    // write, since its size is checked through it.
    EXPECT_FALSE(Blackboard::Get("step", "ReadOnly").has_value());
    Blackboard::Memory& created = Blackboard::GetScopeMemory("ReadOnly");
    EXPECT_TRUE(created.empty());
    Blackboard::Set("late", 9, "ReadOnly");
    EXPECT_EQ(created.size(), 1u);  // the store made by the read is the one written later
}

TEST_F(BlackboardTest, DelayedWriteLandsInTheUpdateThatReachesItsDelay) {
    struct Case {
        float delay;
        float step;
        int landsInUpdate;
    };
    // The elapsed time must reach the delay. With delay 1.0 and step 0.4 it goes 0.4, 0.8, 1.2 and
    // lands in update 3; with 0.5 and 0.25 it is exactly equal in update 2, which is enough. Zero
    // and negative delays land in update 1.
    const Case cases[] = {{0.0f, 0.1f, 1}, {-1.0f, 0.1f, 1}, {1.0f, 0.4f, 3}, {0.5f, 0.25f, 2}, {1.0f, 1.0f, 1}};
    for (const Case& c : cases) {
        Blackboard::ResetForTests();
        Blackboard::SetDirty("due", 42, c.delay);
        // Holds for zero and negative delays too: SetDirty itself never writes, only Update does.
        EXPECT_FALSE(Blackboard::Get("due").has_value()) << "applied at once, delay " << c.delay;
        int landed = 0;
        // Stops at the first update that shows 42. If none of the five does, landed stays 0, which
        // matches no case.
        for (int update = 1; update <= 5 && !landed; ++update) {
            Blackboard::Update(c.step);
            if (Blackboard::Get<int>("due") == 42) landed = update;
        }
        EXPECT_EQ(landed, c.landsInUpdate) << "delay " << c.delay << " step " << c.step;
        EXPECT_TRUE(Blackboard::PendingWrites().empty());
    }
}

TEST_F(BlackboardTest, DelayedWritesApplyInQueueOrderAndIgnoreLaterChanges) {
    Blackboard::SetDirty("key", std::string("A"), 0.5f);
    Blackboard::SetDirty("key", std::string("B"), 0.5f);
    Blackboard::SetDirty("scoped", 1, 0.5f, "Garden");
    Blackboard::SetDirty("later", 1, 2.0f);
    Blackboard::Set("key", std::string("direct"));
    Blackboard::Remove("key");
    // 0.6 passes the 0.5 delay of three writes but not the 2.0 of the fourth. "A" and "B" both
    // land in this update and the later one wins; the direct Set and the Remove before it cancel
    // neither.
    Blackboard::Update(0.6f);
    EXPECT_EQ(Blackboard::Get<std::string>("key"), "B");
    EXPECT_EQ(Blackboard::Get<int>("scoped", "Garden"), 1);
    EXPECT_FALSE(Blackboard::GetMemory().contains("scoped"));
    ASSERT_EQ(Blackboard::PendingWrites().size(), 1u);
    EXPECT_EQ(Blackboard::PendingWrites()[0].key, "later");
    // The timer counts up from zero, so it shows the 0.6 elapsed and not the 1.4 remaining.
    EXPECT_FLOAT_EQ(Blackboard::PendingWrites()[0].timer, 0.6f);
}

// A replaced value whose destructor queues another write while Update walks
// the queue must neither disturb the walk nor be applied in the same update.
TEST_F(BlackboardTest, ReleasedValueQueueingAWriteDuringUpdate) {
    struct Noisy {
        ~Noisy() {
            if (armed) Blackboard::SetDirty("echo", 1, 0.0f);
        }
        // Off until the test arms it, so the destructor queues nothing unless asked to.
        bool armed = false;
    };
    auto noisy = std::make_shared<Noisy>();
    noisy->armed = true;
    // Moving the pointer in leaves the store as sole owner, so replacing the value runs the
    // destructor during Update.
    Blackboard::Set("holder", std::move(noisy));
    // These are not due for 5.0, so they stay queued ahead of the "holder" write and the walk
    // passes them before it reaches the write that triggers the destructor.
    for (int i = 0; i < 20; ++i) Blackboard::SetDirty("filler" + std::to_string(i), i, 5.0f);
    Blackboard::SetDirty("holder", 0, 0.0f);
    Blackboard::Update(0.1f);
    EXPECT_EQ(Blackboard::Get<int>("holder"), 0);
    EXPECT_FALSE(Blackboard::GetMemory().contains("echo"));
    // The 20 fillers plus the new "echo"; the "holder" write has been applied and is gone.
    EXPECT_EQ(Blackboard::PendingWrites().size(), 21u);
    // The queued "echo" has zero delay, so this next update is the first one that may apply it.
    Blackboard::Update(0.1f);
    EXPECT_EQ(Blackboard::Get<int>("echo"), 1);
}

}  // namespace
