/*
 * Asks point, line and ray queries about box and circle colliders on game objects, and checks
 * which ones are hit, where and in what order. The helpers put objects on layer 8 and most queries
 * pass the matching mask, so a collider on another layer shows whether the mask is kept. The tests
 * do no registering step: a collider can be found once it is added to an active object, even when
 * the returned pointer is dropped. The last two tests move colliders through their parents'
 * transforms and query again.
 */
#include <gtest/gtest.h>

#include <array>

#include "runtime/engine/GameObject.h"
#include "runtime/engine/LayerMask.h"
#include "runtime/physics2d/Physics2D.h"
#include "support/EngineTest.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using physics2d::BoxCollider2D;
using physics2d::CircleCollider2D;
using physics2d::Physics2D;
using physics2d::RaycastHit2D;

namespace {

class Physics2DTest : public testing_support::EngineTest {
protected:
    // The size is the full width and height, so the default box reaches 0.5 from its position on
    // each side.
    std::shared_ptr<GameObject> Box(const char* name, Vector3 position, int layer = 8, Vector2 size = {1, 1}) {
        auto object = GameObject::Create(name);
        object->transform()->SetPosition(position);
        object->SetLayer(layer);
        object->AddComponent<BoxCollider2D>()->size = size;
        return object;
    }
    std::shared_ptr<GameObject> Circle(const char* name, Vector3 position, float radius, int layer = 8) {
        auto object = GameObject::Create(name);
        object->transform()->SetPosition(position);
        object->SetLayer(layer);
        object->AddComponent<CircleCollider2D>()->radius = radius;
        return object;
    }
    // Queries take a bit mask and not a layer number: layer 8 is 256, which leaves out layer 9
    // with its 512.
    const int layer8 = 1 << 8;
};

TEST_F(Physics2DTest, PointOverlapHonoursShapesLayersAndActivity) {
    auto box = Box("box", {0, 0, 0});
    auto circle = Circle("circle", {3, 0, 0}, 0.5f);
    auto other = Box("other layer", {0, 0, 0}, 9);

    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.5f}, layer8)->gameObject(), box);  // the edge counts
    EXPECT_EQ(Physics2D::OverlapPoint({0.51f, 0}, layer8), nullptr);
    // This is 0.42 from the circle's centre, within the radius of 0.5; the point (3.4, 0.4) below
    // is 0.57 away.
    EXPECT_EQ(Physics2D::OverlapPoint({3.3f, 0.3f}, layer8)->gameObject(), circle);
    EXPECT_EQ(Physics2D::OverlapPoint({3.4f, 0.4f}, layer8), nullptr);  // inside the circle's box, outside the circle
    // The mask for all layers also finds the box on layer 9 at the same place.
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}, Physics2D::AllLayers).size(), 2u);

    box->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, layer8), nullptr);
    box->SetActive(true);
    // The object is active again here, so this checks the component's own switch.
    box->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, layer8), nullptr);
    engine::Object::Destroy(other);
    // The frame lets the destruction take effect before the next query.
    RunFrames(1);
    // Empty because the first box is still disabled and the other one is destroyed.
    EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0}, Physics2D::AllLayers).empty());
}

TEST_F(Physics2DTest, LineCastKeepsTheNearestHitsUpToTheArraySize) {
    // Four unit boxes at x = 1, 2, 3, 4 (created in reverse so that order of creation is not order of distance).
    for (int x = 4; x >= 1; --x) Box(("box" + std::to_string(x)).c_str(), {static_cast<float>(x), 0, 0});
    // The array's size is the limit: the line crosses four boxes, and the three nearest are kept,
    // nearest first.
    std::array<RaycastHit2D, 3> hits;
    const int count = Physics2D::LinecastNonAlloc({-1, 0}, {10, 0}, hits, layer8);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(hits[0].collider->name(), "box1");
    EXPECT_EQ(hits[1].collider->name(), "box2");
    EXPECT_EQ(hits[2].collider->name(), "box3");
    // The line starts at x = -1 and box1 begins at 0.5, so the distance is 1.5. The whole line is
    // 11 long, which makes the fraction 1.5 / 11.
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-5f);
    EXPECT_NEAR(hits[0].fraction, 1.5f / 11.0f, 1e-5f);
    EXPECT_EQ(hits[0].normal, Vector2(-1, 0));
    EXPECT_EQ(hits[0].point, Vector2(0.5f, 0));

    // The segment ends inside box2: box3 and box4 lie beyond it.
    EXPECT_EQ(Physics2D::LinecastAll({-1, 0}, {2, 0}, layer8).size(), 2u);
    EXPECT_FALSE(Physics2D::Linecast({-1, 2}, {10, 2}, layer8));
}

TEST_F(Physics2DTest, RayStartingInsideHitsAtZeroAndFacesAwayMissBehind) {
    Box("box", {0, 0, 0});
    Circle("circle", {0, 5, 0}, 1);
    auto inside = Physics2D::Raycast({0.2f, 0.1f}, {0, 1}, 10, layer8);
    ASSERT_TRUE(inside);
    EXPECT_FLOAT_EQ(inside.distance, 0);
    EXPECT_EQ(inside.collider->name(), "box");

    // The direction has length 2, yet distances are in world units: the circle's lower edge is at
    // 5 - 1 = 4, where an unscaled direction would give 2.
    auto all = Physics2D::RaycastAll({0, 0}, {0, 2}, 10, layer8);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NEAR(all[1].distance, 4, 1e-5f);
    EXPECT_EQ(all[1].normal, Vector2(0, -1));

    // The circle ends at y = 6, below the start.
    EXPECT_FALSE(Physics2D::Raycast({0, 7}, {0, 1}, 10, layer8));  // everything lies behind
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 10, layer8));  // no direction, no hit
    Physics2D::queriesStartInColliders = false;
    auto skipped = Physics2D::Raycast({0, 0}, {0, 1}, 10, layer8);
    // The setting is static and would carry over to later tests, so it is restored before the
    // ASSERT, which may leave the function.
    Physics2D::queriesStartInColliders = true;
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped.collider->name(), "circle");
}

TEST_F(Physics2DTest, ShapesFollowParentScaleRotationAndOffset) {
    auto parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 1});
    auto child = Box("child", {0, 0, 0});
    // With false the child keeps its local values, so it moves to the parent's place and takes on
    // its scale.
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 45));
    child->GetComponent<BoxCollider2D>()->offset = {0.5f, 0};

    // Centre: parent at 10 plus the offset 0.5 scaled by 2 and turned by 45 degrees.
    const float c = 10 + 1.0f * 0.70710678f;
    const Vector2 center(c, 0.70710678f);
    EXPECT_TRUE(Physics2D::OverlapPoint(center, layer8));
    // A 2 x 2 box turned by 45 degrees reaches sqrt(2) along the axes from its centre.
    EXPECT_TRUE(Physics2D::OverlapPoint(center + Vector2(1.4f, 0), layer8));
    // This point is 1.41 away along the diagonal, but there the turned box ends at its face, 1
    // from the centre.
    EXPECT_FALSE(Physics2D::OverlapPoint(center + Vector2(1.0f, 1.0f), layer8));
    const auto bounds = child->GetComponent<BoxCollider2D>()->bounds();
    EXPECT_NEAR(bounds.max.x - bounds.min.x, 2 * 1.41421356f, 1e-4f);
}

// Queries reuse a collider's pose while nothing on its way to the root
// changed; any change to the object, an ancestor or the parenting must show.
TEST_F(Physics2DTest, QueriesFollowEveryChangeAboveTheCollider) {
    auto root = GameObject::Create("root");
    auto middle = GameObject::Create("middle");
    middle->transform()->SetParent(root->transform(), false);
    auto piece = Box("piece", {0, 0, 0});
    piece->transform()->SetParent(middle->transform(), false);
    // Gives the x where a ray from the left along y = 0 enters the piece, or -100 for a miss,
    // which is no possible hit as the ray starts at -10.
    auto hitX = [&] {
        const RaycastHit2D hit = Physics2D::Raycast({-10, 0}, {1, 0}, Physics2D::Infinity, layer8);
        return hit ? hit.point.x : -100.0f;
    };
    EXPECT_NEAR(hitX(), -0.5f, 1e-5f);
    EXPECT_NEAR(hitX(), -0.5f, 1e-5f);  // unchanged: the same answer again

    root->transform()->SetPosition({2, 0, 0});
    EXPECT_NEAR(hitX(), 1.5f, 1e-5f);
    middle->transform()->SetLocalScale({3, 1, 1});
    // The piece is now 3 wide and centred at 2, so it starts at 2 - 1.5.
    EXPECT_NEAR(hitX(), 0.5f, 1e-5f);
    piece->transform()->SetLocalPosition({1, 0, 0});
    // The local step of 1 is scaled by 3: the centre is at 2 + 3 = 5 and the left side at 5 - 1.5.
    EXPECT_NEAR(hitX(), 3.5f, 1e-5f);
    root->transform()->SetRotation(engine::Quaternion::Euler(0, 0, 90));
    // The quarter turn about the root puts the centre at (2, 3), and the piece spans y from 1.5 to
    // 4.5, above the ray.
    EXPECT_FLOAT_EQ(hitX(), -100.0f);  // turned off the ray's line
    piece->transform()->SetParent(nullptr, true);
    EXPECT_FLOAT_EQ(hitX(), -100.0f);  // the world place stays where it was
    piece->transform()->SetPosition({0, 0, 0});
    // The piece keeps its world rotation, so its long side stands along y and it is 1 wide in x
    // again.
    EXPECT_NEAR(hitX(), -0.5f, 1e-5f);
    EXPECT_TRUE(Physics2D::OverlapPoint({0.4f, 0.4f}, layer8));
}

}  // namespace
