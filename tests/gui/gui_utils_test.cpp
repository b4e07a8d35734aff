// The GUI drawing helpers: rectangles, styles, buttons and labels.
#include <gtest/gtest.h>

#include <functional>

#include "GuiTestSupport.h"
#include "framework/Assets.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "platform/Gui.h"

namespace pairs {
namespace {

using platform::Rect;
using platform::TextAnchor;
using test::RectNear;
using test::TestEngine;

// Checks the helpers under the GUI: the scale factor, rectangles, font sizes, alignment, and the
// drawing of labels and buttons. A test starts an engine, changes the screen, the language, the
// skin or the shade switches, and then compares returned values or the draw list of the next
// frame. Skin and StyleOf reach the working copy that drawing uses and that the font code
// rewrites, while globalGuiSkin holds the authored values and must stay unchanged. Both need a
// loaded Assets instance, so tests that touch the skin assert it first.
platform::GUISkin& Skin() { return *Assets::Instance()->guiSkin(); }
// Returns the live entry, so a test can write through it. The enum's value is the index and there
// is no bounds check, so the skin must hold that style.
platform::GUIStyle& StyleOf(CustomStyle s) { return Skin().customStyles[size_t(s)]; }

// The text style a run drawn in this custom style carries.
platform::TextStyle TextOf(CustomStyle s) {
    // Built from the live skin, so call it after the frame under test: the first text drawn scales
    // the fonts, and a style read earlier would still carry the authored size.
    const auto& st = GUIUtils::GetStyle(s);
    return st.TextStyleFor(st.normal);
}

TEST(GUIScale, TheReferenceScreenFitsInsideTheScreenWhateverItsOrientation) {
    struct Case {
        int w, h;
        float scale;
    };
    // The factor is the smaller of longer side / 480 and shorter side / 320. 800x480 gives
    // min(1.667, 1.5) = 1.5, 1024x768 gives min(2.133, 2.4) = 2.133, and 1080x1920 gives the same
    // 3.375 as 1920x1080 because the sides are sorted first.
    const Case cases[] = {
        {480, 320, 1.0f},   // exactly 3:2 takes longer / 480
        {960, 640, 2.0f},   {800, 480, 1.5f},     {1280, 720, 2.25f},   {1920, 1080, 3.375f},
        {1080, 1920, 3.375f}, {320, 480, 1.0f},   {1024, 768, 2.133333f}, {2048, 1536, 4.266667f},
        {2960, 1440, 4.5f},
    };
    TestEngine t;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        t.Resize(c.w, c.h);
        GUIScale::Reset();
        EXPECT_NEAR(GUIScale::Scale(), c.scale, 1e-5);
    }
}

TEST(GUIScale, TheFactorFollowsTheScreenTheGameSeesAndANewEngineComputesItsOwn) {
    {
        // The inner scope ends this engine before the next one starts, so the 1.0 at the end can
        // come only from a fresh calculation.
        TestEngine t(test::MakeTempDir("scale"), 800, 480);
        EXPECT_FLOAT_EQ(GUIScale::Scale(), 1.5f);
        t.backend.SetScreenSize(1920, 1080);
        // A reset alone changes nothing here: the factor is worked out again, but from the size
        // the engine last took over, which is 800 x 480 until Step runs.
        GUIScale::Reset();
        EXPECT_FLOAT_EQ(GUIScale::Scale(), 1.5f) << "the game has not seen the new size before its next frame";
        t.engine->Step(0);
        EXPECT_FLOAT_EQ(GUIScale::Scale(), 3.375f) << "the new size comes with a frame, without a Reset";
    }
    TestEngine t(test::MakeTempDir("scale"), 480, 320);
    EXPECT_FLOAT_EQ(GUIScale::Scale(), 1.0f) << "the last engine's factor does not carry over";
}

// Edges counts a negative left or top from the far side: at scale 1.5, top -52 becomes 480 - 78 =
// 402 and left -180 becomes 800 - 270 = 530. Centered takes left as an offset from the screen's
// middle, 400 - 112.5 = 287.5, but keeps the edge rule for top. VertCentered is the reverse: left
// -52 gives 800 - 78 = 722 and top -20 gives 240 - 30 = 210.
TEST(GUIUtils, RectanglesScaleAndMeasureNegativeEdgesFromTheRightAndBottom) {
    enum Kind { Edges, Centered, VertCentered };
    struct Case {
        Kind kind;
        float l, t, w, h;
        Rect expected;
    };
    // 800 x 480 at scale 1.5.
    const Case cases[] = {
        {Edges, 4, -52, 48, 48, {6, 402, 72, 72}},
        {Edges, -180, -52, 48, 48, {530, 402, 72, 72}},
        {Edges, 0, 0, 48, 48, {0, 0, 72, 72}},  // zero counts from the top-left
        {Edges, 10, 20, 30, 40, {15, 30, 45, 60}},
        {Centered, -75, 135, 150, 75, {287.5f, 202.5f, 225, 112.5f}},
        {Centered, 10, -52, 48, 48, {415, 402, 72, 72}},
        {Centered, -300, 0, 10, 10, {-50, 0, 15, 15}},  // no edge rule for x
        {VertCentered, -52, -20, 48, 48, {722, 210, 72, 72}},
        {VertCentered, 4, 10, 48, 48, {6, 255, 72, 72}},
    };
    TestEngine t(test::MakeTempDir("rects"), 800, 480);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " (" << c.l << ", " << c.t << ")");
        Rect r = c.kind == Edges      ? GUIUtils::MakeRect(c.l, c.t, c.w, c.h)
                 : c.kind == Centered ? GUIUtils::MakeRectCentered(c.l, c.t, c.w, c.h)
                                      : GUIUtils::MakeRectVertCentered(c.l, c.t, c.w, c.h);
        EXPECT_TRUE(RectNear(r, c.expected, 1e-4f));
    }
}

TEST(GUIUtils, UnscaledScreenHeightIsTheHeightInReferenceUnits) {
    struct Case {
        int w, h;
        float units;
    };
    // The height divided by the factor. Where the height sets the scale the result is 320, as in
    // 480 / 1.5; where the width sets it there is more room, 768 / 2.1333 = 360; upright it is
    // 1920 / 3.375 = 568.9.
    const Case cases[] = {{800, 480, 320}, {1024, 768, 360}, {1080, 1920, 568.8889f}, {2960, 1440, 320}};
    TestEngine t;
    for (const Case& c : cases) {
        t.Resize(c.w, c.h);
        GUIScale::Reset();
        EXPECT_NEAR(GUIUtils::UnscaledScreenHeight(), c.units, 1e-3) << c.w << "x" << c.h;
    }
}

TEST(GUIUtils, FontSizesAndSidePaddingsFollowTheScaleFromTheAuthoredValues) {
    TestEngine t(test::MakeTempDir("fonts"), 1024, 768);
    ASSERT_TRUE(Assets::Instance()) << "the shared asset set did not load";
    // Authored values, set on the working copy before anything captured them.
    auto& label = StyleOf(CustomStyle::LABEL);
    label.fontSize = 20;
    // The order is left, right, top, bottom. Four different numbers make a swapped side show up in
    // the checks.
    label.padding = {3, 5, 7, 9};
    // Has to be read before the first adjustment, which overwrites the size in the working copy.
    const int authoredHeader = StyleOf(CustomStyle::HEADER).fontSize;

    struct Step {
        int w, h;
        int size, left, right;
    };
    // Each value is the authored one times the factor, cut to an integer: 20 x 2.1333 = 42.67
    // gives 42, and at 4.5 the paddings 13.5 and 22.5 give 13 and 22. Scaling the current size
    // instead would turn the repeated step into 42 x 2.1333, that is 89, and the smaller screen
    // could not get back to 20.
    const Step steps[] = {
        {1024, 768, 42, 6, 10},  // 2.1333: truncated, not rounded
        {1024, 768, 42, 6, 10},  // again at the same scale: unchanged
        {480, 320, 20, 3, 5},    // smaller screen: from the authored values
        {960, 640, 40, 6, 10},
        {2960, 1440, 90, 13, 22},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        t.Resize(s.w, s.h);
        GUIScale::Reset();
        GUIUtils::AdjustFontSizesToGUIScale();
        EXPECT_EQ(label.fontSize, s.size);
        EXPECT_EQ(label.padding.left, s.left);
        EXPECT_EQ(label.padding.right, s.right);
        EXPECT_EQ(label.padding.top, 7) << "top and bottom stay as authored";
        EXPECT_EQ(label.padding.bottom, 9);
        EXPECT_EQ(StyleOf(CustomStyle::HEADER).fontSize, int(GUIScale::Scale() * float(authoredHeader)));
    }
    // The cache has one entry per style of the skin, so a style's index finds its authored size
    // there too.
    EXPECT_EQ(GUIUtils::CachedUnscaledFontSizes().size(), Skin().customStyles.size());
    auto& authored = Assets::Instance()->globalGuiSkin->customStyles[size_t(CustomStyle::HEADER)];
    EXPECT_EQ(authored.fontSize, authoredHeader) << "the authored skin is never changed";
}

// A null label and an empty one take different paths: null skips the text altogether, while an
// empty string still goes through the label code and so scales the fonts.
TEST(GUIUtils, TheFirstTextInitialisesTheFontsButAButtonWithoutLabelDoesNot) {
    struct Case {
        const char* what;
        std::function<void()> draw;
        bool initializes;
    };
    const Rect r{10, 10, 100, 40};
    const std::string empty;
    const Case cases[] = {
        {"button without label", [&] { GUIUtils::DrawButton(r, nullptr, CustomStyle::BTN_OK); }, false},
        {"button with an empty label", [&] { GUIUtils::DrawButton(r, &empty, CustomStyle::BTN_OK); }, true},
        {"invisible button", [&] { GUIUtils::DrawInvisibleButton(r); }, true},
        {"label", [&] { GUIUtils::DrawLabel(r, "x"); }, true},
        {"centred label", [&] { GUIUtils::DrawLabelCentered(r, "x"); }, true},
        {"header", [&] { GUIUtils::DrawHeader(r, "x"); }, true},
        {"white header", [&] { GUIUtils::DrawHeaderWhite(r, "x"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEngine t(test::MakeTempDir("init"), 800, 480);  // a new run: nothing initialised yet
        ASSERT_TRUE(Assets::Instance()) << "the shared asset set did not load";
        // Taken before the frame, since the first text drawn replaces this size.
        const int authored = StyleOf(CustomStyle::LABEL).fontSize;
        test::AddGuiProbe(t, c.draw);
        t.Frames(1);
        EXPECT_EQ(GUIUtils::AreFontsInitialized(), c.initializes);
        // The flag alone could be set without any work done, so the size is checked too: 1.5 times
        // the authored one at 800 x 480, or untouched.
        EXPECT_EQ(StyleOf(CustomStyle::LABEL).fontSize, c.initializes ? int(1.5f * float(authored)) : authored);
    }
}

TEST(GUIUtils, AlignmentSwapsSidesForTheDirectionAndKeepsCentres) {
    using A = TextAnchor;
    // The direction alone decides the side, not the authored one: UpperRight becomes UpperLeft in
    // a left-to-right language, just as UpperLeft does. The row (upper, middle, lower) is kept.
    struct Case {
        A authored, leftToRight, rightToLeft;
    };
    const Case cases[] = {
        {A::UpperLeft, A::UpperLeft, A::UpperRight},       {A::MiddleLeft, A::MiddleLeft, A::MiddleRight},
        {A::LowerLeft, A::LowerLeft, A::LowerRight},       {A::UpperRight, A::UpperLeft, A::UpperRight},
        {A::MiddleRight, A::MiddleLeft, A::MiddleRight},   {A::LowerRight, A::LowerLeft, A::LowerRight},
        {A::UpperCenter, A::UpperCenter, A::UpperCenter},  {A::MiddleCenter, A::MiddleCenter, A::MiddleCenter},
        {A::LowerCenter, A::LowerCenter, A::LowerCenter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.authored));
        EXPECT_EQ(GUIUtils::AlignmentForDirection(c.authored, false), c.leftToRight);
        EXPECT_EQ(GUIUtils::AlignmentForDirection(c.authored, true), c.rightToLeft);
        // Back from right to left: the left side returns.
        EXPECT_EQ(GUIUtils::AlignmentForDirection(GUIUtils::AlignmentForDirection(c.authored, true), false), c.leftToRight);
    }

    // Applied to the skin in a left-to-right language: nothing stays right-aligned.
    TestEngine t;
    ASSERT_TRUE(Assets::Instance()) << "the shared asset set did not load";
    // Set to the right on purpose, one style per row, so that the left-to-right pass has something
    // to turn.
    StyleOf(CustomStyle::LABEL).alignment = A::UpperRight;
    StyleOf(CustomStyle::HEADER).alignment = A::MiddleRight;
    StyleOf(CustomStyle::BTN_1_1).alignment = A::LowerRight;
    GUIUtils::AdjustFontAlignmentForCurLanguage();
    EXPECT_EQ(StyleOf(CustomStyle::LABEL).alignment, A::UpperLeft);
    EXPECT_EQ(StyleOf(CustomStyle::HEADER).alignment, A::MiddleLeft);
    EXPECT_EQ(StyleOf(CustomStyle::BTN_1_1).alignment, A::LowerLeft);
    EXPECT_EQ(StyleOf(CustomStyle::LABEL_CENTERED).alignment, A::MiddleCenter);

    // A right-to-left language turns them to the right, and a switch back restores them.
    for (const char* code : {"AR", "HE", "FA", "UR"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(t.engine->localization().SetLanguage(code));
        GUIUtils::AdjustFontAlignmentForCurLanguage();
        EXPECT_EQ(StyleOf(CustomStyle::LABEL).alignment, A::UpperRight);
        EXPECT_EQ(StyleOf(CustomStyle::HEADER).alignment, A::MiddleRight);
        EXPECT_EQ(StyleOf(CustomStyle::BTN_1_1).alignment, A::LowerRight);
        EXPECT_EQ(StyleOf(CustomStyle::LABEL_CENTERED).alignment, A::MiddleCenter);
        // Going back to EN after each code makes the next one start from left alignment; otherwise
        // a code that was not treated as right-to-left would pass on what the last one left
        // behind.
        ASSERT_TRUE(t.engine->localization().SetLanguage("EN"));
        GUIUtils::AdjustFontAlignmentForCurLanguage();
        EXPECT_EQ(StyleOf(CustomStyle::LABEL).alignment, A::UpperLeft);
        EXPECT_EQ(StyleOf(CustomStyle::HEADER).alignment, A::MiddleLeft);
        EXPECT_EQ(StyleOf(CustomStyle::BTN_1_1).alignment, A::LowerLeft);
    }
}

// A shade is the same text drawn once more, beneath the main run. The two switches are separate:
// the one for labels leaves headers alone and the other way round, and the white header has no
// shade even with both on.
TEST(GUIUtils, ShadesAreDrawnFirstInTheSameRectangleOnlyWhereSwitchedOn) {
    using S = CustomStyle;
    struct Case {
        const char* what;
        void (*draw)(const Rect&, const std::string&);
        bool shadedLabels, shadedHeaders;
        std::vector<S> styles;  // of the text runs, in drawing order
    };
    const Case cases[] = {
        {"label", GUIUtils::DrawLabel, false, false, {S::LABEL}},
        {"label", GUIUtils::DrawLabel, true, false, {S::LABEL_SHADE, S::LABEL}},
        {"label", GUIUtils::DrawLabel, false, true, {S::LABEL}},
        {"centred label", GUIUtils::DrawLabelCentered, true, false, {S::LABEL_CENTERED_SHADE, S::LABEL_CENTERED}},
        {"header", GUIUtils::DrawHeader, true, false, {S::HEADER}},
        {"header", GUIUtils::DrawHeader, false, true, {S::HEADER_SHADE, S::HEADER}},
        {"white header", GUIUtils::DrawHeaderWhite, true, true, {S::HEADER_WHITE}},
    };
    TestEngine t;
    ASSERT_TRUE(Assets::Instance()) << "the shared asset set did not load";
    const Rect r{20, 30, 200, 50};
    // The probe's function reads this pointer through a reference, so one probe serves all the
    // cases. It must point at a case before a frame runs, because drawing dereferences it.
    const Case* current = nullptr;
    test::AddGuiProbe(t, [&] { current->draw(r, "Hello"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " labels " << c.shadedLabels << " headers " << c.shadedHeaders);
        current = &c;
        // The switches are static and outlast a case, so both are set each time, even to false.
        GUIUtils::USE_SHADED_LABELS = c.shadedLabels;
        GUIUtils::USE_SHADED_HEADERS = c.shadedHeaders;
        t.Frames(1);
        auto texts = test::Texts(t.backend.lastFrame());
        ASSERT_EQ(texts.size(), c.styles.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i]->text, "Hello");
            EXPECT_EQ(texts[i]->rect, r);
            EXPECT_EQ(texts[i]->style, TextOf(c.styles[i])) << "run " << i << " should be " << CustomStyleName(c.styles[i]);
        }
    }
}

TEST(GUIUtils, AButtonCarriesNoTextAndItsLabelIsACentredLabelOnTop) {
    TestEngine t;
    const Rect r = GUIUtils::MakeRect(10, 10, 160, 40);
    std::string label = "Deutsch";
    const std::string* drawn = &label;
    CustomStyle style = CustomStyle::BTN_4_1;
    // Label and style are captured by reference, so the changes further down reach the next frame
    // through this same probe.
    test::AddGuiProbe(t, [&] { GUIUtils::DrawButton(r, drawn, style); });
    t.Frames(1);
    const auto& frame = t.backend.lastFrame();
    auto quads = test::QuadsWithTexture(frame, "textures/btn_4x1.svg");
    EXPECT_FALSE(quads.empty()) << "the button's background";
    auto texts = test::Texts(frame);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "Deutsch");
    EXPECT_EQ(texts[0]->rect, r);
    // The label takes its look from the centred label style, whatever the button's own style is.
    EXPECT_EQ(texts[0]->style, TextOf(CustomStyle::LABEL_CENTERED));
    EXPECT_GT(frame.commands.size(), 0u);
    EXPECT_EQ(frame.commands.back().kind, platform::DrawCommand::Kind::Text) << "the label is on top";

    // Without a label the button must leave no text command at all, not an empty one.
    drawn = nullptr;
    style = CustomStyle::BTN_OK;
    t.Frames(1);
    EXPECT_TRUE(test::Texts(t.backend.lastFrame()).empty());
    EXPECT_EQ(test::QuadsWithTexture(t.backend.lastFrame(), "textures/btn_ok.svg").size(), 1u);
}

TEST(GUIUtils, FullScreenTakesTheLargestListedResolution) {
    TestEngine t;
    t.backend.resolutions = {{640, 480}, {1280, 720}, {2560, 1440}};
    GUIUtils::SetFullscreenAtNativeResolution();
    EXPECT_EQ(t.backend.CurrentResolution(), (platform::Resolution{2560, 1440}));
    EXPECT_TRUE(t.backend.IsFullScreen());

    // With no listed resolution there is nothing to choose, so the call must leave both the size
    // and the windowed state as they were.
    TestEngine none;
    none.backend.resolutions.clear();
    GUIUtils::SetFullscreenAtNativeResolution();
    EXPECT_EQ(none.backend.CurrentResolution(), (platform::Resolution{800, 480}));
    EXPECT_FALSE(none.backend.IsFullScreen());
}

TEST(GUIUtils, AStyleTheSkinLacksIsReportedOnceAndDrawnPlain) {
    TestEngine t;
    ASSERT_TRUE(Assets::Instance()) << "the shared asset set did not load";
    Skin().customStyles.pop_back();  // no HEADER_WHITE any more
    // The fallback is one shared plain style: equal addresses show that a second request builds no
    // new one, and the single error shows that it is not reported again.
    const auto& a = GUIUtils::GetStyle(CustomStyle::HEADER_WHITE);
    const auto& b = GUIUtils::GetStyle(CustomStyle::HEADER_WHITE);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.normal.background, nullptr);
    // Removing the last entry leaves indexes 0 to 28, so 29 is the first that is out of range.
    EXPECT_EQ(test::ErrorsWith("The GUI skin has no custom style 29 (HEADER_WHITE)"), 1);
    // The entries before the removed one do not move, so they still resolve to the skin itself and
    // not to the fallback.
    EXPECT_EQ(&GUIUtils::GetStyle(CustomStyle::HEADER), &StyleOf(CustomStyle::HEADER));
}

TEST(Skin, HoldsTheCustomStylesInTheirOrderWithWhatEachNeeds) {
    TestEngine t;
    ASSERT_TRUE(Assets::Instance()) << "the shared asset set did not load";
    // The authored skin is read here, as the working copy may already hold scaled sizes.
    auto& skin = *Assets::Instance()->globalGuiSkin;
    // Further styles after the known ones are allowed. This is an assertion because the loop
    // indexes up to kNumCustomStyles.
    ASSERT_GE(skin.customStyles.size(), size_t(kNumCustomStyles));
    for (int i = 0; i < kNumCustomStyles; ++i) {
        auto id = CustomStyle(i);
        const auto& st = skin.customStyles[size_t(i)];
        SCOPED_TRACE(CustomStyleName(id));
        // Styles are looked up by position, so an entry inserted or moved in the skin would give
        // the ones after it the wrong look. Comparing the names at each index catches that.
        EXPECT_EQ(st.name, CustomStyleName(id));
        // rfind with start 0 can match only at the beginning, which makes this a prefix test.
        bool isButton = st.name.rfind("BTN_", 0) == 0;
        bool drawsNothing = id == CustomStyle::BTN_INVISIBLE || id == CustomStyle::BTN_RESERVED;
        if (isButton && !drawsNothing) {
            EXPECT_TRUE(st.normal.background) << "a button needs a background";
            EXPECT_TRUE(st.active.background) << "a pressed button should look pressed";
        }
        if (!isButton) {
            EXPECT_GT(st.fontSize, 0) << "a text style needs an authored size to scale";
        }
    }
    EXPECT_EQ(test::Errors(), 0);
}

}  // namespace
}  // namespace pairs
