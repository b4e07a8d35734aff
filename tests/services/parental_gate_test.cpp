// The parental gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "TestEngine.h"
#include "audio/MyAudioSettings.h"
#include "game/GameScene.h"
#include "gui/GUIScale.h"
#include "gui/Popup.h"
#include "localization/LanguageUtils.h"
#include "platform/Engine.h"
#include "gui/GuiTestSupport.h"
#include "services/ParentalGate.h"

namespace pairs {
namespace {

using platform::DrawCommand;
using platform::Rect;
using test::Middle;
using test::TestEngine;

// Runs a test's code in the frame's update and late steps, after the GUI input passes.
class FrameProbe : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "TestGateFrameProbe";
    // Either hook may stay empty, and a test sets just the one it needs, after the object exists.
    // Calls go through the checks in Update and LateUpdate because calling an empty std::function
    // throws.
    std::function<void()> onUpdate, onLateUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate();
    }
};
PLATFORM_REGISTER_COMPONENT(FrameProbe);

// Gives the probe an object of its own, so that its hooks run whatever happens to the gate. Both
// hooks are empty on return, and frames run before one is set do nothing extra.
FrameProbe* AddFrameProbe(TestEngine& t) { return t.engine->CreateObject("frame probe")->AddComponent<FrameProbe>(); }

// Has a query with =, ? and &, so that comparing it with the opened address also shows a change
// made to those characters on the way.
const std::string kUrl = "https://example.org/rate?id=1&x=2";
const std::string kExplanation = "Rate the game with a grown-up";

// Requests the gate and runs one frame before handing it out. If a gate is already up, the request
// reuses it and the same object comes back. Callers assert that the pointer is not null before
// they use it, and they must not use it once an answer or the close button has taken the gate
// away.
ParentalGate* OpenGate(TestEngine& t, const std::string& url = kUrl, const std::string& explanation = kExplanation) {
    ParentalGate::OpenURLWithExplanation(url, explanation);
    t.Frames(1);  // drawn once: from now on it is in front
    return ParentalGate::Instance();
}

// Counts the gate objects in the engine, where IsShown asks the class itself. Tests check both, so
// that a second gate or one left behind is noticed even when IsShown gives the expected answer.
int CountGates(TestEngine& t) { return int(t.engine->FindObjectsOfType(platform::TypeOf<ParentalGate>()).size()); }

// A two-digit number that is not the gate's sum.
std::string WrongSum(const ParentalGate& g) { return std::to_string(g.CorrectReply() == 46 ? 45 : g.CorrectReply() + 1); }
// The addends run from 11 to 23, so the sum runs from 22 to 46 and is two digits long. WrongSum
// stays in that range too: 46 becomes 45, and another sum such as 30 becomes 31, so a wrong answer
// differs in value and not in length.
std::string RightSum(const ParentalGate& g) { return std::to_string(g.CorrectReply()); }

// Draws the task again and again on one live gate and checks the bounds by assertion, so that the
// first bad task ends the test with its number and text in the trace. The sets gather the addends
// seen, to show that the whole of both ranges is reached.
TEST(ParentalGate, EveryGeneratedTaskFollowsTheRules) {
    TestEngine t;
    ParentalGate* g = OpenGate(t);
    ASSERT_NE(g, nullptr);
    std::set<int> addends1, addends2;
    for (int k = 0; k < 10000; ++k) {
        g->GenerateMathTask();
        const int a = g->Number1(), b = g->Number2();
        SCOPED_TRACE(testing::Message() << "task " << k << ": " << g->MathTask());
        ASSERT_GE(a, 11);
        ASSERT_LE(a, 23);
        ASSERT_GE(b, 11);
        ASSERT_LE(b, 23);
        ASSERT_EQ(g->CorrectReply(), a + b);
        ASSERT_EQ(g->MathTask(), std::to_string(a) + " + " + std::to_string(b) + " = ?");
        // The smallest sum is 11 + 11 = 22 and the largest 23 + 23 = 46, so the number of digits
        // the keypad expects is the same for all tasks.
        ASSERT_EQ(RightSum(*g).size(), size_t(ParentalGate::ANSWER_DIGITS));
        ASSERT_TRUE(g->Typed().empty());
        addends1.insert(a);
        addends2.insert(b);
    }
    // Every value of the ranges turns up: no bound is off by one.
    EXPECT_EQ(addends1.size(), 13u);
    // 11 to 23 inclusive are 13 values. With 10000 draws a value that can come up is practically
    // certain to do so, so a smaller set means a bound that is never reached.
    EXPECT_EQ(addends2.size(), 13u);
}

// What a press sequence on the keypad does. 'k' is the confirm button, 'c' the close button.
TEST(ParentalGate, OnlyTheRightSumConfirmedOpensTheAddressAndAnythingElseClosesTheGate) {
    // RightOkOk presses the confirm button's place a second time after the gate has been answered.
    // ThreeDigits has no confirm press: the surplus digit itself must end the gate.
    enum class Keys { RightOk, RightOkOk, WrongOk, RightOnly, OneDigitOk, ThreeDigits, OkOnly, Close };
    struct Case {
        const char* what;
        Keys keys;
        bool soundOn;
        // Serves as a count and as a flag: the number of addresses opened is compared with it, and
        // if it is not zero the first address must be kUrl.
        int opened;
        int wrongTapSounds;
        bool stillShown;
        int failedInRow;
    };
    // The failure count and the sound are separate columns because they part ways with the sound
    // off: that wrong answer still counts as one failure but plays nothing. The close button is
    // neither a failure nor a sound, and the right digits without a confirm press leave the gate
    // waiting.
    const Case cases[] = {
        {"the right sum, confirmed", Keys::RightOk, true, 1, 0, false, 0},
        {"the right sum, confirmed twice", Keys::RightOkOk, true, 1, 0, false, 0},
        {"a wrong sum, confirmed", Keys::WrongOk, true, 0, 1, false, 1},
        {"a wrong sum with sound off", Keys::WrongOk, false, 0, 0, false, 1},
        {"the right digits, not confirmed", Keys::RightOnly, true, 0, 0, true, 0},
        {"one digit, confirmed", Keys::OneDigitOk, true, 0, 1, false, 1},
        {"the right sum and one more digit", Keys::ThreeDigits, true, 0, 1, false, 1},
        {"the confirm button alone", Keys::OkOnly, true, 0, 1, false, 1},
        {"the close button", Keys::Close, true, 0, 0, false, 0},
    };
    // A fresh engine for each row lets the counts start again. Several rows running expect one
    // failure, which can only hold if the count does not carry over from the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEngine t;
        MyAudioSettings::SetSoundOn(c.soundOn);
        ParentalGate* g = OpenGate(t);
        ASSERT_NE(g, nullptr);
        // Copied before any key is pressed, since the answer may remove the gate that g points to.
        const std::string right = RightSum(*g);
        switch (c.keys) {
            case Keys::RightOk: test::Type(t, *g, right + "k"); break;
            case Keys::RightOkOk: {
                // The rectangle is taken before the answer, because the gate is gone afterwards.
                // The second tap lands where the button was, and the address must still have been
                // opened just once.
                const Rect ok = g->RectOk();
                test::Type(t, *g, right + "k");
                t.TapMiddle(ok);
                break;
            }
            case Keys::WrongOk: test::Type(t, *g, WrongSum(*g) + "k"); break;
            case Keys::RightOnly: test::Type(t, *g, right); break;
            case Keys::OneDigitOk: test::Type(t, *g, right.substr(0, 1) + "k"); break;
            // If the sum is 34 this types 341. The third digit makes the answer wrong at once,
            // although its first two digits were right.
            case Keys::ThreeDigits: test::Type(t, *g, right + "1"); break;
            case Keys::OkOnly: test::Type(t, *g, "k"); break;
            case Keys::Close:
                // Waits past the first moments, in which the gate ignores key presses: a press
                // after 0.2 s types nothing, one after 0.35 s does.
                t.Run(0.4f);
                t.TapMiddle(g->RectClose());
                break;
        }
        // Leaves time for a closed gate to be removed and for a late second opening to show up in
        // the counts below.
        t.Frames(3);
        EXPECT_EQ(t.backend.openedUrls().size(), size_t(c.opened));
        if (c.opened) {
            EXPECT_EQ(t.backend.openedUrls()[0], kUrl);
        }
        EXPECT_EQ(t.backend.CountSounds("wrong_tap"), c.wrongTapSounds);
        // The line above counts one sound by name and this one counts them all. Equal figures mean
        // that wrong_tap was the only sound played.
        EXPECT_EQ(t.backend.sounds().size(), size_t(c.wrongTapSounds)) << "no other sound, not even a button sound";
        EXPECT_EQ(ParentalGate::IsShown(), c.stillShown);
        EXPECT_EQ(CountGates(t), c.stillShown ? 1 : 0);
        EXPECT_EQ(ParentalGate::FailedInRow(), c.failedInRow);
        if (c.stillShown) {
            // Two right digits are not taken as an answer on their own. They stay typed until the
            // confirm button is pressed.
            EXPECT_EQ(ParentalGate::Instance()->Typed(), right);
        }
        EXPECT_FLOAT_EQ(ParentalGate::LockedFor(), 0) << "one failure does not lock";
        EXPECT_EQ(test::Errors(), 0);
    }
}

// Gates failed in a row lock the links for longer each time; the lock is a picture, and a
// solved gate starts the count again.
TEST(ParentalGate, FailedGatesInARowLockTheLinksLongerEachTime) {
    TestEngine t;
    // Seconds of lock after the first, second and later failures. The first is free, the second
    // costs 60 and each one after it twice as much: 120, 240, 480, 960. A seventh failure would
    // double to 1920 but stays at 960, the upper limit.
    const float want[] = {0, 60, 120, 240, 480, 960, 960};
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(testing::Message() << "failure " << i + 1);
        // Sits out the lock of the previous failure, since a gate opened during it shows the lock
        // and takes no answer. In the first pass there is no lock and the time is zero. Waiting
        // must not reset the failure count, or the next lock would not be longer.
        t.Run(ParentalGate::LockedFor());
        ParentalGate* g = OpenGate(t);
        ASSERT_NE(g, nullptr);
        ASSERT_FALSE(g->ShowsLock());
        test::Type(t, *g, WrongSum(*g) + "k");
        // The tolerance of a second leaves room for the frames that run between the failure and
        // this reading, during which the lock is already counting down.
        EXPECT_NEAR(ParentalGate::LockedFor(), want[i], 1.f);
    }
    EXPECT_EQ(t.backend.CountSounds("wrong_tap"), int(std::size(want)));

    // Locked: a link shows the lock, no task, no keys and no text; the right sum typed where
    // the keys were does nothing.
    ParentalGate* g = OpenGate(t);
    // This request comes right after the seventh failure, with about 960 seconds still to run, so
    // the gate comes up locked.
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->ShowsLock());
    // Half a second is beyond the gate's first moments, so the presses below are ignored because
    // of the lock and not because they come too early.
    t.Run(0.5f);
    EXPECT_TRUE(t.backend.TextsDrawn().empty());
    EXPECT_EQ(test::QuadsWithTexture(t.backend.lastFrame(), "textures/lock.svg").size(), 1u);
    ASSERT_EQ(t.engine->gui().controlsDrawn().size(), 1u) << "the close button only";
    test::Type(t, *g, RightSum(*g) + "k");
    EXPECT_TRUE(t.backend.openedUrls().empty());
    // The presses must not count as a wrong answer either, since that would have closed the gate.
    EXPECT_TRUE(ParentalGate::IsShown());

    // The lock runs out while the gate is up: the task comes and is answered.
    t.Run(ParentalGate::LockedFor() + 0.1f);
    // The same gate changes from the lock to the task without a new request, and g stays valid
    // across the change.
    EXPECT_FALSE(g->ShowsLock());
    // The digit keys plus two: the confirm button and the close button, which was the only control
    // during the lock.
    EXPECT_EQ(t.engine->gui().controlsDrawn().size(), size_t(ParentalGate::NUM_KEYS + 2));
    test::AnswerRight(t, *g);
    EXPECT_EQ(t.backend.openedUrls(), std::vector<std::string>{kUrl});
    // Seven failures were on the count before this answer.
    EXPECT_EQ(ParentalGate::FailedInRow(), 0);
    // After a solved gate one failure does not lock again.
    g = OpenGate(t);
    ASSERT_NE(g, nullptr);
    // The confirm button alone is a failure. As the first in a new row it costs nothing; had the
    // count gone on from seven, it would lock for 960 seconds.
    test::Type(t, *g, "k");
    EXPECT_FLOAT_EQ(ParentalGate::LockedFor(), 0);
}

// The gate often comes up under a finger that is already tapping, so early key presses have no
// effect. The cases put the limit between 0.2 and 0.35 seconds and leave its exact value open.
TEST(ParentalGate, APressInTheGatesFirstMomentsTypesNothing) {
    struct Case {
        const char* what;
        float after;  // seconds after the gate came up
        bool typed;
    };
    const Case cases[] = {{"at once", 0.f, false}, {"in the first moments", 0.2f, false}, {"after them", 0.35f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEngine t;
        // Asks for the gate directly and not through OpenGate, whose extra frame would add to the
        // time measured in the cases.
        ParentalGate::OpenURLWithExplanation(kUrl, kExplanation);
        ParentalGate* g = ParentalGate::Instance();
        ASSERT_NE(g, nullptr);
        t.Run(c.after);
        // RectKey takes the digit and not the place on the keypad, so this tap has to type "3".
        // The frames that follow let the gate read the tap.
        t.backend.Tap(Middle(g->RectKey(3)));
        t.Frames(2);
        EXPECT_EQ(g->Typed(), c.typed ? "3" : "");
    }
}

TEST(ParentalGate, DrawsInFrontTheExplanationTheTaskAsTypedAndTheKeys) {
    TestEngine t;
    // A screen created after the gate's template was loaded still lies behind it.
    test::AddScreen(t, {300, 200, 200, 50});
    ParentalGate* g = OpenGate(t);
    ASSERT_NE(g, nullptr);
    // A lower depth is drawn later and so lies further in front. The satisfaction survey uses the
    // same depth.
    EXPECT_EQ(g->guiDepth(), -100);

    // Gives the place of the first quad with this texture in the last frame's list of draw
    // commands, or -1 if it was not drawn. A later command covers an earlier one, so the larger
    // index lies in front.
    auto frameIndex = [&](const std::string& texturePath) {
        auto& cmds = t.backend.lastFrame().commands;
        for (size_t i = 0; i < cmds.size(); ++i)
            if (cmds[i].kind == DrawCommand::Kind::Quad && cmds[i].texture && cmds[i].texture->path == texturePath)
                return int(i);
        return -1;
    };
    const int screenAt = frameIndex("textures/btn_4x1.svg"), dialogAt = frameIndex("textures/dialog_bg.svg");
    // Both must be found before they are compared. A screen that was not drawn has index -1 and
    // would pass for lying behind the gate.
    ASSERT_GE(screenAt, 0);
    ASSERT_GE(dialogAt, 0);
    EXPECT_LT(screenAt, dialogAt) << "the screen is drawn first, the gate over it";

    // Matches the rectangle exactly, so a text counts only if it is drawn in the very place the
    // gate reports. It returns all matches, and comparing with a list of one also catches a text
    // drawn twice.
    auto textsIn = [&](const Rect& r) {
        std::vector<std::string> out;
        for (auto& c : t.backend.lastFrame().commands)
            if (c.kind == DrawCommand::Kind::Text && c.rect == r) out.push_back(c.text);
        return out;
    };
    const std::string right = RightSum(*g);
    // The task without its question mark. For 12 + 15 it is "12 + 15 = ", to which the typed
    // digits are added: first "12 + 15 = 2", then "12 + 15 = 27".
    const std::string typedTask = std::to_string(g->Number1()) + " + " + std::to_string(g->Number2()) + " = ";
    EXPECT_EQ(textsIn(g->RectText()), std::vector<std::string>{kExplanation + "\n\n" + g->MathTask()})
        << "the explanation, a blank line and the task";
    // RectKeys goes by place on the keypad and KEY_DIGITS tells which digit belongs to that place,
    // so the index i must not be taken for the digit.
    for (int i = 0; i < ParentalGate::NUM_KEYS; ++i)
        EXPECT_EQ(textsIn(g->RectKeys()[size_t(i)]), std::vector<std::string>{std::to_string(ParentalGate::KEY_DIGITS[size_t(i)])});
    // The digits typed take the question mark's place.
    test::Type(t, *g, right.substr(0, 1));
    EXPECT_EQ(textsIn(g->RectText()), std::vector<std::string>{kExplanation + "\n\n" + typedTask + right.substr(0, 1)});
    test::Type(t, *g, right.substr(1, 1));
    EXPECT_EQ(textsIn(g->RectText()), std::vector<std::string>{kExplanation + "\n\n" + typedTask + right});
}

// The second request arrives before the first gate has been drawn. It must replace address and
// text together: a gate that explained one link and opened the other would mislead the person
// answering.
TEST(ParentalGate, ASecondRequestReusesTheGateWithTheNewAddressAndText) {
    TestEngine t;
    ParentalGate::OpenURLWithExplanation("https://example.org/first", "first");
    ParentalGate* g = OpenGate(t, "https://example.org/second", "second");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(CountGates(t), 1);
    EXPECT_EQ(g->Url(), "https://example.org/second");
    EXPECT_EQ(g->Explanation(), "second");
    test::AnswerRight(t, *g);
    EXPECT_EQ(t.backend.openedUrls(), std::vector<std::string>{"https://example.org/second"});
}

TEST(ParentalGate, ARequestInTheFrameTheGateWasSolvedGetsAGateOfItsOwn) {
    // Something asks for a link in the very frame in which the gate was solved: the request
    // must not go down with the gate that vanishes at the end of that frame.
    TestEngine t;
    ParentalGate* g = OpenGate(t, "https://example.org/first");
    ASSERT_NE(g, nullptr);
    auto* probe = AddFrameProbe(t);
    // The probe's update comes after the frame's GUI input, so it sees the address in the frame in
    // which the confirm press opened it, while the solved gate still exists. That is the moment at
    // which reusing the gate would lose the request.
    probe->onUpdate = [&] {
        if (t.backend.openedUrls().size() == 1 && probe->onUpdate) {
            ParentalGate::OpenURLWithExplanation("https://example.org/second", "second");
            // Makes the request a single one: the count of opened addresses stays at one until the
            // second gate is solved, so the condition would hold again in the next frames.
            probe->onUpdate = nullptr;
        }
    };
    test::AnswerRight(t, *g);
    // The second request by itself opens nothing; it has to wait for an answer of its own.
    ASSERT_EQ(t.backend.openedUrls().size(), 1u);
    t.Frames(1);
    ASSERT_TRUE(ParentalGate::IsShown());
    EXPECT_EQ(ParentalGate::Instance()->Url(), "https://example.org/second");
    EXPECT_EQ(CountGates(t), 1);
    // Fetched anew, since g pointed to the first gate, which has been removed.
    ParentalGate* second = ParentalGate::Instance();
    test::AnswerRight(t, *second);
    EXPECT_EQ(t.backend.openedUrls(), (std::vector<std::string>{"https://example.org/first", "https://example.org/second"}));
}

// The gate in front of a grown-ups' action: only the right sum does it, once; and a gate that is
// reused for another request does not keep the action (or the address) of the first.
TEST(ParentalGate, AnActionBehindTheGateIsDoneOnlyByTheRightSumAndOnlyOnce) {
    // The last two are the two orders of a mixed pair of requests. In both, the later request wins
    // and the gate is then answered rightly, which shows what is left of the earlier one.
    enum class Then { Right, Wrong, Close, LinkReusesTheGate, ActionReusesALinksGate };
    const struct {
        const char* what;
        Then then;
        int done;
        std::vector<std::string> opened;
    } cases[] = {
        {"the right sum", Then::Right, 1, {}},
        {"a wrong sum", Then::Wrong, 0, {}},
        {"the close button", Then::Close, 0, {}},
        {"a link asked for while the gate is up", Then::LinkReusesTheGate, 0, {kUrl}},
        {"an action asked for over a link's gate", Then::ActionReusesALinksGate, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestEngine t;
        int done = 0;
        // The order of these requests is the case itself: the link's comes before the action for
        // one row and after it for another. No frame runs in between, so the later request meets a
        // gate that is up but not yet drawn.
        if (c.then == Then::ActionReusesALinksGate) ParentalGate::OpenURLWithExplanation(kUrl, kExplanation);
        ParentalGate::OpenWithExplanation("Empty the book", [&done] { ++done; });
        if (c.then == Then::LinkReusesTheGate) ParentalGate::OpenURLWithExplanation(kUrl, kExplanation);
        t.Frames(1);
        ParentalGate* g = ParentalGate::Instance();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(CountGates(t), 1);
        EXPECT_EQ(g->Explanation(), c.then == Then::LinkReusesTheGate ? kExplanation : "Empty the book");
        EXPECT_EQ(done, 0) << "nothing before the answer";
        switch (c.then) {
            case Then::Wrong: test::Type(t, *g, WrongSum(*g) + "k"); break;
            case Then::Close:
                t.Run(0.4f);
                t.TapMiddle(g->RectClose());
                break;
            // Covers the right sum and both reuse cases, in which the right sum must serve the
            // later request alone.
            default: test::AnswerRight(t, *g); break;
        }
        // An action done again in a later frame would raise the counter above one here.
        t.Frames(3);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(t.backend.openedUrls(), c.opened);
        EXPECT_FALSE(ParentalGate::IsShown());
        EXPECT_EQ(test::Errors(), 0);
    }
}

// Both kinds of request must take effect inside the call itself, so the results are checked before
// a frame has run. The frame at the end would bring out a gate object created in spite of the
// switch.
TEST(ParentalGate, WhenSwitchedOffLinksOpenAndActionsAreDoneAtOnceWithoutAGate) {
    TestEngine t;
    ParentalGate::IS_ENABLED = false;
    ParentalGate::OpenURLWithExplanation(kUrl, kExplanation);
    EXPECT_EQ(t.backend.openedUrls(), std::vector<std::string>{kUrl});
    int done = 0;
    ParentalGate::OpenWithExplanation(kExplanation, [&done] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(ParentalGate::IsShown());
    t.Frames(1);
    EXPECT_EQ(CountGates(t), 0);
}

TEST(ParentalGate, IsShownFromTheRequestUntilTheEndOfTheFrameThatClosedIt) {
    TestEngine t;
    EXPECT_FALSE(ParentalGate::IsShown());
    ParentalGate::OpenURLWithExplanation(kUrl, kExplanation);
    EXPECT_TRUE(ParentalGate::IsShown()) << "before its first frame";
    t.Run(0.4f);
    ParentalGate* g = ParentalGate::Instance();
    ASSERT_NE(g, nullptr);
    // Samples IsShown late in each frame. The tap runs two frames, one for the press and one for
    // the release, so two entries are expected. The gate goes only after the late step of the
    // second frame, so code that runs in that frame still sees it as shown.
    std::vector<bool> seenLate;
    AddFrameProbe(t)->onLateUpdate = [&] { seenLate.push_back(ParentalGate::IsShown()); };
    t.TapMiddle(g->RectClose());
    EXPECT_EQ(seenLate, (std::vector<bool>{true, true})) << "still up through the frames of the press and the release";
    EXPECT_FALSE(ParentalGate::IsShown());
    EXPECT_EQ(CountGates(t), 0);
}

TEST(ParentalGate, NoPressReachesAScreenBeneathWhileTheGateIsUp) {
    TestEngine t;
    ParentalGate* g = OpenGate(t);
    ASSERT_NE(g, nullptr);
    t.Run(0.4f);
    // Screens that do not ask IsShown: the gate in front takes every press.
    const Rect key = g->RectKey(5);
    const Rect msg = Popup::RectMessage();
    const Rect bg = Popup::RectBg();
    // Places over the whole window: on a control of the gate, on its text, near the dialog's edge
    // and outside the dialog. The press has to be swallowed where the gate has nothing to press,
    // too.
    struct Case {
        const char* what;
        Rect rect;
    };
    const Case cases[] = {
        {"a key", key},
        {"the message", {msg.x + 20, msg.y + 20, 100, 40}},
        {"the dialog's corner", {bg.xMax() - 60, 10, 40, 20}},
        {"beside the dialog", {0, 200, bg.x - 4, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Added after the gate came up, so being the newer object must not bring the button in
        // front.
        auto* screen = test::AddScreen(t, c.rect);
        t.Frames(1);
        t.TapMiddle(c.rect);
        EXPECT_EQ(screen->presses, 0);
        // The tap on the key types one digit, which does not end the gate, and the other places
        // have no effect on it. The same gate therefore serves all the cases.
        EXPECT_TRUE(ParentalGate::IsShown());
        // Switched off so that it cannot take a press meant for the button of the next case.
        screen->gameObject().SetActive(false);
    }

    // Once the gate has gone, the same button works again.
    auto* screen = test::AddScreen(t, cases[1].rect, true);
    t.TapMiddle(g->RectClose());
    t.Run(0.4f);
    // The same place took no press while the gate was up, so the press counted here comes from the
    // gate's absence and not from a different spot.
    t.TapMiddle(cases[1].rect);
    EXPECT_EQ(screen->presses, 1);
    EXPECT_TRUE(t.backend.openedUrls().empty());
}

// The bottom of the dialog picture's paper, in rows of its 512: read from the picture, so
// that art and layout cannot drift apart unnoticed.
float PaperBottomRow() {
    std::ifstream in(std::string(PAIRS_ASSETS_DIR) + "/textures/dialog_bg.svg");
    std::stringstream ss;
    ss << in.rdbuf();
    // Needs a name and must outlive the match, which points into this string and does not copy the
    // text.
    const std::string svg = ss.str();
    std::smatch m;
    if (!std::regex_search(svg, m, std::regex(R"re(<rect x="24" y="(\d+)" width="\d+" height="(\d+)"[^>]*url\(#paper\))re")))
        return 0;
    return std::stof(m[1]) + std::stof(m[2]);
}

TEST(ParentalGate, TheKeypadEndsWhereTheCentreButtonEndsOnTheDialogsPaperAtEverySize) {
    const float paperRow = PaperBottomRow();
    // Stops at a picture that could not be read, which gives 0, before the layout is measured
    // against a meaningless edge.
    ASSERT_GT(paperRow, 400);
    struct Size {
        int w, h;
    };
    // Wide, nearly square and upright windows. The last two are higher than wide and take the
    // other branch for the confirm button below.
    const Size sizes[] = {{800, 480},   {480, 320},  {1280, 720},  {1366, 768},  {1024, 768}, {801, 480},
                          {2960, 1440}, {1280, 800}, {1920, 1080}, {2048, 1536}, {480, 800},  {390, 844}};
    for (const Size& sz : sizes) {
        SCOPED_TRACE(testing::Message() << sz.w << "x" << sz.h);
        TestEngine t({}, sz.w, sz.h);
        ParentalGate* g = OpenGate(t);
        ASSERT_NE(g, nullptr);
        const Rect center = Popup::RectBtnCenter(), bg = Popup::RectBg();
        const float s = GUIScale::Scale();
        // The frame keeps the size the GUI scale gives it: 512 rows of picture for 320 units.
        const float perRow = s * 320.f / 512.f;
        // The paper lies 24 rows inside the dialog on the left, top and right. Left and right are
        // also held to the window, because the dialog may be wider than an upright one. On 800 x
        // 480 it starts at 80.08 + 22.5 = 102.58.
        const Rect paper{std::max(bg.x + 24 * perRow, 0.f), bg.y + 24 * perRow,
                         std::min(bg.xMax() - 24 * perRow, float(sz.w)) - std::max(bg.x + 24 * perRow, 0.f),
                         (bg.yMax() - (512 - paperRow) * perRow) - (bg.y + 24 * perRow)};
        const auto& keys = g->RectKeys();
        float bottom = 0;
        // The confirm button is added last, so its number in the trace is the one after the keys.
        // Comparing each button with those before it covers every pair once.
        std::vector<Rect> all(keys.begin(), keys.end());
        all.push_back(g->RectOk());
        for (size_t i = 0; i < all.size(); ++i) {
            const Rect& r = all[i];
            SCOPED_TRACE(testing::Message() << "button " << i);
            EXPECT_GE(r.x, paper.x);
            EXPECT_LE(r.xMax(), paper.xMax());
            EXPECT_GE(r.y, paper.y);
            EXPECT_LE(r.yMax(), paper.yMax()) << "on the paper, not on the frame";
            EXPECT_FALSE(r.Overlaps(g->RectClose()));
            EXPECT_FALSE(r.Overlaps(g->RectText())) << "the text keeps above the keys";
            for (size_t j = 0; j < i; ++j) EXPECT_FALSE(r.Overlaps(all[j])) << "with button " << j;
            bottom = std::max(bottom, r.yMax());
        }
        // The bottom row and the confirm button take the vertical place of the dialog's
        // centre button.
        EXPECT_NEAR(bottom, center.yMax(), 0.01f);
        // Checked apart from the lowest edge of all the buttons, so that the confirm button alone
        // cannot satisfy the rule.
        EXPECT_NEAR(keys.back().yMax(), center.yMax(), 0.01f);
        // The confirm button beside the bottom row, or above the keypad where the row would
        // make the keys too small (upright).
        const bool upright = sz.h > sz.w;
        if (!upright) {
            EXPECT_NEAR(g->RectOk().yMax(), center.yMax(), 0.01f);
        } else {
            EXPECT_LT(g->RectOk().yMax(), keys[0].y);
        }
        // Centred on the screen, and large enough for a grown-up's finger.
        EXPECT_NEAR(keys[0].x, float(sz.w) - keys[ParentalGate::KEYS_IN_ROW - 1].xMax(), 1e-3f);
        // At scale 1.5 the limit is 67.5, which keys of 68.571 only just meet, so there is little
        // room to shrink the keypad.
        EXPECT_GE(keys[0].width, 45 * s);
        EXPECT_TRUE(test::RectNear(g->RectClose(), {bg.x, bg.y, 48 * s, 48 * s}));
    }
    // The same by hand on 800 x 480 (scale 1.5): keys of 68.57 (the keypad takes three tenths
    // of the dialog's height), ending at 457.5 where the centre button ends.
    TestEngine t({}, 800, 480);
    ParentalGate* g = OpenGate(t);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(test::RectNear(g->RectKeys()[0], {214.857f, 313.5f, 68.571f, 68.571f}));
    // The last key of the second row. Two rows and a gap of a tenth of a key fill 480 * 0.3 = 144
    // units, so a key is 144 / 2.1 = 68.571 and the gap 6.857. The second row starts at 313.5 +
    // 75.429 = 388.929 and ends at 457.5.
    EXPECT_TRUE(test::RectNear(g->RectKeys()[9], {516.571f, 388.929f, 68.571f, 68.571f}));
    // Ends at 625.42 + 72 = 697.42, the right edge of the paper: the dialog ends at 719.92, less
    // the frame's 22.5. Its bottom is 385.5 + 72 = 457.5, level with the keys.
    EXPECT_TRUE(test::RectNear(g->RectOk(), {625.42f, 385.5f, 72, 72}));
    EXPECT_TRUE(test::RectNear(g->RectClose(), {80.08f, 0, 72, 72}));
}

// The gate belongs to the scene it was asked for in, unlike the survey, which stays up across a
// scene load. Its request is dropped with it.
TEST(ParentalGate, LoadingAnotherSceneRemovesTheGateWithoutOpeningAnything) {
    TestEngine t;
    ASSERT_NE(OpenGate(t), nullptr);
    ASSERT_TRUE(t.engine->LoadScene("GuiShowcase"));
    t.Frames(2);
    EXPECT_FALSE(ParentalGate::IsShown());
    EXPECT_EQ(CountGates(t), 0);
    EXPECT_TRUE(t.backend.openedUrls().empty());
}

TEST(ParentalGate, ATapOnACardUnderTheGateTurnsNothing) {
    test::GameScene game;
    ASSERT_TRUE(game.loaded);
    game.Run(2.1f);  // past the faces shown at the start
    auto cards = game.Cards();
    ASSERT_FALSE(cards.empty());
    ASSERT_EQ(game.OpenCount(), 0);
    // Taken as a starting value, since the sounds add up over the whole game and some may have
    // been played already.
    const int flips = game.Sounds("flip");
    ParentalGate::OpenURLWithExplanation(kUrl, kExplanation);
    game.t.Frames(1);
    for (auto* c : cards) game.TapCard(c);
    EXPECT_EQ(game.OpenCount(), 0);
    // A card that was turned and turned back would leave the number of open cards at zero, but its
    // sound would show here.
    EXPECT_EQ(game.Sounds("flip"), flips);
    EXPECT_TRUE(ParentalGate::IsShown());

    // Closed, the table takes taps again.
    ParentalGate* g = ParentalGate::Instance();
    game.Run(0.4f);
    game.Tap({g->RectClose().x + 4, g->RectClose().y + 4});
    ASSERT_FALSE(ParentalGate::IsShown());
    game.TapCard(cards[0]);
    // Shows that the taps above failed because of the gate: the same kind of tap on the same card
    // now turns it.
    EXPECT_TRUE(cards[0]->IsOpen());
    EXPECT_TRUE(game.t.backend.openedUrls().empty());
}

}  // namespace
}  // namespace pairs
