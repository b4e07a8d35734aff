// The celebrations of a won round: pooled pieces that spawn, fall or rise, twinkle and turn,
// and all go back to the pool before the next round.
#include <gtest/gtest.h>

#include "GameScene.h"
#include "TestEngine.h"
#include "effects/Celebration.h"
#include "effects/Effect2D.h"
#include "effects/SceneObjectsPool.h"
#include "platform/Rendering.h"

using namespace pairs;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

namespace {
// Only scene roots are counted, and rfind with position 0 matches just at the start of the name.
// Pieces resting in the pool are inactive and so left out; "Piece" alone takes in the pieces of
// every celebration as well as the twinkles.
int ActiveNamed(platform::Engine& e, const std::string& prefix) {
    int n = 0;
    for (auto& r : e.activeScene().roots)
        if (r->activeSelf() && r->name.rfind(prefix, 0) == 0) ++n;
    return n;
}
}  // namespace

// Plays each celebration twice in a fresh engine. The second play can only keep the counts steady
// if the first gave back all it took.
TEST(Celebration, EachPlaysFromThePoolMovesItsPiecesAndIsBackInTime) {
    struct Case {
        const char* name;
        const char* piece;  // name of the spawned pieces
        int direction;      // +1 rise, -1 fall
        bool twinkles;
    } cases[] = {{"EffectBalloons", "PieceBalloon", +1, true},
                 {"EffectConfetti", "PieceConfetti", -1, true},
                 {"EffectStars", "PieceFallingStar", -1, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestEngine t;
        auto* camObj = t.engine->CreateObject("camera");
        camObj->transform.localPosition = {0, 0.15f, -10};
        camObj->AddComponent<platform::Camera>()->orthographicSize = 1.15f;
        GameObject* tmpl = t.engine->LoadTemplate(c.name);
        ASSERT_TRUE(tmpl);
        Celebration::Preallocate(tmpl);
        // Both counts are taken after Preallocate and before the first play, so whatever a play
        // creates beyond the prepared stock shows up as a difference.
        uint64_t made = SceneObjectsPool::instancesMade();
        size_t live = platform::Object::LiveCount();
        for (int play = 0; play < 2; ++play) {
            SCOPED_TRACE(play);
            GameObject* root = SceneObjectsPool::GetObjectInstance(tmpl, {0, 0.15f, -9}, {0, 0, 0});
            t.Run(0.5f);
            // Remember where the pieces out now are, and see them move their way.
            std::vector<std::pair<Ref<GameObject>, float>> seen;
            for (auto& r : t.engine->activeScene().roots)
                if (r->activeSelf() && r->name.rfind(c.piece, 0) == 0) seen.push_back({r.get(), r->transform.position().y});
            // With no pieces seen, the movement loop below would check nothing and still pass.
            ASSERT_FALSE(seen.empty());
            if (c.twinkles) {
                EXPECT_GT(ActiveNamed(*t.engine, "PieceTwinkle"), 0);
            }
            auto* sun = root->transform.childCount() ? root->transform.GetChild(0) : nullptr;
            ASSERT_TRUE(sun);
            float sunTurn = sun->transform.localRotation.z;
            t.Run(0.3f);
            for (auto& [ref, y] : seen) {
                // A piece may have gone back to the pool during the 0.3 s, and its position then
                // says nothing about how it moved.
                if (!ref->activeSelf()) continue;
                if (c.direction > 0) EXPECT_GT(ref->transform.position().y, y);
                else EXPECT_LT(ref->transform.position().y, y);
            }
            EXPECT_NE(sun->transform.localRotation.z, sunTurn) << "the sun turns";
            // The time adds up from the start of the play: 0.5 + 0.3 + 1.15 = 1.95 s.
            t.Run(1.15f);  // 1.95 s after the win
            EXPECT_FALSE(root->activeSelf()) << "back in the pool";
            EXPECT_EQ(ActiveNamed(*t.engine, c.piece), 0);
            EXPECT_EQ(ActiveNamed(*t.engine, "PieceTwinkle"), 0);
            EXPECT_EQ(ActiveNamed(*t.engine, "Spawner"), 0);
        }
        EXPECT_EQ(SceneObjectsPool::instancesMade(), made) << "nothing new after preallocation";
        EXPECT_EQ(platform::Object::LiveCount(), live);
        EXPECT_EQ(test::Errors(), 0);
    }
}

TEST(Celebration, EndAllReturnsEverythingAtOnce) {
    test::TestEngine t;
    GameObject* tmpl = t.engine->LoadTemplate("EffectConfetti");
    Celebration::Preallocate(tmpl);
    GameObject* root = SceneObjectsPool::GetObjectInstance(tmpl, {0, 0, -9}, {0, 0, 0});
    t.Run(0.4f);
    ASSERT_GT(ActiveNamed(*t.engine, "PieceConfetti"), 0);
    // Takes the template, not the playing instance, and the checks follow without a frame in
    // between, so the pieces, twinkles and spawners must be inactive by the time the call returns.
    Celebration::EndAll(tmpl);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(ActiveNamed(*t.engine, "PieceConfetti"), 0);
    EXPECT_EQ(ActiveNamed(*t.engine, "PieceTwinkle"), 0);
    EXPECT_EQ(ActiveNamed(*t.engine, "Spawner"), 0);
    // Counted after the early end: had EndAll failed to give something back, the next play would
    // have to make a replacement and the number would rise.
    uint64_t made = SceneObjectsPool::instancesMade();
    SceneObjectsPool::GetObjectInstance(tmpl, {0, 0, -9}, {0, 0, 0});
    t.Run(1.0f);
    EXPECT_EQ(SceneObjectsPool::instancesMade(), made) << "a fresh play after an early end makes nothing";
    EXPECT_EQ(test::Errors(), 0);
}

// Each visit of the game scene makes its celebrations when it is entered, so that a won round
// makes nothing, also after the pieces of an earlier visit went with their scene.
TEST(Celebration, AWonRoundMakesNothingOnAnyVisitOfTheGameScene) {
    test::GameScene g(6, 3);
    ASSERT_TRUE(g.game);
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(testing::Message() << "visit " << visit + 1);
        if (visit > 0) {
            // The first visit uses the scene loaded by the fixture; later ones load it again, and
            // g.game has to be looked up anew because the old pointer refers to the previous
            // scene's object.
            ASSERT_TRUE(g.t.engine->LoadScene("GameMemoryCards"));
            g.t.Frames(1);
            g.game = g.t.engine->FindObjectOfType<GameMemory>();
            ASSERT_TRUE(g.game);
        }
        // Longer than the 2.1 s for which the first round shows its faces, so the win comes in
        // normal play.
        g.Run(2.5f);
        // Taken anew on each visit, because entering the scene makes its own stock; only what the
        // win itself makes must be zero.
        const uint64_t made = SceneObjectsPool::instancesMade();
        test::GameFlags::Win(*g.game);
        g.Run(1.0f);
        EXPECT_GT(ActiveNamed(*g.t.engine, "Piece"), 0) << "a celebration plays";
        EXPECT_EQ(SceneObjectsPool::instancesMade(), made);
    }
}
