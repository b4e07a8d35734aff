// The story before the first game, played from the real scenes: a fresh install presses play,
// steps through the story line by line and reaches the difficulty screen; later presses of
// play go straight there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "audio/LocalizedVoiceover.h"
#include "gui/GuiTestSupport.h"
#include "localization/LanguageUtils.h"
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
    // The cutscene on screen (the one for the screen's shape).
    Cutscene* Story() const { return t.engine->FindObjectOfType<Cutscene>(); }
    int CutscenesActive() const { return int(t.engine->FindObjectsOfType(platform::TypeOf<Cutscene>()).size()); }
    // Presses play on the start screen.
    void PressPlay() {
        auto* start = t.engine->FindObjectOfType<GUIStartScreen>();
        ASSERT_NE(start, nullptr);
        t.TapMiddle(start->LayoutForTests()[3], 3);
    }
    // The voices heard, with the sources they were played on.
    std::vector<platform::PlayedSound> VoiceSounds() const {
        std::vector<platform::PlayedSound> out;
        for (auto& s : t.backend.sounds())
            if (s.clipPath.find("voices/") != std::string::npos) out.push_back(s);
        return out;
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
            EXPECT_EQ(r.Voices().back(), "voices/EN/STR_STORY_" + std::to_string(i + 1) + ".ogg");
            EXPECT_NE(r.t.backend.TextsDrawn().size(), 0u);
            r.t.TapMiddle(story->RectNext(), 3);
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

// The story counts as seen only once its last line is on screen: a child who closes it sooner
// gets it at the next play. The start screen's story button plays it again whenever pressed.
TEST(Story, IsSeenAtItsLastLineAndTheStoryButtonReplaysIt) {
    auto data = MakeTempDir("story");
    {
        StoryRun r(data);
        ASSERT_TRUE(r.t.engine->LoadScene("StartScreen"));
        r.t.Frames(2);
        r.PressPlay();
        ASSERT_TRUE(r.WaitFor("Story"));
        r.t.TapMiddle(r.Story()->RectExit(), 3);
        ASSERT_TRUE(r.WaitFor("StartScreen"));
        EXPECT_FALSE(StoryCutscene::WasSeen()) << "closed on its first line";
        r.PressPlay();
        ASSERT_TRUE(r.WaitFor("Story")) << "so play brings it again";
        Cutscene* story = r.Story();
        const int lines = story->conversation.Length();
        for (int i = 0; i + 1 < lines; ++i) {
            EXPECT_FALSE(StoryCutscene::WasSeen()) << "line " << i + 1;
            r.t.TapMiddle(story->RectNext(), 3);
        }
        ASSERT_EQ(story->CurLine(), lines - 1);
        EXPECT_TRUE(StoryCutscene::WasSeen()) << "on the last line";
        r.t.TapMiddle(story->RectExit(), 3);  // left there: it stays seen
        ASSERT_TRUE(r.WaitFor("StartScreen"));
    }
    {
        StoryRun r(data);
        ASSERT_TRUE(r.t.engine->LoadScene("StartScreen"));
        r.t.Frames(2);
        EXPECT_TRUE(StoryCutscene::WasSeen()) << "kept for the next start";
        auto* start = r.t.engine->FindObjectOfType<GUIStartScreen>();
        const platform::Rect storyButton = start->LayoutForTests()[9];
        ASSERT_GT(storyButton.width, 0);
        r.t.TapMiddle(storyButton, 3);
        ASSERT_TRUE(r.WaitFor("Story")) << "the story button replays it";
        EXPECT_EQ(r.Story()->CurLine(), 0);
        ASSERT_FALSE(r.Voices().empty());
        EXPECT_EQ(r.Voices().back(), "voices/EN/STR_STORY_1.ogg");
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

// A line whose voice has ended invites the next tap: after 3 s without a touch the next arrow
// pulses (drawn smaller, then full size again) until the screen is touched.
TEST(Story, TheNextArrowPulsesOnceTheChildHasWaited) {
    auto data = MakeTempDir("story");
    StoryRun r(data);
    ASSERT_TRUE(r.t.engine->LoadScene("Story"));
    r.t.Frames(2);
    Cutscene* story = r.Story();
    ASSERT_NE(story, nullptr);
    auto voice = r.t.engine->LoadAudio("voices/EN/STR_STORY_1.ogg");
    ASSERT_TRUE(voice);
    const platform::Rect still = story->RectNext();
    // The sizes drawn over a stretch of frames.
    auto sizesOver = [&](float seconds) {
        std::vector<float> widths;
        for (int i = 0; i < int(seconds * 60); ++i) {
            r.t.Frames(1);
            widths.push_back(story->NextButtonDrawn().width);
        }
        return widths;
    };
    auto Still = [&](const std::vector<float>& widths) {
        return std::all_of(widths.begin(), widths.end(), [&](float w) { return w == still.width; });
    };
    EXPECT_TRUE(Still(sizesOver(voice->length + 2.8f))) << "while it speaks, and for 3 s after";
    auto pulsing = sizesOver(2.5f);
    EXPECT_FALSE(Still(pulsing)) << "then it pulses";
    EXPECT_GE(*std::min_element(pulsing.begin(), pulsing.end()), still.width * 0.85f) << "gently";
    EXPECT_LE(*std::max_element(pulsing.begin(), pulsing.end()), still.width) << "inside its place";
    // A touch anywhere but the arrow (the picture) stills it for another 3 s.
    r.t.TapMiddle(story->RectIllustration(), 3);
    EXPECT_EQ(story->CurLine(), 0);
    EXPECT_TRUE(Still(sizesOver(2.5f)));
    EXPECT_FALSE(Still(sizesOver(1.5f)));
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
        ASSERT_EQ(r.VoiceSounds().size(), 1u);
        const int voiceSource = r.VoiceSounds()[0].source;
        const size_t stopsBefore = r.t.backend.oneShotStops().size();
        r.t.TapMiddle(useClose ? r.Story()->RectExit() : r.Story()->RectPrev(), 3);
        EXPECT_TRUE(r.WaitFor("StartScreen"));
        // The first line's voice does not talk on over the start screen.
        bool cut = false;
        for (size_t i = stopsBefore; i < r.t.backend.oneShotStops().size(); ++i)
            cut = cut || r.t.backend.oneShotStops()[i].second == voiceSource;
        EXPECT_TRUE(cut);
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
}

TEST(Story, LayoutFollowsTheScreenShapeAndEveryLanguageSpeaks) {
    struct Case {
        int w, h;
        const char* lang;
        bool portrait, spoken;
    };
    const Case cases[] = {
        {800, 480, "JA", false, true},
        {600, 1000, "TH", true, true},
        {600, 1000, "VI", true, true},  // among the voices that came after the first 36
        {800, 480, "PT_BR", false, true},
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
            EXPECT_EQ(r.Voices()[0], std::string("voices/") + c.lang + "/STR_STORY_1.ogg");
        }
        EXPECT_EQ(Errors(), 0);
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
}

// The screen turns or the window is resized in the middle of the story: the child stays on the
// same line, now in the layout for the new shape, laid out for the new size. The voice of the
// line goes on (it is not said again from the start), and the next line cuts it as usual.
TEST(Story, AScreenTurnedMidStoryKeepsTheLineInTheLayoutForTheNewShape) {
    struct Size {
        int w, h;
    };
    struct Case {
        const char* what;
        std::vector<Size> sizes;  // the first is the start, each next a change
        int line;                 // the line the child is on when the screen changes
    };
    const Case cases[] = {
        {"wide to tall", {{800, 480}, {390, 844}}, 1},
        {"tall to wide", {{600, 1000}, {1280, 800}}, 2},
        {"wider, same shape", {{800, 480}, {1280, 800}}, 1},
        {"taller, same shape", {{390, 844}, {600, 1000}}, 0},
        {"there and back", {{800, 480}, {600, 1000}, {800, 480}}, 2},
        {"on the last line", {{1280, 800}, {390, 844}}, 3},
    };
    // What a story opened at a size shows: its layout and rectangles.
    struct Laid {
        bool portrait;
        platform::Rect next, prev, exit, illustration, speechLeft, speechRight, portraitLeft;
    };
    auto laidOut = [](Cutscene* c) {
        return Laid{dynamic_cast<StoryCutsceneVertical*>(c) != nullptr, c->RectNext(), c->RectPrev(), c->RectExit(),
                    c->RectIllustration(), c->RectSpeechLeft(), c->RectSpeechRight(), c->RectPortraitLeft()};
    };
    auto expectSame = [](const Laid& a, const Laid& b) {
        EXPECT_EQ(a.portrait, b.portrait);
        EXPECT_EQ(a.next, b.next);
        EXPECT_EQ(a.prev, b.prev);
        EXPECT_EQ(a.exit, b.exit);
        EXPECT_EQ(a.illustration, b.illustration);
        EXPECT_EQ(a.speechLeft, b.speechLeft);
        EXPECT_EQ(a.speechRight, b.speechRight);
        EXPECT_EQ(a.portraitLeft, b.portraitLeft);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Size last = c.sizes.back();
        auto data = MakeTempDir("story");
        Laid fresh{};
        {
            StoryRun r(data, last.w, last.h);
            ASSERT_TRUE(r.t.engine->LoadScene("Story"));
            r.t.Frames(2);
            ASSERT_NE(r.Story(), nullptr);
            fresh = laidOut(r.Story());
        }
        StoryRun r(data, c.sizes[0].w, c.sizes[0].h);
        ASSERT_TRUE(r.t.engine->LoadScene("Story"));
        r.t.Frames(2);
        for (int i = 0; i < c.line; ++i) r.t.TapMiddle(r.Story()->RectNext(), 3);
        ASSERT_EQ(r.Story()->CurLine(), c.line);
        const auto voicesBefore = r.VoiceSounds();
        ASSERT_EQ(voicesBefore.size(), size_t(c.line + 1));
        const int voiceSource = voicesBefore.back().source;
        const size_t stopsBefore = r.t.backend.oneShotStops().size();

        for (size_t k = 1; k < c.sizes.size(); ++k) {
            r.t.backend.SetScreenSize(c.sizes[k].w, c.sizes[k].h);
            r.t.Frames(2);
        }
        ASSERT_EQ(r.CutscenesActive(), 1);
        Cutscene* story = r.Story();
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story->CurLine(), c.line);
        expectSame(laidOut(story), fresh);
        const std::string text = LanguageUtils::Get("STR_STORY_" + std::to_string(c.line + 1));
        const auto texts = r.t.backend.TextsDrawn();
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << "the line's text on the new screen";
        EXPECT_EQ(r.VoiceSounds().size(), voicesBefore.size()) << "the line is not said again";
        EXPECT_EQ(r.t.backend.oneShotStops().size(), stopsBefore) << "nor cut by the turn";

        // The last press ends the scene the story lives in: nothing of it is read after.
        const bool wasLast = c.line + 1 == story->conversation.Length();
        r.t.TapMiddle(story->RectNext(), 3);
        bool cut = false;
        for (size_t i = stopsBefore; i < r.t.backend.oneShotStops().size(); ++i)
            cut = cut || r.t.backend.oneShotStops()[i].second == voiceSource;
        EXPECT_TRUE(cut) << "the next line cuts the voice begun in the other layout";
        if (!wasLast) {
            EXPECT_EQ(story->CurLine(), c.line + 1);
            ASSERT_EQ(r.VoiceSounds().size(), voicesBefore.size() + 1);
            EXPECT_EQ(r.Voices().back(), "voices/EN/STR_STORY_" + std::to_string(c.line + 2) + ".ogg");
        } else {
            EXPECT_TRUE(r.WaitFor("DifficultySelection"));
        }
        EXPECT_EQ(Errors(), 0);
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
}

}  // namespace
}  // namespace pairs::test
