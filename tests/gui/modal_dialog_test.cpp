// What the dialogs' shared skeleton does for both of them: while one is up the screen behind
// keeps its background but none of its controls, the dialog lays itself out again when the
// screen turns, and keys go to the dialog, not to the page behind it.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "gui/GuiTestSupport.h"
#include "gui/Popup.h"
#include "menus/GUIStartScreen.h"
#include "platform/Gui.h"
#include "services/ParentalGate.h"
#include "services/ServicesShowcase.h"
#include "services/UserSatisfactionSurvey.h"

namespace pairs::test {
namespace {

using platform::Rect;

struct DialogCase {
    const char* name;
    void (*open)();
    const platform::Component* (*instance)();
    Rect (*rectClose)();
};

const DialogCase kDialogs[] = {
    {"gate", [] { ParentalGate::OpenURLWithExplanation("https://example.org/", "Why"); },
     [] { return static_cast<const platform::Component*>(ParentalGate::Instance()); },
     [] { return ParentalGate::Instance()->RectClose(); }},
    {"survey", [] { UserSatisfactionSurvey::Show(); },
     [] { return static_cast<const platform::Component*>(UserSatisfactionSurvey::Instance()); },
     [] { return UserSatisfactionSurvey::Instance()->RectClose(); }},
};

// Whether every button the last repaint drew belongs to `owner`.
bool OnlyControlsOf(const TestEngine& t, const platform::Component* owner) {
    for (const auto& c : t.engine->gui().controlsDrawn())
        if (c.owner != owner) return false;
    return true;
}

TEST(ModalDialog, TheScreenBehindKeepsItsBackgroundButNotItsControlsAndTheDialogFollowsTheScreen) {
    for (const DialogCase& d : kDialogs) {
        SCOPED_TRACE(d.name);
        TestEngine t;
        t.backend.platform = platform::RuntimePlatform::Android;  // no window-size screen first
        ASSERT_TRUE(t.engine->LoadScene("StartScreen"));
        t.Frames(2);
        const size_t screenControls = t.engine->gui().controlsDrawn().size();
        ASSERT_GT(screenControls, 3u);

        d.open();
        t.Frames(1);
        ASSERT_NE(d.instance(), nullptr);
        EXPECT_TRUE(OnlyControlsOf(t, d.instance())) << "a start screen button shows under the dialog";
        EXPECT_FALSE(t.engine->gui().controlsDrawn().empty());
        EXPECT_FALSE(QuadsWithTexture(t.backend.lastFrame(), "textures/bg/background_0.svg").empty())
            << "the background goes on being drawn";

        // Turned upright: the dialog is laid out for the new screen in that frame.
        t.backend.SetScreenSize(600, 1000);
        t.Frames(1);
        const Rect bg = Popup::RectBg();
        EXPECT_TRUE(RectNear(d.rectClose(), Rect{bg.x, bg.y, d.rectClose().width, d.rectClose().height}));
        EXPECT_TRUE(OnlyControlsOf(t, d.instance()));

        t.SettlePresses();
        t.backend.Tap(Middle(d.rectClose()));
        t.Frames(3);
        EXPECT_EQ(d.instance(), nullptr);
        EXPECT_FALSE(platform::GUI::IsModalOpen());
        EXPECT_GT(t.engine->gui().controlsDrawn().size(), 3u) << "the screen's controls come back";
    }
}

// The dialogs' page switches dialogs by key only once the one that is up has gone.
TEST(ModalDialog, AKeyUnderADialogIsTheDialogsNotThePageBehind) {
    TestEngine t;
    ASSERT_TRUE(t.engine->LoadScene("GateShowcase"));
    t.Frames(2);
    auto* showcase = t.engine->FindObjectOfType<ServicesShowcase>();
    ASSERT_NE(showcase, nullptr);
    ASSERT_TRUE(ParentalGate::IsShown());

    t.backend.Key(platform::KeyCode::Space);
    t.Frames(1);
    EXPECT_EQ(showcase->mode, 0);
    EXPECT_FALSE(UserSatisfactionSurvey::IsShown());

    t.SettlePresses();
    t.backend.Tap(Middle(ParentalGate::Instance()->RectClose()));
    t.Frames(3);
    ASSERT_FALSE(ParentalGate::IsShown());
    t.backend.Key(platform::KeyCode::Space);
    t.Frames(1);
    EXPECT_EQ(showcase->mode, 1);
    EXPECT_TRUE(UserSatisfactionSurvey::IsShown());
}

}  // namespace
}  // namespace pairs::test
