/*
 * Drives the gate that stands between a request for a link and the opening of its address, through
 * simulated presses and frames on a test engine. A typical test asks for an address, runs one
 * frame, picks an answer slot from the gate's own numbers and presses it for a chosen time, then
 * compares the opened addresses, the sounds and whether the gate is still up. Time is part of the
 * input: an answer has to be held, and locks run down as frames pass. Pointers to a gate go stale
 * once it has closed, so tests fetch the next one afresh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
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
    // Either function may be left empty. Calling an empty std::function throws, so both steps
    // check before the call.
    std::function<void()> onUpdate, onLateUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate();
    }
};
PLATFORM_REGISTER_COMPONENT(FrameProbe);

// The probe belongs to the engine's object, not to the caller. Functions set on it usually capture
// a test's locals by reference, so those locals must live as long as frames are run.
FrameProbe* AddFrameProbe(TestEngine& t) { return t.engine->CreateObject("frame probe")->AddComponent<FrameProbe>(); }

// The query with its ?, = and & makes the comparisons strict: an address cut short or escaped on
// its way through the gate would no longer be equal.
const std::string kUrl = "https://example.org/rate?id=1&x=2";
const std::string kExplanation = "Rate the game with a grown-up";

// Returns whatever gate is current after the frame, which may be null, so callers assert on it
// before use. The pointer is good only while that gate lives.
ParentalGate* OpenGate(TestEngine& t, const std::string& url = kUrl, const std::string& explanation = kExplanation) {
    ParentalGate::OpenURLWithExplanation(url, explanation);
    t.Frames(1);  // drawn once: from now on it is in front
    return ParentalGate::Instance();
}

// Finds the first slot whose number is, or is not, the right sum. With 34 as the sum and 30, 34,
// 33, 35, 36 on the buttons, true gives slot 1 and false gives slot 0. The result goes straight
// into an index, so -1 must not occur; it cannot as long as the replies hold one right number
// among wrong ones.
int SlotOf(const ParentalGate& g, bool correct) {
    for (int i = 0; i < ParentalGate::NUM_REPLIES; ++i)
        if ((g.Replies()[size_t(i)] == g.CorrectReply()) == correct) return i;
    return -1;
}

// Asks the engine for the gate objects themselves instead of trusting IsShown, so a second gate or
// one left behind shows up in the count.
int CountGates(TestEngine& t) { return int(t.engine->FindObjectsOfType(platform::TypeOf<ParentalGate>()).size()); }

// A snapshot by value, so it keeps the old numbers when the gate poses a new task. The comparison
// includes the order of the replies: the same five numbers in other slots make a different task.
struct Task {
    int n1, n2;
    std::array<int, ParentalGate::NUM_REPLIES> replies;
    bool operator==(const Task&) const = default;
};
Task TaskOf(const ParentalGate& g) { return {g.Number1(), g.Number2(), g.Replies()}; }

TEST(ParentalGate, EveryGeneratedTaskFollowsTheRules) {
    TestEngine t;
    ParentalGate* g = OpenGate(t);
    ASSERT_NE(g, nullptr);
    std::set<int> addends1, addends2, correctSlots, wrongAnswers;
    // The rounds have to be many because the checks after the loop want each possible value to
    // have turned up at least once. The generator is called directly, so no frames or presses are
    // needed between tasks.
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
        const auto& r = g->Replies();
        // A set drops duplicates, so it has as many elements as the array only if no number occurs
        // twice.
        ASSERT_EQ(std::set<int>(r.begin(), r.end()).size(), r.size()) << "the five numbers are distinct";
        ASSERT_EQ(std::count(r.begin(), r.end(), a + b), 1);
        for (int i = 0; i < ParentalGate::NUM_REPLIES; ++i) {
            // The sums run from 11 + 11 = 22 to 23 + 23 = 46. The upper bound for replies is 47,
            // one more than any sum, so 47 can only ever be a wrong answer.
            ASSERT_GE(r[size_t(i)], 22);
            ASSERT_LE(r[size_t(i)], 47);
            // Sorts the reply by role: for the right one its slot matters, for the others their
            // value.
            if (r[size_t(i)] == a + b) correctSlots.insert(i);
            else wrongAnswers.insert(r[size_t(i)]);
        }
        addends1.insert(a);
        addends2.insert(b);
    }
    // Every value of the ranges turns up: no bound is off by one, and the answer is not
    // always in the same place.
    EXPECT_EQ(addends1.size(), 13u);
    // From 11 to 23 inclusive there are 23 - 11 + 1 = 13 values.
    EXPECT_EQ(addends2.size(), 13u);
    EXPECT_EQ(correctSlots.size(), 5u);
    // 47 - 22 + 1 = 26. A number that is the right sum in one task is missing from that task's
    // wrong answers, but must turn up as a wrong one in some other task.
    EXPECT_EQ(wrongAnswers.size(), 26u) << "wrong answers run from 22 to 47";
}

// Each case gets a fresh engine and one kind of press, then the addresses, the sounds and the
// gate's presence are checked together. With sound off a wrong answer still has to pose a new
// task; merely the sound is missing.
TEST(ParentalGate, OnlyTheRightAnswerOpensTheAddressAndOnlyOnce) {
    enum class Action { Right, Wrong, Close, RightTwice };
    struct Case {
        const char* what;
        Action press;
        bool soundOn;
        int opened;
        int wrongTapSounds;
        bool stillShown;
    };
    const Case cases[] = {
        {"the right answer", Action::Right, true, 1, 0, false},
        {"the right answer, tapped again at once", Action::RightTwice, true, 1, 0, false},
        {"a wrong answer", Action::Wrong, true, 0, 1, true},
        {"a wrong answer with sound off", Action::Wrong, false, 0, 0, true},
        {"the close button", Action::Close, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEngine t;
        MyAudioSettings::SetSoundOn(c.soundOn);
        ParentalGate* g = OpenGate(t);
        ASSERT_NE(g, nullptr);
        // Taken before the press, as a wrong answer replaces the numbers in the gate.
        const Task before = TaskOf(*g);
        switch (c.press) {
            case Action::Right: test::Answer(t, *g, SlotOf(*g, true)); break;
            case Action::RightTwice: {
                // The rectangle is copied before the first answer, because that answer closes the
                // gate and g must not be touched afterwards. The second press then lands on the
                // same spot of the screen.
                const Rect r = g->RectReplies()[size_t(SlotOf(*g, true))];
                test::Answer(t, *g, SlotOf(*g, true));
                test::Hold(t, r, ParentalGate::HOLD_SECONDS + 0.1f);
                break;
            }
            case Action::Wrong: test::Answer(t, *g, SlotOf(*g, false)); break;
            case Action::Close: t.TapMiddle(g->RectClose()); break;
        }
        // Lets the gate's removal, which comes at the end of a frame, take place before gates are
        // counted.
        t.Frames(3);
        EXPECT_EQ(t.backend.openedUrls().size(), size_t(c.opened));
        if (c.opened) {
            EXPECT_EQ(t.backend.openedUrls()[0], kUrl);
        }
        EXPECT_EQ(t.backend.CountSounds("wrong_tap"), c.wrongTapSounds);
        // The total equals the number of wrong_tap sounds checked just above, which leaves no room
        // for a sound of another name.
        EXPECT_EQ(t.backend.sounds().size(), size_t(c.wrongTapSounds)) << "no other sound, not even a button sound";
        EXPECT_EQ(ParentalGate::IsShown(), c.stillShown);
        EXPECT_EQ(CountGates(t), c.stillShown ? 1 : 0);
        if (c.stillShown) {
            EXPECT_NE(TaskOf(*ParentalGate::Instance()), before) << "a wrong answer poses a new task";
        }
        EXPECT_EQ(test::Errors(), 0);
    }
}

// The times are built from the gate's own constants, with small margins of 0.05 to 0.1 s around
// each limit, so the cases follow if the constants are tuned. The press made as the task appears
// is held half a second longer than an answer needs and still must not count: holding on does not
// make up for having pressed too early.
TEST(ParentalGate, AnAnswerCountsOnlyWhenHeldLongEnoughOutsideTheFirstMomentsOfItsTask) {
    struct Case {
        const char* what;
        float waitFirst;  // after the task was posed
        float hold;
        bool correct;
        int opened, wrongTapSounds;
    };
    const float kHold = ParentalGate::HOLD_SECONDS, kIgnore = ParentalGate::IGNORE_SECONDS_AFTER_NEW_TASK;
    const Case cases[] = {
        {"the right answer held", kIgnore + 0.05f, kHold + 0.05f, true, 1, 0},
        {"the right answer tapped", kIgnore + 0.05f, 0.05f, true, 0, 0},
        {"the right answer let go just too soon", kIgnore + 0.05f, kHold - 0.1f, true, 0, 0},
        {"the right answer pressed as the task appears", 0.1f, kHold + 0.5f, true, 0, 0},
        {"a wrong answer tapped", kIgnore + 0.05f, 0.05f, false, 0, 0},
        {"a wrong answer held", kIgnore + 0.05f, kHold + 0.05f, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEngine t;
        ParentalGate* g = OpenGate(t);
        ASSERT_NE(g, nullptr);
        t.Run(c.waitFirst);
        // The slot is looked up after the wait, right before the press, from the task then on the
        // buttons.
        test::Hold(t, g->RectReplies()[size_t(SlotOf(*g, c.correct))], c.hold);
        EXPECT_EQ(int(t.backend.openedUrls().size()), c.opened);
        EXPECT_EQ(t.backend.CountSounds("wrong_tap"), c.wrongTapSounds);
        // In these cases the gate goes away exactly when the address was opened; a press that does
        // not count leaves it up.
        EXPECT_EQ(ParentalGate::IsShown(), c.opened == 0);
    }
}

// Closing and reopening must not be a way round the lock, so the time left has to be kept
// somewhere that survives the gate object.
TEST(ParentalGate, AStrayPressLocksTheAnswersForAMomentAndTheLockOutlivesTheGate) {
    TestEngine t;
    ParentalGate* g = OpenGate(t);
    ASSERT_NE(g, nullptr);
    // Waits out the lock of the new task first, so that the lock measured below comes from the
    // stray press alone.
    t.Run(ParentalGate::IGNORE_SECONDS_AFTER_NEW_TASK + 0.05f);
    t.TapMiddle(Popup::RectMessage());  // a press on the text, not on an answer
    EXPECT_NEAR(g->LockedFor(), ParentalGate::STRAY_PRESS_LOCK_SECONDS, 0.1f);
    // Closed and opened again at once: still locked.
    t.TapMiddle(g->RectClose());
    // The old pointer belongs to the gate just closed, so it is replaced before anything reads it.
    g = OpenGate(t);
    ASSERT_NE(g, nullptr);
    // The bound is below the full lock because closing and reopening take a few frames, during
    // which it goes on running down.
    EXPECT_GT(g->LockedFor(), 1.5f);
    test::Hold(t, g->RectReplies()[size_t(SlotOf(*g, true))], ParentalGate::HOLD_SECONDS + 0.1f);
    EXPECT_TRUE(t.backend.openedUrls().empty());
    // The right answer does work later, which shows that the empty list above came from the lock
    // and not from a press that missed.
    test::Answer(t, *g, SlotOf(*g, true));
    EXPECT_EQ(t.backend.openedUrls(), std::vector<std::string>{kUrl});
}

// A child who taps on: presses on the shaded answers, or on a task that has only just
// appeared, keep the answers locked, so that a press in a gap of the taps does not find
// them open. A grown-up who waits for the shade to go answers as before.
TEST(ParentalGate, PressesOnLockedAnswersOrOnANewTaskKeepTheAnswersLocked) {
    struct Case {
        const char* what;
        float strayPressAt;  // after the task was posed; < 0: none
        float answerPressAt;
    };
    const float kIgnore = ParentalGate::IGNORE_SECONDS_AFTER_NEW_TASK, kStray = ParentalGate::STRAY_PRESS_LOCK_SECONDS;
    const Case cases[] = {
        {"a press as the task appears", -1, 0.1f},
        {"a press on answers a stray press locked", kIgnore + 0.05f, kIgnore + kStray - 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEngine t;
        ParentalGate* g = OpenGate(t);
        ASSERT_NE(g, nullptr);
        // Seconds since the task was posed, as far as the test has let them pass. The few frames
        // of the taps themselves are not added, hence the wider tolerance of 0.15 below.
        float now = 0;
        if (c.strayPressAt >= 0) {
            t.Run(c.strayPressAt);
            t.TapMiddle(Popup::RectMessage());
            now = c.strayPressAt;
        }
        // In the second case this runs kStray - 0.55 s, so the next press comes about 0.55 s
        // before the first lock would end.
        t.Run(c.answerPressAt - now);
        t.TapMiddle(g->RectReplies()[size_t(SlotOf(*g, false))]);
        // Without a fresh start the second case would show roughly 0.55 s left here instead of the
        // whole stray lock.
        EXPECT_NEAR(g->LockedFor(), kStray, 0.15f) << "the lock starts again from the press";
        // Held from the moment the lock would have ended without that press: nothing.
        t.Run(std::max(kIgnore, c.strayPressAt + kStray) - c.answerPressAt + 0.1f);
        // For the second case the wait above is 0.05 + 0.5 + 0.1 = 0.65 s after the answer press,
        // that is 0.1 s past the end of the first lock. The hold fails only because the later
        // press started the lock anew.
        test::Hold(t, g->RectReplies()[size_t(SlotOf(*g, true))], ParentalGate::HOLD_SECONDS + 0.1f);
        EXPECT_TRUE(t.backend.openedUrls().empty());
        // Once the shade is gone, one deliberate press answers.
        test::Answer(t, *g, SlotOf(*g, true));
        EXPECT_EQ(t.backend.openedUrls(), std::vector<std::string>{kUrl});
    }
}

// A hold belongs to the answer under the finger. Once the pointer leaves that answer the progress
// is dropped, although the button was never released.
TEST(ParentalGate, TheHoldFillsAndEndsWhenTheFingerSlidesOffTheAnswer) {
    TestEngine t;
    ParentalGate* g = OpenGate(t);
    ASSERT_NE(g, nullptr);
    t.Run(ParentalGate::IGNORE_SECONDS_AFTER_NEW_TASK + 0.05f);
    const int right = SlotOf(*g, true);
    const Rect r = g->RectReplies()[size_t(right)];
    t.backend.MouseDown(Middle(r));
    t.Run(0.5f);
    EXPECT_EQ(g->HeldSlot(), right);
    // Progress is the share of the needed hold, so half a second counts as 0.5 divided by
    // HOLD_SECONDS.
    EXPECT_NEAR(g->HoldProgress(), 0.5f / ParentalGate::HOLD_SECONDS, 0.05f);
    // Still pressed, but now beside the answer.
    t.backend.Push({platform::InputEvent::Type::MouseMove, {r.x - 20, r.y - 20}, 0, platform::KeyCode::None});
    // The pointer has moved 20 up as well as 20 left. Moving left alone could put it on the
    // neighbouring answer, since the gaps in the row are narrow.
    t.Run(1.0f);
    // -1 means that no answer is being held.
    EXPECT_EQ(g->HeldSlot(), -1);
    t.backend.MouseUp({r.x - 20, r.y - 20});
    t.Frames(2);
    EXPECT_TRUE(t.backend.openedUrls().empty());
    EXPECT_TRUE(ParentalGate::IsShown());
}

TEST(ParentalGate, EachWrongAnswerLocksTheAnswersLongerThanTheOneBefore) {
    TestEngine t;
    ParentalGate* g = OpenGate(t);
    ASSERT_NE(g, nullptr);
    std::vector<float> locks;
    for (int i = 0; i < 5; ++i) {
        // Each round needs its answer accepted although the one before has locked the buttons, so
        // this relies on test::Answer to wait until they are open. The slot is looked up anew
        // because each wrong answer changes the task.
        test::Answer(t, *g, SlotOf(*g, false));
        locks.push_back(g->LockedFor());
    }
    EXPECT_EQ(t.backend.CountSounds("wrong_tap"), 5);
    // Measured just after each answer (its release took two frames).
    const float want[] = {3, 6, 12, 24, 24};
    // The lock doubles from 3 s and stops growing at 24: 3, 6, 12, 24, 24. LockedFor is already
    // running down when it is read, which the tolerance allows for.
    for (size_t i = 0; i < locks.size(); ++i) EXPECT_NEAR(locks[i], want[i], 0.1f) << "answer " << i;

    // While locked even the right answer held to the end opens nothing.
    test::Hold(t, g->RectReplies()[size_t(SlotOf(*g, true))], ParentalGate::HOLD_SECONDS + 0.1f);
    EXPECT_TRUE(t.backend.openedUrls().empty());
    // Once the lock is over it does.
    test::Answer(t, *g, SlotOf(*g, true));
    EXPECT_EQ(t.backend.openedUrls(), std::vector<std::string>{kUrl});
}

TEST(ParentalGate, DrawsInFrontTheExplanationTheTaskAndTheNumbersOnTheButtons) {
    TestEngine t;
    // A screen created after the gate's template was loaded still lies behind it.
    test::AddScreen(t, {300, 200, 200, 50});
    ParentalGate* g = OpenGate(t);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->guiDepth(), -100);

    // Gives the position of the first quad with this texture in the last frame's list of draw
    // commands. The list is in drawing order, so a larger index lies on top of a smaller one.
    auto frameIndex = [&](const std::string& texturePath) {
        auto& cmds = t.backend.lastFrame().commands;
        for (size_t i = 0; i < cmds.size(); ++i)
            if (cmds[i].kind == DrawCommand::Kind::Quad && cmds[i].texture && cmds[i].texture->path == texturePath)
                return int(i);
        return -1;
    };
    const int screenAt = frameIndex("textures/btn_4x1.svg"), dialogAt = frameIndex("textures/dialog_bg.svg");
    // Both must be found before they are compared: a missing screen would give -1, and -1 is less
    // than any real index, so the order check would pass with nothing drawn.
    ASSERT_GE(screenAt, 0);
    ASSERT_GE(dialogAt, 0);
    EXPECT_LT(screenAt, dialogAt) << "the screen is drawn first, the gate over it";

    // Matches the rectangle exactly, so a text drawn even slightly off its button is not found and
    // the check fails.
    auto textsIn = [&](const Rect& r) {
        std::vector<std::string> out;
        for (auto& c : t.backend.lastFrame().commands)
            if (c.kind == DrawCommand::Kind::Text && c.rect == r) out.push_back(c.text);
        return out;
    };
    // Reads the gate's current numbers on each call, so the same check serves before and after the
    // task changes. It compares whole lists, which also catches a text drawn twice on one button.
    auto checkTask = [&] {
        auto message = textsIn(Popup::RectMessage());
        ASSERT_EQ(message.size(), 1u);
        EXPECT_EQ(message[0], kExplanation + "\n\n" + g->MathTask()) << "the explanation, a blank line and the task";
        for (int i = 0; i < ParentalGate::NUM_REPLIES; ++i)
            EXPECT_EQ(textsIn(g->RectReplies()[size_t(i)]), std::vector<std::string>{std::to_string(g->Replies()[size_t(i)])})
                << "button " << i;
    };
    checkTask();
    EXPECT_TRUE(textsIn(Popup::RectHeader()).empty()) << "nothing above the explanation";

    // After a wrong answer the frame of the press already shows the new task.
    const Task before = TaskOf(*g);
    test::Answer(t, *g, SlotOf(*g, false));
    // If the task had stayed the same, the second check would pass on an old picture and prove
    // nothing.
    ASSERT_NE(TaskOf(*g), before);
    checkTask();
}

// The first request is not even drawn before the second arrives. One gate must remain, holding the
// later address and text, and its answer must open that address alone.
TEST(ParentalGate, ASecondRequestReusesTheGateWithTheNewAddressAndText) {
    TestEngine t;
    ParentalGate::OpenURLWithExplanation("https://example.org/first", "first");
    ParentalGate* g = OpenGate(t, "https://example.org/second", "second");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(CountGates(t), 1);
    EXPECT_EQ(g->Url(), "https://example.org/second");
    EXPECT_EQ(g->Explanation(), "second");
    test::Answer(t, *g, SlotOf(*g, true));
    EXPECT_EQ(t.backend.openedUrls(), std::vector<std::string>{"https://example.org/second"});
}

TEST(ParentalGate, ARequestInTheFrameTheGateWasSolvedGetsAGateOfItsOwn) {
    // Something asks for a link in the very frame in which the gate was solved: the request
    // must not go down with the gate that vanishes at the end of that frame.
    TestEngine t;
    ParentalGate* g = OpenGate(t, "https://example.org/first");
    ASSERT_NE(g, nullptr);
    auto* probe = AddFrameProbe(t);
    // The probe's update comes after the GUI input of the same frame, so it sees the opened
    // address while the solved gate is still waiting to be removed.
    probe->onUpdate = [&] {
        if (t.backend.openedUrls().size() == 1 && probe->onUpdate) {
            ParentalGate::OpenURLWithExplanation("https://example.org/second", "second");
            // Makes the request a one-time affair, as the list keeps its single entry in the
            // following frames. Clearing the function destroys the running lambda and its
            // captures, so this has to stay the last statement in it.
            probe->onUpdate = nullptr;
        }
    };
    test::Answer(t, *g, SlotOf(*g, true));
    ASSERT_EQ(t.backend.openedUrls().size(), 1u);
    t.Frames(1);
    ASSERT_TRUE(ParentalGate::IsShown());
    EXPECT_EQ(ParentalGate::Instance()->Url(), "https://example.org/second");
    EXPECT_EQ(CountGates(t), 1);
    // The second request must have its own gate object; g belonged to the solved one and is not
    // used again.
    ParentalGate* second = ParentalGate::Instance();
    test::Answer(t, *second, SlotOf(*second, true));
    EXPECT_EQ(t.backend.openedUrls(), (std::vector<std::string>{"https://example.org/first", "https://example.org/second"}));
}

TEST(ParentalGate, WhenSwitchedOffLinksOpenAtOnceWithoutAGate) {
    TestEngine t;
    ParentalGate::IS_ENABLED = false;
    ParentalGate::OpenURLWithExplanation(kUrl, kExplanation);
    // Checked before any frame is run: with the gate switched off the address is opened within the
    // call itself.
    EXPECT_EQ(t.backend.openedUrls(), std::vector<std::string>{kUrl});
    EXPECT_FALSE(ParentalGate::IsShown());
    // A frame is run before counting, so that a gate created by mistake would have had its chance
    // to appear.
    t.Frames(1);
    EXPECT_EQ(CountGates(t), 0);
}

TEST(ParentalGate, IsShownFromTheRequestUntilTheEndOfTheFrameThatClosedIt) {
    TestEngine t;
    EXPECT_FALSE(ParentalGate::IsShown());
    ParentalGate::OpenURLWithExplanation(kUrl, kExplanation);
    EXPECT_TRUE(ParentalGate::IsShown()) << "before its first frame";
    t.Frames(1);
    ParentalGate* g = ParentalGate::Instance();
    ASSERT_NE(g, nullptr);
    std::vector<bool> seenLate;
    // Records one value per frame, after the GUI input, so the entry for the release is taken when
    // the close button has already done its work. Two entries are expected, one for the press and
    // one for the release.
    AddFrameProbe(t)->onLateUpdate = [&] { seenLate.push_back(ParentalGate::IsShown()); };
    t.TapMiddle(g->RectClose());
    EXPECT_EQ(seenLate, (std::vector<bool>{true, true})) << "still up through the frames of the press and the release";
    EXPECT_FALSE(ParentalGate::IsShown());
    EXPECT_EQ(CountGates(t), 0);
}

// Screens are laid under different parts of the gate and beside it, each created after the gate is
// up, and a tap on each must leave its press count at zero.
TEST(ParentalGate, NoPressReachesAScreenBeneathWhileTheGateIsUp) {
    TestEngine t;
    ParentalGate* g = OpenGate(t);
    ASSERT_NE(g, nullptr);
    // Screens that do not ask IsShown: the gate in front takes every press.
    const Rect wrong = g->RectReplies()[size_t(SlotOf(*g, false))];
    const Rect msg = Popup::RectMessage();
    const Rect bg = Popup::RectBg();
    struct Case {
        const char* what;
        Rect rect;
    };
    const Case cases[] = {
        {"an answer button", wrong},
        {"the message", {msg.x + 20, msg.y + 20, 100, 40}},
        {"the dialog's corner", {bg.xMax() - 60, 10, 40, 20}},
        {"beside the dialog", {0, 200, bg.x - 4, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* screen = test::AddScreen(t, c.rect);
        t.Frames(1);
        t.TapMiddle(c.rect);
        EXPECT_EQ(screen->presses, 0);
        EXPECT_TRUE(ParentalGate::IsShown());
        // Switched off so that the screens of earlier cases play no part in the next one.
        screen->gameObject().SetActive(false);
    }
    EXPECT_EQ(t.backend.CountSounds("wrong_tap"), 0) << "a tap on an answer is no answer";

    // Once the gate has gone, the same button works again.
    auto* screen = test::AddScreen(t, cases[1].rect, true);
    t.TapMiddle(g->RectClose());
    t.TapMiddle(cases[1].rect);
    // This is the counter-check for the zeros above: with the gate gone a button in the same place
    // does react, so it was the gate that held the taps back.
    EXPECT_EQ(screen->presses, 1);
    EXPECT_TRUE(t.backend.openedUrls().empty());
}

// Checks the layout by its rules on wide, odd-sized and upright windows, then once more against
// fixed numbers, so that a mistake shared by the rules and the code would still show.
TEST(ParentalGate, TheRowOfAnswersTakesThePlaceOfTheConfirmButtonOnTheDialogsPaperCentredOnTheScreen) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{800, 480}, {480, 320}, {1280, 720}, {1024, 768}, {801, 480}, {2960, 1440}, {480, 800}};
    for (const Size& sz : sizes) {
        SCOPED_TRACE(testing::Message() << sz.w << "x" << sz.h);
        TestEngine t({}, sz.w, sz.h);
        ParentalGate* g = OpenGate(t);
        ASSERT_NE(g, nullptr);
        const Rect center = Popup::RectBtnCenter(), bg = Popup::RectBg();
        const auto& r = g->RectReplies();
        const float gap = 0.1f * center.width;
        // A narrow dialog (upright) makes the answers smaller, so the row stays inside it.
        const bool narrow = 5.4f * center.width > bg.width - 16 * GUIScale::Scale();
        // All gaps are compared with the width actually used, which is smaller than the confirm
        // button's in a narrow dialog. Five buttons and four gaps of a tenth make 5.4 widths, the
        // figure used for narrow above.
        const float w = r[0].width;
        for (size_t i = 0; i < r.size(); ++i) {
            // Where the confirm button would end, or higher where that would reach the
            // dialog's frame (the picture's inner line is at 468 of its 512 rows).
            EXPECT_LE(r[i].yMax(), center.yMax());
            EXPECT_LE(r[i].yMax(), bg.y + bg.height * 468 / 512);
            // Keeps the row from floating too high: it may end at most 8 scaled units above the
            // lower of the two limits' allowance, which is 12 pixels at scale 1.5.
            EXPECT_GE(r[i].yMax(), std::min(center.yMax(), bg.y + bg.height * 468 / 512) - 8 * GUIScale::Scale());
            if (!narrow) {
                EXPECT_FLOAT_EQ(r[i].width, center.width);
                EXPECT_FLOAT_EQ(r[i].height, center.height);
            } else {
                EXPECT_LT(r[i].width, center.width);
                // In a narrow dialog the answers shrink in both directions and stay square.
                EXPECT_FLOAT_EQ(r[i].height, w);
            }
            if (i) {
                EXPECT_NEAR(r[i].x - r[i - 1].xMax(), 0.1f * w, 1e-3f);
            }
        }
        EXPECT_GE(r.front().x, bg.x);
        EXPECT_LE(r.back().xMax(), bg.xMax());
        (void)gap;
        // On 800 x 480 the row is 5.4 x 96 = 518.4 wide, which leaves 140.8 on either side.
        EXPECT_NEAR(r.front().x, float(sz.w) - r.back().xMax(), 1e-3f) << "as much room left as right";
        const float s = GUIScale::Scale();
        EXPECT_TRUE(test::RectNear(g->RectClose(), {bg.x, bg.y, 48 * s, 48 * s}));
    }
    // The same by hand on 800 x 480 (scale 1.5): buttons of 96 with gaps of 9.6, ending at
    // 433.125 (row 462 of the dialog picture's 512) above the frame.
    TestEngine t({}, 800, 480);
    ParentalGate* g = OpenGate(t);
    ASSERT_NE(g, nullptr);
    // The top edge is 433.125 - 96 = 337.125. The fifth button starts four steps of 105.6 further
    // right, at 140.8 + 422.4 = 563.2.
    EXPECT_TRUE(test::RectNear(g->RectReplies()[0], {140.8f, 337.125f, 96, 96}));
    EXPECT_TRUE(test::RectNear(g->RectReplies()[4], {563.2f, 337.125f, 96, 96}));
    EXPECT_TRUE(test::RectNear(g->RectClose(), {80.08f, 0, 72, 72}));
}

// A scene change counts as neither an answer nor a later permission: the pending address is
// dropped along with the gate.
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
    // The sounds so far are taken as a baseline, so flips from the start of the round do not spoil
    // the comparison.
    const int flips = game.Sounds("flip");
    ParentalGate::OpenURLWithExplanation(kUrl, kExplanation);
    game.t.Frames(1);
    // The taps are short, so even one that lands on an answer button is no answer, and the gate
    // must still be up afterwards.
    for (auto* c : cards) game.TapCard(c);
    EXPECT_EQ(game.OpenCount(), 0);
    EXPECT_EQ(game.Sounds("flip"), flips);
    EXPECT_TRUE(ParentalGate::IsShown());

    // Closed, the table takes taps again.
    ParentalGate* g = ParentalGate::Instance();
    game.Tap({g->RectClose().x + 4, g->RectClose().y + 4});
    ASSERT_FALSE(ParentalGate::IsShown());
    game.TapCard(cards[0]);
    // Shows that the tap helper does open a card when nothing is in front, so the unchanged counts
    // above are the gate's doing.
    EXPECT_TRUE(cards[0]->IsOpen());
    EXPECT_TRUE(game.t.backend.openedUrls().empty());
}

}  // namespace
}  // namespace pairs
