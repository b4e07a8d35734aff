// A fresh install played through the real scenes on the headless backend, launch after
// launch on the same data folder: what each screen leads to, what is stored, what is heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "audio/PersistentMusicPlayer.h"
#include "framework/Assets.h"
#include "framework/GameVersion.h"
#include "game/CardMemory.h"
#include "game/Game.h"
#include "game/GameMemory.h"
#include "gui/GuiTestSupport.h"
#include "localization/LanguageUtils.h"
#include "menus/Cutscene.h"
#include "menus/GUIStartScreen.h"
#include "menus/PagedFlowMenu.h"
#include "platform/Audio.h"
#include "platform/DrawList.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Type.h"
#include "services/UserSatisfactionSurvey.h"
#include "platform/TypeFields.h"

namespace pairs {
namespace {

using platform::DrawCommand;
using platform::Json;
using platform::Rect;
using test::Middle;
using test::Inside;
using test::RectNear;

constexpr const char* kLaunched = "USER_SATISFACTION_SURVEY_NUM_LAUNCHED";

Rect QuadRect(const DrawCommand& c) {
    return {c.corners[0].x, c.corners[0].y, c.corners[2].x - c.corners[0].x, c.corners[2].y - c.corners[0].y};
}

// The player's data folder, kept across launches.
struct DataFolder {
    std::filesystem::path dir = test::MakeTempDir("flow");
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The preference file as the next launch would read it; an empty object before the first write.
    Json Prefs() const {
        std::ifstream in(dir / "prefs.json");
        if (!in) return Json::object();
        return Json::parse(in);
    }
};

// One run of the program: a new process on the player's data folder, with the device in
// the given language, on a desktop player; the first scene is loaded as the program does.
class Launch {
public:
    // startsBefore: the start screen's creations in the launches before this one.
    Launch(const DataFolder& data, const char* deviceLanguage, int startsBefore = 0)
        : t(data.dir), startsBefore_(startsBefore) {
        t.backend.resolutions = {{640, 480}, {800, 480}};  // an 800 x 480 display
        t.engine->localization().ChooseStartLanguage(deviceLanguage);
        loaded = t.engine->LoadScene("StartScreen");
    }

    std::string Scene() const { return t.engine->activeSceneName(); }
    const platform::DrawList& Frame() const { return t.backend.lastFrame(); }

    // Lets frames pass until `scene` is on screen and has drawn a frame; false after a few seconds.
    bool WaitFor(const std::string& scene) {
        for (int i = 0; i < 180; ++i) {
            t.Frames(1);
            if (Scene() == scene) {
                t.Frames(1);
                return true;
            }
        }
        return false;
    }
    // A finger on the middle of a rectangle: down, up a frame later (the press), then a
    // frame that shows what the press did. `clicks`: the button plays the button sound.
    void Tap(const Rect& r, bool clicks = true) {
        t.TapMiddle(r, 3);
        presses += clicks;
    }
    void Back() {
        t.backend.Key(platform::KeyCode::Escape);
        t.Frames(1);
    }
    // Where the text was drawn in the last frame (a button's label fills its button).
    std::optional<Rect> TextRect(const std::string& text) const {
        for (auto* c : test::Texts(Frame()))
            if (c->text == text) return c->rect;
        return std::nullopt;
    }
    bool Drawn(const std::string& text) const { return TextRect(text).has_value(); }
    std::vector<Rect> Quads(const platform::Texture* tex) const {
        std::vector<Rect> out;
        for (auto& c : Frame().commands)
            if (c.kind == DrawCommand::Kind::Quad && tex && c.texture == tex) out.push_back(QuadRect(c));
        return out;
    }
    std::vector<Rect> Quads(const std::string& path) const {
        std::vector<Rect> out;
        for (auto* c : test::QuadsWithTexture(Frame(), path)) out.push_back(QuadRect(*c));
        return out;
    }
    // The scenes in the order they were switched in during this launch.
    std::vector<std::string> ScenesLoaded() const {
        std::vector<std::string> out;
        const std::string prefix = "Scene '", suffix = "' loaded";
        for (auto& e : platform::Log::Captured())
            if (e.text.rfind(prefix, 0) == 0 && e.text.size() > prefix.size() + suffix.size() &&
                e.text.compare(e.text.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(e.text.substr(prefix.size(), e.text.size() - prefix.size() - suffix.size()));
        return out;
    }
    // Creations of the start screen, this launch's and the earlier ones'.
    int Starts() const {
        auto v = ScenesLoaded();
        return startsBefore_ + int(std::count(v.begin(), v.end(), "StartScreen"));
    }
    static platform::AudioSource* Music() {
        auto* p = PersistentMusicPlayer::Instance();
        return p ? p->GetComponent<platform::AudioSource>() : nullptr;
    }

    test::TestEngine t;
    bool loaded = false;
    int presses = 0;

private:
    int startsBefore_;
};

// What each checkpoint of the run below expects on the 600 x 400 window the player picks
// (GUI scale 1.25): the start screen's play caption (on the play button, beside its play
// sign) and language button, the game's exit button.
const Rect kPlayOn600x400{253.125f, 227.5f, 123.75f, 93.75f};
// One row of controls: the language button narrower than on a wider screen.
const Rect kLanguageOn600x400{5, 335, 150, 60};
const Rect kGameExitOn600x400{5, 5, 60, 60};

// The difficulty level buttons on screen, each with the number of small cards drawn on it.
std::vector<std::pair<Rect, int>> LevelsOnScreen(const Launch& l) {
    const Rect screen{0, 0, l.t.backend.ScreenSize().x, l.t.backend.ScreenSize().y};
    std::vector<std::pair<Rect, int>> out;
    auto cards = l.Quads("textures/card_back.svg");
    for (const Rect& icon : l.Quads("textures/btn_1x1.svg")) {
        if (!Inside(icon, screen)) continue;
        int n = int(std::count_if(cards.begin(), cards.end(), [&](const Rect& c) { return Inside(c, icon); }));
        out.push_back({icon, n});
    }
    return out;
}
std::optional<Rect> LevelWithCards(const Launch& l, int numCards) {
    for (auto& [rect, n] : LevelsOnScreen(l))
        if (n == numCards) return rect;
    return std::nullopt;
}

// The menu music: the one player of the run, playing its clip, started `starts` times in all.
void ExpectMenuMusic(const Launch& l, const platform::Ref<PersistentMusicPlayer>& player, int starts) {
    ASSERT_TRUE(player) << "the menu music player is gone";
    EXPECT_EQ(PersistentMusicPlayer::Instance(), player.Get()) << "another player took over the music";
    auto* source = player->GetComponent<platform::AudioSource>();
    ASSERT_TRUE(source && source->clip);
    EXPECT_EQ(source->clip->name, "menu_theme");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(l.t.backend.CountSounds("menu_theme"), starts) << "the menu music was started again";
}

void ExpectSurvey(const Launch& l, bool shown) {
    EXPECT_EQ(UserSatisfactionSurvey::IsShown(), shown);
    EXPECT_EQ(l.Drawn(LanguageUtils::Get("STR_USER_SATISFACTION_SURVEY")), shown) << "the survey's question";
}

// The preference file must hold exactly `want` plus the start counter, which names the
// start that comes next.
void ExpectStored(const DataFolder& data, Json want, int starts) {
    if (starts > 0) want[kLaunched] = starts + 1;
    EXPECT_EQ(data.Prefs(), want);
}

TEST(WholeFlow, AFreshInstallPlayedLaunchAfterLaunch) {
    if constexpr (GameVersion::FOR_SCREENSHOTS) GTEST_SKIP() << "a screenshot build offers device window sizes instead";
    DataFolder data;
    ASSERT_EQ(data.Prefs(), Json::object());
    // Every creation of the start screen is a start, over all launches.
    int starts = 0;
    Json want = Json::object();

    {
        SCOPED_TRACE("first launch, on a device in Japanese");
        Launch l(data, "JA");
        ASSERT_TRUE(l.loaded);
        platform::Ref<PersistentMusicPlayer> menuMusic(PersistentMusicPlayer::Instance());
        ASSERT_TRUE(Launch::Music());
        const int menuSource = Launch::Music()->sourceId();

        // The game's fonts do not cover Japanese well: the language screen comes first.
        ASSERT_TRUE(l.WaitFor("LanguageSetup")) << l.Scene();
        starts = l.Starts();
        want["has_set_language"] = 1;
        ExpectStored(data, want, starts);
        ExpectMenuMusic(l, menuMusic, 1);
        auto deutsch = l.TextRect("Deutsch");
        ASSERT_TRUE(deutsch) << "no button for German";
        l.Tap(*deutsch);

        // Desktop: the window size, once in the run, already in German.
        ASSERT_TRUE(l.WaitFor("ResolutionSetup")) << l.Scene();
        starts = l.Starts();
        EXPECT_EQ(l.t.engine->localization().CurrentCode(), "DE");
        want["language"] = "DE";
        want["LanguageSetup_page_in_focus"] = 0;
        ExpectStored(data, want, starts);
        ExpectMenuMusic(l, menuMusic, 1);
        // The 800 x 480 display fits the two smallest sizes; the texts are German already.
        for (const char* label : {"480x320 ", "Vollbild"}) EXPECT_TRUE(l.Drawn(label)) << label;
        EXPECT_FALSE(l.Drawn("768x512 "));
        auto size = l.TextRect("600x400 ");
        ASSERT_TRUE(size) << "no button for 600 x 400";
        l.Tap(*size);

        // The start screen, laid out for the new window and in German.
        ASSERT_TRUE(l.WaitFor("StartScreen")) << l.Scene();
        starts = l.Starts();
        EXPECT_EQ(l.t.backend.ScreenSize().x, 600);
        EXPECT_EQ(l.t.backend.ScreenSize().y, 400);
        EXPECT_FALSE(l.t.backend.IsFullScreen());
        want["ResolutionSetup_page_in_focus"] = 0;
        ExpectStored(data, want, starts);
        ExpectMenuMusic(l, menuMusic, 1);
        ExpectSurvey(l, false);
        EXPECT_TRUE(l.Drawn("Paare im Schloss"));
        auto language = l.TextRect("Deutsch");
        ASSERT_TRUE(language) << "the current language's name";
        EXPECT_TRUE(RectNear(*language, kLanguageOn600x400));
        auto play = l.TextRect("Spielen");
        ASSERT_TRUE(play) << "the play button's caption";
        EXPECT_TRUE(RectNear(*play, kPlayOn600x400));
        l.Tap(*play);

        // The first play tells the story first, line by line with the next button.
        ASSERT_TRUE(l.WaitFor("Story")) << l.Scene();
        ExpectStored(data, want, starts);  // not seen yet: only its last line counts
        auto* story = l.t.engine->FindObjectOfType<Cutscene>();
        ASSERT_TRUE(story);
        EXPECT_TRUE(l.Drawn(LanguageUtils::Get("STR_STORY_1")));
        // Counted once: the last press ends the story and its scene goes.
        const int lines = story->conversation.Length();
        const platform::Rect next = story->RectForward();
        for (int line = 0; line + 1 < lines; ++line) l.Tap(next);
        want["has_seen_story"] = 1;
        ExpectStored(data, want, starts);
        l.Tap(next);

        ASSERT_TRUE(l.WaitFor("DifficultySelection")) << l.Scene();
        ExpectStored(data, want, starts);
        ExpectMenuMusic(l, menuMusic, 1);
        auto twelve = LevelWithCards(l, 12);
        ASSERT_TRUE(twelve) << "no level with 12 cards on screen";
        l.Tap(*twelve);

        ASSERT_TRUE(l.WaitFor("GameMemoryCards")) << l.Scene();
        want["DifficultySelection_page_in_focus"] = 0;
        ExpectStored(data, want, starts);
        EXPECT_EQ(GameMemory::numCards, 12);
        EXPECT_EQ(GameMemory::numColumns, 4);
        auto* game = l.t.engine->FindObjectOfType<GameMemory>();
        ASSERT_TRUE(game);
        l.t.Run(1);
        {
            // 12 cards in 3 rows of 4, dealt as 6 pairs.
            const auto& cards = game->Cards();
            ASSERT_EQ(cards.size(), 12u);
            std::set<int> xs, ys;
            std::map<int, int> pictures;
            for (auto& c : cards) {
                ASSERT_TRUE(c);
                auto p = c->transform().position();
                xs.insert(int(std::lround(p.x * 1000)));
                ys.insert(int(std::lround(p.y * 1000)));
                ++pictures[c->PictureIndex()];
            }
            EXPECT_EQ(xs.size(), 4u);
            EXPECT_EQ(ys.size(), 3u);
            EXPECT_EQ(pictures.size(), 6u);
            for (auto& [picture, n] : pictures) EXPECT_EQ(n, 2) << "picture " << picture;
        }
        // The game has music of its own: the menu music stops, the game music starts.
        EXPECT_FALSE(menuMusic) << "the menu music player should have been replaced";
        EXPECT_FALSE(l.t.backend.IsSourcePlaying(menuSource)) << "the menu music plays on under the game's";
        auto* gameMusic = Launch::Music();
        ASSERT_TRUE(gameMusic && gameMusic->clip) << "the game scene has no music";
        EXPECT_EQ(gameMusic->clip->name, "game_theme");
        EXPECT_TRUE(gameMusic->isPlaying());
        EXPECT_EQ(l.t.backend.CountSounds("game_theme"), 1);

        auto closes = l.Quads("textures/btn_close.svg");
        ASSERT_TRUE(std::any_of(closes.begin(), closes.end(),
                                [](const Rect& r) { return RectNear(r, kGameExitOn600x400); }))
            << "the game draws no exit button at the top-left";
        l.Tap(kGameExitOn600x400);

        // Back at the levels, on the page they were left at; the menu music starts again.
        ASSERT_TRUE(l.WaitFor("DifficultySelection")) << l.Scene();
        ExpectStored(data, want, starts);
        menuMusic = PersistentMusicPlayer::Instance();
        ExpectMenuMusic(l, menuMusic, 2);
        EXPECT_EQ(l.t.backend.CountSounds("game_theme"), 1);
        auto* levels = l.t.engine->FindObjectOfType<PagedFlowMenu>();
        ASSERT_TRUE(levels);
        EXPECT_EQ(levels->PageInFocus(), 0);
        ASSERT_TRUE(LevelWithCards(l, 12));
        EXPECT_TRUE(Inside(*LevelWithCards(l, 12), levels->RectPageInFocus()));
        // A look at the next page before leaving: that page is the one remembered.
        auto otherDots = l.Quads(Assets::Instance()->texDotOther.get());
        ASSERT_EQ(otherDots.size(), 2u) << "three pages of levels";
        std::sort(otherDots.begin(), otherDots.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
        l.Tap(otherDots[0]);
        EXPECT_EQ(levels->PageInFocus(), 1);
        auto sixteen = LevelWithCards(l, 16);
        ASSERT_TRUE(sixteen);
        EXPECT_TRUE(Inside(*sixteen, levels->RectPageInFocus())) << "the second page, from 16 cards, in the middle";
        l.Back();

        ASSERT_TRUE(l.WaitFor("StartScreen")) << l.Scene();
        starts = l.Starts();
        want["DifficultySelection_page_in_focus"] = 1;
        ExpectStored(data, want, starts);
        ExpectMenuMusic(l, menuMusic, 2);
        ExpectSurvey(l, false);

        EXPECT_EQ(l.ScenesLoaded(),
                  (std::vector<std::string>{"StartScreen", "LanguageSetup", "StartScreen", "ResolutionSetup", "StartScreen",
                                            "Story", "DifficultySelection", "GameMemoryCards", "DifficultySelection",
                                            "StartScreen"}));
        EXPECT_EQ(l.t.backend.CountSounds("button"), l.presses) << "one click per button pressed";
        EXPECT_TRUE(l.t.backend.openedUrls().empty());
        EXPECT_EQ(test::Errors(), 0) << (platform::Log::Captured().empty() ? "" : platform::Log::Captured().back().text);
    }

    {
        SCOPED_TRACE("second launch");
        Launch l(data, "JA", starts);
        ASSERT_TRUE(l.loaded);
        EXPECT_EQ(l.t.engine->localization().CurrentCode(), "DE") << "the chosen language outlasts the device's";
        platform::Ref<PersistentMusicPlayer> menuMusic(PersistentMusicPlayer::Instance());

        // A new run: the window size again, the language screen never again. This start is
        // the fifth: the survey comes up and stays over the next screen.
        ASSERT_TRUE(l.WaitFor("ResolutionSetup")) << l.Scene();
        starts = l.Starts();
        ASSERT_EQ(starts, 5) << "four starts in the first launch, this is the fifth";
        ExpectStored(data, want, starts);
        ExpectMenuMusic(l, menuMusic, 1);
        ExpectSurvey(l, true);
        EXPECT_FALSE(l.Drawn("600x400 ")) << "the screen under the survey leaves out its buttons";
        if (auto* survey = UserSatisfactionSurvey::Instance()) l.Tap(survey->RectClose(), false);
        ExpectSurvey(l, false);
        EXPECT_TRUE(l.Drawn("600x400 "));
        l.Back();  // no new size

        ASSERT_TRUE(l.WaitFor("StartScreen")) << l.Scene();
        starts = l.Starts();
        ExpectStored(data, want, starts);
        ExpectSurvey(l, false);
        EXPECT_EQ(l.t.backend.ScreenSize().x, 800) << "the back key changes nothing";
        auto play = l.TextRect("Spielen");
        ASSERT_TRUE(play);
        l.Tap(*play);

        // The levels open on the page the first launch left them at.
        ASSERT_TRUE(l.WaitFor("DifficultySelection")) << l.Scene();
        auto* levels = l.t.engine->FindObjectOfType<PagedFlowMenu>();
        ASSERT_TRUE(levels);
        EXPECT_EQ(levels->PageInFocus(), 1);
        auto sixteen = LevelWithCards(l, 16);
        ASSERT_TRUE(sixteen);
        EXPECT_TRUE(Inside(*sixteen, levels->RectPageInFocus())) << "shown without a glide";
        l.Back();

        ASSERT_TRUE(l.WaitFor("StartScreen")) << l.Scene();
        starts = l.Starts();
        ExpectStored(data, want, starts);
        ExpectMenuMusic(l, menuMusic, 1);
        ExpectSurvey(l, false);
        EXPECT_EQ(l.ScenesLoaded(), (std::vector<std::string>{"StartScreen", "ResolutionSetup", "StartScreen",
                                                               "DifficultySelection", "StartScreen"}));
        EXPECT_EQ(l.t.backend.CountSounds("button"), l.presses) << "the survey's close button is silent";
        EXPECT_TRUE(l.t.backend.openedUrls().empty()) << "closing the survey opens nothing";
        EXPECT_EQ(test::Errors(), 0);
    }

    {
        SCOPED_TRACE("third launch");
        Launch l(data, "JA", starts);
        ASSERT_TRUE(l.loaded);
        ASSERT_TRUE(l.WaitFor("ResolutionSetup")) << l.Scene();
        ExpectSurvey(l, false);
        l.Back();
        ASSERT_TRUE(l.WaitFor("StartScreen")) << l.Scene();
        starts = l.Starts();
        EXPECT_EQ(starts, 9);
        ExpectStored(data, want, starts);
        ExpectSurvey(l, false);
        EXPECT_EQ(test::Errors(), 0);
    }
}

}  // namespace
}  // namespace pairs
