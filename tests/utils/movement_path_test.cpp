// Movement paths.
#include "utils/MovementPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "TestEngine.h"
#include "platform/Rendering.h"
#include "platform/TypeFields.h"

namespace pairs {
namespace {

using platform::Vector3;
using test::TestEngine;

// A path on a child object, so that world position and parent-relative scale and rotation
// differ.
struct PathFixture {
    TestEngine t;
    // Initialized in declaration order, so the engine above must come before both objects.
    platform::GameObject* parent = t.engine->CreateObject("parent");
    platform::GameObject* walker = t.engine->CreateObject("walker");
    PathFixture() {
        parent->transform.localPosition = {10, 0, 0};
        parent->transform.localScale = {2, 2, 1};
        walker->transform.SetParent(parent, false);
    }
    // The position is given in world space, while scale and turn are written as parent-relative
    // values. Under this parent, world x 11 is local x 0.5 ((11 - 10) / 2), so a path that mixed
    // up the two spaces would put the walker somewhere else.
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
    // A third pose, different from both recorded ones, so that the teleport has position, scale
    // and rotation to restore.
    f.Pose({50, 50, 0}, {3, 3, 1}, 90);

    path->TeleportToWaypoint(0);
    Vector3 p = f.walker->transform.position();
    // The world position is converted through the parent's offset and scale and may round, so it
    // is compared with a tolerance. Scale and rotation are put back as recorded and must match
    // exactly.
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
    // An empty path has nothing to draw from, and says so with an exception instead of returning a
    // default waypoint.
    EXPECT_THROW(path->GetRandomWaypoint(), std::out_of_range);
    for (float x : {1.f, 2.f, 3.f}) {
        f.Pose({x, 0, 0}, {1, 1, 1}, 0);
        path->AddWaypointFromCurrentTransform();
    }
    path->DeleteWaypoint(0);
    ASSERT_EQ(path->GetNumWaypoints(), 2);
    // The later waypoints move down by one: after deleting index 0, the ones recorded at x 2 and 3
    // answer to indices 0 and 1.
    EXPECT_NEAR(path->GetWaypoint(0).position.x, 2, 1e-5);
    EXPECT_NEAR(path->GetWaypoint(1).position.x, 3, 1e-5);
    // With two waypoints left the valid indices are 0 and 1, so these are the nearest bad values
    // on either side.
    for (int bad : {-1, 2}) {
        EXPECT_THROW(path->TeleportToWaypoint(bad), std::out_of_range);
        EXPECT_THROW(path->DeleteWaypoint(bad), std::out_of_range);
    }
    std::set<float> drawn;
    for (int i = 0; i < 50; ++i) drawn.insert(path->GetRandomWaypoint().position.x);
    // Both remaining waypoints must turn up, which also shows that the rejected deletions removed
    // nothing. With a fair draw, the chance of 50 draws all hitting the same one is about 2 to the
    // power of -49.
    EXPECT_EQ(drawn.size(), 2u);
}

TEST(MovementPath, SamePoseWaypointsAreEqualWhateverTheirSprite) {
    PathFixture f;
    auto* sprite = f.walker->AddComponent<platform::Sprite>();
    f.Pose({1, 2, 3}, {1, 2, 1}, 45);
    // Recorded before the sprite changes, while b is recorded after. The transform is the same for
    // both, so only sprite data could make them differ.
    SpriteWaypoint a(f.walker->transform);
    sprite->flipX = true;
    sprite->size = {4, 4};
    SpriteWaypoint b(f.walker->transform);
    EXPECT_TRUE(a.Equals(&b));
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
        // A plain waypoint compared with the sprite waypoint a: equality and hash depend on the
        // pose and not on the kind. The walker is posed anew each time, while a keeps the values
        // it was recorded with.
        Waypoint w(f.walker->transform);
        EXPECT_EQ(a.Equals(&w), c.equal) << c.turn;
        // Equal waypoints must share a hash, or a set of them keeps both.
        if (c.equal) {
            EXPECT_EQ(a.GetHashCode(), w.GetHashCode()) << c.turn;
        }
    }
}

// The sprite's own scale (apart from its object's) and its mirroring; its size is the
// sprite's definition, not part of a pose.
TEST(MovementPath, SpriteWaypointsKeepTheSpritesScaleAndMirroring) {
    PathFixture f;
    auto* sprite = f.walker->AddComponent<platform::Sprite>();
    auto* path = f.walker->AddComponent<SpriteMovementPath>();
    sprite->size = {0.5f, 0.7f};
    sprite->scale = {2, 3, 1};
    sprite->flipX = true;
    path->AddWaypointFromCurrentTransform();
    // Each recorded sprite value is changed after the recording. flipX goes from true to false and
    // flipY from false to true, so the teleport has to clear a flag as well as set one.
    sprite->scale = {1, 1, 1};
    sprite->size = {0.9f, 0.9f};
    sprite->flipX = false;
    sprite->flipY = true;
    path->TeleportToWaypoint(0);
    EXPECT_EQ(sprite->scale, Vector3(2, 3, 1));
    EXPECT_EQ(sprite->size, platform::Vector2(0.9f, 0.9f)) << "the size is left as it is";
    EXPECT_TRUE(sprite->flipX);
    EXPECT_FALSE(sprite->flipY);
    // GetWaypoint returns the base type; the cast shows that this path records the sprite kind.
    auto* recorded = dynamic_cast<const SpriteWaypoint*>(&path->GetWaypoint(0));
    ASSERT_TRUE(recorded);
    EXPECT_TRUE(recorded->isHFlip);

    // Without a sprite the pose is still taken and applied, and each side says so.
    auto* bare = f.t.engine->CreateObject("bare");
    bare->transform.localPosition = {7, 0, 0};
    auto* barePath = bare->AddComponent<SpriteMovementPath>();
    barePath->AddWaypointFromCurrentTransform();
    EXPECT_EQ(test::ErrorsWith("SpriteWaypoint can be populated only from a game object with flatSprite"), 1);
    // Moved away from the recorded place, so that the position check below can only pass if the
    // teleport applied the pose.
    bare->transform.localPosition = {0, 0, 0};
    barePath->TeleportToWaypoint(0);
    EXPECT_EQ(bare->transform.position(), Vector3(7, 0, 0));
    EXPECT_EQ(test::ErrorsWith("SpriteWaypoint can copy only into a game object with flatSprite"), 1);
}

// The waypoints are part of the scene: a scene file can hold them, and a copy of the object
// keeps them, each of its own kind.
TEST(MovementPath, WaypointsAreKeptInSceneFilesAndCopies) {
    TestEngine t;
    auto* walker = t.engine->CreateObject("walker");
    auto* sprite = walker->AddComponent<platform::Sprite>();
    auto* path = walker->AddComponent<SpriteMovementPath>();
    walker->transform.localPosition = {1, 2, 3};
    walker->transform.localRotation = {0, 0, 30};
    walker->transform.localScale = {2, 2, 1};
    sprite->scale = {1, 0.5f, 1};
    sprite->flipY = true;
    path->AddWaypointFromCurrentTransform();
    walker->transform.localPosition = {-4, 0, 0};
    path->AddWaypointFromCurrentTransform();

    // The copy is placed elsewhere on purpose: its waypoints must stay as recorded and not shift
    // with the new position.
    platform::GameObject* copy = t.engine->Instantiate(*walker, {9, 9, 9}, {0, 0, 0});
    auto* copied = copy->GetComponent<SpriteMovementPath>();
    ASSERT_TRUE(copied);
    ASSERT_EQ(copied->GetNumWaypoints(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(copied->GetWaypoint(i).Equals(&path->GetWaypoint(i))) << i;
    auto* first = dynamic_cast<const SpriteWaypoint*>(&copied->GetWaypoint(0));
    // Equals ignores the kind and the sprite data, so the loop above would also accept plain
    // waypoints. The type, the sprite scale and the flip need checks of their own.
    ASSERT_TRUE(first) << "still a sprite waypoint";
    EXPECT_EQ(first->spriteScale, Vector3(1, 0.5f, 1));
    EXPECT_TRUE(first->isVFlip);
    // Deletes from the original only; a list shared between the two would shrink in the copy as
    // well.
    path->DeleteWaypoint(0);
    EXPECT_EQ(copied->GetNumWaypoints(), 2) << "a copy of its own, not the same list";
}

TEST(MovementPath, ASceneFileHoldsTheWaypointsOfEachKind) {
    const std::filesystem::path dir = test::MakeTempDir("path-scene");
    // The first entry names no kind and must load as a plain waypoint, even though the list
    // belongs to a sprite path. The second names its kind and carries the sprite values.
    const platform::Json waypoints = platform::Json::parse(R"([
        {"position": [1, 2, 3], "localScale": [2, 2, 1], "localRotation": [0, 0, 30]},
        {"kind": "SpriteWaypoint", "position": [-4, 0, 0], "localScale": [1, 1, 1], "localRotation": [0, 0, 0],
         "spriteScale": [1, 0.5, 1], "isVFlip": true, "isHFlip": false}])");
    // The object "fresh" has a path without a fields entry, which gives the case of a path with no
    // waypoints in the file.
    platform::Json scene = {{"objects",
                             {{{"name", "walker"},
                               {"components",
                                {{{"type", "Sprite"}},
                                 {{"type", "SpriteMovementPath"}, {"fields", {{"waypoints", waypoints}}}}}}},
                              {{"name", "fresh"}, {"components", {{{"type", "MovementPath"}}}}}}}};
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "PathScene.json") << scene.dump(1);
    {
        // The engine reads its scenes from dir, so the file has to be written first. The enclosing
        // block ends the engine before the folder is removed.
        TestEngine t({}, 800, 480, dir);
        ASSERT_TRUE(t.engine->LoadScene("PathScene"));
        auto* path = t.engine->FindObjectOfType<SpriteMovementPath>();
        ASSERT_TRUE(path);
        ASSERT_EQ(path->GetNumWaypoints(), 2);
        EXPECT_FALSE(dynamic_cast<const SpriteWaypoint*>(&path->GetWaypoint(0)));
        auto* second = dynamic_cast<const SpriteWaypoint*>(&path->GetWaypoint(1));
        ASSERT_TRUE(second);
        EXPECT_EQ(second->spriteScale, Vector3(1, 0.5f, 1));
        EXPECT_TRUE(second->isVFlip);
        path->TeleportToWaypoint(0);
        EXPECT_EQ(path->transform().position(), Vector3(1, 2, 3));
        EXPECT_EQ(path->transform().localRotation.z, 30);
        // And written out as it was read.
        const platform::FieldInfo* field = platform::TypeOf<SpriteMovementPath>().FindField("waypoints");
        ASSERT_TRUE(field);
        // Compared with the JSON that was read in, so the plain waypoint must be written without a
        // kind and the sprite waypoint with one.
        EXPECT_EQ(field->ops->Write(path), waypoints);

        // A path that no file gave waypoints has none, and writes none.
        MovementPath* empty = nullptr;
        // A search by the base type can also return the sprite path, so that one is passed over
        // and the component on "fresh" remains.
        for (auto* c : t.engine->FindObjectsOfType(platform::TypeOf<MovementPath>()))
            if (c != path) empty = static_cast<MovementPath*>(c);
        ASSERT_TRUE(empty);
        EXPECT_TRUE(field->ops->Write(empty).is_null());
        EXPECT_EQ(empty->GetNumWaypoints(), 0);
        EXPECT_EQ(test::Errors(), 0);
    }
    // With an error code the removal reports a failure there instead of throwing, so clean-up
    // can't fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace pairs
