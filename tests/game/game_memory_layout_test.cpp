// The memory game's screen: the cards' table, the assistant beside it, what is drawn in which
// order, and which frames need drawing at all.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>

#include "GameScene.h"
#include "framework/GameVersion.h"
#include "gui/Popup.h"
#include "game/GamePointer.h"
#include "platform/Gui.h"
#include "platform/TypeFields.h"

using namespace pairs;
using pairs::test::Middle;
using pairs::test::GameFlags;
using pairs::test::GameScene;
using pairs::test::SceneOptions;
using pairs::test::ShowsItsSide;
using pairs::test::SkipFaceUp;
using platform::KeyCode;
using platform::Log;
using platform::LogLevel;

TEST(GameMemoryScene, CardsFillTheFieldInOneDirectionCentredOnTheTable) {
    // The numbers hang together: a column step is 0.55 and a row step 0.77 of the scale, and the
    // grid is centred on x = 0, y = 0.2. For 12 cards in 4 columns, firstX is -1.5 * 0.466518 =
    // -0.699777, and firstY is 0.2 + 0.653125 = 0.853125. Change one and the others follow.
    struct Case {
        int cards, columns, rows;
        float scale, horizStep, vertStep, firstX, firstY;
    } cases[] = {
        {6, 3, 2, 1.292517f, 0.710884f, -0.995238f, -0.710884f, 0.697619f},   // height-limited
        {12, 4, 3, 0.848214f, 0.466518f, -0.653125f, -0.699777f, 0.853125f},  // height-limited
        {6, 6, 1, 0.676923f, 0.372308f, 0, -0.930769f, 0.2f},                 // width-limited
    };
    // Written once and shared by the cases through extraAssets, so it is removed only after the
    // last scene has been used.
    auto dir = test::WriteSceneWithDefaultField(test::MakeTempDir("field"), "GameMemoryDefaultField");
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cards) + " in " + std::to_string(c.columns));
        SceneOptions o = GameScene::WithCounts(c.cards, c.columns);
        o.scene = "GameMemoryDefaultField";
        o.extraAssets = dir;
        GameScene g(o);
        auto cards = g.Cards();
        ASSERT_EQ(int(cards.size()), c.cards);
        auto pos = [&](int i) { return cards[size_t(i)]->transform().position(); };
        EXPECT_NEAR(cards[0]->transform().localScale.x, c.scale, 1e-5);
        EXPECT_NEAR(pos(0).x, c.firstX, 1e-5);
        EXPECT_NEAR(pos(0).y, c.firstY, 1e-5);
        EXPECT_NEAR(pos(1).x - pos(0).x, c.horizStep, 1e-5);
        // With a single row there is no card at index c.columns to compare with.
        if (c.rows > 1) {
            EXPECT_NEAR(pos(c.columns).y - pos(0).y, c.vertStep, 1e-5);
        }
        // Checks the far end of the grid, so that a small error per row would add up and show. For
        // one row vertStep is 0, and the last card must be level with the first.
        EXPECT_NEAR(pos(c.cards - 1).y, pos(0).y + c.vertStep * float(c.rows - 1), 1e-5) << "rows " << c.rows;
        EXPECT_EQ(test::Errors(), 0);
    }
    std::filesystem::remove_all(dir);
}

// Ten cards in four columns make rows of 4, 4 and 2, so cards 8 and 9 belong under cards 0 and 1
// and are not centred in their row.
TEST(GameMemoryScene, AnIncompleteLastRowStartsAtTheLeft) {
    GameScene g(10, 4);
    auto cards = g.Cards();
    ASSERT_EQ(cards.size(), 10u);
    auto pos = [&](int i) { return cards[size_t(i)]->transform().position(); };
    // Card 4 opens the second row, so this is the height of one row step; it is negative because y
    // grows upwards in the scene.
    float vert = pos(4).y - pos(0).y;
    EXPECT_LT(vert, 0);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(pos(i).x, pos(i % 4).x, 1e-5) << "column " << i % 4;
        EXPECT_NEAR(pos(i).y, pos(0).y + vert * float(i / 4), 1e-5) << "row " << i / 4;
    }
}

TEST(GameMemoryScene, TheAssistantIsDrawnBesideTheGridOnWideScreensOnly) {
    // Where each assistant goes on an 800 x 480 screen, square as the pictures are; on
    // 1024 x 768 (aspect 1.33) none.
    const platform::Rect at800[4] = {{-30, 366, 114, 114}, {680, 345, 135, 135}, {650, 285, 195, 195}, {-30, 270, 225, 225}};
    struct Case {
        int w, h;
        bool drawn;
    } cases[] = {{800, 480, true}, {480, 320, true}, {1024, 768, false}};
    // The aspects are 1.67, 1.5 and 1.33, so the limit for drawing the assistant is tested from
    // both sides.
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SceneOptions o;
        o.width = c.w;
        o.height = c.h;
        GameScene g(o);
        g.Run(0.1f);
        int ponies = 0;
        for (auto& cmd : g.t.backend.lastFrame().commands) {
            // Quads without a texture come first in the test, as their path cannot be read.
            if (!cmd.texture || cmd.texture->path.find("pony_") == std::string::npos) continue;
            ++ponies;
            // The digit after "pony_" counts from 1 and the table from 0: a path with pony_3 gives
            // index 2, the rectangle {650, 285, 195, 195}. Any of the four may turn up, so the
            // test looks up the one that was drawn.
            int index = cmd.texture->path[cmd.texture->path.find("pony_") + 5] - '1';
            ASSERT_GE(index, 0);
            ASSERT_LT(index, 4);
            // Corner 0 is the top left and corner 2 the bottom right. The third assistant reaches
            // from 650 to 845, past the right edge of an 800-pixel screen, which is intended by
            // the table. The other sizes are checked only for whether one is drawn.
            if (c.w == 800) {
                const auto& r = at800[index];
                EXPECT_NEAR(cmd.corners[0].x, r.x, 0.01) << "assistant " << index;
                EXPECT_NEAR(cmd.corners[0].y, r.y, 0.01);
                EXPECT_NEAR(cmd.corners[2].x, r.xMax(), 0.01);
                EXPECT_NEAR(cmd.corners[2].y, r.yMax(), 0.01);
            }
        }
        EXPECT_EQ(ponies, c.drawn ? 1 : 0);
    }
}

// The assistant's idle movement comes from the scene's clip player: now and then it breathes
// in, growing a little from its feet, and otherwise stands still so that the screen can rest.
TEST(GameMemoryScene, TheAssistantBreathesNowAndThenFromItsFeet) {
    GameScene g;  // 800 x 480: the assistant is drawn
    // Empty when no assistant is in the last frame, so that the loop below can stop there instead
    // of comparing with a rectangle of zeros.
    auto ponyRect = [&]() -> std::optional<platform::Rect> {
        for (auto& cmd : g.t.backend.lastFrame().commands)
            if (cmd.texture && cmd.texture->path.find("pony_") != std::string::npos)
                return platform::Rect{cmd.corners[0].x, cmd.corners[0].y, cmd.corners[2].x - cmd.corners[0].x,
                                      cmd.corners[2].y - cmd.corners[0].y};
        return std::nullopt;
    };
    // The resting rectangle the game reports is the measure for all the drawn ones below.
    const platform::Rect rest = g.game->AssistantOnScreen();
    ASSERT_GT(rest.width, 0);
    ASSERT_TRUE(g.game->assistantIdle.Get()) << "the scene gives the game its idle movement";

    int still = 0, moving = 0;
    float mostRise = 0;
    std::vector<double> movedAt;
    for (int i = 0; i < 250; ++i) {  // 12.5 s
        g.Run(0.05f);
        auto r = ponyRect();
        ASSERT_TRUE(r) << "drawn at " << g.t.engine->time();
        // Screen y grows downwards, so yMax is the bottom edge. If that edge and the middle stay
        // where they are, growth can only go upwards and evenly to both sides.
        EXPECT_NEAR(r->yMax(), rest.yMax(), 0.01) << "its feet stay put";
        EXPECT_NEAR(r->x + r->width / 2, rest.x + rest.width / 2, rest.width * 0.01) << "and it stays where it stands";
        float rise = r->height - rest.height;
        // Both height and width must be at rest; the thousandth of a pixel allows for rounding
        // only.
        if (std::fabs(rise) < 1e-3f && std::fabs(r->width - rest.width) < 1e-3f) {
            ++still;
        } else {
            ++moving;
            movedAt.push_back(g.t.engine->time());
        }
        mostRise = std::max(mostRise, rise);
    }
    // For an assistant 195 pixels high, the highest breath must lie between 1.95 and 9.75 pixels.
    EXPECT_GT(mostRise, rest.height * 0.01f) << "a breath shows";
    EXPECT_LT(mostRise, rest.height * 0.05f) << "and stays small";
    // Of 250 samples at most 83 may be moving for this to hold.
    EXPECT_GT(still, 2 * moving) << "it is still most of the time";
    ASSERT_FALSE(movedAt.empty());
    EXPECT_GT(movedAt.front(), 2.0) << "still while the faces are shown";
    // The gap of more than 5 s between the first and last movement shows that the breath repeats
    // and is not one movement at the start.
    EXPECT_GT(movedAt.back(), movedAt.front() + 5) << "and breathes again later";
}

// An untouched game may leave the screen as it is most of the time: each new frame has a
// reason, a new pose of the assistant's breath (a few a second) or new digits on the timer
// (one a second), and nothing else changes on its own.
TEST(GameMemoryScene, AnUntouchedGameMakesANewFrameOnlyForANewPoseOrNewDigits) {
    SceneOptions o;
    o.cards = 12, o.columns = 4, o.width = 1280, o.height = 800;
    GameScene g(o);
    ASSERT_TRUE(g.game);
    ASSERT_GT(g.game->AssistantOnScreen().width, 0) << "the assistant is drawn at this size";
    g.t.Run(3);  // the faces turn down, the timer runs
    auto isPony = [](const platform::DrawCommand& c) {
        return c.texture && c.texture->path.find("pony_") != std::string::npos;
    };
    // Recognises the timer by its form, five characters such as "00:03". The casts are needed
    // because isdigit is undefined for negative char values.
    auto isDigits = [](const platform::DrawCommand& c) {
        return c.kind == platform::DrawCommand::Kind::Text && c.text.size() == 5 && c.text[2] == ':' &&
               std::isdigit((unsigned char)c.text[0]) && std::isdigit((unsigned char)c.text[4]);
    };
    // all covers the whole frame and rest the frame without the assistant and the digits, so a
    // change can be put down to one of the three.
    struct Parts {
        uint64_t all, rest;
        std::string pony, digits;
    };
    // Splits the last frame. The clear colour is copied over so that rest differs from the real
    // frame only by the commands left out.
    auto parts = [&] {
        const platform::DrawList& f = g.t.backend.lastFrame();
        platform::DrawList rest;
        rest.clearColor = f.clearColor;
        Parts p{f.Hash(), 0, {}, {}};
        for (const auto& c : f.commands) {
            if (isPony(c)) {
                // The pose is compared as text, to the six decimals to_string writes.
                for (const auto& v : c.corners) p.pony += std::to_string(v.x) + "," + std::to_string(v.y) + " ";
            } else if (isDigits(c)) {
                p.digits = c.text;
            } else {
                rest.commands.push_back(c);
            }
        }
        p.rest = rest.Hash();
        return p;
    };
    Parts last = parts();
    ASSERT_FALSE(last.pony.empty());
    ASSERT_FALSE(last.digits.empty()) << "the timer shows";
    int newFrames = 0, newPoses = 0, newDigits = 0;
    // 1,080 frames at 60 a second are 18 s.
    for (int i = 0; i < 18 * 60; ++i) {  // two breaths
        g.t.Frames(1);
        Parts now = parts();
        if (now.all != last.all) {
            ++newFrames;
            EXPECT_EQ(now.rest, last.rest) << "something else changed at " << g.t.engine->time();
            // Each comparison adds 0 or 1. A frame with both a new pose and new digits counts in
            // both, but only once in newFrames.
            newPoses += now.pony != last.pony;
            newDigits += now.digits != last.digits;
        }
        last = now;
    }
    // The tolerance of one covers where in a second the watching starts and ends.
    EXPECT_NEAR(newDigits, 18, 1) << "the digits change once a second";
    EXPECT_GE(newPoses, 10) << "the breath still shows";
    // Two breaths, each of 3 s at six poses a second and one more to return to rest: 2 * 19 = 38,
    // against 1,080 frames drawn.
    EXPECT_LE(newPoses, 2 * (3 * 6 + 1)) << "a breath of under 3 s at a few poses a second, not at every frame";
    // Catches what rest cannot: an assistant or timer command that changes in something other than
    // its corners or text makes a new frame without a new pose or new digits.
    EXPECT_LE(newFrames, newPoses + newDigits);
}

TEST(GameMemoryScene, TheBackgroundIsDrawnFirstAndEachPictureOverItsFace) {
    GameScene g;
    g.Run(0.5f);
    std::vector<std::string> order;
    // Commands are listed in the order they are drawn, so a later path lies on top of an earlier
    // one. Those without a texture are left out.
    for (auto& cmd : g.t.backend.lastFrame().commands)
        if (cmd.texture) order.push_back(cmd.texture->path);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "textures/bg/background_0.svg") << "the background's tiles come first";
    EXPECT_EQ(order[1], "textures/bg/background_1.svg");
    // rfind from position 0 compares only the beginning of the path, so it is a test for the
    // prefix.
    auto firstPicture = std::find_if(order.begin(), order.end(),
                                     [](const std::string& p) { return p.rfind("textures/pictures/", 0) == 0; });
    // The scene has six cards, all face up this early. With all six faces before the first picture
    // and none after it, no face can cover a picture.
    EXPECT_EQ(std::count(order.begin(), firstPicture, "textures/card_front.svg"), 6) << "all faces before any picture";
    EXPECT_EQ(std::count(firstPicture, order.end(), "textures/card_front.svg"), 0);
    EXPECT_EQ(std::count(order.begin(), order.end(), "textures/card_back.svg"), 0) << "the backs are hidden";
}

TEST(GameMemoryScene, TheCelebrationIsPlacedOneUnitDeeperThanTheGameWithNoTurn) {
    GameScene g;
    SkipFaceUp(g);
    // A turned, moved camera object shows where the copy takes its place from.
    auto& cam = g.game->transform();
    // x and y are moved and z is kept, so that a celebration placed at the origin would not pass
    // by chance.
    cam.SetPosition({0.3f, 0.4f, cam.position().z});
    cam.localRotation = {0, 0, 30};
    // The place is noted before the win, as the celebration is compared with where the camera
    // object stood at that moment.
    const platform::Vector3 at = cam.position();
    GameFlags::Win(*g.game);
    g.t.Frames(1);
    auto* effect = g.t.engine->FindObjectOfType<Celebration>();
    ASSERT_TRUE(effect);
    const auto& tr = effect->transform();
    EXPECT_NEAR(tr.position().x, at.x, 1e-5);
    EXPECT_NEAR(tr.position().y, at.y, 1e-5);
    EXPECT_NEAR(tr.position().z, at.z + 1, 1e-5);
    // The 30 degrees given to the camera object must not carry over to the effect.
    EXPECT_EQ(tr.localRotation, (platform::Vector3{0, 0, 0}));
    EXPECT_EQ(effect->gameObject().transform.parent(), nullptr) << "a scene object of its own";
}
