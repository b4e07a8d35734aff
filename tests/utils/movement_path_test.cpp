/*
 * Records poses of a walking object as waypoints and checks that a path can put the object back
 * into them. The plain path stores world position, local scale and local rotation; the sprite path
 * also stores the sprite's size and mirroring. The tests pose the object, record it, move it away
 * and then teleport, so that a value which isn't restored shows up. Waypoint equality looks at the
 * pose alone.
 */
#include "utils/MovementPath.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "TestEngine.h"
#include "platform/Rendering.h"

namespace pairs {
namespace {

using platform::Vector3;
using test::TestEngine;

// A path on a child object, so that world position and parent-relative scale and rotation
// differ.
struct PathFixture {
    TestEngine t;
    platform::GameObject* parent = t.engine->CreateObject("parent");
    platform::GameObject* walker = t.engine->CreateObject("walker");
    PathFixture() {
        // With the parent at x = 10 and scaled by 2, world x = 11 is local x = 0.5, so mixing up
        // the two spaces gives a visibly wrong position.
        parent->transform.localPosition = {10, 0, 0};
        parent->transform.localScale = {2, 2, 1};
        walker->transform.SetParent(parent, false);
    }
    // The position is in world space, while scale and turn are relative to the parent, the same
    // mix that a waypoint holds.
    void Pose(Vector3 world, Vector3 scale, float turn) {
        walker->transform.SetPosition(world);
        walker->transform.localScale = scale;
        walker->transform.localRotation = {0, 0, turn};
    }
};

TEST(MovementPath, TeleportRestoresARecordedPose) {
    PathFixture f;
    auto* path = f.walker->AddComponent<MovementPath>();
    EXPECT_EQ(path->GetNumWaypoints(), 0);
    f.Pose({11, 2, 0}, {0.5f, 0.5f, 1}, 30);
    path->AddWaypointFromCurrentTransform();
    f.Pose({-3, -3, 0}, {1, 1, 1}, 0);
    path->AddWaypointFromCurrentTransform();
    // This third pose is not recorded; it differs from waypoint 0 in position, scale and rotation,
    // so the teleport has to write all three.
    f.Pose({50, 50, 0}, {3, 3, 1}, 90);

    path->TeleportToWaypoint(0);
    Vector3 p = f.walker->transform.position();
    // The world position goes through the parent's offset and scale, so it is compared with a
    // tolerance; scale and rotation must match exactly.
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_EQ(f.walker->transform.localScale, Vector3(0.5f, 0.5f, 1));
    EXPECT_EQ(f.walker->transform.localRotation, Vector3(0, 0, 30));
    path->TeleportToWaypoint(1);
    EXPECT_NEAR(f.walker->transform.position().x, -3, 1e-5);
    EXPECT_EQ(path->GetNumWaypoints(), 2);
}

TEST(MovementPath, DeletingShiftsTheRestAndBadIndicesThrow) {
    PathFixture f;
    auto* path = f.walker->AddComponent<MovementPath>();
    // An empty path has nothing to pick from, and the call throws instead of returning a default
    // waypoint.
    EXPECT_THROW(path->GetRandomWaypoint(), std::out_of_range);
    for (float x : {1.f, 2.f, 3.f}) {
        f.Pose({x, 0, 0}, {1, 1, 1}, 0);
        path->AddWaypointFromCurrentTransform();
    }
    path->DeleteWaypoint(0);
    ASSERT_EQ(path->GetNumWaypoints(), 2);
    EXPECT_NEAR(path->GetWaypoint(0).position.x, 2, 1e-5);
    EXPECT_NEAR(path->GetWaypoint(1).position.x, 3, 1e-5);
    // With two waypoints left, -1 and 2 are the nearest indices outside the valid range of 0 to 1.
    for (int bad : {-1, 2}) {
        EXPECT_THROW(path->TeleportToWaypoint(bad), std::out_of_range);
        EXPECT_THROW(path->DeleteWaypoint(bad), std::out_of_range);
    }
    std::set<float> drawn;
    // If both waypoints are equally likely, the chance that fifty draws miss one of them is about
    // 2 in 2^50.
    for (int i = 0; i < 50; ++i) drawn.insert(path->GetRandomWaypoint().position.x);
    EXPECT_EQ(drawn.size(), 2u);
}

TEST(MovementPath, SamePoseWaypointsAreEqualWhateverTheirSprite) {
    PathFixture f;
    auto* sprite = f.walker->AddComponent<platform::Sprite>();
    f.Pose({1, 2, 3}, {1, 2, 1}, 45);
    SpriteWaypoint a(f.walker->transform);
    // Only the sprite changes between the two recordings, so a and b differ in size and mirroring
    // but not in pose.
    sprite->flipX = true;
    sprite->size = {4, 4};
    SpriteWaypoint b(f.walker->transform);
    EXPECT_TRUE(a.Equals(&b));
    // Equal waypoints must have equal hash codes, or hashed lookups would miss them.
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_FALSE(a.Equals(nullptr));

    struct Case {
        Vector3 position, scale;
        float turn;
        bool equal;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 1}, 45 + 360, true},  // a whole turn is the same pose
        {{1, 2, 3}, {1, 2, 1}, 45.5f, false},
        {{1, 2, 3.001f}, {1, 2, 1}, 45, false},
        {{1, 2, 3}, {1, 2.001f, 1}, 45, false},
    };
    for (auto& c : cases) {
        f.Pose(c.position, c.scale, c.turn);
        Waypoint w(f.walker->transform);
        EXPECT_EQ(a.Equals(&w), c.equal) << c.turn;
    }
}

TEST(MovementPath, SpriteWaypointsKeepTheSpritesSizeAndMirroring) {
    PathFixture f;
    auto* sprite = f.walker->AddComponent<platform::Sprite>();
    auto* path = f.walker->AddComponent<SpriteMovementPath>();
    sprite->size = {0.5f, 0.7f};
    sprite->flipX = true;
    path->AddWaypointFromCurrentTransform();
    sprite->size = {1, 1};
    sprite->flipX = false;
    // flipY is turned on after recording, so the teleport must also write back a false value and
    // not only set flags that were true.
    sprite->flipY = true;
    path->TeleportToWaypoint(0);
    EXPECT_EQ(sprite->size, platform::Vector2(0.5f, 0.7f));
    EXPECT_TRUE(sprite->flipX);
    EXPECT_FALSE(sprite->flipY);
    // GetWaypoint returns the base type; the cast proves that the sprite path stored a
    // SpriteWaypoint, whose isHFlip holds the sprite's flipX.
    auto* recorded = dynamic_cast<const SpriteWaypoint*>(&path->GetWaypoint(0));
    ASSERT_TRUE(recorded);
    EXPECT_TRUE(recorded->isHFlip);

    // Without a sprite the pose is still taken and applied, and each side says so.
    auto* bare = f.t.engine->CreateObject("bare");
    bare->transform.localPosition = {7, 0, 0};
    auto* barePath = bare->AddComponent<SpriteMovementPath>();
    barePath->AddWaypointFromCurrentTransform();
    // Counted before the teleport, so this one error comes from the recording; the teleport
    // reports its own with a different text.
    EXPECT_EQ(test::ErrorsWith("SpriteWaypoint can be populated only from a game object with flatSprite"), 1);
    bare->transform.localPosition = {0, 0, 0};
    barePath->TeleportToWaypoint(0);
    EXPECT_EQ(bare->transform.position(), Vector3(7, 0, 0));
    EXPECT_EQ(test::ErrorsWith("SpriteWaypoint can copy only into a game object with flatSprite"), 1);
}

}  // namespace
}  // namespace pairs
