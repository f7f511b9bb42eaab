/*
 * Checks two things that component searches rest on. ComponentAs must give the same pointer as
 * dynamic_cast, on the pass that fills its table and on the pass that reads it.
 * GameObject::HierarchyVersion must differ after each listed change to objects, components or
 * their order, and stay put when frames pass or a position changes. Both tests build small objects
 * on the engine fixture, and the second one drives frames by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/ComponentCast.h"
#include "runtime/engine/GameObject.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class ComponentSearch : public testing_support::EngineTest {};

// An interface mixed in beside the component base, so a cast to it moves the pointer.
class Tinted {
public:
    virtual ~Tinted() = default;
    int tint = 7;
};
class Plain : public Behaviour {};
class Painted : public Behaviour, public Tinted {};
// A Glazed is also a Painted and a Tinted, so casts to those types must succeed on it although
// neither is its exact type.
class Glazed final : public Painted {};

TEST_F(ComponentSearch, TableCastsGiveTheAnswersOfDynamicCast) {
    auto object = GameObject::Create("Pot");
    auto plain = object->AddComponent<Plain>();
    auto painted = object->AddComponent<Painted>();
    auto glazed = object->AddComponent<Glazed>();
    // Twice over: the first pass fills the table, the second reads it.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : object->components()) {
            // The cast starts from a plain Component pointer, so dynamic_cast has to look at the
            // real type at run time and the comparison means something.
            Component* raw = c.get();
            EXPECT_EQ(ComponentAs<Tinted>(raw), dynamic_cast<Tinted*>(raw)) << pass;
            EXPECT_EQ(ComponentAs<Painted>(raw), dynamic_cast<Painted*>(raw)) << pass;
            EXPECT_EQ(ComponentAs<Glazed>(raw), dynamic_cast<Glazed*>(raw)) << pass;
            EXPECT_EQ(ComponentAs<Behaviour>(raw), dynamic_cast<Behaviour*>(raw)) << pass;
            EXPECT_EQ(ComponentAs<Transform>(raw), dynamic_cast<Transform*>(raw)) << pass;
        }
    }
    EXPECT_EQ(ComponentAs<Tinted>(static_cast<Component*>(nullptr)), nullptr);
    // The interface found through the object is the one of the first component that has it.
    auto tinted = object->GetComponent<Tinted>();
    ASSERT_NE(tinted, nullptr);
    // Painted was added before Glazed, so its Tinted part is the one found. The static_cast moves
    // the expected pointer to that part before comparing.
    EXPECT_EQ(tinted.get(), static_cast<Tinted*>(painted.get()));
    EXPECT_EQ(tinted->tint, 7);
    // Painted and Glazed both carry the interface, Plain does not.
    EXPECT_EQ(object->GetComponents<Tinted>().size(), 2u);
    EXPECT_EQ(object->GetComponent<Glazed>(), glazed);
    EXPECT_EQ(object->GetComponent<Plain>(), plain);
}

TEST_F(ComponentSearch, HierarchyVersionMovesWithEveryChangeASearchCouldSee) {
    auto root = GameObject::Create("Root");
    auto child = GameObject::Create("Child");
    child->transform()->SetParent(root->transform());
    auto other = GameObject::Create("Other");
    RunFrames(1);

    struct Case {
        const char* change;
        std::function<void()> make;
    };
    // The cases run in this order on the same objects and depend on it: activating needs the
    // earlier deactivation, and destroying a component needs the Plain added in the second case.
    // Destroying the new parent comes last, as the child sits under it by then.
    const Case cases[] = {
        {"a new object", [] { GameObject::Create("New"); }},
        {"a component added", [&] { child->AddComponent<Plain>(); }},
        {"deactivated", [&] { child->SetActive(false); }},
        {"activated", [&] { child->SetActive(true); }},
        {"renamed", [&] { child->SetName("Renamed"); }},
        {"renamed through a component", [&] { child->transform()->SetName("Again"); }},
        {"tagged", [&] { child->SetTag("Player"); }},
        {"moved to another parent", [&] { child->transform()->SetParent(other->transform()); }},
        {"moved among its siblings", [&] { root->transform()->SetSiblingIndex(2); }},
        {"a component destroyed", [&] { Object::DestroyImmediate(child->GetComponent<Plain>().get()); }},
        {"an object destroyed at the frame's end", [&] {
             // Destroy takes effect when the frame ends, so the frame has to run inside the case,
             // before the version is compared.
             Object::Destroy(other.get());
             RunFrames(1);
         }},
    };
    for (const Case& c : cases) {
        // Read afresh for each case, so one change cannot hide that the next left the version
        // alone.
        const std::uint64_t before = GameObject::HierarchyVersion();
        c.make();
        EXPECT_NE(GameObject::HierarchyVersion(), before) << c.change;
    }

    // Frames in which nothing is made, moved or switched leave it alone.
    const std::uint64_t settled = GameObject::HierarchyVersion();
    RunFrames(3);
    // Position is nothing a search asks about, so moving an object must not make found results
    // stale.
    root->transform()->SetLocalPosition({1, 2, 3});
    EXPECT_EQ(GameObject::HierarchyVersion(), settled);
}

}  // namespace
