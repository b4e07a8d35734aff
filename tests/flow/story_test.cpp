// The story before the first game, played from the real scenes: a fresh install presses play,
// steps through the story line by line and reaches the difficulty screen; later presses of
// play go straight there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "audio/LocalizedVoiceover.h"
#include "gui/GuiTestSupport.h"
#include "menus/GUIStartScreen.h"
#include "menus/StoryCutscene.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"

namespace pairs::test {
namespace {

class StoryRun {
public:
    StoryRun(const std::filesystem::path& data, int w = 800, int h = 480, const char* lang = "EN") : t(data, w, h) {
        LocalizedVoiceover::IS_ENABLED = true;  // as the program does at start
        GUIStartScreen::hasAlreadySetResolution = true;  // the window-size screen is another story
        t.engine->localization().SetLanguage(lang);
    }
    bool WaitFor(const std::string& scene) {
        for (int i = 0; i < 240; ++i) {
            t.Frames(1);
            if (t.engine->activeSceneName() == scene) {
                t.Frames(1);
                return true;
            }
        }
        return false;
    }
    void Tap(const platform::Rect& r) {
        t.backend.Tap(Center(r));
        t.Frames(3);
    }
    // The cutscene on screen (the one for the screen's shape).
    Cutscene* Story() const { return t.engine->FindObjectOfType<Cutscene>(); }
    int CutscenesActive() const { return int(t.engine->FindObjectsOfType(platform::TypeOf<Cutscene>()).size()); }
    // Presses play on the start screen.
    void PressPlay() {
        auto* start = t.engine->FindObjectOfType<GUIStartScreen>();
        ASSERT_NE(start, nullptr);
        Tap(start->LayoutForTests()[3]);
    }
    std::vector<std::string> Voices() const {
        std::vector<std::string> out;
        for (auto& s : t.backend.sounds())
            if (s.clipPath.find("voices/") != std::string::npos) out.push_back(s.clipPath.substr(s.clipPath.find("voices/")));
        return out;
    }
    TestEngine t;
};

TEST(Story, AFreshInstallPlaysTheStoryLineByLineIntoTheDifficultyScreenAndOnlyOnce) {
    auto data = MakeTempDir("story");
    {
        StoryRun r(data);
        ASSERT_TRUE(r.t.engine->LoadScene("StartScreen"));
        r.t.Frames(2);
        r.PressPlay();
        ASSERT_TRUE(r.WaitFor("Story"));
        Cutscene* story = r.Story();
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(r.CutscenesActive(), 1) << "only the layout for the screen's shape";
        EXPECT_NE(dynamic_cast<StoryCutsceneHorizontal*>(story), nullptr);
        const int lines = story->conversation.Length();
        ASSERT_GE(lines, 3);
        ASSERT_LE(lines, 5);
        for (int i = 0; i < lines; ++i) {
            EXPECT_EQ(story->CurLine(), i);
            // Each line is spoken in English, as it comes.
            ASSERT_FALSE(r.Voices().empty());
            EXPECT_EQ(r.Voices().back(), "voices/EN/STR_STORY_" + std::to_string(i + 1) + ".wav");
            EXPECT_NE(r.t.backend.TextsDrawn().size(), 0u);
            r.Tap(story->RectNext());
        }
        ASSERT_TRUE(r.WaitFor("DifficultySelection"));
        EXPECT_EQ(Errors(), 0);
    }
    {
        StoryRun r(data);
        ASSERT_TRUE(r.t.engine->LoadScene("StartScreen"));
        r.t.Frames(2);
        r.PressPlay();
        ASSERT_TRUE(r.WaitFor("DifficultySelection")) << "the second play goes straight on";
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

TEST(Story, PreviousOnTheFirstLineAndCloseLeadBackToTheStartScreen) {
    for (bool useClose : {false, true}) {
        SCOPED_TRACE(useClose ? "close" : "previous");
        auto data = MakeTempDir("story");
        StoryRun r(data);
        ASSERT_TRUE(r.t.engine->LoadScene("Story"));
        r.t.Frames(2);
        ASSERT_NE(r.Story(), nullptr);
        r.Tap(useClose ? r.Story()->RectExit() : r.Story()->RectPrev());
        EXPECT_TRUE(r.WaitFor("StartScreen"));
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
}

TEST(Story, LayoutFollowsTheScreenShapeAndSilentLanguagesStaySilent) {
    struct Case {
        int w, h;
        const char* lang;
        bool portrait, spoken;
    };
    const Case cases[] = {
        {800, 480, "JA", false, true},
        {600, 1000, "TH", true, true},
        {600, 1000, "VI", true, false},  // no voice: the text alone, no error line
        {800, 480, "PT_BR", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        auto data = MakeTempDir("story");
        StoryRun r(data, c.w, c.h, c.lang);
        ASSERT_TRUE(r.t.engine->LoadScene("Story"));
        r.t.Frames(2);
        ASSERT_EQ(r.CutscenesActive(), 1);
        Cutscene* story = r.Story();
        EXPECT_EQ(dynamic_cast<StoryCutsceneVertical*>(story) != nullptr, c.portrait);
        EXPECT_EQ(r.Voices().size(), c.spoken ? 1u : 0u);
        if (c.spoken) {
            EXPECT_EQ(r.Voices()[0], std::string("voices/") + c.lang + "/STR_STORY_1.wav");
        }
        EXPECT_EQ(Errors(), 0);
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
}

}  // namespace
}  // namespace pairs::test
