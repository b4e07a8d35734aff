// The dialogs: layout, drawing and their buttons.
#include <gtest/gtest.h>

#include <functional>

#include "GuiTestSupport.h"
#include "framework/Assets.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "gui/Popup.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Localization.h"

namespace pairs {
namespace {

using platform::DrawCommand;
using platform::Rect;
using test::Middle;
using test::RectNear;
using test::TestEngine;

// Checks the popups from their layout to their button callbacks. The layout tests compare Popup's
// static rectangles with worked-out numbers for several screens. The drawing tests let a probe
// call Popup on each GUI pass, send taps through the backend, run frames, and then read the draw
// list, the callback counters and the sounds. DialogScene is the common set-up for the dialogs: a
// test changes its fields and the next frame shows the change.
platform::TextStyle TextOf(CustomStyle s) {
    const auto& st = GUIUtils::GetStyle(s);
    return st.TextStyleFor(st.normal);
}

// The rectangles depend on both the screen size and the GUI factor, so both stored results are
// dropped once the new size is set. Resetting just one could mix two screens in one layout.
void LayOut(TestEngine& t, int w, int h) {
    t.Resize(w, h);
    GUIScale::Reset();
    Popup::Reset();
}

// The dialog is 1.333 times as wide as the screen is high: 480 gives 639.84, centred at (800 -
// 639.84) / 2 = 80.08. The parts inside use the GUI factor, 1.5 here: the confirm button's 64
// units become 96 pixels, its left is 400 - 48 = 352, and a margin of 15 units puts its top at 480
// - 96 - 22.5 = 361.5.
TEST(Popup, TheLayoutFollowsTheScreenHeightOutsideAndTheGUIScaleInside) {
    struct Case {
        int w, h;
        const char* what;
        // A function rather than a value, so that the rectangle is asked for after LayOut and not
        // while the table is built.
        Rect (*get)();
        Rect expected;
    };
    // Side parts hang on the dialog's edges, not the screen's: the left button starts 22.5 inside
    // 80.08, at 102.58, and the right one ends 22.5 before 719.92, so it starts at 625.42. In the
    // upright case the confirm button follows the shorter dialog: 80 + 639.84 - 96 - 22.5 =
    // 601.34.
    const Case cases[] = {
        {800, 480, "dialog", Popup::RectBg, {80.08f, 0, 639.84f, 480}},
        {800, 480, "message", Popup::RectMessage, {155.08f, 60, 489.84f, 330}},
        {800, 480, "header", Popup::RectHeader, {132.58f, 52.5f, 534.84f, 96}},
        {800, 480, "confirm", Popup::RectBtnCenter, {352, 361.5f, 96, 96}},
        {800, 480, "left portrait", Popup::RectIconLeft, {102.58f, 22.5f, 192, 192}},
        {800, 480, "right portrait", Popup::RectIconRight, {505.42f, 22.5f, 192, 192}},
        {800, 480, "left button", Popup::RectBtnLeft, {102.58f, 385.5f, 72, 72}},
        {800, 480, "right button", Popup::RectBtnRight, {625.42f, 385.5f, 72, 72}},
        {800, 480, "skip", Popup::RectBtnSkipForTests, {601.42f, 331.5f, 96, 48}},
        {800, 480, "illustration", Popup::RectIllustrationForTests, {304, 250.5f, 192, 192}},
        {800, 480, "loading", Popup::RectLoading, {208, 210, 384, 60}},
        {800, 480, "full screen", Popup::RectFullScreen, {0, 0, 800, 480}},
        {480, 320, "dialog", Popup::RectBg, {26.72f, 0, 426.56f, 320}},
        {480, 320, "confirm", Popup::RectBtnCenter, {208, 241, 64, 64}},
        {480, 320, "illustration", Popup::RectIllustrationForTests, {176, 167, 128, 128}},
        // An odd width: centred parts stand on the integer half (400), the dialog on 400.5.
        {801, 480, "dialog", Popup::RectBg, {80.58f, 0, 639.84f, 480}},
        {801, 480, "confirm", Popup::RectBtnCenter, {352, 361.5f, 96, 96}},
        {801, 480, "illustration", Popup::RectIllustrationForTests, {304, 250.5f, 192, 192}},
        {801, 480, "loading", Popup::RectLoading, {208, 210, 384, 60}},
        // Upright: 1.333 x the height would overflow both sides, so the dialog takes the
        // whole width, 3:4, centred from top to bottom; its buttons come with it.
        {480, 800, "dialog", Popup::RectBg, {0, 80, 480, 639.84f}},
        {480, 800, "confirm", Popup::RectBtnCenter, {192, 601.34f, 96, 96}},
        {480, 800, "loading", Popup::RectLoading, {48, 370, 384, 60}},
    };
    TestEngine t;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " at " << c.w << "x" << c.h);
        LayOut(t, c.w, c.h);
        EXPECT_TRUE(RectNear(c.get(), c.expected, 0.01f));
    }
}

TEST(Popup, TheLayoutIsKeptUntilTheGameSeesANewScreen) {
    TestEngine t(test::MakeTempDir("popup"), 800, 480);
    const Rect before = Popup::RectBg();
    t.backend.SetScreenSize(480, 320);
    // Both resets force a new calculation, yet the result must not change, since it uses the size
    // the game has seen and not the one the backend already has.
    GUIScale::Reset();
    Popup::Reset();
    EXPECT_EQ(Popup::RectBg(), before) << "not before the game's next frame";
    EXPECT_EQ(Popup::RectBtnCenter(), (Rect{352, 361.5f, 96, 96}));
    // A step of zero seconds is still a frame, and the frame is what brings in the new size, with
    // no further reset.
    t.engine->Step(0);
    EXPECT_TRUE(RectNear(Popup::RectBg(), {26.72f, 0, 426.56f, 320}));
    EXPECT_TRUE(RectNear(Popup::RectBtnCenter(), {208, 241, 64, 64}));
}

TEST(Popup, TheLoadingLineWaitsHalfASecondPerOperation) {
    TestEngine t;
    t.engine->localization().ChooseStartLanguage("EN");
    auto first = std::make_shared<platform::AsyncOperation>();
    // Chosen to tell cutting from rounding: 0.899 must show as 89%, not 90%.
    first->progress = 0.899f;
    auto second = std::make_shared<platform::AsyncOperation>();
    second->progress = 0.5f;
    std::shared_ptr<platform::AsyncOperation> shown = first;
    // The operation is captured by reference, so a step can swap it and the same probe draws the
    // new one.
    test::AddGuiProbe(t, [&] { Popup::DrawLoadingLevelProgress(shown); });

    struct Step {
        double time;  // game time of the frame
        std::shared_ptr<platform::AsyncOperation> op;
        const char* text;  // nullptr: nothing drawn
    };
    // The delay counts from the first frame that draws an operation and has to be exceeded, not
    // just reached. The first is seen at 0, so 0.5 is too early and 0.75 shows it; the second is
    // seen at 1.25, so 1.75 is too early and 2.0 shows it.
    const Step steps[] = {
        {0.0, first, nullptr},          {0.25, first, nullptr},
        {0.5, first, nullptr},          // exactly half a second: not yet
        {0.75, first, "Loading... 89%"}, {1.0, first, "Loading... 89%"},
        {1.25, second, nullptr},        // a new load starts its own delay
        {1.75, second, nullptr},        {2.0, second, "Loading... 50%"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "t = " << s.time);
        // Must be set before stepping, or the frame would draw the previous operation. The first
        // frame leaves the game time at 0, which is why the loop also steps when no frame has run
        // yet. Steps of 0.25 are exact in binary, so the time can be compared without a margin.
        shown = s.op;
        while (t.engine->frameCount() == 0 || t.engine->time() < s.time) t.engine->Step(0.25f);
        ASSERT_DOUBLE_EQ(t.engine->time(), s.time);
        const auto& frame = t.backend.lastFrame();
        auto texts = test::Texts(frame);
        if (!s.text) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->text, s.text);
        EXPECT_EQ(texts[0]->rect, Popup::RectLoading());
        EXPECT_EQ(texts[0]->style, TextOf(CustomStyle::LABEL_CENTERED));
        EXPECT_TRUE(test::QuadsWithTexture(frame, "textures/shade_even50.svg").empty()) << "no shade behind the line";
    }
}

// Draws one kind of dialog on every GUI pass and counts the callbacks.
struct DialogScene {
    enum Kind { Message, MessageWithIcon, Line } kind = Message;
    ConversationLine line;
    // Kept here because Draw hands Popup a raw pointer; the texture has to live through the frames
    // that show it.
    std::shared_ptr<platform::Texture> icon;
    bool isFinal = false, withPrev = true, withSkip = true;
    int confirms = 0, next = 0, prev = 0, skips = 0;
    platform::AudioSource* source = nullptr;

    explicit DialogScene(TestEngine& t) {
        // The probe keeps a pointer to this object and also fills in its source. The scene must
        // therefore stay at its address and be alive whenever the engine runs a frame; a copy
        // would not be the one drawn.
        test::AddGuiProbe(t, [this] { Draw(); }, &source);
    }
    void Draw() {
        switch (kind) {
            case Message: Popup::Draw("Find two cards!", source, [this] { ++confirms; }); break;
            case MessageWithIcon:
                Popup::Draw("Find two cards!", icon.get(), source, [this] { ++confirms; });
                break;
            case Line: {
                // An empty callback is what tells Popup to leave that button out, so these stay
                // empty when switched off. A callback that did nothing would still bring up the
                // button.
                Popup::OnButtonClick onPrev, onSkip;
                if (withPrev) onPrev = [this] { ++prev; };
                if (withSkip) onSkip = [this] { ++skips; };
                Popup::DrawConversationLine(line, source, [this] { ++next; }, isFinal, onPrev, onSkip);
                break;
            }
        }
    }
};

TEST(Popup, AMessageDialogDimsTheScreenAndShowsTheTextInsideTheDialog) {
    TestEngine t;
    DialogScene d(t);
    t.Frames(1);
    const auto& f = t.backend.lastFrame();
    int shade = test::IndexOfQuad(f, "textures/shade_even50.svg");
    int bg = test::IndexOfQuad(f, "textures/dialog_bg.svg");
    int ok = test::IndexOfQuad(f, "textures/btn_ok.svg");
    // IndexOfQuad gives -1 for a missing texture, so these assertions must come before the indexes
    // are used on the command list.
    ASSERT_GE(shade, 0);
    ASSERT_GE(bg, 0);
    ASSERT_GE(ok, 0);
    EXPECT_EQ(f.commands[size_t(shade)].rect, Popup::RectFullScreen());
    EXPECT_EQ(f.commands[size_t(bg)].rect, Popup::RectBg());
    EXPECT_EQ(f.commands[size_t(ok)].rect, Popup::RectBtnCenter());
    auto texts = test::Texts(f);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "Find two cards!");
    EXPECT_EQ(texts[0]->rect, Popup::RectMessage());
    EXPECT_TRUE(test::Inside(texts[0]->rect, Popup::RectBg()));
    EXPECT_EQ(texts[0]->style, TextOf(CustomStyle::LABEL_CENTERED));
    // The text pointer points into the frame's own command list, so subtracting the start gives
    // its position, comparable with the quads' indexes.
    int text = int(texts[0] - f.commands.data());
    EXPECT_LT(shade, bg);
    EXPECT_LT(bg, text);
    EXPECT_LT(text, ok) << "the button is drawn over the text";

    // With an icon: the picture goes on top of everything in the left portrait place.
    d.kind = DialogScene::MessageWithIcon;
    d.icon = t.engine->LoadTexture("textures/pony_2.svg");
    t.Frames(1);
    const auto& g = t.backend.lastFrame();
    ASSERT_FALSE(g.commands.empty());
    EXPECT_EQ(test::TexturePath(g.commands.back()), "textures/pony_2.svg");
    EXPECT_EQ(g.commands.back().rect, Popup::RectIconLeft());
}

TEST(Popup, TheConfirmButtonRunsItsCallbackOnceWithTheButtonSound) {
    TestEngine t;
    DialogScene d(t);
    t.Frames(1);
    // The dialog's middle is at (400, 240), well above the button's top at 361.5.
    t.backend.Tap(Middle(Popup::RectBg()));  // on the dialog, off the button
    t.Frames(3);
    EXPECT_EQ(d.confirms, 0);
    t.backend.Tap(Middle(Popup::RectBtnCenter()));
    t.Frames(3);
    EXPECT_EQ(d.confirms, 1);
    EXPECT_EQ(t.backend.CountSounds("button"), 1);
    ASSERT_FALSE(t.backend.sounds().empty());
    EXPECT_EQ(t.backend.sounds().back().source, d.source->sourceId()) << "on the caller's audio source";
    // The dialog goes on being drawn, and its button with it, so further frames would show a press
    // that is reported again.
    t.Frames(5);
    EXPECT_EQ(d.confirms, 1);
}

TEST(Popup, APressThatEndsOnAnotherButtonPressesNeither) {
    TestEngine t;
    DialogScene d(t);
    d.kind = DialogScene::Line;
    d.line.message = "STR_PLAY";
    t.Frames(1);
    // Press and release come in separate frames, so the left button has seen the press before the
    // pointer lets go over the right one.
    t.backend.MouseDown(Middle(Popup::RectBtnLeft()));
    t.Frames(1);
    t.backend.MouseUp(Middle(Popup::RectBtnRight()));
    t.Frames(2);
    EXPECT_EQ(d.prev + d.next + d.skips, 0);
    EXPECT_EQ(t.backend.CountSounds("button"), 0);

    struct Tap {
        Rect rect;
        // A pointer to a member lets one loop read the counter that belongs to the tapped button.
        int DialogScene::*counter;
    };
    const Tap taps[] = {{Popup::RectBtnRight(), &DialogScene::next},
                        {Popup::RectBtnLeft(), &DialogScene::prev},
                        {Popup::RectBtnSkipForTests(), &DialogScene::skips}};
    int sounds = 0;
    for (const Tap& tap : taps) {
        int before = d.*tap.counter;
        t.backend.Tap(Middle(tap.rect));
        t.Frames(2);
        EXPECT_EQ(d.*tap.counter, before + 1);
        // The expected count grows by one per tap, so a silent press and a doubled sound both
        // fail.
        EXPECT_EQ(t.backend.CountSounds("button"), ++sounds);
    }
    // The loop looks at the tapped button's counter alone; the total of three rules out that a tap
    // also reached another one.
    EXPECT_EQ(d.prev + d.next + d.skips, 3) << "each tap pressed only its own button";
}

TEST(Popup, AConversationLineShowsItsPartsAndOnlyTheButtonsItHas) {
    struct Case {
        const char* what;
        bool showOnRight, withIllustration, isFinal, withPrev, withSkip;
        const char* message;
    };
    // A final line puts the confirm button in the place of the next button and drops skip, even
    // though the third case does supply a skip callback.
    const Case cases[] = {
        {"portrait left, all buttons", false, false, false, true, true, "STR_PLAY"},
        {"portrait right, illustration", true, true, false, true, true, "STR_PLAY"},
        {"final line: confirm and no skip", false, false, true, true, true, "STR_PLAY"},
        {"no previous, no skip", false, true, false, false, false, "STR_PLAY"},
        {"no text", true, false, false, false, true, ""},
    };
    TestEngine t;
    t.engine->localization().ChooseStartLanguage("EN");
    DialogScene d(t);
    d.kind = DialogScene::Line;
    auto portrait = t.engine->LoadTexture("textures/pony_1.svg");
    auto picture = t.engine->LoadTexture("textures/pony_3.svg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All the fields are set again for each case, as the scene is shared and would otherwise
        // keep the values of the case before.
        d.line.speakingPortrait = portrait;
        d.line.showOnRight = c.showOnRight;
        d.line.illustration = c.withIllustration ? picture : nullptr;
        d.line.message = c.message;
        d.isFinal = c.isFinal;
        d.withPrev = c.withPrev;
        d.withSkip = c.withSkip;
        t.Frames(1);
        const auto& f = t.backend.lastFrame();
        EXPECT_EQ(test::QuadsWithTexture(f, "textures/shade_even50.svg").size(), 1u);
        EXPECT_EQ(test::QuadsWithTexture(f, "textures/dialog_bg.svg").size(), 1u);

        auto pony = test::QuadsWithTexture(f, "textures/pony_1.svg");
        ASSERT_EQ(pony.size(), 1u);
        EXPECT_EQ(pony[0]->rect, c.showOnRight ? Popup::RectIconRight() : Popup::RectIconLeft());
        auto pictures = test::QuadsWithTexture(f, "textures/pony_3.svg");
        EXPECT_EQ(pictures.size(), c.withIllustration ? 1u : 0u);
        if (!pictures.empty()) {
            EXPECT_EQ(pictures[0]->rect, Popup::RectIllustrationForTests());
        }

        // Next and confirm share the right-hand place, so exactly one of the two textures may
        // appear, depending on isFinal.
        auto right = test::QuadsWithTexture(f, c.isFinal ? "textures/btn_ok.svg" : "textures/btn_next.svg");
        ASSERT_EQ(right.size(), 1u);
        EXPECT_EQ(right[0]->rect, Popup::RectBtnRight());
        EXPECT_TRUE(test::QuadsWithTexture(f, c.isFinal ? "textures/btn_next.svg" : "textures/btn_ok.svg").empty());
        EXPECT_EQ(test::QuadsWithTexture(f, "textures/btn_prev.svg").size(), c.withPrev ? 1u : 0u);
        EXPECT_EQ(test::QuadsWithTexture(f, "textures/btn_skip.svg").size(), c.withSkip && !c.isFinal ? 1u : 0u);

        auto texts = test::Texts(f);
        // An empty message must produce no text command, while the portrait, the buttons and the
        // background checked above are still drawn.
        if (*c.message) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0]->text, "Play") << "the key is looked up";
            EXPECT_EQ(texts[0]->rect, Popup::RectMessage());
            EXPECT_EQ(texts[0]->style, TextOf(CustomStyle::LABEL)) << "left-aligned, not centred";
        } else {
            EXPECT_TRUE(texts.empty());
        }
    }
    EXPECT_EQ(test::Errors(), 0);
}

}  // namespace
}  // namespace pairs
