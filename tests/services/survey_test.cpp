// The satisfaction survey.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "TestEngine.h"
#include "gui/GuiTestSupport.h"
#include "gui/Popup.h"
#include "localization/LanguageUtils.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "services/ParentalGate.h"
#include "services/UserSatisfactionSurvey.h"
#include "services/WebLinks.h"

namespace pairs {
namespace {

using platform::Rect;
using test::Middle;
using test::TestEngine;

// Holds the number of the coming start and not of those past. It reads as 1 when it has never been
// written, and goes up by one at a start.
constexpr const char* kLaunched = "USER_SATISFACTION_SURVEY_NUM_LAUNCHED";
// Written by ShowOnce alone. The two ways of showing the survey do not look at each other's key.
constexpr const char* kHasShown = "USER_SATISFACTION_SURVEY_HAS_SHOWN";

int CountSurveys(TestEngine& t) {
    return int(t.engine->FindObjectsOfType(platform::TypeOf<UserSatisfactionSurvey>()).size());
}

// A data folder that outlives several engines, as the player's does across launches.
struct DataFolder {
    // Made on construction and deleted with the object. Tests declare it before their engines, so
    // that it is removed only after the last engine using it has gone.
    std::filesystem::path dir = test::MakeTempDir("survey");
    ~DataFolder() {
        std::error_code ec;
        // The form with an error code does not throw, which a destructor must not do. A folder
        // that cannot be removed does not fail the test.
        std::filesystem::remove_all(dir, ec);
    }
};

TEST(UserSatisfactionSurvey, ComesUpAtTheFifthStartOfTheStartScreenAndNeverAgain) {
    // Starts of the start screen grouped by launch of the program: a return from a game
    // counts as a start as much as a launch does.
    const std::vector<std::vector<int>> launches = {{1, 2}, {3}, {4, 5, 6}, {7}, {8}};
    DataFolder data;
    for (const auto& starts : launches) {
        // A new engine on the same folder stands for a new launch: the counter has to come back
        // from the stored preferences.
        TestEngine t(data.dir);
        for (int start : starts) {
            SCOPED_TRACE(testing::Message() << "start " << start);
            EXPECT_EQ(t.engine->prefs().GetInt(kLaunched, 1), start);
            UserSatisfactionSurvey::ShowOnceOnFifthLaunch();
            // Start 5 is the second one of the third launch, so the survey depends on the running
            // count and not on the first start after a launch. Starts 6 to 8 show that passing the
            // number does not bring it back.
            EXPECT_EQ(UserSatisfactionSurvey::IsShown(), start == 5);
            EXPECT_EQ(t.engine->prefs().GetInt(kLaunched, -1), start + 1);
            t.Frames(1);
            // Closes the survey of the fifth start. It would otherwise still be up at the sixth
            // and look as if it had been shown again.
            if (UserSatisfactionSurvey::IsShown()) t.TapMiddle(UserSatisfactionSurvey::Instance()->RectClose());
            EXPECT_FALSE(UserSatisfactionSurvey::IsShown());
        }
        EXPECT_FALSE(t.engine->prefs().HasKey(kHasShown)) << "the fifth start does not use the other key";
    }
}

TEST(UserSatisfactionSurvey, ShowOnceShowsItOnceWhateverTheStartCounterSays) {
    DataFolder data;
    {
        TestEngine t(data.dir);
        // A count at which the fifth-start rule would not show the survey, so what appears next is
        // due to ShowOnce alone.
        t.engine->prefs().SetInt(kLaunched, 3);
        UserSatisfactionSurvey::ShowOnce();
        EXPECT_TRUE(UserSatisfactionSurvey::IsShown());
        EXPECT_EQ(t.engine->prefs().GetInt(kHasShown, 0), 1);
        EXPECT_EQ(t.engine->prefs().GetInt(kLaunched, 0), 3) << "the start counter is left alone";
    }
    {
        // The flag set by the first engine must be read back from the folder by the second, which
        // therefore shows nothing.
        TestEngine t(data.dir);
        UserSatisfactionSurvey::ShowOnce();
        EXPECT_FALSE(UserSatisfactionSurvey::IsShown());
        // ... and the fifth start does not look at that key.
        t.engine->prefs().SetInt(kLaunched, 5);
        UserSatisfactionSurvey::ShowOnceOnFifthLaunch();
        // The survey comes up although the flag says it has been shown, because only the counter,
        // set to 5, decides here.
        EXPECT_TRUE(UserSatisfactionSurvey::IsShown());
    }
}

TEST(UserSatisfactionSurvey, IsShownOnceAndOutlivesSceneLoads) {
    TestEngine t;
    UserSatisfactionSurvey::Show();
    // The second call finds the survey already up and must not create another.
    UserSatisfactionSurvey::Show();
    t.Frames(1);
    EXPECT_EQ(CountSurveys(t), 1);
    UserSatisfactionSurvey* s = UserSatisfactionSurvey::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->guiDepth(), -100);

    ASSERT_TRUE(t.engine->LoadScene("GuiShowcase"));
    t.Frames(1);
    EXPECT_TRUE(UserSatisfactionSurvey::IsShown());
    // The same object as before the load, not a new one put up by the new scene.
    EXPECT_EQ(UserSatisfactionSurvey::Instance(), s);
    auto texts = t.backend.TextsDrawn();
    EXPECT_NE(std::find(texts.begin(), texts.end(), LanguageUtils::Get("STR_USER_SATISFACTION_SURVEY")), texts.end())
        << "still drawn in the new scene";
    EXPECT_EQ(test::Errors(), 0);
}

TEST(UserSatisfactionSurvey, TheAnswersLeadThroughTheGateToRatingOrToTheFeedbackMail) {
    enum class Answer { Yes, No, Close };
    struct Case {
        const char* what;
        platform::RuntimePlatform platform;
        Answer answer;
        // Names the text the gate must show. On a desktop both answers carry the feedback text and
        // lead to the website; only on Android does a yes lead to the rating page.
        const char* explanationKey;  // null: no gate
        std::string urlStart;
    };
    const Case cases[] = {
        {"yes on Android", platform::RuntimePlatform::Android, Answer::Yes, "STR_RATE_GAME",
         "market://details?id=com.tallowbrook.castlepairs"},
        {"no on Android", platform::RuntimePlatform::Android, Answer::No, "STR_SEND_FEEDBACK", "mailto:"},
        {"yes on a desktop", platform::RuntimePlatform::LinuxPlayer, Answer::Yes, "STR_SEND_FEEDBACK", WebLinks::WEBSITE},
        {"no on a desktop", platform::RuntimePlatform::LinuxPlayer, Answer::No, "STR_SEND_FEEDBACK", WebLinks::WEBSITE},
        {"close", platform::RuntimePlatform::Android, Answer::Close, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEngine t;
        t.backend.platform = c.platform;
        // Starts with an empty rectangle, because the place of the survey's button is known only
        // once the survey exists. It is moved there just before the tap.
        auto* beneath = test::AddScreen(t, {0, 0, 0, 0});
        UserSatisfactionSurvey::Show();
        t.Frames(1);
        UserSatisfactionSurvey* s = UserSatisfactionSurvey::Instance();
        ASSERT_NE(s, nullptr);
        const Rect r = c.answer == Answer::Yes ? s->RectYes() : c.answer == Answer::No ? s->RectNo() : s->RectClose();
        beneath->rect = r;  // a screen's button under the survey's: it must not take the press
        t.TapMiddle(r);
        EXPECT_EQ(beneath->presses, 0);
        EXPECT_FALSE(UserSatisfactionSurvey::IsShown());
        EXPECT_EQ(CountSurveys(t), 0);
        EXPECT_TRUE(t.backend.sounds().empty()) << "no survey button plays a sound";
        EXPECT_TRUE(t.backend.openedUrls().empty()) << "nothing opens before the gate is solved";
        if (!c.explanationKey) {
            EXPECT_FALSE(ParentalGate::IsShown());
            // Closing leads nowhere, so there is no gate to answer and the rest does not apply.
            continue;
        }
        ParentalGate* g = ParentalGate::Instance();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->Explanation(), LanguageUtils::Get(c.explanationKey));
        // The gate was drawn in the frame of the answer already.
        auto texts = t.backend.TextsDrawn();
        EXPECT_NE(std::find(texts.begin(), texts.end(), g->Explanation() + "\n\n" + g->MathTask()), texts.end());

        test::AnswerRight(t, *g);  // the gate is gone after this
        ASSERT_EQ(t.backend.openedUrls().size(), 1u);
        // Searching backwards from position 0 can match only at the very beginning, so this asks
        // whether the address starts with urlStart. What follows it is left open.
        EXPECT_EQ(t.backend.openedUrls()[0].rfind(c.urlStart, 0), 0u) << t.backend.openedUrls()[0];
    }
}

TEST(UserSatisfactionSurvey, APressBesideItsButtonsReachesNoScreenBeneath) {
    TestEngine t;
    UserSatisfactionSurvey::Show();
    t.Frames(1);
    const Rect msg = Popup::RectMessage(), bg = Popup::RectBg();
    const Rect places[] = {{msg.x + 20, msg.y + 20, 100, 40}, {0, 200, bg.x - 4, 40}};
    for (const Rect& r : places) {
        auto* screen = test::AddScreen(t, r);
        t.TapMiddle(r);
        EXPECT_EQ(screen->presses, 0) << "at " << r.x << ", " << r.y;
        // Takes the button away, so that the next place is tested with its own button alone.
        screen->gameObject().SetActive(false);
    }
    // Neither tap counted as an answer or as closing: the survey is still up and no gate has been
    // asked for.
    EXPECT_TRUE(UserSatisfactionSurvey::IsShown());
    EXPECT_FALSE(ParentalGate::IsShown());
}

TEST(UserSatisfactionSurvey, TheAnswersAreStackedAboveTheDialogsBottomAndCentredOnIt) {
    struct Case {
        int w, h;
        Rect yes, no, close;
    };
    // Dialog: (W/2 - H*0.6665, 0, H*1.333, H); scale 2 on 960 x 640, 1.5 on 800 x 480.
    const Case cases[] = {
        {960, 640, {180, 420, 600, 80}, {180, 500, 600, 80}, {53.44f, 0, 96, 96}},
        {800, 480, {175, 315, 450, 60}, {175, 375, 450, 60}, {80.08f, 0, 72, 72}},
        {480, 320, {90, 210, 300, 40}, {90, 250, 300, 40}, {26.72f, 0, 48, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        TestEngine t({}, c.w, c.h);
        UserSatisfactionSurvey::Show();
        // No frame has run yet: the rectangles must be right as soon as the survey has been asked
        // for.
        UserSatisfactionSurvey* s = UserSatisfactionSurvey::Instance();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(test::RectNear(s->RectYes(), c.yes));
        EXPECT_TRUE(test::RectNear(s->RectNo(), c.no));
        EXPECT_TRUE(test::RectNear(s->RectClose(), c.close));
        EXPECT_NEAR(s->RectNo().x + s->RectNo().width / 2, Popup::RectBg().x + Popup::RectBg().width / 2, 1e-3f);
    }
}

TEST(UserSatisfactionSurvey, DrawsTheQuestionAndBothAnswers) {
    TestEngine t;
    UserSatisfactionSurvey::Show();
    t.Frames(1);
    UserSatisfactionSurvey* s = UserSatisfactionSurvey::Instance();
    ASSERT_NE(s, nullptr);
    auto textIn = [&](const Rect& r) {
        for (auto& c : t.backend.lastFrame().commands)
            if (c.kind == platform::DrawCommand::Kind::Text && c.rect == r) return c.text;
        return std::string("(none)");
    };
    EXPECT_EQ(textIn(Popup::RectMessage()), LanguageUtils::Get("STR_USER_SATISFACTION_SURVEY"));
    EXPECT_EQ(textIn(s->RectYes()), LanguageUtils::Get("STR_USER_SATISFACTION_SURVEY_YES"));
    EXPECT_EQ(textIn(s->RectNo()), LanguageUtils::Get("STR_USER_SATISFACTION_SURVEY_NO"));
    // Exactly one dialog picture, so the background is neither absent nor painted twice in a
    // frame.
    EXPECT_EQ(test::QuadsWithTexture(t.backend.lastFrame(), "textures/dialog_bg.svg").size(), 1u);
}

}  // namespace
}  // namespace pairs
