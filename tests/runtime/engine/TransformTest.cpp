#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "runtime/engine/GameObject.h"
#include "runtime/engine/Transform.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class TransformCache : public testing_support::EngineTest {};

// World values by a walk up the chain of local values, without any cache.
Vector3 WalkPoint(const Transform* t, Vector3 local) {
    for (; t; t = t->parent()) local = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), local);
    return local;
}
Vector3 WalkPosition(const Transform& t) { return t.parent() ? WalkPoint(t.parent(), t.localPosition()) : t.localPosition(); }
Quaternion WalkRotation(const Transform& t) { return t.parent() ? WalkRotation(*t.parent()) * t.localRotation() : t.localRotation(); }
Vector3 WalkScale(const Transform& t) { return t.parent() ? Vector3::Scale(WalkScale(*t.parent()), t.localScale()) : t.localScale(); }

template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Every transform's cached world values equal a fresh walk, bit for bit.
void ExpectFresh(const std::vector<std::shared_ptr<GameObject>>& objects) {
    for (const auto& o : objects) {
        SCOPED_TRACE(o->name());
        const Transform& t = *o->transform();
        EXPECT_TRUE(SameBits(t.position(), WalkPosition(t)));
        EXPECT_TRUE(SameBits(t.rotation(), WalkRotation(t)));
        EXPECT_TRUE(SameBits(t.lossyScale(), WalkScale(t)));
    }
}

// A chain Root/Mid/Leaf plus a second root, all turned and scaled.
struct Chain {
    std::shared_ptr<GameObject> root = GameObject::Create("Root");
    std::shared_ptr<GameObject> mid = GameObject::Create("Mid");
    std::shared_ptr<GameObject> leaf = GameObject::Create("Leaf");
    std::shared_ptr<GameObject> other = GameObject::Create("Other");
    Chain() {
        mid->transform()->SetParent(root->transform(), false);
        leaf->transform()->SetParent(mid->transform(), false);
        root->transform()->SetLocalPosition({1, 2, 0});
        root->transform()->SetLocalEulerAngles({0, 0, 30});
        root->transform()->SetLocalScale({2, 2, 1});
        mid->transform()->SetLocalPosition({0.5f, -1, 0});
        mid->transform()->SetLocalEulerAngles({0, 0, -75});
        mid->transform()->SetLocalScale({1, 3, 1});
        leaf->transform()->SetLocalPosition({0.25f, 0.75f, 0});
        other->transform()->SetLocalPosition({-4, 5, 1});
        other->transform()->SetLocalEulerAngles({0, 0, 90});
    }
    [[nodiscard]] std::vector<std::shared_ptr<GameObject>> all() const { return {root, mid, leaf, other}; }
};

TEST_F(TransformCache, ReadsAfterEveryKindOfChangeMatchAFreshWalk) {
    Chain c;
    ExpectFresh(c.all());  // also fills every cache
    const Vector3 leafBefore = c.leaf->transform()->position();

    // A parent moved after its child was read: the child follows.
    c.root->transform()->SetLocalPosition({3, -1, 0});
    ExpectFresh(c.all());
    EXPECT_FALSE(c.leaf->transform()->position() == leafBefore);

    // Rotation and scale of the middle link reach the leaf, not the root.
    const Vector3 rootAt = c.root->transform()->position();
    c.mid->transform()->Rotate({0, 0, 40});
    c.mid->transform()->SetLocalScale({0.5f, 2, 1});
    ExpectFresh(c.all());
    EXPECT_TRUE(SameBits(c.root->transform()->position(), rootAt));

    // World setters, translations and euler angles.
    c.leaf->transform()->SetPosition({7, 7, 0});
    EXPECT_TRUE(c.leaf->transform()->position() == Vector3(7, 7, 0));
    c.mid->transform()->Translate({1, 0, 0});
    c.mid->transform()->SetRotation(Quaternion::Euler({0, 0, 10}));
    c.root->transform()->SetEulerAngles({0, 0, -20});
    ExpectFresh(c.all());
}

TEST_F(TransformCache, ReparentingKeepsOrDropsTheWorldPlacement) {
    Chain c;
    ExpectFresh(c.all());
    // Keeping the world placement under a new, turned parent.
    const Vector3 at = c.mid->transform()->position();
    c.mid->transform()->SetParent(c.other->transform(), true);
    EXPECT_TRUE(c.mid->transform()->position() == at);
    ExpectFresh(c.all());
    // Keeping the local values: the whole subtree moves with the new parent.
    c.mid->transform()->SetParent(c.root->transform(), false);
    ExpectFresh(c.all());
    // To a root and back; then detaching children.
    c.leaf->transform()->SetParent(nullptr, false);
    EXPECT_TRUE(SameBits(c.leaf->transform()->position(), c.leaf->transform()->localPosition()));
    c.leaf->transform()->SetParent(c.other->transform(), false);
    ExpectFresh(c.all());
    c.other->transform()->DetachChildren();
    ExpectFresh(c.all());
    // Moving the old parent no longer moves the detached child.
    const Vector3 leafAt = c.leaf->transform()->position();
    c.other->transform()->SetLocalPosition({100, 0, 0});
    EXPECT_TRUE(SameBits(c.leaf->transform()->position(), leafAt));
}

TEST_F(TransformCache, VersionCountsWorldChangesOnly) {
    Chain c;
    (void)c.leaf->transform()->position();
    const auto leaf = c.leaf->transform()->worldVersion();
    const auto other = c.other->transform()->worldVersion();
    (void)c.leaf->transform()->position();  // reads change nothing
    EXPECT_EQ(c.leaf->transform()->worldVersion(), leaf);
    c.root->transform()->SetLocalScale({1, 1, 1});
    EXPECT_NE(c.leaf->transform()->worldVersion(), leaf);
    EXPECT_EQ(c.other->transform()->worldVersion(), other);
    // A reparented child counts too, even when it was not read in between.
    const auto moved = c.leaf->transform()->worldVersion();
    (void)c.leaf->transform()->position();
    c.leaf->transform()->SetParent(c.other->transform(), false);
    EXPECT_NE(c.leaf->transform()->worldVersion(), moved);
}

TEST_F(TransformCache, DeepChainStaysExact) {
    std::vector<std::shared_ptr<GameObject>> chain;
    for (int i = 0; i < 12; ++i) {
        auto o = GameObject::Create("Link");
        if (!chain.empty()) o->transform()->SetParent(chain.back()->transform(), false);
        o->transform()->SetLocalPosition({0.1f * static_cast<float>(i), 1, 0});
        o->transform()->SetLocalEulerAngles({0, 0, 7.5f * static_cast<float>(i)});
        o->transform()->SetLocalScale({1.1f, 0.9f, 1});
        chain.push_back(o);
    }
    ExpectFresh(chain);
    for (std::size_t i : {std::size_t{0}, std::size_t{5}, std::size_t{11}}) {
        chain[i]->transform()->SetLocalPosition({-1, 0.5f, 0});
        ExpectFresh(chain);
    }
}

}  // namespace
